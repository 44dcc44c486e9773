// Single presets in ".tps" XML files, written from and read into the live
// parameters or a preset record.

#include <string>
#include <utility>

#include "framework/IPlugBase.h"
#include "framework/PresetFileBytes.h"
#include "framework/PresetXML.h"
#include "framework/Utilities.h"

namespace {

// Joins the three parts with no separator added, so "presets/" + "Warm" + ".tps" gives
// "presets/Warm.tps", while "presets" without a trailing slash gives "presetsWarm.tps".
std::string PresetPath(const WDL_String& directory, const WDL_String& fileName, const WDL_String& extension) {
  return std::string(directory.Get()) + fileName.Get() + extension.Get();
}

// The check runs only on a document that loaded, so a file of another vendor or product fails here
// before any parameter or record is touched.
bool LoadChecked(PresetXML* doc, const WDL_String& vendor, const WDL_String& product, const std::string& path) {
  return doc->LoadFile(path.c_str()) && doc->Check(vendor.Get(), product.Get());
}

}  // namespace

bool IPlugBase::WritePresetXMLFile(const WDL_String& vendor, const WDL_String& product, const WDL_String& version,
                                   WDL_String& directory, const WDL_String& fileName, const WDL_String& extension,
                                   WDL_String& presetName, bool flaggedOnly, bool withData, const WDL_String& data) {
  // The fallback name is written back into the caller's presetName before the document is built.
  if (!presetName.Get()[0]) presetName.Set(GetPresetName(GetCurrentPresetIdx()));
  // The caller's directory string is extended in place, so passing the same string twice appends
  // fileName and extension a second time.
  directory.Append(fileName.Get());
  directory.Append(extension.Get());

  PresetXML doc;
  // Null values makes the builder read the current parameter values; data goes in only when
  // withData.
  BuildPresetXML(&doc, vendor.Get(), product.Get(), version.Get(), withData ? data.Get() : nullptr, presetName.Get(),
                 nullptr, flaggedOnly);
  return doc.SaveFile(directory.Get());
}

bool IPlugBase::TestPresetXMLFile(const WDL_String&, const WDL_String&, const WDL_String&,
                                  const WDL_String& directory, const WDL_String& fileName,
                                  const WDL_String& extension) {
  PresetXML doc;
  // Unlike the loaders, no vendor or product check runs here.
  return doc.LoadFile(PresetPath(directory, fileName, extension).c_str());
}

bool IPlugBase::LoadPresetFromXMLWithData(const WDL_String& vendor, const WDL_String& product, const WDL_String&,
                                          const WDL_String& directory, const WDL_String& fileName,
                                          const WDL_String& extension, WDL_String& presetName, bool flaggedOnly,
                                          bool withData, WDL_String& data) {
  PresetXML doc;
  if (!LoadChecked(&doc, vendor, product, PresetPath(directory, fileName, extension))) return false;
  // The loop below uses each mParamIdx without a range check, so the resolved indices must lie
  // within mParams.
  const std::vector<IParamValue> values = doc.Resolve(mParams, flaggedOnly);
  // data keeps its earlier content when withData is false or the file has no Data element.
  if (withData && doc.HasData()) data.Set(doc.GetData().c_str());
  presetName.Set(doc.GetPresetName().c_str());
  for (const IParamValue& v : values) GetParam(v.mParamIdx)->Set(v.mValue);
  return true;
}

bool IPlugBase::LoadPresetFromXML(const WDL_String& vendor, const WDL_String& product, const WDL_String&,
                                  IPreset* preset, const WDL_String& directory, const WDL_String& fileName,
                                  const WDL_String& extension, bool flaggedOnly) {
  // A null record fails before the file is opened.
  if (!preset) return false;
  PresetXML doc;
  if (!LoadChecked(&doc, vendor, product, PresetPath(directory, fileName, extension))) return false;
  return FillPresetFromXML(doc, preset, flaggedOnly);
}

bool IPlugBase::LoadPresetFromXMLBytes(const WDL_String& vendor, const WDL_String& product, IPreset* preset,
                                       const std::string& bytes, bool flaggedOnly) {
  // The size limit is checked before any parsing, so an oversized stream is rejected without
  // building a document.
  if (!preset || bytes.size() > kMaxPresetFileBytes) return false;
  PresetXML doc;
  if (!doc.ParseFileBytes(bytes) || !doc.Check(vendor.Get(), product.Get())) return false;
  return FillPresetFromXML(doc, preset, flaggedOnly);
}

bool IPlugBase::FillPresetFromXML(PresetXML& doc, IPreset* preset, bool flaggedOnly) {
  // Starting from every default gives a full payload even when the file names only some
  // parameters: with defaults 0, 0.5 and 1 and a file giving only index 1 as 0.8, the array is 0,
  // 0.8, 1.
  std::vector<double> values(static_cast<size_t>(NParams()));
  for (int i = 0; i < NParams(); ++i) values[static_cast<size_t>(i)] = GetParam(i)->GetDefault();
  // Not clamped: the record keeps what the file says; restoring it clamps.
  for (const IParamValue& v : doc.Resolve(mParams, flaggedOnly)) values[static_cast<size_t>(v.mParamIdx)] = v.mValue;

  // The record is replaced as a whole, or kept as it was when the new
  // payload cannot be stored.
  ChunkBuffer previous = preset->mChunk;
  // StorePreset writes into an empty chunk; the copy taken above lets a failed store put the old
  // payload back whole.
  preset->mChunk.Clear();
  if (StorePreset(preset, doc.GetPresetName().c_str(), values.data())) return true;
  preset->mChunk = std::move(previous);
  return false;
}
