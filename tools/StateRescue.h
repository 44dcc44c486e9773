#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Where `brimlow edit` keeps a session's state that its --state-out could
// not take at close (the folder removed meanwhile, a full disk, a device
// that refused it): the user's work is not thrown away with the error.
//
// The bytes go, whole (through a temporary file and a rename), into the
// first of the folders that takes them, under the wanted file's name with
// "-rescued-" and the local date and time before its extension
// ("mix.state" becomes "mix-rescued-20250113-151405.state"; "-2", "-3" ...
// follow the time when that name is taken). A file already there is never
// replaced. Returns the path written, or "" when no folder took the bytes.
// localTime ("YYYYMMDD-HHMMSS") is the time in the name; empty: now.
std::string RescueState(const std::vector<uint8_t>& bytes, const std::string& wantedPath,
                        const std::vector<std::string>& folders, const std::string& localTime = "");

// The rescue name for wantedPath at the given local time, with the
// attempt's number after the time when above 1.
std::string RescueName(const std::string& wantedPath, const std::string& localTime, int attempt);

// Where edit rescues a state, in order: the data folder beside the user's
// presets, then the folders for temporary files ($TMPDIR, then /tmp).
std::vector<std::string> RescueFolders(const std::string& dataFolder);
