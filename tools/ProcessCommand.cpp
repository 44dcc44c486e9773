/*
 * Runs the process command: plays an audio source through the plug-in session and writes the
 * result to a WAV file, and optionally the plug-in's state to a second file. ProcessAudio
 * registers and opens every output before any audio work, starts the session, and applies the
 * settings. It then pushes the source's windows through AlignedRender, whose callback counts
 * clipped and limited samples and writes the frames. A Progress object shows a percentage on
 * standard error meanwhile. Afterwards a RunReport is filled, and the outputs are committed
 * together with the report's printing.
 */
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "tools/AlignedRender.h"
#include "tools/AtomicFile.h"
#include "tools/AudioInput.h"
#include "tools/ClipCounter.h"
#include "tools/CommandError.h"
#include "tools/CommandLine.h"
#include "tools/Commands.h"
#include "tools/FileBytes.h"
#include "tools/HostSession.h"
#include "tools/Interruption.h"
#include "tools/OutputFiles.h"
#include "tools/PresetChoice.h"
#include "tools/WavWriter.h"

namespace {

// Files shorter than this finish before a percentage would help.
constexpr double kProgressMinSeconds = 10.0;

class Progress {
 public:
  // Disabled when the total is zero, so Show never divides by zero.
  Progress(bool enabled, uint64_t total) : mEnabled(enabled && total > 0), mTotal(total) {}
  ~Progress() { Clear(); }
  void Show(uint64_t done) {
    if (!mEnabled) return;
    const int percent = static_cast<int>(done * 100 / mTotal);
    // Printing only on a change keeps the line from being rewritten for every window, e.g. 441000
    // of 882000 frames prints 50 once.
    if (percent == mShown) return;
    mShown = percent;
    std::fprintf(stderr, "\rbrimlow: processing %3d%%", percent);
    std::fflush(stderr);
  }
  void Clear() {
    if (!mEnabled || mShown < 0) return;
    // Twenty-six spaces cover the 24-character "brimlow: processing 100%" line, and the second
    // return puts the cursor back at the start.
    std::fprintf(stderr, "\r%*s\r", 26, "");
    std::fflush(stderr);
    // Reset so the destructor after an explicit Clear erases nothing twice.
    mShown = -1;
  }

 private:
  bool mEnabled;
  uint64_t mTotal;
  // -1 means nothing is on screen.
  int mShown = -1;
};

}  // namespace

// The steps run in this order, so the preset overrides the restored state, and each --set, applied
// last, overrides everything before it.
void ApplyProcessSettings(HostSession& session, const ProcessOptions& options) {
  if (options.stateIn) session.RestoreState(ReadFileBytes(*options.stateIn), *options.stateIn);
  if (options.preset) session.RestorePreset(FindPreset(session.PresetNames(), *options.preset));
  if (options.presetFile) session.LoadPresetFile(*options.presetFile);
  for (const std::string& setting : options.settings) session.ApplySetting(setting);
}

RunReport ProcessAudio(HostSession& session, AudioSource& source, const std::string& outPath,
                       const ProcessOptions& options, bool showProgress, const MoreOutputs& more,
                       const ReportPrinter& printer) {
  // Every output is checked and gets its temporary file before any work:
  // a target that cannot be written fails the command at once.
  OutputFiles outputs;
  WavWriter writer;
  AtomicFile stateFile;
  outputs.Add("OUT", outPath, writer);
  if (options.stateOut) outputs.Add("--state-out", *options.stateOut, stateFile);
  // A length the header gives is refused before any work; one that only
  // the stream's end tells, when the file reaches the limit.
  const std::string tooLong = WavWriter::TooLongMessage(outPath, source.Channels(), source.SampleRate(), options.bits);
  // A length known from the header is refused here, before the output is opened.
  if (source.Frames() > WavWriter::MaxFrames(source.Channels(), options.bits)) throw CommandError(tooLong);
  if (!writer.Open(outPath.c_str(), source.Channels(), source.SampleRate(), options.bits)) {
    throw CommandError(WriteError(outPath, errno, writer.HeldIn()));
  }
  if (options.stateOut && !stateFile.Open(options.stateOut->c_str())) {
    throw CommandError(WriteError(*options.stateOut, errno, stateFile.HeldIn()));
  }
  // The caller's extra outputs are registered while nothing has been processed yet.
  if (more.add) more.add(outputs);

  session.Start(source.SampleRate(), options.blockSize, source.Channels());
  // Settings are applied after Start, which receives the source's rate, block size and channel
  // count.
  ApplyProcessSettings(session, options);
  session.SetBypass(options.bypass);

  int writeErrno = 0;
  // Float files hold whatever the plug-in makes; integer ones clip.
  ClipCounter clips;
  const bool integerOutput = options.bits != 32;
  AlignedRender render(session, source.Channels(), options.blockSize, options.latencyCompensation,
                       [&](const double* const* channels, size_t frames) {
                         // Clipping is counted only for integer output; the float-range limit is
                         // counted for every format.
                         if (integerOutput) clips.Add(channels, source.Channels(), frames);
                         clips.AddLimited(channels, source.Channels(), frames);
                         // Cleared so that a failed write leaving errno at 0 is known to be the
                         // RIFF size limit rather than a failed system call.
                         errno = 0;
                         if (writer.WriteFrames(channels, frames)) return true;
                         // No call failed (0): the file would pass the 4 GB of a RIFF size.
                         writeErrno = errno;
                         return false;
                       });
  // A percentage is shown only past ten seconds of audio, e.g. more than 480000 frames at 48000
  // Hz, and only when asked.
  Progress progress(showProgress && static_cast<double>(source.Frames()) >
                                        kProgressMinSeconds * source.SampleRate(),
                    source.Frames());
  const float* const* window = nullptr;
  bool written = true;
  session.SetRenderingOffline(true);
  while (written) {
    StopIfInterrupted();
    const size_t frames = source.Next(&window);
    // Zero frames means the source has ended.
    if (frames == 0) break;
    written = render.Push(window, frames);
    progress.Show(render.FramesIn());
  }
  // Finish runs only when every push succeeded.
  written = written && render.Finish();
  session.SetRenderingOffline(false);
  // Cleared before any error is thrown, so a message does not land on the progress line.
  progress.Clear();
  if (!written) throw CommandError(writeErrno == 0 ? tooLong : WriteError(outPath, writeErrno, writer.HeldIn()));
  if (!writer.Finish()) throw CommandError(WriteError(outPath, errno, writer.HeldIn()));
  if (options.stateOut) {
    const std::vector<uint8_t> state = session.SaveState();
    if (!stateFile.Write(state.data(), state.size()) || !stateFile.Finish()) {
      throw CommandError(WriteError(*options.stateOut, errno, stateFile.HeldIn()));
    }
  }
  if (more.write) more.write();

  RunReport report;
  report.latency = session.Latency();
  report.inputMeter = session.InputMeterText();
  report.outputMeter = session.OutputMeterText();
  report.meterMode = session.MeterMode();
  report.bits = options.bits;
  report.clippedSamples = clips.Clipped();
  report.peak = clips.Peak();
  report.limitedSamples = clips.Limited();
  // A signal that came after the last window still stops the run.
  StopIfInterrupted();
  // With no print function, an empty std::function is passed and the commit prints nothing.
  outputs.CommitAll(printer.out, printer.print ? [&] { printer.print(printer.out, report); } : std::function<void()>());
  return report;
}

int RunProcessCommand(const CommandLine& line, FILE* out) {
  const std::unique_ptr<AudioSource> source = OpenAudioInput(line.files[0], DashInput::kStandardInput);
  HostSession session;
  const ReportPrinter printer{out, [](FILE* to, const RunReport& r) { std::fputs(FormatReport(r).c_str(), to); }};
  const RunReport report =
      ProcessAudio(session, *source, line.files[1], line.options, isatty(STDERR_FILENO) == 1, {}, printer);
  // Warnings go out after the outputs are committed.
  WarnOfClipping(report);
  return 0;
}

void WarnOfClipping(const RunReport& report) { WarnOfLimits("brimlow", report); }
