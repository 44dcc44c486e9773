#pragma once

#include <memory>
#include <string>

#include "tools/AudioSource.h"
#include "tools/InputFile.h"

// The audio input of a command that reads it once from start to end
// (process, capture, screenshot, brimlow-host's --input). A regular file is
// read a window at a time through the descriptor opened here: the one file
// it was, whole, or refused once it is written to. A stream whose format
// comes before its samples (the usual order) is decoded as it comes, so
// neither is ever held whole. A stream with its samples first is held
// whole, and then read as a file of the same bytes. Throws CommandError
// naming the input.
std::unique_ptr<AudioSource> OpenAudioInput(const std::string& name, DashInput dash = DashInput::kFileName);
