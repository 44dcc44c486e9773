// Writes the comparison workload's input: stereo white noise at -6 dBFS
// peak as a 32-bit float WAV file. xorshift32 rather than a library
// generator, so every machine times the same file.
//
//   brimlow_noise_file OUT.wav [SECONDS [RATE]]     (default 60 s at 48000 Hz)
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/NoiseFileArgs.h"
#include "tools/WavWriter.h"

namespace {

double Noise(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return (static_cast<double>(state) / 4294967296.0 - 0.5);
}

}  // namespace

int main(int argc, char** argv) {
  const NoiseFileArgs args = ReadNoiseFileArgs(argc, argv);
  if (args.outcome == NoiseFileArgs::kHelp) {
    std::printf("%s\n", args.message.c_str());
    return 0;
  }
  if (args.outcome == NoiseFileArgs::kRefused) {
    std::fprintf(stderr, "%s\n", args.message.c_str());
    return 2;
  }
  const size_t frames = static_cast<size_t>(args.seconds * static_cast<double>(args.rate));
  std::vector<double> left(frames), right(frames);
  uint32_t state[2] = {0x12345678u, 0x9E3779B9u};
  for (size_t i = 0; i < frames; ++i) {
    left[i] = Noise(state[0]);
    right[i] = Noise(state[1]);
  }
  const double* channels[2] = {left.data(), right.data()};
  if (!WavWriter::WriteFile(args.out.c_str(), channels, 2, frames, static_cast<uint32_t>(args.rate), 32)) {
    std::perror(args.out.c_str());
    return 1;
  }
  return 0;
}
