// The stand-in host: plays the host's part for the plug-in bundle on Linux,
// through the bundle's exports only. Everything lives in brimlow_host_tool.
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/CommandError.h"
#include "tools/Interruption.h"
#include "tools/OutputFiles.h"
#include "tools/Report.h"
#include "tools/StartingDescriptors.h"
#include "tools/brimlow-host/HostOptions.h"
#include "tools/brimlow-host/HostRun.h"

namespace {

// The report must not run into an output's bytes on standard output.
bool WritesStandardOutput(const HostOptions& options) {
  for (const std::optional<std::string>* output : {&options.output, &options.chunkOut, &options.editor}) {
    if (*output && IsStandardOutput(**output)) return true;
  }
  return false;
}

// Printing is all --help and --list-controls are for: a closed standard
// output fails them rather than taking their text.
void NeedStandardOutput(FILE* report) {
  if (report == stdout && !WasGivenDescriptor(STDOUT_FILENO)) {
    throw CommandError("cannot write to standard output (it is closed)");
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything opens a file that could take a closed 0, 1 or 2.
  TakeStartingDescriptors();
  // A reader that goes away is a failed write with its one line, not a
  // silent death by SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  std::setlocale(LC_ALL, "C");
  const std::vector<std::string> args(argv + 1, argv + argc);
  CatchInterruptions();
  try {
    const HostOptions options = ParseHostOptions(args);
    if (options.help) {
      NeedStandardOutput(stdout);
      std::fputs(HostHelpText(), stdout);
    } else {
      FILE* report = WritesStandardOutput(options) ? stderr : stdout;
      if (options.listControls) NeedStandardOutput(report);
      const int code = RunStandInHost(options, report);
      if (code != 0) return code;
    }
    const std::string failure = PrintingFailure(stdout);
    if (!failure.empty()) {
      std::fprintf(stderr, "brimlow-host: %s\n", failure.c_str());
      return CommandError::kFailed;
    }
    return 0;
  } catch (const CommandError& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "brimlow-host: %s\n", e.what());
    EndByInterruptingSignal();
    return e.ExitCode();
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "brimlow-host: %s\n", e.what());
    return CommandError::kFailed;
  }
}
