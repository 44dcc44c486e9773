#pragma once

#include <cstdint>
#include <vector>

class ReferenceCapture;

// The bytes of a ".ref" capture file holding the reference, laid out as the
// plug-in's own writer lays them (CaptureFile.h), made in memory: capture
// writes them as any output is written, with no file of their own on the
// way that a killed program could leave behind.
std::vector<uint8_t> CaptureFileBytes(const ReferenceCapture& reference);
