#include <cerrno>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/containers/WDL_String.h"
#include "plugin/controller/CaptureFile.h"
#include "plugin/controller/CaptureMeasurement.h"
#include "plugin/controller/ConvertWav2Capture.h"
#include "plugin/controller/ReferenceCapture.h"
#include "tools/AtomicFile.h"
#include "tools/AudioInput.h"
#include "tools/CommandError.h"
#include "tools/CommandLine.h"
#include "tools/Commands.h"
#include "tools/InputFile.h"
#include "tools/Interruption.h"
#include "tools/OutputFiles.h"
#include "tools/Report.h"

namespace {

// "Error: channel count > 2!" reads "channel count > 2" after a file name.
std::string StatusMessage(const char* status) {
  std::string text = status;
  const std::string prefix = "Error: ";
  if (text.compare(0, prefix.size(), prefix) == 0) text.erase(0, prefix.size());
  if (!text.empty() && text.back() == '!') text.pop_back();
  return text.empty() ? "cannot be measured" : text;
}

// The input's average spectrum, read as process reads its audio (so a
// file one refuses the other refuses in the same words), its samples as
// the plug-in gets them: a NaN or an infinity counts as silence, as the
// engine clears it.
std::unique_ptr<CMFFT> MeasureInput(const std::string& name, const std::string& shown) {
  const std::unique_ptr<AudioSource> source = OpenAudioInput(name, DashInput::kStandardInput);
  CaptureMeasurement measurement(source->Channels(), source->SampleRate());
  std::vector<double> samples[2];
  const double* in[2] = {nullptr, nullptr};
  for (;;) {
    StopIfInterrupted();
    const float* const* channels = nullptr;
    const size_t frames = source->Next(&channels);
    if (frames == 0) break;
    for (int c = 0; c < source->Channels(); ++c) {
      samples[c].resize(frames);
      for (size_t i = 0; i < frames; ++i) {
        const double x = channels[c][i];
        samples[c][i] = std::isfinite(x) ? x : 0.0;
      }
      in[c] = samples[c].data();
    }
    measurement.Push(in, static_cast<uint32_t>(frames));
  }
  WDL_String status;
  std::unique_ptr<CMFFT> fft = FinishMeasurement(measurement, &status);
  if (!fft) throw CommandError(shown + ": " + StatusMessage(status.Get()));
  return fft;
}

}  // namespace

int RunCaptureCommand(const CommandLine& line, FILE* out) {
  const std::string& path = line.files[1];
  // Checked, and its temporary file made, before the measurement, which a
  // folder or a missing one as the target would only waste.
  OutputFiles outputs;
  AtomicFile file;
  outputs.Add("OUT", path, file);
  if (!file.Open(path.c_str())) throw CommandError(WriteError(path, errno, file.HeldIn()));
  const std::string shown = InputName(line.files[0], DashInput::kStandardInput);
  const std::unique_ptr<CMFFT> fft = MeasureInput(line.files[0], shown);
  ReferenceCapture reference;
  WDL_String status;
  if (!MakeReferenceFromSpectrum(*fft, &reference, &status)) {
    throw CommandError(shown + ": " + StatusMessage(status.Get()));
  }
  StopIfInterrupted();
  // Made in memory and written as any output is: no file of their own on
  // the way that a killed program could leave behind.
  std::vector<unsigned char> bytes;
  if (!CaptureFileBytes(reference.GetFrequencies(), reference.GetMagnitudes(), reference.GetCount(), &bytes)) {
    throw CommandError(shown + ": the reference holds values no capture file can");
  }
  if (!file.Write(bytes.data(), bytes.size()) || !file.Finish()) {
    throw CommandError(WriteError(path, errno, file.HeldIn()));
  }
  StopIfInterrupted();
  // The file stays only once the report has gone out.
  outputs.CommitAll(out, [&] {
    std::fprintf(out, "captured %d points of %s into %s\n", reference.GetCount(), shown.c_str(), path.c_str());
  });
  return 0;
}
