/*
 * Drives the plug-in through numbered selectors on its bundle. It keeps a list of the instances it
 * created, so Close can remove whatever is left, and a count of the engine tokens it has already
 * handled. A single global pointer lets the host callback, which has no context, hand the plug-in
 * this host's structure registry. Setting a control runs DeliverTokens afterward, which sends
 * dispatched value tokens back to that control through 99 and counts resize requests for
 * TakeWindowResizeRequests.
 */
#include "tools/brimlow-host/StandInHost.h"

#include <algorithm>
#include <cstring>

#include "platform/protools/HostWords.h"
#include "rtas/library/FourCC.h"
#include "tools/CommandError.h"

namespace {

// The host is one per process, as the callback has no context.
StandInHost* gHost = nullptr;

constexpr int32_t kEnableHostBased = 3;
constexpr size_t kTextBytes = 256;
constexpr int32_t kValueTextLength = 63;

// Reads a Pascal string, whose first byte is the length, so at most 255 characters follow and the
// callers' 256-byte buffers cover them.
std::string FromPascal(const char* text) {
  const unsigned char length = static_cast<unsigned char>(text[0]);
  return std::string(text + 1, text + 1 + length);
}

uint32_t TokenWord(const uint8_t* token, size_t offset) {
  uint32_t word = 0;
  std::memcpy(&word, token + offset, sizeof(word));
  return word;
}

[[noreturn]] void Fail(const std::string& what, int32_t code) {
  throw CommandError(what + " failed (" + std::to_string(code) + ")");
}

}  // namespace

std::string StandInHost::DefaultBundle() { return BRIMLOW_DEFAULT_PLUGIN_BUNDLE; }

StandInHost::StandInHost(const std::string& bundleFolder, int quantum, bool linked)
    : mLinked(linked), mQuantum(quantum) {
  // A second host is refused because gHost, which the callback reads, can name only one.
  if (gHost) throw CommandError("one host per process");
  mFrameworks = std::make_unique<HostFrameworkSetup>(quantum, linked);
  mBundle = std::make_unique<PlugInBundle>(bundleFolder);
  // gHost is set before the plug-in opens so that any callback from then on finds this host; each
  // failure below clears it again, since no destructor runs.
  gHost = this;
  const int16_t opened = mBundle->Open();
  if (opened != 0) {
    Close();
    gHost = nullptr;
    Fail("NewMachOPlugIn", opened);
  }
  // Before anything is made: the plug-in's objects register through it.
  const int32_t callback = Call<HostCallbackProc>(14, &StandInHost::HostCallback);
  if (callback != 0) {
    Close();
    gHost = nullptr;
    Fail("giving the host callback", callback);
  }
}

StandInHost::~StandInHost() {
  try {
    Close();
  } catch (...) {
  }
  if (gHost == this) gHost = nullptr;
}

// Only the structure-registry request is answered, by writing the registry's interface into the
// parameters slot; every other selector gets 0 and nothing else.
int16_t StandInHost::HostCallback(int16_t selector, ComponentRecord*, char** parameters) {
  if (selector == kHostCallbackStructureRegistry) {
    if (!gHost || !parameters) return -1;
    *reinterpret_cast<SStructureRegistry**>(parameters) = gHost->mRegistry.Interface();
  }
  return 0;
}

void StandInHost::Start(int32_t sampleRateHz) {
  if (const int32_t result = Call<int32_t>(7, sampleRateHz)) Fail("setting the rate", result);
  if (const int32_t result = Call<int32_t>(91, kEnableHostBased)) Fail("enabling the types", result);
}

int16_t StandInHost::CountTypes() const {
  // Stays -1 when the plug-in does not write the count, and the result of 22 is not checked.
  int16_t count = -1;
  Call<int16_t*>(22, &count);
  return count;
}

int32_t StandInHost::TypeIDs(int32_t index, uint32_t* manufacturerID, uint32_t* uniqueID, uint32_t* typeID) const {
  return Call<int32_t, uint32_t*, uint32_t*, uint32_t*>(6, index, manufacturerID, uniqueID, typeID);
}

int32_t StandInHost::CreateInstance(uint32_t typeID) {
  int32_t number = 0;
  const int32_t result = Call<uint32_t, int32_t*>(19, typeID, &number);
  if (result != 0) Fail("creating an instance", result);
  // Recorded only after the plug-in succeeds, so Close removes just the instances that exist.
  mInstances.emplace_back(typeID, number);
  return number;
}

int32_t StandInHost::RemoveInstance(uint32_t typeID, int32_t instance) {
  // Dropped from the list before the plug-in calls, so Close does not try a failed removal again.
  auto it = std::find(mInstances.begin(), mInstances.end(), std::make_pair(typeID, instance));
  if (it != mInstances.end()) mInstances.erase(it);
  Call<uint32_t, int32_t>(144, typeID, instance);
  return Call<uint32_t, int32_t>(20, typeID, instance);
}

int32_t StandInHost::RendersOffline(uint32_t typeID, int32_t instance, int32_t offline) const {
  using Declare = int32_t (*)(uint32_t, int32_t, int32_t);
  // Looked up by name on every call; an offline value of -1, as RenderingOffline passes, asks
  // without changing anything.
  const auto declare = reinterpret_cast<Declare>(mBundle->Function("BrimlowRendersOffline"));
  return declare ? declare(typeID, instance, offline) : 0;
}

int32_t StandInHost::SetRenderingOffline(uint32_t typeID, int32_t instance, bool offline) {
  return RendersOffline(typeID, instance, offline ? 1 : 0);
}

int32_t StandInHost::RenderingOffline(uint32_t typeID, int32_t instance) const {
  return RendersOffline(typeID, instance, -1);
}

int32_t StandInHost::ControlCount(uint32_t typeID, int32_t instance) const {
  int16_t count = 0;
  Call<uint32_t, int32_t, int16_t*>(40, typeID, instance, &count);
  return count;
}

std::string StandInHost::ControlName(uint32_t typeID, int32_t instance, int32_t control) const {
  char text[kTextBytes] = {};
  Call<uint32_t, int32_t, int32_t, char*>(44, typeID, instance, control, text);
  return FromPascal(text);
}

std::string StandInHost::ValueText(uint32_t typeID, int32_t instance, int32_t control, int32_t value) const {
  char text[kTextBytes] = {};
  Call<uint32_t, int32_t, int32_t, int32_t, char*, int32_t>(90, typeID, instance, control, value, text,
                                                            kValueTextLength);
  // Forces a terminator, whatever the plug-in wrote into the buffer.
  text[kTextBytes - 1] = 0;
  return text;
}

int32_t StandInHost::ControlValue(uint32_t typeID, int32_t instance, int32_t control) const {
  int32_t value = 0;
  Call<uint32_t, int32_t, int32_t, int32_t*>(45, typeID, instance, control, &value);
  return value;
}

int32_t StandInHost::SetControlValue(uint32_t typeID, int32_t instance, int32_t control, int32_t value) {
  const int32_t result = Call<uint32_t, int32_t, int32_t, int32_t>(46, typeID, instance, control, value);
  DeliverTokens(typeID, instance, control);
  return result;
}

int32_t StandInHost::TextToValue(uint32_t typeID, int32_t instance, int32_t control, const std::string& text,
                                 int32_t* value) const {
  char buffer[kTextBytes] = {};
  // A text longer than 255 bytes is cut, and the zeroed buffer keeps the copy terminated.
  std::strncpy(buffer, text.c_str(), kTextBytes - 1);
  return Call<uint32_t, int32_t, int32_t, char*, int32_t*>(175, typeID, instance, control, buffer, value);
}

int32_t StandInHost::FindControl(uint32_t typeID, int32_t instance, const std::string& name) const {
  const int32_t count = ControlCount(typeID, instance);
  // Names must match exactly, and when two controls share a name the lower index wins.
  for (int32_t n = 1; n <= count; ++n) {
    if (ControlName(typeID, instance, n) == name) return n;
  }
  return 0;
}

void StandInHost::DeliverTokens(uint32_t typeID, int32_t instance, int32_t control) {
  const SDAEControl& dae = mFrameworks->DAE();
  const int32_t count = dae.CountDispatchedTokens();
  // mTokensSeen persists across calls, so each dispatched token is handled once, by whichever call
  // sees it first.
  for (; mTokensSeen < count; ++mTokensSeen) {
    uint8_t token[64] = {};
    const int32_t length = dae.GetDispatchedToken(mTokensSeen, token, sizeof(token));
    // A token too short for a header is passed over but still counted as seen.
    if (length < static_cast<int32_t>(hostwords::kTokenHeaderBytes)) continue;
    const uint32_t type = TokenWord(token, hostwords::kTokenType);
    const uint32_t subType = TokenWord(token, hostwords::kTokenSubType);
    if (type != FourCC("SETV")) continue;
    // With control 0, as TakeWindowResizeRequests passes, value tokens are consumed without being
    // sent to any control.
    if (subType == FourCC("WNRS")) {
      ++mResizeRequests;
    } else if (subType == FourCC("CAVL") && control > 0 && length >= static_cast<int32_t>(hostwords::kTokenHeaderBytes + 4)) {
      // The engine sends the value back to the control it was set on.
      const int32_t value = static_cast<int32_t>(TokenWord(token, hostwords::kTokenHeaderBytes));
      Call<uint32_t, int32_t, int32_t, int32_t>(99, typeID, instance, control, value);
    }
  }
}

int StandInHost::TakeWindowResizeRequests() {
  DeliverTokens(0, 0, 0);
  const int requests = mResizeRequests;
  mResizeRequests = 0;
  return requests;
}

// mClosed makes a second Close return "" without doing anything; instances are removed newest
// first, and only when the plug-in was opened.
std::string StandInHost::Close() {
  if (mClosed || !mBundle) return "";
  mClosed = true;
  if (mBundle->IsOpen()) {
    while (!mInstances.empty()) {
      const auto [typeID, instance] = mInstances.back();
      RemoveInstance(typeID, instance);
    }
  }
  mBundle->Close();
  // Read after the bundle has closed, so it covers everything the plug-in gave back while closing.
  return mFrameworks->Leftovers();
}
