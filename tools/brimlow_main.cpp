// The command-line host for Brimlow: reads the command line and hands it to
// the command it names. Everything else lives in the brimlow_tools library.
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/CommandError.h"
#include "tools/CommandFiles.h"
#include "tools/CommandLine.h"
#include "tools/Commands.h"
#include "tools/Interruption.h"
#include "tools/OutputFiles.h"
#include "tools/Report.h"
#include "tools/StartingDescriptors.h"

namespace {

// Whether an output is the program's own standard output (/dev/stdout, or
// the file or pipe it was sent to): the report must not run into its bytes.
bool WritesStandardOutput(const CommandLine& line) {
  for (const NamedFile& output : CommandOutputs(line)) {
    if (IsStandardOutput(output.path)) return true;
  }
  return false;
}

// The commands whose printing is all they do fail on a closed standard
// output rather than print to nothing.
void NeedStandardOutput() {
  if (!WasGivenDescriptor(STDOUT_FILENO)) throw CommandError("cannot write to standard output (it is closed)");
}

int Run(const CommandLine& line) {
  FILE* report = WritesStandardOutput(line) ? stderr : stdout;
  switch (line.command) {
    case Command::kHelp: NeedStandardOutput(); std::fputs(HelpText(), stdout); return 0;
    case Command::kProcess: return RunProcessCommand(line, report);
    case Command::kParams: NeedStandardOutput(); return RunParamsCommand(stdout);
    case Command::kPresets: NeedStandardOutput(); return RunPresetsCommand(stdout);
    case Command::kCapture: return RunCaptureCommand(line, report);
    case Command::kDemo: return RunDemoCommand(line, report);
    case Command::kScreenshot: return RunScreenshotCommand(line, report);
    case Command::kEdit: return RunEditCommand(line, report);
  }
  return CommandError::kUsage;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything opens a file that could take a closed 0, 1 or 2.
  TakeStartingDescriptors();
  // A reader that goes away is a failed write with its one line, not a
  // silent death by SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  // Every number printed or read is in the C locale, whatever the user's.
  std::setlocale(LC_ALL, "C");
  const std::vector<std::string> args(argv + 1, argv + argc);
  CatchInterruptions();
  try {
    const int code = Run(ParseCommandLine(args));
    const std::string failure = PrintingFailure(stdout);
    if (!failure.empty()) {
      std::fprintf(stderr, "brimlow: %s\n", failure.c_str());
      return CommandError::kFailed;
    }
    return code;
  } catch (const CommandError& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "brimlow: %s\n", e.what());
    // The outputs' temporary files are gone by now.
    EndByInterruptingSignal();
    return e.ExitCode();
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "brimlow: %s\n", e.what());
    return CommandError::kFailed;
  }
}
