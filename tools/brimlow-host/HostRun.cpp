#include "tools/brimlow-host/HostRun.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/protools/HostWords.h"
#include "platform/windowserver/ScreenWindow.h"
#include "rtas/library/FourCC.h"
#include "rtas/library/HostRecords.h"
#include "tools/AlignedRender.h"
#include "tools/AtomicFile.h"
#include "tools/AudioInput.h"
#include "tools/ClipCounter.h"
#include "tools/CommandError.h"
#include "tools/FileBytes.h"
#include "tools/Interruption.h"
#include "tools/NumberArgument.h"
#include "tools/OutputFiles.h"
#include "tools/PngWriter.h"
#include "tools/Report.h"
#include "tools/UserDefaultPreset.h"
#include "tools/WavWriter.h"
#include "tools/brimlow-host/HostEditor.h"
#include "tools/brimlow-host/HostOptions.h"
#include "tools/brimlow-host/HostRenderer.h"
#include "tools/brimlow-host/StandInHost.h"

namespace {

// Used only when neither --rate nor an input gives a rate.
constexpr int32_t kDefaultRate = 44100;
// --bypass writes kBypassOn into this control through SetControlValue, so any engine answer is
// delivered as for any other value that is set.
constexpr int32_t kBypassControl = 1;
constexpr int32_t kBypassOn = 0x7fffffff;
// Fill byte of the buffer that SaveChunk hands over; after the plug-in writes the chunk, the bytes
// from kHostBytesStart to the header's end must still hold it.
constexpr uint8_t kHostPattern = 0xC3;
constexpr size_t kHostBytesStart = 28;

// Spells a four-character code with its most significant byte first, so 0x41424344 gives "ABCD".
std::string FourCCText(uint32_t code) {
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i) text[i] = static_cast<char>((code >> (24 - 8 * i)) & 0xff);
  return text;
}

// Only "1-1" picks the mono type, and every other layout string gets the EFN2 type.
uint32_t TypeForLayout(const std::string& layout) { return layout == "1-1" ? FourCC("EFN1") : FourCC("EFN2"); }

// Reads a word in the machine's own byte order from any offset, without casting to an aligned
// pointer.
uint32_t ReadWord(const uint8_t* bytes, size_t offset) {
  uint32_t word = 0;
  std::memcpy(&word, bytes + offset, sizeof(word));
  return word;
}

// One instance made for the session, removed when it goes.
struct Session {
  // Borrowed, so a Session must not outlive its StandInHost; the instance itself is removed by
  // StandInHost::Close, which keeps its own list.
  StandInHost& host;
  uint32_t type;
  int32_t instance;
};

// Gives the id of the plug-in's first chunk: selector 62 counts the chunks and selector 63 gives
// the id at 1-based index 1. A nonzero result or a count of zero throws.
int32_t ChunkID(const Session& s) {
  int32_t count = 0;
  if (const int32_t result = s.host.Call<uint32_t, int32_t, int32_t*>(62, s.type, s.instance, &count)) {
    throw CommandError("counting the chunks failed (" + std::to_string(result) + ")");
  }
  if (count < 1) throw CommandError("the plug-in offers no chunk");
  uint32_t id = 0;
  if (const int32_t result = s.host.Call<uint32_t, int32_t, int32_t, uint32_t*>(63, s.type, s.instance, 1, &id)) {
    throw CommandError("the first chunk's id failed (" + std::to_string(result) + ")");
  }
  return static_cast<int32_t>(id);
}

void RestoreChunk(const Session& s, const std::string& path, FILE* out) {
  std::vector<uint8_t> bytes = ReadFileBytes(path);
  // A host never hands over fewer bytes than the chunk says it holds.
  if (bytes.size() < 4) throw CommandError(path + ": not a chunk (shorter than its size word)");
  // A size word of zero or below skips the length check; a positive one larger than the file is
  // refused, as 120 would be against a 100-byte file.
  const int32_t total = static_cast<int32_t>(ReadWord(bytes.data(), 0));
  if (total > 0 && static_cast<size_t>(total) > bytes.size()) {
    throw CommandError(path + ": the chunk says " + std::to_string(total) + " bytes but the file holds " +
                       std::to_string(bytes.size()));
  }
  // The header's room is always there, whatever the size word says.
  if (bytes.size() < hostwords::kChunkHeaderBytes) bytes.resize(hostwords::kChunkHeaderBytes, 0);
  // The id is asked for only after the file has passed its checks, and the chunk goes over in
  // place, its header padded with zeros when the file was shorter.
  const uint32_t id = static_cast<uint32_t>(ChunkID(s));
  auto* chunk = reinterpret_cast<SFicPlugInChunk*>(bytes.data());
  const int32_t restored =
      s.host.Call<uint32_t, int32_t, uint32_t, SFicPlugInChunk*>(67, s.type, s.instance, id, chunk);
  // A refused chunk leaves the instance as it was made: rendering or
  // saving it would pass the defaults off as the session asked for.
  if (restored != 0) {
    throw CommandError(path + ": the plug-in refused the chunk (" + std::to_string(restored) + ")");
  }
  // Selector 128 compares the instance's state with the same chunk; its result is printed only
  // when nonzero, while equal is printed either way.
  uint8_t equal = 0;
  const int32_t compared = s.host.Call<uint32_t, int32_t, SFicPlugInChunk*, uint8_t*>(128, s.type, s.instance,
                                                                                     chunk, &equal);
  std::fprintf(out, "chunk restore: %d\n", restored);
  if (compared != 0) std::fprintf(out, "chunk compare: %d\n", compared);
  std::fprintf(out, "chunk equal: %d\n", equal ? 1 : 0);
}

// Asks for the chunk's size (65), builds a buffer of exactly that size and lets the plug-in fill
// it (66), then checks that the host's header bytes and the size word came through. For a reported
// size of 100, the word at offset 0 must read 100.
std::vector<uint8_t> SaveChunk(const Session& s, FILE* out) {
  const uint32_t id = static_cast<uint32_t>(ChunkID(s));
  int32_t size = 0;
  if (const int32_t result = s.host.Call<uint32_t, int32_t, uint32_t, int32_t*>(65, s.type, s.instance, id, &size)) {
    throw CommandError("the chunk's size failed (" + std::to_string(result) + ")");
  }
  // A size below the header would send the header check past the end of the buffer.
  if (size < static_cast<int32_t>(hostwords::kChunkHeaderBytes)) {
    throw CommandError("the chunk's size " + std::to_string(size) + " is below its header");
  }
  // The host's buffer as the host makes it: its own bytes everywhere, and
  // room for exactly the size reported.
  std::vector<uint8_t> bytes(static_cast<size_t>(size), kHostPattern);
  auto* chunk = reinterpret_cast<SFicPlugInChunk*>(bytes.data());
  if (const int32_t result = s.host.Call<uint32_t, int32_t, uint32_t, SFicPlugInChunk*>(66, s.type, s.instance, id,
                                                                                        chunk)) {
    throw CommandError("getting the chunk failed (" + std::to_string(result) + ")");
  }
  for (size_t i = kHostBytesStart; i < hostwords::kChunkHeaderBytes; ++i) {
    if (bytes[i] != kHostPattern) throw CommandError("the plug-in wrote into the host's bytes of the chunk header");
  }
  if (static_cast<int32_t>(ReadWord(bytes.data(), 0)) != size) {
    throw CommandError("the chunk's size word disagrees with its reported size");
  }
  std::fprintf(out, "chunk: %s %d bytes\n", FourCCText(id).c_str(), size);
  return bytes;
}

// "NAME=TEXT" or "NUMBER=TEXT": the control's own text reading, then 46.
void ApplyControl(StandInHost& host, const Session& s, const std::string& setting) {
  const size_t eq = setting.find('=');
  const std::string key = setting.substr(0, eq);
  const std::string text = setting.substr(eq + 1);
  const int32_t count = host.ControlCount(s.type, s.instance);
  long long number = 0;
  int32_t control = 0;
  // A key that ParseIntegerArgument accepts within 1 to the control count is an index; any other
  // key is looked up by name, where 0 means nothing matched.
  if (ParseIntegerArgument(key, 1, count, &number)) {
    control = static_cast<int32_t>(number);
  } else {
    control = host.FindControl(s.type, s.instance, key);
  }
  if (control == 0) throw CommandError("--control: no control \"" + key + "\"");
  int32_t value = 0;
  // The control converts the text itself (175), so the spellings it accepts are the plug-in's own;
  // the value then goes through 46, which also delivers any engine echo.
  if (const int32_t result = host.TextToValue(s.type, s.instance, control, text, &value)) {
    throw CommandError("--control: \"" + text + "\" is no value of " + key + " (" + std::to_string(result) + ")");
  }
  if (const int32_t result = host.SetControlValue(s.type, s.instance, control, value)) {
    throw CommandError("--control: setting " + key + " failed (" + std::to_string(result) + ")");
  }
}

// Prints one tab-separated line per control (index, name, kind with its step count, and the
// current value as the control's text), then the count. The results of 88 and 42 are not checked,
// so a query left unanswered shows as discrete with 0 steps.
void ListControls(StandInHost& host, const Session& s, FILE* out) {
  const int32_t count = host.ControlCount(s.type, s.instance);
  for (int32_t n = 1; n <= count; ++n) {
    int32_t continuous = 0, steps = 0;
    host.Call<uint32_t, int32_t, int32_t, int32_t*>(88, s.type, s.instance, n, &continuous);
    host.Call<uint32_t, int32_t, int32_t, int32_t*>(42, s.type, s.instance, n, &steps);
    const std::string value = host.ValueText(s.type, s.instance, n, host.ControlValue(s.type, s.instance, n));
    std::fprintf(out, "%d\t%s\t%s %d\t%s\n", n, host.ControlName(s.type, s.instance, n).c_str(),
                 continuous ? "continuous" : "discrete", steps, value.c_str());
  }
  std::fprintf(out, "controls: %d\n", count);
}

}  // namespace

int RunStandInHost(const HostOptions& options, FILE* out) {
  // The input first: its channels and rate make the WAV output's header.
  std::unique_ptr<AudioSource> source;
  if (options.input) source = OpenAudioInput(*options.input);
  // Without --layout, a mono input picks "1-1" and anything else, including no input at all, picks
  // "2-2"; a layout given by option must then match the input's channels.
  const std::string layout = options.layout ? *options.layout : (source && source->Channels() == 1 ? "1-1" : "2-2");
  const int channels = layout == "1-1" ? 1 : 2;
  if (source && source->Channels() != channels) {
    throw CommandError("--layout " + layout + " needs " + (channels == 1 ? "a mono" : "a stereo") + " input");
  }
  // The rate comes from --rate first, then from the input, then from kDefaultRate.
  const int32_t rate = options.rate ? *options.rate : source ? static_cast<int32_t>(source->SampleRate()) : kDefaultRate;

  // Every output is checked and gets its temporary file before the session,
  // all at once: each then stays in the folder it was given in, whatever
  // becomes of the folder's path meanwhile.
  OutputFiles outputs;
  WavWriter writer;
  AtomicFile chunkFile, picture;
  if (options.output) outputs.Add("--output", *options.output, writer);
  if (options.chunkOut) outputs.Add("--chunk-out", *options.chunkOut, chunkFile);
  if (options.editor) outputs.Add("--editor", *options.editor, picture);
  // A length the header gives is refused before any work; one that only the
  // stream's end tells, when the file reaches the limit.
  const std::string tooLong =
      source ? WavWriter::TooLongMessage(*options.output, channels, source->SampleRate(), 32) : std::string();
  // MaxFrames and Open get the same channel count and the same 32, so a length the header gives
  // and the file could not hold is refused before the session starts.
  if (source && source->Frames() > WavWriter::MaxFrames(channels, 32)) throw CommandError(tooLong);
  if (source && !writer.Open(options.output->c_str(), channels, source->SampleRate(), 32)) {
    throw CommandError(WriteError(*options.output, errno, writer.HeldIn()));
  }
  if (options.chunkOut && !chunkFile.Open(options.chunkOut->c_str())) {
    throw CommandError(WriteError(*options.chunkOut, errno, chunkFile.HeldIn()));
  }
  if (options.editor && !picture.Open(options.editor->c_str())) {
    throw CommandError(WriteError(*options.editor, errno, picture.HeldIn()));
  }

  std::string leftovers;
  ClipCounter limits;
  {
    // The host lives only in this block, so on any throw below its destructor closes it,
    // swallowing errors, before any output is committed.
    StandInHost host(options.bundle.empty() ? StandInHost::DefaultBundle() : options.bundle, options.quantum,
                     options.linked);
    host.Start(rate);
    // StandInHost records the new instance, so Close will remove it.
    const Session session{host, TypeForLayout(layout), host.CreateInstance(TypeForLayout(layout))};
    // The plug-in has just read the user default, or left it unused.
    WarnOfIgnoredUserDefault("brimlow-host");

    // A restored chunk comes first, then the --control settings over it, then bypass, so the
    // listing, the render and the saved chunk all see every change.
    if (options.chunkIn) RestoreChunk(session, *options.chunkIn, out);
    for (const std::string& setting : options.controls) ApplyControl(host, session, setting);
    if (options.bypass) host.SetControlValue(session.type, session.instance, kBypassControl, kBypassOn);
    if (options.listControls) ListControls(host, session, out);

    std::unique_ptr<HostEditor> editor;
    // The editor exists before rendering so the renderer's between-block callback can advance it.
    if (options.editor) editor = std::make_unique<HostEditor>(host, session.type, session.instance);

    if (source) {
      // Each pause between blocks advances the editor by frames / rate seconds: 32 frames at 44100
      // Hz move it about 0.000726 s.
      HostRenderer renderer(host, session.type, session.instance, channels, [&](int frames) {
        if (editor) editor->Advance(frames / static_cast<double>(rate));
      });
      int writeErrno = 0;
      // AlignedRender feeds the renderer in BlockFrames-sized pieces; its sink counts the limited
      // samples, writes each run of frames, and returns false to stop the render.
      AlignedRender render(renderer, channels, renderer.BlockFrames(), true,
                           [&](const double* const* planes, size_t frames) {
                             limits.AddLimited(planes, channels, frames);
                             // errno is cleared first, so a refusal that leaves it at 0 is known
                             // to be the size limit.
                             errno = 0;
                             if (writer.WriteFrames(planes, frames)) return true;
                             // 0: the file would pass the 4 GB of a RIFF size.
                             writeErrno = errno;
                             return false;
                           });
      const float* const* window = nullptr;
      bool written = true;
      // Reads windows until the source runs dry, checking for an interruption before each one; a
      // refused write ends the loop at once.
      while (written) {
        StopIfInterrupted();
        const size_t frames = source->Next(&window);
        if (frames == 0) break;
        written = render.Push(window, frames);
      }
      // Finish pushes the frames still held back, and it is skipped when a write has already
      // failed.
      written = written && render.Finish();
      if (!written) {
        throw CommandError(writeErrno == 0 ? tooLong : WriteError(*options.output, writeErrno, writer.HeldIn()));
      }
      if (!writer.Finish()) throw CommandError(WriteError(*options.output, errno, writer.HeldIn()));
      // Failed render calls fail the run only after all the audio is written, so the count covers
      // every block.
      if (renderer.FailedCalls() > 0) {
        throw CommandError("the plug-in failed " + std::to_string(renderer.FailedCalls()) + " render calls");
      }
      std::fprintf(out, "latency: %d\n", renderer.Latency());
    }

    if (editor) {
      // The screen is written before the editor is reset, and the reset comes before the chunk is
      // saved and the host closes.
      const platform::ScreenWindow& screen = editor->Screen();
      const int width = screen.PixelWidth(), height = screen.PixelHeight();
      errno = 0;
      if (!WriteXRGBAsPNG(picture.File(), screen.Pixels(), width, height, screen.RowBytes()) || !picture.Finish()) {
        // When the PNG writer or Finish failed without setting errno, the reported error is EIO.
        throw CommandError(WriteError(*options.editor, errno != 0 ? errno : EIO, picture.HeldIn()));
      }
      std::fprintf(out, "editor: %d x %d\n", editor->Width(), editor->Height());
      editor.reset();
    }

    if (options.chunkOut) {
      // Saved last, after the render and the editor, so the chunk holds the state they left
      // behind.
      const std::vector<uint8_t> chunk = SaveChunk(session, out);
      if (!chunkFile.Write(chunk.data(), chunk.size()) || !chunkFile.Finish()) {
        throw CommandError(WriteError(*options.chunkOut, errno, chunkFile.HeldIn()));
      }
    }
    // Close removes the instance and unloads the plug-in; what the frameworks did not get back is
    // thrown only once the host is gone.
    leftovers = host.Close();
  }
  if (!leftovers.empty()) throw CommandError(leftovers);
  // The report is part of the run: a reader that went away fails it before
  // any file is put in place, and the last line before any is kept.
  EnsurePrinted(out);
  // The outputs are committed only here, so a throw at any earlier step commits none of them.
  outputs.CommitAll(out, [out] { std::fprintf(out, "closed: 0\n"); });
  RunReport report;
  // The limited-sample count from the sink's ClipCounter goes into a warning after the commit, and
  // the return value stays 0.
  report.limitedSamples = limits.Limited();
  WarnOfLimits("brimlow-host", report);
  return 0;
}
