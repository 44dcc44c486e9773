#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// What a run prints on standard output.
struct RunReport {
  int latency = 0;  // samples at the host rate, as the plug-in reports it after the run
  std::string inputMeter;   // the editor's readout texts ("-6.0", "-inf")
  std::string outputMeter;
  int meterMode = 0;  // "Main Meter Mode" of the readouts: what their numbers measure
  // Integer output only: samples beyond full scale, which the file holds
  // clipped, and the largest magnitude written (1.0 is full scale).
  int bits = 32;
  uint64_t clippedSamples = 0;
  double peak = 0.0;
  // Samples the plug-in limited to the largest 32-bit float, which is all
  // a host's floats can hold.
  uint64_t limitedSamples = 0;
};

// The unit and measure a readout in a "Main Meter Mode" is given in:
// "dBFS peak", "dBFS RMS", "LUFS (EBU M)", "LUFS (EBU S)", "VU". Modes
// outside the list meter as Peak does, and say so.
const char* MeterUnit(int meterMode);

// "input meter: TEXT UNIT" and "output meter: TEXT UNIT", a line each.
std::string FormatMeterLines(const RunReport& report);

// "latency: N", then the meter lines.
std::string FormatReport(const RunReport& report);

// "N samples clipped at B bits (peak +X.X dBFS)" without the program's
// prefix, or "" when nothing clipped.
std::string FormatClipWarning(const RunReport& report);

// "N samples limited to the 32-bit float range (+770.6 dBFS)" without the
// program's prefix, or "" when the plug-in limited none.
std::string FormatLimitWarning(uint64_t limitedSamples);

// The two warnings, each as one line "PROGRAM: warning: ..." on standard
// error; nothing for one whose count is 0.
void WarnOfLimits(const char* program, const RunReport& report);

// Flushes out (standard output or error); "" when everything printed to it
// has gone out, else the line that says it has not: "cannot write to
// standard output (Broken pipe)" when its reader went away, the reason
// left out when an earlier write failed and no reason is left to tell.
std::string PrintingFailure(FILE* out);

// Checks that what a command printed to out has gone out, as the last step
// of putting its outputs in place (OutputFiles::CommitAll): a report that
// cannot reach standard output fails the command and the files it replaced
// come back, rather than the command failing over files already replaced.
// Throws CommandError with PrintingFailure's line. Standard error (where
// the report goes when an output is standard output) is not checked: the
// failure could not be told there either.
void EnsurePrinted(FILE* out);
