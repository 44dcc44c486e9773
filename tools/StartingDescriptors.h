#pragma once

#include <string>

// The descriptors the program was started with. Called first in main, this
// notes which were open and puts /dev/null on any of 0, 1 and 2 that were
// closed: otherwise the next file the program opens (the wake-up pipe of
// Interruption.h, an output) would take the number, and what is meant for
// standard output or read as standard input would go to it.
void TakeStartingDescriptors();

// Whether fd was open when the program started (and is open now): an
// output named /dev/fd/N or /dev/stdout may only be one the program was
// given, never a file of its own or the /dev/null standing in for a closed
// standard descriptor. Without TakeStartingDescriptors (the tests), any
// descriptor open now counts.
bool WasGivenDescriptor(int fd);

// "standard input", "standard output", "standard error" or "descriptor N".
std::string DescriptorName(int fd);
