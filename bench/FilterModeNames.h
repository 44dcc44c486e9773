#pragma once

// The filter modes' names as the plug-in's menu shows them, by number, for
// the timing tables.
inline constexpr const char* kModeNames[] = {"Zero Latency",     "MinimumPhase Eco", "MinimumPhase High",
                                             "MinimumPhase Max", "LinearPhase Eco",  "LinearPhase High",
                                             "LinearPhase Max"};
