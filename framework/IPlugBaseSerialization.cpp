// The parameter payloads (binary and XML) and the default state slots.

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "framework/IPlugBase.h"
#include "framework/PresetXML.h"
#include "framework/Utilities.h"

namespace {

// A 32-bit length, then the text. Either both land or the chunk is left as
// it was.
bool AppendXMLPayload(ChunkBuffer* chunk, const std::string& text) {
  // The limit keeps the length plus its 4-byte header within int32 range; empty text is refused,
  // matching the reader, which rejects a length of 0.
  if (!chunk || text.empty() || text.size() > 0x7fffffffu - sizeof(int32_t)) return false;
  const int before = chunk->Size();
  const int32_t length = static_cast<int32_t>(text.size());
  if (chunk->Put(length) < 1 || chunk->PutBytes(text.data(), length) < 1) {
    chunk->Resize(before);
    return false;
  }
  return true;
}

}  // namespace

// The vendor and product stored here are what every written document carries and what
// ReadXMLParams requires a document to match.
void IPlugBase::SetPluginTexts(const char* vendor, const char* product, const char* version) {
  mVendorText.Set(vendor);
  mProductText.Set(product);
  mVersionText.Set(version);
}

// With values null the live parameter values are written; with flaggedOnly, unflagged parameters
// are left out. Each parameter is named by its host name.
void IPlugBase::BuildPresetXML(PresetXML* doc, const char* vendor, const char* product, const char* version,
                               const char* data, const char* presetName, const double* values,
                               bool flaggedOnly) const {
  doc->Begin(vendor, product, version, data, presetName);
  for (int i = 0; i < NParams(); ++i) {
    const IParam* param = GetParam(i);
    if (flaggedOnly && !param->IsFlagged()) continue;
    doc->AddParam(param->GetNameForHost(), values ? values[i] : param->Value());
  }
}

bool IPlugBase::SerializeParams(ChunkBuffer* chunk) {
  // The lock also covers the XML branch, since SerializeParams2XMLString takes none itself.
  WDL_MutexLock lock(&mMutex);
  if (mIsXML) return SerializeParams2XMLString(chunk);
  // Access refused or no parameters counts as success with nothing written.
  if (!IsStateAccessAllowed(kBinarySave) || NParams() == 0) return true;
  if (!chunk) return false;
  const int before = chunk->Size();
  // One double per parameter in index order, the layout ReadParams reads back.
  for (int i = 0; i < NParams(); ++i) {
    if (chunk->Put(GetParam(i)->Value()) < 1) {
      chunk->Resize(before);
      return false;
    }
  }
  return true;
}

int IPlugBase::UnserializeParams(const ChunkBuffer* chunk, int startPos, bool flaggedOnly) {
  // Reading and applying are split: the read takes no lock, and only ApplyParams locks while
  // values are set.
  return ApplyParams(ReadParams(chunk, startPos, flaggedOnly));
}

IPlugBase::ParamPayload IPlugBase::ReadXMLParams(const ChunkBuffer* chunk, int startPos, bool flaggedOnly) const {
  ParamPayload payload;
  payload.xml = true;
  // A payload with apply false is ignored by ApplyParams apart from its end.
  if (!chunk || startPos < 0) return payload;
  int32_t length = 0;
  const int textPos = chunk->Get(&length, startPos);
  // The stored length is checked against what the chunk holds, in 64 bits
  // so that a huge length cannot wrap around.
  if (textPos < 0 || length <= 0 || static_cast<int64_t>(textPos) + length > chunk->Size()) return payload;
  const char* bytes = reinterpret_cast<const char*>(chunk->GetData()) + textPos;
  // The text stops at the first NUL within the stored length, while end still skips the full
  // length.
  const std::string text(bytes, strnlen(bytes, static_cast<size_t>(length)));
  PresetXML doc;
  if (!doc.Parse(text.c_str()) || !doc.Check(mVendorText.Get(), mProductText.Get())) return payload;
  payload.values = doc.Resolve(mParams, flaggedOnly);
  payload.presetName = doc.GetPresetName();
  payload.apply = true;
  // With the length at 0 and 100 bytes of text after its 4-byte header, end is 104.
  payload.end = textPos + length;
  return payload;
}

IPlugBase::ParamPayload IPlugBase::ReadParams(const ChunkBuffer* chunk, int startPos, bool flaggedOnly) const {
  if (mIsXML) return ReadXMLParams(chunk, startPos, flaggedOnly);
  ParamPayload payload;
  const int n = NParams();
  // A null chunk starts at -1, so the loop is skipped and an applicable payload with no values
  // comes back.
  int pos = chunk ? startPos : -1;
  for (int i = 0; i < n && pos >= 0; ++i) {
    double value = 0.0;
    // Once Get fails, pos is negative and the loop stops, so end is -1 for a payload that ends
    // early.
    pos = chunk->Get(&value, pos);
    // A payload that ends early sets nothing it does not fully cover, and
    // a NaN (a damaged chunk) is not stored.
    if (pos < 0 || std::isnan(value)) continue;
    if (!flaggedOnly || GetParam(i)->IsFlagged()) payload.values.emplace_back(i, value);
  }
  payload.apply = true;
  payload.end = pos;
  return payload;
}

// With changedOnly false every parameter gets OnParamChange; with true only those whose value
// moved. Values are set only when the load kind is allowed, and the callbacks run with the mutex
// held.
int IPlugBase::ApplyParams(const ParamPayload& payload, bool changedOnly) {
  WDL_MutexLock lock(&mMutex);
  if (!payload.apply) return payload.end;
  // The first record takes the name, whichever record is current: it is
  // also where the writer takes the name from.
  if (payload.xml) {
    if (IPreset* first = GetPreset(0)) CopyText(first->mName, payload.presetName.c_str());
  }
  std::vector<bool> changed(static_cast<size_t>(NParams()), !changedOnly);
  if (IsStateAccessAllowed(payload.xml ? kXMLLoad : kBinaryLoad)) {
    for (const IParamValue& v : payload.values) {
      IParam* param = GetParam(v.mParamIdx);
      const double before = param->Value();
      param->Set(v.mValue);
      // The value read back after Set is what is compared, so a stored value that leaves the
      // parameter where it was counts as unchanged.
      if (!(param->Value() == before)) changed[static_cast<size_t>(v.mParamIdx)] = true;
    }
  }
  for (int i = 0; i < NParams(); ++i) {
    if (changed[static_cast<size_t>(i)]) OnParamChange(i);
  }
  return payload.end;
}

bool IPlugBase::SerializeParams2XMLString(ChunkBuffer* chunk) {
  if (!IsStateAccessAllowed(kXMLSave)) return true;
  // The name comes from the first record, which the reader also writes.
  PresetXML doc;
  BuildPresetXML(&doc, mVendorText.Get(), mProductText.Get(), mVersionText.Get(), nullptr, GetPresetName(0),
                 nullptr, false);
  return AppendXMLPayload(chunk, doc.Print());
}

bool IPlugBase::SerializePresetParam2XMLString(const double* values, ChunkBuffer* chunk, const char* presetName) {
  // Null values is refused only when there are parameters to read from it.
  if (!values && NParams() > 0) return false;
  PresetXML doc;
  BuildPresetXML(&doc, mVendorText.Get(), mProductText.Get(), mVersionText.Get(), nullptr, presetName, values,
                 false);
  return AppendXMLPayload(chunk, doc.Print());
}

int IPlugBase::UnSerializeXMLString2Params(const ChunkBuffer* chunk, int startPos, bool flaggedOnly) {
  return ApplyParams(ReadXMLParams(chunk, startPos, flaggedOnly));
}

// Compares the live values with data[startIndex] onward in float precision within 0.00001: 0.5 and
// 0.500001 match, 0.5 and 0.5001 do not. The XML form always reports a difference, and the negated
// test makes a NaN one too.
bool IPlugBase::CompareState(const double* data, int startIndex) {
  if (mIsXML) return false;
  if (NParams() == 0) return true;
  if (!data || startIndex < 0) return false;
  for (int i = 0; i < NParams(); ++i) {
    const float difference = static_cast<float>(GetParam(i)->Value()) - static_cast<float>(data[startIndex + i]);
    if (!(std::fabs(difference) < 0.00001f)) return false;
  }
  return true;
}

bool IPlugBase::SerializeState(ChunkBuffer* chunk) { return SerializeParams(chunk); }

int IPlugBase::UnserializeStateAll(const ChunkBuffer* chunk, int startPos) {
  return UnserializeParams(chunk, startPos, false);
}

int IPlugBase::UnserializeState(const ChunkBuffer* chunk, int startPos, bool flaggedOnly) {
  return UnserializeParams(chunk, startPos, flaggedOnly);
}
