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
int OpenUnnamedTemporary();
