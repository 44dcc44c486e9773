/*
 * Turns the program's arguments into a CommandLine and lists the files each command writes.
 * ParseCommandLine looks the command up in a fixed table, then walks the remaining arguments,
 * sorting files from options. It hands each option to the process or screenshot taker. It then
 * checks the file count against the table and passes the inputs and outputs to CheckCommandFiles
 * before returning. A help request returns early, before any of this.
 */
#include "tools/CommandLine.h"

#include <set>

#include "framework/files/OutputTarget.h"
#include "tools/CommandError.h"
#include "tools/EditorScale.h"
#include "tools/CommandFiles.h"
#include "tools/NumberArgument.h"

namespace {

// One command's name as typed, its enum value, the fewest and most file arguments it takes, and
// the usage line shown when the count is wrong.
struct CommandSpec {
  const char* name;
  Command command;
  size_t minFiles, maxFiles;
  const char* usage;
};

// Looked up by exact name; each usage line is also what CheckCommandFiles shows in a format
// message.
constexpr CommandSpec kCommands[] = {
    {"process", Command::kProcess, 2, 2, "brimlow process IN OUT.wav [options]"},
    {"params", Command::kParams, 0, 0, "brimlow params"},
    {"presets", Command::kPresets, 0, 0, "brimlow presets"},
    {"capture", Command::kCapture, 2, 2, "brimlow capture IN OUT.ref"},
    {"demo", Command::kDemo, 0, 1, "brimlow demo [OUT.wav]"},
    {"screenshot", Command::kScreenshot, 1, 1,
     "brimlow screenshot OUT.png [--scale PERCENT] [--input IN] [options of process]"},
    {"edit", Command::kEdit, 0, 0,
     "brimlow edit [--scale PERCENT] [--input IN] [--state-in F] [--state-out F] [--preset NAME|N] "
     "[--preset-file F] [--set NAME=VALUE]..."},
};

// Never returns: the CommandError is marked as a usage error, so no caller continues after a bad
// command line.
[[noreturn]] void Usage(const std::string& message) { throw CommandError(message, CommandError::kUsage); }

// A linear search over the table; null for an unknown name, which the parser reports.
const CommandSpec* FindCommand(const std::string& name) {
  for (const CommandSpec& spec : kCommands) {
    if (name == spec.name) return &spec;
  }
  return nullptr;
}

// The parser has already refused an option given twice.
void SetText(std::optional<std::string>* slot, const std::string& option, const std::string& value) {
  // An empty text, as in "--preset=", is refused here, so an option holding text is never empty
  // once set.
  if (value.empty()) Usage(option + " needs a non-empty value");
  *slot = value;
}

// Options of `process`; the rest of the commands take none.
void TakeProcessOption(const std::string& option, const std::string& value, ProcessOptions* o) {
  // Every option that reaches here has passed TakesValue, and each such option has a branch below.
  if (option == "--preset") {
    SetText(&o->preset, option, value);
  } else if (option == "--preset-file") {
    SetText(&o->presetFile, option, value);
  } else if (option == "--state-in") {
    SetText(&o->stateIn, option, value);
  } else if (option == "--state-out") {
    SetText(&o->stateOut, option, value);
  } else if (option == "--set") {
    const size_t eq = value.find('=');
    // The text is kept whole: "=3" and "Gain" are refused, while "Gain=" passes with an empty
    // value.
    if (eq == std::string::npos || eq == 0) Usage("--set needs NAME=VALUE, not \"" + value + "\"");
    o->settings.push_back(value);
  } else if (option == "--block") {
    long long n = 0;
    // kMaxBlockSize bounds the size from above; "0", "-4" and text that is not a number all get
    // the same message.
    if (!ParseIntegerArgument(value, 1, kMaxBlockSize, &n)) {
      Usage("--block needs a whole number from 1 to " + std::to_string(kMaxBlockSize) + ", not \"" + value + "\"");
    }
    o->blockSize = static_cast<int>(n);
  } else if (option == "--bits") {
    long long n = 0;
    // The parse over 16 to 32 lets "20" through, and the second test then refuses it, leaving only
    // the three sizes.
    if (!ParseIntegerArgument(value, 16, 32, &n) || (n != 16 && n != 24 && n != 32)) {
      Usage("--bits needs 16, 24 or 32, not \"" + value + "\"");
    }
    o->bits = static_cast<int>(n);
  }
}

// Options followed by one value, written either "--opt value" or "--opt=value".
bool TakesValue(const std::string& option) {
  return option == "--preset" || option == "--preset-file" || option == "--state-in" || option == "--state-out" ||
         option == "--set" || option == "--block" || option == "--bits";
}

// Options that stand alone; the parser refuses "--bypass=1".
bool IsFlag(const std::string& option) { return option == "--bypass" || option == "--no-latency-compensation"; }

// The screenshot options, which edit accepts as well.
bool IsScreenshotOption(const std::string& option) { return option == "--scale" || option == "--input"; }

void TakeScreenshotOption(const std::string& option, const std::string& value, ScreenshotOptions* o) {
  // --input is text and returns early; everything else reaching here is --scale.
  if (option == "--input") {
    SetText(&o->input, option, value);
    return;
  }
  long long n = 0;
  // The range 50 to 200 is checked first, then IsGuiScalePercent must accept the number; either
  // failure gives the same message.
  const bool known = ParseIntegerArgument(value, 50, 200, &n) && IsGuiScalePercent(n);
  if (!known) Usage("--scale needs 50, 75, 100, 125, 150, 175 or 200, not \"" + value + "\"");
  o->scalePercent = static_cast<int>(n);
}

// The files a command reads, in the order it opens them.
std::vector<NamedFile> InputsOf(const CommandLine& line) {
  std::vector<NamedFile> inputs;
  const Command command = line.command;
  // files[0] is IN only for process and capture; for screenshot it is the output.
  if (command == Command::kProcess || command == Command::kCapture) {
    inputs.push_back({"IN", line.files[0], DashInput::kStandardInput});
  }
  // --input can only be set for screenshot and edit; its default dash makes "-" a file of that
  // name, not standard input.
  if (line.screenshot.input) inputs.push_back({"--input", *line.screenshot.input});
  // State and preset files are read only by these three commands.
  if (command == Command::kProcess || command == Command::kScreenshot || command == Command::kEdit) {
    if (line.options.stateIn) inputs.push_back({"--state-in", *line.options.stateIn});
    if (line.options.presetFile) inputs.push_back({"--preset-file", *line.options.presetFile});
  }
  return inputs;
}

}  // namespace

// Lists the files a command writes, each with the format it writes, for CheckCommandFiles; params
// and presets write none.
std::vector<NamedFile> CommandOutputs(const CommandLine& line) {
  std::vector<NamedFile> outputs;
  const DashInput none = DashInput::kFileName;
  switch (line.command) {
    case Command::kProcess: outputs.push_back({"OUT", line.files[1], none, "WAV"}); break;
    case Command::kCapture: outputs.push_back({"OUT", line.files[1], none, "a reference capture"}); break;
    // Screenshot's only file argument is its output.
    case Command::kScreenshot: outputs.push_back({"OUT", line.files[0], none, "PNG"}); break;
    case Command::kDemo: {
      // demo's OUT is optional and falls back to kDefaultDemoOutput; the picture path is derived
      // from whichever is used.
      const std::string out = line.files.empty() ? kDefaultDemoOutput : line.files[0];
      outputs.push_back({"OUT", out, none, "WAV"});
      const std::string picture = DemoPicturePath(out);
      // DemoPicturePath gives "" for a written-through OUT, so no picture is listed or checked for
      // /dev/stdout or a FIFO.
      if (!picture.empty()) outputs.push_back({"the editor's picture", picture, none, "PNG"});
      break;
    }
    default: break;
  }
  // Only these commands list a --state-out file. Its format matches the "state" entry of the
  // extension table, so "x.state" passes, while "x.wav" is refused because its name says WAV.
  const bool takesState =
      line.command == Command::kProcess || line.command == Command::kScreenshot || line.command == Command::kEdit;
  if (takesState && line.options.stateOut) {
    outputs.push_back({"--state-out", *line.options.stateOut, none, "a Brimlow state"});
  }
  return outputs;
}

namespace {

}  // namespace

// Returns the line with its default command when help is asked for, either as the command word or
// as --help or -h before "--". Otherwise it throws a usage CommandError on the first problem, or
// the CommandError of the file checks.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  // The help scan runs before the command lookup, so "brimlow frob --help" shows help, while
  // "brimlow process -- --help" takes --help as a file.
  for (const std::string& a : args) {
    if (a == "--") break;
    if (a == "--help" || a == "-h") return line;
  }
  // Reached only without a help request, so an empty argument list is a usage error, not help.
  if (args.empty()) Usage("no command given (try brimlow --help)");
  if (args[0] == "help") return line;
  const CommandSpec* spec = FindCommand(args[0]);
  if (!spec) Usage("unknown command \"" + args[0] + "\" (try brimlow --help)");
  line.command = spec->command;

  // Once "--" is met, every later argument is a file, even one starting with '-'.
  bool optionsEnded = false;
  std::set<std::string> given;  // options that take one value, as met
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A file is anything after "--", an empty argument, anything not starting with '-', or "-"
    // alone.
    if (optionsEnded || a.empty() || a[0] != '-' || a == "-") {
      line.files.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    // "--opt=value" and "--opt value" alike.
    std::string option = a, value;
    bool hasValue = false;
    const size_t eq = a.find('=');
    // Only a long option splits at '=': "--bits=24" gives "--bits" and "24", while "-x=1" stays
    // whole and is refused as unknown.
    if (a.compare(0, 2, "--") == 0 && eq != std::string::npos) {
      option = a.substr(0, eq);
      value = a.substr(eq + 1);
      hasValue = true;
    }
    const bool screenshot = line.command == Command::kScreenshot;
    const bool edit = line.command == Command::kEdit;
    const bool takesProcessOptions = line.command == Command::kProcess || screenshot;
    // The editor takes the settings, not the render's options.
    const bool editOption = edit && (IsScreenshotOption(option) || (TakesValue(option) && option != "--bits"));
    // Process and screenshot take every value option and flag, and screenshot also takes --scale
    // and --input. Edit takes --scale, --input and every value option except --bits, but no flag.
    const bool known = (takesProcessOptions && (TakesValue(option) || IsFlag(option))) ||
                       (screenshot && IsScreenshotOption(option)) || editOption;
    if (!known) Usage("unknown option " + option + " for " + spec->name);
    // A repeated flag only sets the same value again, so flags are never added to the set of given
    // options.
    if (IsFlag(option)) {
      if (hasValue) Usage(option + " takes no value");
      if (option == "--bypass") line.options.bypass = true;
      if (option == "--no-latency-compensation") line.options.latencyCompensation = false;
      continue;
    }
    // A separate value is the next argument, whatever it is: "--preset --bypass" takes "--bypass"
    // as the preset name.
    if (!hasValue) {
      if (i + 1 >= args.size()) Usage(option + " needs a value");
      value = args[++i];
    }
    // Only --set adds up; a second value of any other option would
    // silently replace the first.
    if (option != "--set" && !given.insert(option).second) Usage(option + " given twice");
    // --scale and --input fill the screenshot options; every other value option, edit's included,
    // fills the process options.
    if (IsScreenshotOption(option)) {
      TakeScreenshotOption(option, value, &line.screenshot);
    } else {
      TakeProcessOption(option, value, &line.options);
    }
  }

  // Counts are checked only after every option, so an unknown option is reported before a wrong
  // number of files.
  if (line.files.size() < spec->minFiles || line.files.size() > spec->maxFiles) {
    Usage(std::string("usage: ") + spec->usage);
  }
  // An empty argument was taken as a file above and is refused here, after the count, so "process
  // '' out.wav" names the empty file rather than showing the usage line.
  for (const std::string& f : line.files) {
    if (f.empty()) Usage("an empty file name");
  }
  // InputsOf and CommandOutputs read the options gathered above, so this comes last.
  CheckCommandFiles(InputsOf(line), CommandOutputs(line), spec->usage);
  return line;
}

// Gives OUT with its last extension replaced by .png, or with .png appended when it has none. For
// example, "out/mix.wav" gives "out/mix.png", and "run.d/take" (slash 5, dot 3) gives
// "run.d/take.png".
std::string DemoPicturePath(const std::string& out) {
  OutputTarget target;
  // A written-through OUT gets no picture, so demo then lists only the audio output.
  if (FindOutputTarget(out, &target) && target.IsWrittenThrough()) return "";
  const std::string::size_type slash = out.rfind('/');
  const std::string::size_type dot = out.rfind('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (hasExtension ? out.substr(0, dot) : out) + ".png";
}

// The --help text; its options and promises are written out here, not derived from kCommands or
// the parsers.
const char* HelpText() {
  return "usage: brimlow process IN OUT.wav [options]\n"
         "       brimlow params\n"
         "       brimlow presets\n"
         "       brimlow capture IN OUT.ref\n"
         "       brimlow demo [OUT.wav]\n"
         "       brimlow screenshot OUT.png [--scale PERCENT] [--input IN] [options]\n"
         "       brimlow edit [--scale PERCENT] [--input IN] [--state-in F]\n"
         "                    [--state-out F] [--preset NAME|N] [--preset-file F]\n"
         "                    [--set NAME=VALUE]...\n"
         "       brimlow --help\n"
         "\n"
         "Runs the Brimlow equaliser plug-in as a host would, without one.\n"
         "\n"
         "  process   process the audio file IN (WAV, AIFF or AIFC; mono or stereo) and\n"
         "            write OUT as a WAV file at IN's sample rate; IN - is standard input\n"
         "  params    list every parameter: index, name, kind, range, default and\n"
         "            display texts\n"
         "  presets   list the factory presets, one NUMBER: NAME a line\n"
         "  capture   measure IN's average spectrum and write it as a reference\n"
         "            capture file (.ref); IN - is standard input\n"
         "  demo      process a built-in two-second stereo test signal (48 kHz sweep\n"
         "            and noise) with the \"Master:Telephone\" preset and write OUT\n"
         "            (default brimlow-demo.wav in the current folder), and the editor\n"
         "            as the run left it beside it, as OUT's name with .png (default\n"
         "            brimlow-demo.png in the current folder)\n"
         "  screenshot\n"
         "            open the plug-in's editor as a host would, in a window with no\n"
         "            screen, run IN (default: the demo's test signal) through the\n"
         "            plug-in while the editor's timer runs at its frame rate in audio\n"
         "            time, and write what the editor last showed as an 8-bit RGB PNG\n"
         "  edit      open the plug-in's editor in a window on the X display and run IN\n"
         "            (default: the demo's test signal), looped, through the plug-in in\n"
         "            real time, so meters, analyser and display move (nothing is\n"
         "            played); closing the window ends it and saves the plug-in's state\n"
         "            to the --state-out file, which process --state-in then applies\n"
         "\n"
         "Options of process (applied in this order: state, preset, preset file, --set):\n"
         "  --state-in FILE           restore a state saved with --state-out\n"
         "  --preset NAME|NUMBER      restore a factory preset (see brimlow presets)\n"
         "  --preset-file FILE.tps    load an XML preset file\n"
         "  --set NAME=VALUE          set a parameter by name to a number or one of its\n"
         "                            display texts, e.g. --set \"Type 3=D - Peak\"\n"
         "                            --set \"Freq 3=1200\"; numbers as the editor reads\n"
         "                            them (2k5, 750 Hz, the minus sign U+2212);\n"
         "                            repeatable; values out of range are refused\n"
         "  --state-out FILE          save the plug-in's state after the run\n"
         "  --bits 16|24|32           output sample format: 16 or 24-bit integer, 32-bit\n"
         "                            float (default 32); integer files clip samples\n"
         "                            beyond full scale, and a warning says how many\n"
         "  --block N                 host block size, 1 to 65536 (default 512)\n"
         "  --bypass                  run the host's bypass instead of the plug-in\n"
         "  --no-latency-compensation keep the plug-in's output as it comes: delayed by\n"
         "                            its latency and, with oversampling, silent while\n"
         "                            the converters fill\n"
         "\n"
         "Options of screenshot, besides those of process (--bits has no effect):\n"
         "  --scale PERCENT           the editor's \"GUI Scale\": 50, 75, 100, 125, 150,\n"
         "                            175 or 200 (default 100), set after the other\n"
         "                            settings\n"
         "  --input IN                the audio to run (WAV, AIFF or AIFC)\n"
         "\n"
         "Options of edit: --scale and --input as for screenshot (without --scale the\n"
         "editor keeps the GUI scale the settings give it); --state-in, --preset,\n"
         "--preset-file and --set as for process, applied before the window opens;\n"
         "--state-out FILE written when the window is closed; --block N. An editor\n"
         "larger than the screen opens at the largest GUI scale that fits, and says so.\n"
         "\n"
         "What process guarantees:\n"
         "  - OUT lines up with IN from the first sample and has its length: the plug-in\n"
         "    first runs over silence as long as its latency (whole blocks, at least\n"
         "    one), which is then dropped with the latency.\n"
         "  - A preset, by name or from a file, sets only what presets carry: \"OS Mode\",\n"
         "    \"Filter Mode\" and each band's Active, Type, ChMode, Slope, Gain, Freq and\n"
         "    Q (those a preset file leaves out take their defaults). Solo, phase,\n"
         "    output gain and the display, analyser and meter settings keep their\n"
         "    values.\n"
         "  - OUT and the --state-out file appear together, each whole, or neither does.\n"
         "\n"
         "Files of every command:\n"
         "  - An input may be a pipe, a FIFO or a device (process <(sox ...) out.wav,\n"
         "    sox ... -t wav - | brimlow process - out.wav). The audio of process,\n"
         "    capture and screenshot is decoded as it comes when its format comes\n"
         "    first; other audio is read to its end first (at most 4 GiB) into a\n"
         "    temporary file and then used as a file of the same bytes would be; a\n"
         "    state is read into memory (at most 256 MiB), a preset file too (at most\n"
         "    1 MiB). A stream's WAV data size of 0, 0xFFFFFFFF or\n"
         "    0x7ffff000 runs to its end.\n"
         "  - A regular file is replaced whole through a temporary file in its folder\n"
         "    (unnamed where the file system allows, so nothing is left behind), put\n"
         "    in place once everything is complete, with the replaced file's mode (and,\n"
         "    for root, its owner); a symbolic link stays and its file is replaced,\n"
         "    unless another user's link in a sticky folder anyone may write to (/tmp).\n"
         "    A character device or a FIFO (/dev/null, a named pipe) is never replaced:\n"
         "    it is opened once everything is complete and written through; one of the\n"
         "    program's descriptors (/dev/stdout, /dev/fd/N) likewise, through itself\n"
         "    at its offset (>> log appends). Nothing is written to it on a failure\n"
         "    before that; a failure while it is written (a full device, a reader that\n"
         "    goes) leaves what it got.\n"
         "  - Refused before any work: an output that is an input (by any path or\n"
         "    link), two outputs that are one file, and an output whose extension names\n"
         "    another format than the one written (out.aiff or mix.state for WAV,\n"
         "    shot.jpg for PNG).\n"
         "  - demo writes no picture when OUT is a device, a FIFO or a descriptor.\n"
         "  - A closed standard input given as IN -, or a closed descriptor given as an\n"
         "    output, is refused before any work.\n"
         "  - When an output is standard output (OUT /dev/stdout), what the command\n"
         "    prints goes to standard error.\n"
         "\n"
         "After the run process prints \"latency: N\" (samples) and the input and output\n"
         "meter readouts, each followed by the unit of the meter mode: dBFS peak,\n"
         "dBFS RMS, LUFS (EBU M), LUFS (EBU S) or VU (0 VU is -18 dBFS); screenshot\n"
         "prints \"editor: W x H\", the picture's size in pixels, then the same meter\n"
         "lines. Numbers are read and written in the C locale. On any failure,\n"
         "an interruption included, no file is written or changed, a one-line message\n"
         "goes to standard error and the exit code is 1 (2 for an unusable command\n"
         "line; an interrupted run ends by its signal).\n";
}
