#pragma once

#include <string>

// The user default preset the plug-in reads while it is made, as the
// command-line programs see it. The plug-in says nothing when it leaves a
// file unused; the programs say it for the plug-in.

// Where the plug-in looks for it: "Brimlow/RTAS/default.tps" in the data
// folder ($XDG_DATA_HOME, else ~/.local/share).
std::string UserDefaultPresetPath();

// Why the plug-in leaves the file there unused ("a FIFO, not a regular
// file", "larger than 1 MiB", "not a Brimlow preset, or damaged"); "" when
// it reads it, or when there is none.
std::string UserDefaultPresetProblem();

// Prints "PROGRAM: warning: the user default preset PATH is ignored
// (WHY)" on standard error, once a run however often it is called.
void WarnOfIgnoredUserDefault(const char* program);
