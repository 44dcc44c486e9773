/*
 * Owns one Brimlow as a BlockProcessor and forwards each operation to the matching HostCalls
 * function. Start records the channel count that ProcessBlock later attaches, and SetBypass sets
 * the flag that chooses its path. The meter methods turn the plug-in's meter readings into the
 * editor's text.
 */
#include "tools/HostSession.h"

#include "editor/MeterReadout.h"
#include "plugin/controller/Brimlow.h"
#include "tools/CommandError.h"
#include "tools/HostCalls.h"
#include "tools/ParamSetting.h"
#include "tools/PluginBundle.h"
#include "tools/UserDefaultPreset.h"

namespace {

// Before the plug-in is made: its constructor lays out the editor, which
// loads the images from the bundle.
Brimlow* MakePlugWithBundle() {
  // The bundle must be registered first, because constructing the plug-in loads its images from
  // it.
  RegisterPluginBundle();
  return MakePlug();
}

}  // namespace

HostSession::HostSession() : mPlug(MakePlugWithBundle()) {
  // A null plug-in from MakePlug throws before anything touches it.
  if (!mPlug) throw CommandError("the plug-in could not be created");
  // The plug-in has just read the user default, or left it unused.
  WarnOfIgnoredUserDefault("brimlow");
  // As the host binding does after construction: records no preset maker
  // filled are not offered.
  WDL_MutexLock lock(mPlug->GetMutex());
  mPlug->PruneUninitializedPresets();
}

HostSession::~HostSession() = default;

IPlugBase& HostSession::Plug() { return *mPlug; }

void HostSession::Start(double sampleRate, int blockSize, int channels) {
  HostStart(*mPlug, sampleRate, blockSize, channels);
  // Stored only after HostStart succeeds, so a refused count leaves the previous one, 2 before any
  // Start.
  mChannels = channels;
}

void HostSession::SetParameter(int paramIdx, double value) { HostSetParameter(*mPlug, paramIdx, value); }

void HostSession::ApplySetting(const std::string& text) {
  // Resolved from the text first, then set through the same call as SetParameter.
  const ParamSetting setting = ResolveParamSetting(*mPlug, text);
  HostSetParameter(*mPlug, setting.paramIdx, setting.value);
}

std::vector<std::string> HostSession::PresetNames() const { return HostPresetNames(*mPlug); }

void HostSession::RestorePreset(int presetIdx) { HostRestorePreset(*mPlug, presetIdx); }

void HostSession::LoadPresetFile(const std::string& path) { HostLoadPresetFile(*mPlug, path); }

std::vector<uint8_t> HostSession::SaveState() { return HostSaveState(*mPlug); }

void HostSession::RestoreState(const std::vector<uint8_t>& bytes, const std::string& what) {
  HostRestoreState(*mPlug, bytes, what);
}

void HostSession::SetRenderingOffline(bool offline) { mPlug->SetRenderingOffline(offline); }

void HostSession::ProcessBlock(float** inputs, float** outputs, int nFrames) {
  HostProcessBlock(*mPlug, mChannels, mBypass, inputs, outputs, nFrames);
}

int HostSession::Latency() {
  // Read under the mutex, like every other host call.
  WDL_MutexLock lock(mPlug->GetMutex());
  return mPlug->GetLatency();
}

namespace {

std::string MeterText(const Meters::Reading& reading) {
  // FormatText is given the buffer's size, 32 bytes, to stay within.
  char text[32];
  MeterReadout::FormatText(reading, text, sizeof text);
  return text;
}

}  // namespace

std::string HostSession::InputMeterText() const { return MeterText(mPlug->GetMeters().InputReading()); }

std::string HostSession::OutputMeterText() const { return MeterText(mPlug->GetMeters().OutputReading()); }

int HostSession::MeterMode() const { return mPlug->GetMeters().MeterModeValue(); }
