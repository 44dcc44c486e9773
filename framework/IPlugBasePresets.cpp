// The preset list: records, the makers that fill them, restore and rename.

#include <cstdio>
#include <cstring>
#include <utility>

#include "framework/IPlugBase.h"
#include "framework/Utilities.h"

// Returns the first record in index order whose mInitialized is false, or null once every record
// is filled, so the makers that call it fill free slots front to back.
IPreset* IPlugBase::GetNextUninitializedPreset() {
  for (int i = 0; i < NPresets(); ++i) {
    IPreset* preset = GetPreset(i);
    if (!preset->mInitialized) return preset;
  }
  return nullptr;
}

// Deletes and frees every uninitialized record, walking from the last index down so that removing
// index i never shifts a record still to be visited.
void IPlugBase::PruneUninitializedPresets() {
  const IPreset* current = GetPreset(GetCurrentPresetIdx());
  for (int i = NPresets() - 1; i >= 0; --i) {
    IPreset* preset = GetPreset(i);
    if (preset->mInitialized) continue;
    mPresets.Delete(i);
    delete preset;
  }
  // The current index is found again by the record's pointer: with A, B (empty) and C, and C
  // current at 2, C ends at 1; when the record is not found the index falls back to 0.
  const int idx = current ? mPresets.Find(current) : -1;
  mCurrentPresetIdx.store(idx < 0 ? 0 : idx, std::memory_order_relaxed);
}

// An index with no record gives an empty name rather than null, so callers can print the result
// directly.
const char* IPlugBase::GetPresetName(int idx) const {
  const IPreset* preset = GetPreset(idx);
  return preset ? preset->mName : "";
}

// An index with no record is ignored; CopyText fills the fixed-size mName array.
void IPlugBase::SetPresetName(int idx, const char* name) {
  if (IPreset* preset = GetPreset(idx)) CopyText(preset->mName, name);
}

void IPlugBase::ModifyCurrentPreset(const char* name) {
  IPreset* preset = GetPreset(GetCurrentPresetIdx());
  if (!preset) return;
  Trace("ModifyCurrentPreset", __LINE__, "%d %s", GetCurrentPresetIdx(), name ? name : "");
  // A failed store must not cost the record the payload it had.
  ChunkBuffer previous = preset->mChunk;
  // The record is emptied first so the state is written from offset 0 instead of after the old
  // payload.
  preset->mChunk.Clear();
  if (!SerializeState(&preset->mChunk)) {
    preset->mChunk = std::move(previous);
    return;
  }
  // Marked initialized only after a successful store; the old name stays when name is null or
  // empty.
  preset->mInitialized = true;
  if (name && *name) CopyText(preset->mName, name);
}

// Returns true only when the record was applied or, for an empty slot, filled from the current
// state; in both cases idx becomes current and the controls are redrawn. flaggedOnly restores only
// flagged parameters.
bool IPlugBase::RestorePreset(int idx, bool flaggedOnly) {
  IPreset* preset = GetPreset(idx);
  if (!preset) return false;

  // The record is copied under the plug mutex and read without it: the
  // restore takes the mutex only to set the values.
  bool initialized = false;
  ChunkBuffer record;
  {
    WDL_MutexLock lock(&mMutex);
    initialized = preset->mInitialized;
    if (initialized) record = preset->mChunk;
  }
  bool restored = false;
  if (initialized) {
    // A result above 0 counts as success; what is compared is the read position the unserialize
    // call returns.
    restored = (flaggedOnly ? UnserializeState(&record, 0, true) : UnserializeStateAll(&record, 0)) > 0;
  }
  // The lock is held from here to the end, so the capture below, the index store and both
  // callbacks run under it.
  WDL_MutexLock lock(&mMutex);
  if (!initialized) {
    // An empty slot captures the current state as a new user preset; on
    // failure it goes back to being the empty slot it was.
    IPreset saved;
    saved.mInitialized = preset->mInitialized;
    CopyText(saved.mName, preset->mName);
    saved.mChunk = preset->mChunk;

    // Counts every record whose name contains "user preset" anywhere; with two such records the
    // slot is named "user preset 3".
    int userPresets = 0;
    for (int i = 0; i < NPresets(); ++i) {
      if (std::strstr(GetPreset(i)->mName, "user preset")) ++userPresets;
    }
    preset->mInitialized = true;
    std::snprintf(preset->mName, sizeof preset->mName, "%s %d", "user preset", userPresets + 1);
    preset->mChunk.Clear();
    // For an empty slot restored was still false, so the success of this capture alone decides the
    // result.
    restored = SerializeState(&preset->mChunk);
    if (!restored) {
      preset->mInitialized = saved.mInitialized;
      CopyText(preset->mName, saved.mName);
      preset->mChunk = std::move(saved.mChunk);
    }
  }
  if (!restored) return false;
  mCurrentPresetIdx.store(idx, std::memory_order_relaxed);
  OnPresetRestored();
  RedrawParamControls();
  return true;
}

// ---- Makers -----------------------------------------------------------------

bool IPlugBase::SerializePresetValues(const double* values, ChunkBuffer* chunk, const char* presetName) {
  // Appends values, which must hold NParams entries, as one double each in index order after what
  // the chunk already holds; the XML form writes one length-prefixed document instead.
  if (!chunk) return false;
  if (mIsXML) return SerializePresetParam2XMLString(values, chunk, presetName);
  const int before = chunk->Size();
  for (int i = 0; i < NParams(); ++i) {
    // A Put below 1 is a failed write; resizing back to before drops the doubles already appended,
    // so the chunk grows by all NParams values or not at all.
    if (chunk->Put(values[i]) < 1) {
      chunk->Resize(before);
      return false;
    }
  }
  return true;
}

// On failure the flag, name and chunk size are put back, so a failed store leaves the record as it
// was. The name is set before the write because the XML form embeds preset->mName.
bool IPlugBase::StorePreset(IPreset* preset, const char* name, const double* values) {
  if (!preset) return false;
  const bool wasInitialized = preset->mInitialized;
  char previousName[sizeof preset->mName];
  CopyText(previousName, preset->mName);
  const int previousSize = preset->mChunk.Size();

  preset->mInitialized = true;
  CopyText(preset->mName, name);
  // Appended, not cleared: the targets are fresh records with empty chunks.
  if (SerializePresetValues(values, &preset->mChunk, preset->mName)) return true;
  preset->mInitialized = wasInitialized;
  CopyText(preset->mName, previousName);
  // Truncating to previousSize drops only what this call appended: a record that held 0 bytes goes
  // back to 0.
  preset->mChunk.Resize(previousSize);
  return false;
}

// Builds an NParams-long array from index and value pairs: an index outside 0 to NParams-1 is
// skipped, a repeated index keeps its last value, and each unset slot takes the parameter's
// current value. With 3 parameters and only (1, 0.5), the result is current 0, 0.5, current 2.
std::vector<double> IPlugBase::NamedValues(const std::vector<IParamValue>& values) const {
  const int n = NParams();
  std::vector<double> array(static_cast<size_t>(n), kUnsetPresetValue);
  for (const IParamValue& v : values) {
    if (v.mParamIdx >= 0 && v.mParamIdx < n) array[static_cast<size_t>(v.mParamIdx)] = v.mValue;
  }
  // Compared exactly: the marker is a value nobody passes on purpose.
  for (int i = 0; i < n; ++i) {
    if (array[static_cast<size_t>(i)] == kUnsetPresetValue) array[static_cast<size_t>(i)] = GetParam(i)->Value();
  }
  return array;
}

namespace {

// The default of each parameter in index order, for the makers that start from defaults.
std::vector<double> DefaultValues(const IPlugBase& plug) {
  std::vector<double> values(static_cast<size_t>(plug.NParams()));
  for (int i = 0; i < plug.NParams(); ++i) values[static_cast<size_t>(i)] = plug.GetParam(i)->GetDefault();
  return values;
}

}  // namespace

// Takes values by position: entries past NParams are ignored and missing trailing ones take the
// current value, so 2 values for 4 parameters store values[0], values[1], current 2, current 3.
// False when no uninitialized record is left.
bool IPlugBase::MakePreset(const char* name, const std::vector<double>& values) {
  IPreset* preset = GetNextUninitializedPreset();
  if (!preset) return false;
  std::vector<double> array(static_cast<size_t>(NParams()));
  for (int i = 0; i < NParams(); ++i) {
    const size_t k = static_cast<size_t>(i);
    array[k] = k < values.size() ? values[k] : GetParam(i)->Value();
  }
  return StorePreset(preset, name, array.data());
}

bool IPlugBase::MakeNextPresetFromNamedParams(const char* name, const std::vector<IParamValue>& values) {
  IPreset* preset = GetNextUninitializedPreset();
  if (!preset) return false;
  return StorePreset(preset, name, NamedValues(values).data());
}

bool IPlugBase::MakeDefaultPreset(const char* name) {
  IPreset* preset = GetNextUninitializedPreset();
  if (!preset) return false;
  return StorePreset(preset, name, DefaultValues(*this).data());
}

// Writes the record at idx whether or not it was initialized, unlike the makers that take the next
// free slot.
bool IPlugBase::MakePresetFromNamedParamsAt(int idx, const char* name, const std::vector<IParamValue>& values) {
  IPreset* preset = GetPreset(idx);
  if (!preset) return false;
  return StorePreset(preset, name, NamedValues(values).data());
}

bool IPlugBase::FillPresetFromNamedParams(IPreset* preset, const char* name, const std::vector<IParamValue>& values) {
  if (!preset) return false;
  return StorePreset(preset, name, NamedValues(values).data());
}

bool IPlugBase::FillPresetFromDefaults(IPreset* preset, const char* name) {
  if (!preset) return false;
  return StorePreset(preset, name, DefaultValues(*this).data());
}

// Adds a new record at the end instead of using a free slot, marked mAppended; its placeholder
// "empty N" uses the count before adding (N = 8 with 8 records) and gives way to name on success.
// On failure the record is removed from the end again and freed.
bool IPlugBase::MakePresetFromNamedParams(const char* name, const std::vector<IParamValue>& values) {
  IPreset* preset = new IPreset;
  std::snprintf(preset->mName, sizeof preset->mName, "%s %d", "empty", NPresets());
  preset->mAppended = true;
  if (!mPresets.Add(preset)) {
    delete preset;
    return false;
  }
  if (StorePreset(preset, name, NamedValues(values).data())) return true;
  mPresets.Delete(NPresets() - 1);
  delete preset;
  return false;
}
