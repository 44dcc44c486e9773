#pragma once

#include <string>
#include <vector>

// Where temporary files may go, in the order to try them: $TMPDIR when it
// is set, then /tmp, so that a $TMPDIR naming a folder that is missing,
// full or not writable does not leave the program without one.
std::vector<std::string> TemporaryFolders();
