/*
 * Formats a run's report lines for standard output and its warnings for standard error, and checks
 * that standard output has taken what was printed. FormatReport adds the latency line to
 * FormatMeterLines, and both take their unit from MeterUnit. WarnOfLimits prints the clip and
 * limit warnings, each skipped when empty. EnsurePrinted turns PrintingFailure's line into a
 * CommandError, and it checks standard output only.
 */
#include "tools/Report.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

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
    // Mode 0 and any unknown mode fall here.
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
  // The peak is a linear magnitude, so 1.5 reads "+3.5" dBFS.
  std::snprintf(peak, sizeof peak, "%+.1f", 20.0 * std::log10(report.peak));
  return std::to_string(report.clippedSamples) + (report.clippedSamples == 1 ? " sample" : " samples") +
         " clipped at " + std::to_string(report.bits) + " bits (peak " + peak + " dBFS)";
}

std::string FormatLimitWarning(uint64_t limitedSamples) {
  if (limitedSamples == 0) return "";
  char level[32];
  std::snprintf(level, sizeof level, "%+.1f", 20.0 * std::log10(std::numeric_limits<float>::max()));
  return std::to_string(limitedSamples) + (limitedSamples == 1 ? " sample" : " samples") +
         " limited to the 32-bit float range (" + level + " dBFS)";
}

void WarnOfLimits(const char* program, const RunReport& report) {
  // Clip comes before limit; an empty warning prints nothing.
  for (const std::string& warning : {FormatClipWarning(report), FormatLimitWarning(report.limitedSamples)}) {
    if (!warning.empty()) std::fprintf(stderr, "%s: warning: %s\n", program, warning.c_str());
  }
}

std::string PrintingFailure(FILE* out) {
  // Cleared so that a fflush which failed without setting errno does not report an older error.
  errno = 0;
  const bool flushed = std::fflush(out) == 0;
  if (flushed && !std::ferror(out)) return "";
  // When the flush succeeded but the stream's error flag was already set, no reason is left and
  // none is shown.
  const int error = flushed ? 0 : errno;
  return std::string("cannot write to ") + (out == stderr ? "standard error" : "standard output") +
         (error != 0 ? std::string(" (") + std::strerror(error) + ")" : "");
}

void EnsurePrinted(FILE* out) {
  if (out != stdout) return;
  const std::string failure = PrintingFailure(out);
  if (!failure.empty()) throw CommandError(failure);
}
