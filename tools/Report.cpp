#include "tools/Report.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "tools/CommandError.h"

const char* MeterUnit(int meterMode) {
  switch (meterMode) {
    // The RMS meter is lifted by 3 dB, so a full-scale sine reads 0 on it
    // as on the peak meter: the AES17 sense of dBFS.
    case 1: return "dBFS RMS";
    case 2: return "LUFS (EBU M)";
    case 3: return "LUFS (EBU S)";
    // 0 VU stands at -18 dBFS.
    case 4: return "VU";
    default: return "dBFS peak";
  }
}

std::string FormatMeterLines(const RunReport& report) {
  const std::string unit = MeterUnit(report.meterMode);
  return "input meter: " + report.inputMeter + " " + unit + "\noutput meter: " + report.outputMeter + " " + unit +
         "\n";
}

std::string FormatReport(const RunReport& report) {
  return "latency: " + std::to_string(report.latency) + "\n" + FormatMeterLines(report);
}

std::string FormatClipWarning(const RunReport& report) {
  if (report.clippedSamples == 0) return "";
  char peak[32];
  std::snprintf(peak, sizeof peak, "%+.1f", 20.0 * std::log10(report.peak));
  return std::to_string(report.clippedSamples) + (report.clippedSamples == 1 ? " sample" : " samples") +
         " clipped at " + std::to_string(report.bits) + " bits (peak " + peak + " dBFS)";
}

std::string PrintingFailure(FILE* out) {
  errno = 0;
  const bool flushed = std::fflush(out) == 0;
  if (flushed && !std::ferror(out)) return "";
  const int error = flushed ? 0 : errno;
  return std::string("cannot write to ") + (out == stderr ? "standard error" : "standard output") +
         (error != 0 ? std::string(" (") + std::strerror(error) + ")" : "");
}

void EnsurePrinted(FILE* out) {
  if (out != stdout) return;
  const std::string failure = PrintingFailure(out);
  if (!failure.empty()) throw CommandError(failure);
}
