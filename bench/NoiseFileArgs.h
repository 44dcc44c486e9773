#pragma once

#include <string>

// What brimlow_noise_file's command line asks for. Anything that looks like
// an option is refused rather than taken for the output's name: "--help"
// once wrote 23 MB of noise to a file of that name.
struct NoiseFileArgs {
  enum Outcome { kRun, kHelp, kRefused };
  Outcome outcome = kRefused;
  std::string out;
  double seconds = 60.0;
  long long rate = 48000;
  // The usage for kHelp, the one-line reason for kRefused.
  std::string message;
};

NoiseFileArgs ReadNoiseFileArgs(int argc, const char* const* argv);
