#pragma once

// A program run in a mount namespace of its own, after shell commands that
// change what is mounted there and nowhere else: /proc taken away, as in a
// container or an early boot script, or a small file system as the
// temporary folder, to fill it. Only root can make one; a test that needs
// one is skipped where it cannot be had.
#include <string>
#include <vector>

#include "tests/ProgramRun.h"

namespace mountns {

constexpr const char* kUnshare = "/usr/bin/unshare";

// Shell commands that leave the namespace without /proc.
constexpr const char* kWithoutProc = "umount -l /proc && ! test -e /proc/self";

// The arguments of kUnshare that run `program args` after `prelude`.
inline std::vector<std::string> Arguments(const std::string& prelude, const std::string& program,
                                          const std::vector<std::string>& args) {
  std::vector<std::string> all = {"--mount", "--propagation", "private", "/bin/sh", "-c",
                                  prelude + " && exec \"$0\" \"$@\"", program};
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

// Why `prelude` cannot run here, or "" when it can.
inline std::string Unavailable(const std::string& prelude) {
  // The sanitizers' runtime reads /proc as the program starts.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  if (prelude.find("/proc") != std::string::npos) return "a sanitized program needs /proc";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  if (prelude.find("/proc") != std::string::npos) return "a sanitized program needs /proc";
#endif
#endif
  const RunResult r = RunProgram(kUnshare, Arguments(prelude, "/bin/true", {}), "/");
  return r.exitCode == 0 ? "" : "no mount namespace of the test's own here (needs root): " + r.err;
}

}  // namespace mountns
