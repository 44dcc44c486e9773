/*
 * Turns brimlow_noise_file's command line into a NoiseFileArgs. A --help or -h anywhere gives
 * kHelp with the usage. A wrong argument count or a bad argument gives kRefused with a one-line
 * reason. Otherwise the result is kRun, and SECONDS or RATE left out keep the struct's defaults.
 */
#include "bench/NoiseFileArgs.h"

#include <cstring>
#include <utility>

#include "tools/NumberArgument.h"

namespace {

constexpr const char* kUsage = "usage: brimlow_noise_file OUT.wav [SECONDS [RATE]]  (default 60 s at 48000 Hz)";

// The line is kept as given, so the bare usage needs no prefix; RefuseBecause adds the program's
// name to a specific reason.
NoiseFileArgs Refuse(std::string line) {
  NoiseFileArgs args;
  args.outcome = NoiseFileArgs::kRefused;
  args.message = std::move(line);
  return args;
}

NoiseFileArgs RefuseBecause(const std::string& why) { return Refuse("brimlow_noise_file: " + why); }

}  // namespace

NoiseFileArgs ReadNoiseFileArgs(int argc, const char* const* argv) {
  // Help is looked for before the count is checked, so "--help" wins even among too many
  // arguments.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      NoiseFileArgs args;
      args.outcome = NoiseFileArgs::kHelp;
      args.message = kUsage;
      return args;
    }
  }
  if (argc < 2 || argc > 4) return Refuse(kUsage);
  // A negative SECONDS is refused below with its own reason; only the
  // output's name is read as a possible option.
  if (argv[1][0] == '-' || argv[1][0] == '\0') {
    return RefuseBecause(std::string("OUT needs a file name, not \"") + argv[1] + "\" (write ./" + argv[1] +
                  " for a name that starts with -)");
  }
  NoiseFileArgs args;
  args.out = argv[1];
  // The negated comparison also refuses NaN, which fails every comparison and would slip past a
  // "<= 0" test.
  if (argc > 2 && (!ParseNumberArgument(argv[2], &args.seconds) || !(args.seconds > 0.0))) {
    return RefuseBecause(std::string("SECONDS needs a number above 0, not \"") + argv[2] + "\"");
  }
  if (argc > 3 && !ParseIntegerArgument(argv[3], 1000, 768000, &args.rate)) {
    return RefuseBecause(std::string("RATE needs a whole number from 1000 to 768000, not \"") + argv[3] + "\"");
  }
  // Two 4-byte samples a frame, and a WAV file's sizes are 32-bit.
  if (args.seconds * static_cast<double>(args.rate) * 8.0 > 4294967295.0 - 64.0) {
    // The bound allows about 536.9 million frames: roughly 11185 s at 48000 Hz, or 699 s at 768000
    // Hz. The default 60 s at 48000 Hz needs 23,040,000 bytes.
    return RefuseBecause(FormatNumber(args.seconds) + " s at " + std::to_string(args.rate) +
                  " Hz is more than a WAV file holds");
  }
  args.outcome = NoiseFileArgs::kRun;
  return args;
}
