/*
 * Answers each window-server request from the scripted answers, after first recording the request
 * in mLog. Alerts, menus, panels and colour prompts each take the next answer of their own kind,
 * run its before hook, then turn cancel, button, text or colour into the result. With no answer,
 * an alert prints to standard error and takes its default, and the others choose nothing. Text
 * fields are tracked in the order they open. A run-loop observer types the next text answer into
 * the first of them, so typing happens only after the toolkit has gone back to the loop.
 */
#include "platform/windowserver/HeadlessBackend.h"

#include <algorithm>
#include <cstdio>

#include "platform/corefoundation/RunLoop.h"
#include "platform/coretext/UTF8Sequence.h"
#include "platform/windowserver/InputSink.h"
#include "platform/windowserver/ScreenWindow.h"
#include "platform/windowserver/ScriptedAnswers.h"
#include "platform/windowserver/TextFieldView.h"

namespace platform {

// The observer id is kept so the destructor can remove it.
HeadlessBackend::HeadlessBackend() {
  // The user types into a field only once the toolkit has opened it and
  // returned to the loop, as a person would.
  mObserver = AddRunLoopObserver([this] { TypeIntoOpenField(); });
}

// Removing the observer here stops a later loop pass from calling into a destroyed backend.
HeadlessBackend::~HeadlessBackend() { RemoveRunLoopObserver(mObserver); }

AlertResponse HeadlessBackend::RunAlert(const AlertRequest& request) {
  mLog.alerts.push_back(request);
  ScriptedAnswer answer;
  if (!TakeScriptedAnswer(ScriptedAnswer::kAlert, &answer)) {
    std::fprintf(stderr, "%s: %s\n", request.header.c_str(), request.message.c_str());
    return kAlertDefault;
  }
  // The hook runs before the cancel check, so it runs even when the answer dismisses the alert.
  if (answer.before) answer.before();
  // An alert with no default title shows "OK", so a scripted "OK" against an empty defaultButton
  // answers kAlertDefault.
  const std::string defaultTitle = request.defaultButton.empty() ? "OK" : request.defaultButton;
  if (answer.cancel) return kAlertCancel;
  if (answer.button == defaultTitle) return kAlertDefault;
  // These buttons match only when the alert has them, so an empty scripted button never picks an
  // absent one.
  if (!request.alternateButton.empty() && answer.button == request.alternateButton) return kAlertAlternate;
  if (!request.otherButton.empty() && answer.button == request.otherButton) return kAlertOther;
  // A button the alert does not have: as if it were dismissed.
  return kAlertCancel;
}

MenuChoice HeadlessBackend::TrackMenu(const MenuTree& menu, const ScreenPoint& topLeft) {
  mLog.menus.push_back(HeadlessLog::ShownMenu{std::make_shared<const MenuTree>(menu), topLeft});
  ScriptedAnswer answer;
  if (!TakeScriptedAnswer(ScriptedAnswer::kMenu, &answer)) return MenuChoice();
  if (answer.before) answer.before();
  return ResolveMenuChoice(menu, answer);
}

bool HeadlessBackend::RunPanel(const PanelRequest& request, std::string* path) {
  mLog.panels.push_back(request);
  ScriptedAnswer answer;
  if (!TakeScriptedAnswer(ScriptedAnswer::kPanel, &answer)) return false;
  if (answer.before) answer.before();
  if (answer.cancel) return false;
  // The scripted text is handed back as the path, unchanged.
  if (path) *path = answer.text;
  return true;
}

bool HeadlessBackend::PickColor(const RGB16& in, RGB16* out) {
  mLog.colorPrompts.push_back(in);
  ScriptedAnswer answer;
  if (!TakeScriptedAnswer(ScriptedAnswer::kColor, &answer)) return false;
  if (answer.before) answer.before();
  if (answer.cancel) return false;
  if (out) *out = answer.color;
  return true;
}

bool HeadlessBackend::OpenURL(const std::string& url) {
  mLog.openedURLs.push_back(url);
  return true;
}

void HeadlessBackend::ShowHelpTag(const ScreenRect& hot, const std::string& text) {
  mLog.tagShown = true;
  mLog.tagHot = hot;
  mLog.tagText = text;
  ++mLog.tagsShown;
}

void HeadlessBackend::HideHelpTag() {
  if (mLog.tagShown) ++mLog.tagsHidden;
  mLog.tagShown = false;
}

void HeadlessBackend::TextFieldOpened(TextFieldView* field) {
  // A field reported open twice is listed once, so openTextFields counts fields, not calls.
  if (std::find(mFields.begin(), mFields.end(), field) == mFields.end()) mFields.push_back(field);
  mLog.openTextFields = static_cast<int>(mFields.size());
}

void HeadlessBackend::TextFieldClosed(TextFieldView* field) {
  // Removes every copy of the field; a field never opened leaves the list as it was.
  mFields.erase(std::remove(mFields.begin(), mFields.end(), field), mFields.end());
  mLog.openTextFields = static_cast<int>(mFields.size());
}

void HeadlessBackend::TypeIntoOpenField() {
  // With no field open, the text answer stays queued for a later pass.
  if (mFields.empty()) return;
  ScriptedAnswer answer;
  if (!TakeScriptedAnswer(ScriptedAnswer::kText, &answer)) return;
  // Found again by id before every key: the hook, or any key, may close the
  // field or the window.
  ScreenWindow* window = mFields.front()->FieldWindow();
  // A field with no window gives id 0, which no window has because ids start at 1, so its keys go
  // nowhere.
  const int windowId = window ? window->Id() : 0;
  auto sink = [windowId]() -> InputSink* {
    ScreenWindow* w = FindScreenWindow(windowId);
    return w ? w->Sink() : nullptr;
  };
  if (answer.before) answer.before();
  // A key a character, as a user types them.
  const auto* bytes = reinterpret_cast<const unsigned char*>(answer.text.data());
  for (size_t at = 0; at < answer.text.size();) {
    uint32_t cp = 0;
    // A length of at least 1 keeps the loop moving past a byte that starts no valid sequence. For
    // example, "é" is two bytes and is sent as one key carrying that text.
    const size_t length = std::max<size_t>(UTF8SequenceAt(bytes + at, answer.text.size() - at, &cp), 1);
    if (InputSink* s = sink()) s->Key(KeyTyping(answer.text.substr(at, length)));
    at += length;
  }
  InputSink* s = sink();
  if (!s) return;
  // Cancel overrides kReturn: the field is deactivated rather than confirmed.
  if (answer.end == ScriptedAnswer::kReturn && !answer.cancel) {
    s->Key(KeyInput{kKeyReturn, '\r', 0, false});
  } else if (answer.end == ScriptedAnswer::kLeaveField || answer.cancel) {
    s->Deactivated();
  }
}

void HeadlessBackend::SetCursor(CursorKind kind) {
  mLog.cursor = kind;
  ++mLog.cursorSets;
}

bool HeadlessBackend::HideCursor() {
  mLog.cursorHidden = true;
  return true;
}

bool HeadlessBackend::ShowCursor() {
  mLog.cursorHidden = false;
  return true;
}

bool HeadlessBackend::MoveCursor(const ScreenPoint& where) {
  mLog.cursorPosition = where;
  mMouse = where;
  return true;
}

void ResetWindowServer() {
  ClearScriptedAnswers();
  // The answers are cleared before the new backend is installed, so it starts with none.
  InstallBackend(std::make_unique<HeadlessBackend>());
}

}  // namespace platform
