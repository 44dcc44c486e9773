#pragma once

#include <string>
#include <vector>

// Where temporary files may go, in the order to try them: $TMPDIR when it
// is set, then /tmp, so that a $TMPDIR naming a folder that is missing,
// full or not writable does not leave the program without one.
std::vector<std::string> TemporaryFolders();

// A file with no name in the first of those folders that takes one, open
// for reading and writing (O_TMPFILE, or where the file system has no
// unnamed files a named one removed at once): it goes with its last
// descriptor, however the program ends. -1 (errno set) when none takes it.
// folder, when given, receives the folder it is in, so that a write that
// fails later names that folder alone (one full $TMPDIR leaves /tmp untried).
int OpenUnnamedTemporary(std::string* folder = nullptr);
