/*
 * Host operations on one IPlugBase, done as a host binding does them: start for a channel count,
 * rate and block size, set a parameter, list and restore presets, load a preset file, save and
 * restore state, and process a block. Each call that changes or reads the plug-in's settings, and
 * each processed block, holds the plug-in's mutex. Each failure throws a CommandError naming what
 * failed.
 */
#include "tools/HostCalls.h"

#include <algorithm>
#include <cstdio>

#include "framework/IPlugBase.h"
#include "framework/PresetFileBytes.h"
#include "graphics/IGraphics.h"
#include "tools/CommandError.h"
#include "tools/FileBytes.h"
#include "tools/InputFile.h"

namespace {

// Both preset paths restore with this, so they cannot drift apart.
constexpr bool kPresetsFlaggedOnly = true;

}  // namespace

void HostStart(IPlugBase& plug, double sampleRate, int blockSize, int channels) {
  // The count must fit both the input and the output side; for a plug-in with 2 inputs and 2
  // outputs, 3 throws "3 channels; the plug-in takes 1 to 2".
  if (channels < 1 || channels > plug.NInChannels() || channels > plug.NOutChannels()) {
    throw CommandError(std::to_string(channels) + " channels; the plug-in takes 1 to " +
                       std::to_string(std::min(plug.NInChannels(), plug.NOutChannels())));
  }
  // The first `channels` pins are connected and the rest are disconnected; with 1 channel on a
  // stereo plug-in, pin 0 is connected and pin 1 is not.
  plug.SetInputChannelConnections(0, channels, true);
  plug.SetInputChannelConnections(channels, plug.NInChannels() - channels, false);
  plug.SetOutputChannelConnections(0, channels, true);
  plug.SetOutputChannelConnections(channels, plug.NOutChannels() - channels, false);
  plug.SetSampleRate(sampleRate);
  plug.SetBlockSize(blockSize);
  // Reset comes last, after the rate and block size it starts from are set.
  plug.Reset();
}

void HostSetParameter(IPlugBase& plug, int paramIdx, double value) {
  IParam* param = plug.GetParam(paramIdx);
  if (!param) throw CommandError("no parameter " + std::to_string(paramIdx));
  // The mutex is taken only once the index is known to exist, so an unknown index throws without
  // locking.
  WDL_MutexLock lock(plug.GetMutex());
  param->Set(value);
  // An open editor is given the value as the parameter holds it after Set.
  if (IGraphics* graphics = plug.GetGUI()) graphics->SetParameterFromPlug(paramIdx, param->Value(), false);
  plug.OnParamChange(paramIdx);
}

std::vector<std::string> HostPresetNames(const IPlugBase& plug) {
  std::vector<std::string> names;
  for (int i = 0; i < plug.NPresets(); ++i) names.emplace_back(plug.GetPresetName(i));
  return names;
}

void HostRestorePreset(IPlugBase& plug, int presetIdx) {
  const IPreset* preset = plug.GetPreset(presetIdx);
  const std::string what = "preset " + std::to_string(presetIdx);
  if (!preset) throw CommandError("no " + what);
  // A record that exists but was never filled is refused before any lock is taken.
  if (!preset->mInitialized) throw CommandError(what + " holds no settings");
  WDL_MutexLock lock(plug.GetMutex());
  if (!plug.RestorePreset(presetIdx, kPresetsFlaggedOnly)) throw CommandError(what + " (" + preset->mName + ") could not be restored");
}

void HostLoadPresetFile(IPlugBase& plug, const std::string& path) {
  // Read here, not by the plug-in's loader, so that a pipe or FIFO can be
  // a preset file too and a missing file is told from a foreign one. No
  // more than a preset file holds is read.
  const std::vector<uint8_t> bytes = ReadInputBytes(path, kMaxPresetFileBytes);
  IPreset record;
  WDL_MutexLock lock(plug.GetMutex());
  // The XML is parsed into a local record first; the plug-in's state changes only at
  // UnserializeState below.
  if (!plug.LoadPresetFromXMLBytes(WDL_String(plug.GetVendorText()), WDL_String(plug.GetProductText()), &record,
                                   std::string(bytes.begin(), bytes.end()), kPresetsFlaggedOnly)) {
    throw CommandError(path + ": not a Brimlow preset file");
  }
  // A result of zero or less counts as a failed restore.
  if (plug.UnserializeState(&record.mChunk, 0, kPresetsFlaggedOnly) <= 0) {
    throw CommandError(path + ": the preset's settings could not be restored");
  }
  plug.OnPresetRestored();
  plug.RedrawParamControls();
}

std::vector<uint8_t> HostSaveState(IPlugBase& plug) {
  ChunkBuffer chunk;
  {
    WDL_MutexLock lock(plug.GetMutex());
    if (!plug.SerializeState(&chunk)) throw CommandError("the plug-in could not save its state");
  }
  const uint8_t* bytes = chunk.GetData();
  return std::vector<uint8_t>(bytes, bytes + chunk.Size());
}

void HostRestoreState(IPlugBase& plug, const std::vector<uint8_t>& bytes, const std::string& what) {
  if (bytes.empty()) throw CommandError(what + ": an empty state");
  // PutBytes takes an int count, so anything above the largest int is refused before the cast.
  if (bytes.size() > static_cast<size_t>(0x7FFFFFFF)) throw CommandError(what + ": too large for a state");
  ChunkBuffer chunk;
  if (chunk.PutBytes(bytes.data(), static_cast<int>(bytes.size())) < 1) {
    throw CommandError(what + ": not enough memory for the state");
  }
  WDL_MutexLock lock(plug.GetMutex());
  if (plug.UnserializeStateAll(&chunk, 0) <= 0) throw CommandError(what + ": not a Brimlow state");
  plug.RedrawParamControls();
}

void HostProcessBlock(IPlugBase& plug, int channels, bool bypass, float** inputs, float** outputs, int nFrames) {
  WDL_MutexLock lock(plug.GetMutex());
  plug.AttachInputBuffers(0, channels, inputs, nFrames);
  plug.AttachOutputBuffers(0, channels, outputs);
  // Bypass swaps ProcessBuffers for PassThroughBuffers; both run on the same attached buffers.
  if (bypass) {
    plug.PassThroughBuffers(nFrames);
  } else {
    plug.ProcessBuffers(nFrames);
  }
}
