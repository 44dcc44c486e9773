#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A flag the timing programs refuse: an unknown one, one without its value,
// a value that is no number or out of range, or a name not in the list. The
// message is one line and says what the flag takes.
struct BenchFlagError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The command line of a timing program: "--flag VALUE" pairs and bare
// switches. A value read with atoi would turn "LinearPhase Max" into 0 and
// run a mode nobody asked for, so every value is read whole, as the
// command-line host reads its numbers, or refused.
class BenchFlags {
 public:
  // Throws BenchFlagError for an argument that is none of the flags.
  BenchFlags(int argc, const char* const* argv, std::vector<std::string> valueFlags,
             std::vector<std::string> switches = {});

  bool Has(const std::string& flag) const;

  // A flag given at most once: a whole number in [minValue, maxValue], or a
  // number (fraction and exponent allowed) in [minValue, maxValue].
  int Integer(const std::string& flag, int minValue, int maxValue, int fallback) const;
  double Number(const std::string& flag, double minValue, double maxValue, double fallback) const;

  // Flags that may repeat ("--block 64 --block 512"), every value in turn;
  // the fallback when the flag is not given.
  std::vector<int> Integers(const std::string& flag, int minValue, int maxValue, std::vector<int> fallback) const;
  // Each value one of `allowed` ("--os 1|2|4").
  std::vector<int> OneOf(const std::string& flag, const std::vector<int>& allowed, std::vector<int> fallback) const;
  // Each value one of `names` (exactly, else ignoring case and surrounding
  // blanks) or its number in the list, giving that number. `what` names
  // the list in the message ("a filter mode").
  std::vector<int> Choices(const std::string& flag, const std::vector<std::string>& names, const std::string& what,
                           std::vector<int> fallback) const;

 private:
  std::vector<std::string> ValuesOf(const std::string& flag) const;
  std::optional<std::string> OnlyValue(const std::string& flag) const;

  std::vector<std::pair<std::string, std::string>> mValues;  // in the order given
  std::vector<std::string> mSwitches;
};

// The one line a timing program prints for a refused flag, on standard
// error; returns the exit status for main (2, as for a usage error).
int RefuseFlags(const char* program, const BenchFlagError& error);
