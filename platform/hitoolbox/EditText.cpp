/*
 * Implements the edit-text control. A field is a view that carries an EditTextState with UTF-8
 * text, a byte-offset selection, a password flag, a style and a single-line flag.
 * CreateEditUnicodeTextControl makes that state and installs TypeKey as the field's standard
 * handler, which edits text and selection for keys no other handler took. SetControlData,
 * GetControlDataSize and GetControlData read and write the state by tag, with the getter sizing
 * through the size call first. Changes to a shown field are reported to the window-server backend,
 * and UpdateEditFieldShown opens or closes the backend's view as focus and visibility change.
 */
#include "platform/hitoolbox/EditText.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/corefoundation/CFStringObject.h"
#include "platform/hitoolbox/EditTextState.h"
#include "platform/hitoolbox/HIView.h"
#include "platform/hitoolbox/ViewRecord.h"
#include "platform/hitoolbox/WindowRecord.h"
#include "platform/windowserver/Backend.h"

namespace {

// Yields null for a null control, a control no longer live, or a view without edit state, so each
// entry point below stops on one check.
platform::EditTextState* StateOf(ControlRef control) {
  return control && platform::IsLiveView(control) ? control->edit : nullptr;
}

// Only a field the backend has open is told of changes; hidden fields just keep their state.
void Changed(platform::EditTextState* state) {
  if (state->shown) platform::Backend().TextFieldChanged(state);
}

// Byte offsets on character boundaries of the UTF-8 text.
int PreviousBoundary(const std::string& text, int at) {
  // Steps back over continuation bytes (top bits 10) to a lead byte; from 0 or 1 it gives 0. For
  // "a" followed by a two-byte letter, going back from 3 gives 1.
  int i = at - 1;
  while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
  return std::max(i, 0);
}
int NextBoundary(const std::string& text, int at) {
  // Steps forward past continuation bytes, capped at the text's size: in the same text, going
  // forward from 1 gives 3.
  int i = at + 1;
  while (i < static_cast<int>(text.size()) && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  return std::min(i, static_cast<int>(text.size()));
}

void ReplaceSelection(platform::EditTextState* s, const std::string& with) {
  // Replaces the selected bytes and leaves a caret after the inserted text: inserting "xy" over
  // [2,4) leaves the caret at 4.
  s->text.replace(s->selStart, s->selEnd - s->selStart, with);
  s->selStart = s->selEnd = s->selStart + static_cast<int>(with.size());
}

// What the field does with a key no handler took.
OSStatus TypeKey(ControlRef control, EventRef event) {
  platform::EditTextState* s = StateOf(control);
  // Non-edit controls and non-keyboard events pass through so that other handlers see them.
  if (!s) return eventNotHandledErr;
  const uint32_t kind = GetEventKind(event);
  if (GetEventClass(event) != kEventClassKeyboard || (kind != kEventRawKeyDown && kind != kEventRawKeyRepeat)) {
    return eventNotHandledErr;
  }
  char c = 0;
  uint32_t code = 0;
  // The Mac character code and the virtual key code both choose the action below; either one can
  // select a movement key.
  GetEventParameter(event, kEventParamKeyMacCharCodes, typeChar, nullptr, sizeof c, nullptr, &c);
  GetEventParameter(event, kEventParamKeyCode, typeUInt32, nullptr, sizeof code, nullptr, &code);
  const unsigned char ch = static_cast<unsigned char>(c);
  const int length = static_cast<int>(s->text.size());
  // What the key types is its Unicode text; a character code alone is
  // read as ASCII, and one beyond it stands for a character this field
  // cannot know (U+FFFD), so that no number is read without it.
  ByteCount size = 0;
  std::string typed;
  // The first call only asks for the size; the second fills a buffer of exactly that size.
  if (GetEventParameter(event, kEventParamKeyUnicodes, typeUTF8Text, nullptr, 0, &size, nullptr) == noErr) {
    typed.resize(size);
    GetEventParameter(event, kEventParamKeyUnicodes, typeUTF8Text, nullptr, size, nullptr, typed.data());
  } else if (ch >= 128) {
    typed = "\xEF\xBF\xBD";
  } else if (ch >= 32 && ch != 127) {
    // Printable ASCII types itself; control codes and 127 leave typed empty.
    typed.assign(1, c);
  }
  if (ch == '\t') return eventNotHandledErr;  // focus moves on; not ours
  if (code == 123 || ch == 28) {
    // With a selection, moving back collapses it to its start; with a caret, the caret steps back
    // one whole character.
    s->selStart = s->selEnd = s->selStart < s->selEnd ? s->selStart : PreviousBoundary(s->text, s->selStart);
  } else if (code == 124 || ch == 29) {
    // Moving forward collapses a selection to its end, or steps the caret forward one whole
    // character.
    s->selStart = s->selEnd = s->selStart < s->selEnd ? s->selEnd : NextBoundary(s->text, s->selEnd);
  } else if (code == 126 || ch == 30) {
    // Puts the caret at the very start of the text.
    s->selStart = s->selEnd = 0;
  } else if (code == 125 || ch == 31) {
    // Puts the caret at the end; length is taken before any edit, and no edit happens in this
    // branch.
    s->selStart = s->selEnd = length;
  } else if (ch == 8) {
    // Backspace on a caret first widens the selection to the previous character, so that
    // ReplaceSelection deletes it; a selection is deleted as it is.
    if (s->selStart == s->selEnd) s->selStart = PreviousBoundary(s->text, s->selStart);
    ReplaceSelection(s, "");
  } else if (ch == 127) {
    // Forward delete widens the selection to the next character instead.
    if (s->selStart == s->selEnd) s->selEnd = NextBoundary(s->text, s->selEnd);
    ReplaceSelection(s, "");
  } else if (!typed.empty() && static_cast<unsigned char>(typed[0]) >= 32) {
    // Inserted only when the first byte is not a control code.
    ReplaceSelection(s, typed);
  } else {
    // Return, Enter, Escape and other control characters type nothing.
    return noErr;
  }
  // Only caret moves and edits reach this report; the early returns change nothing.
  Changed(s);
  return noErr;
}

void ClampSelection(platform::EditTextState* s) {
  const int length = static_cast<int>(s->text.size());
  // Keeps 0 <= selStart <= selEnd <= length; a reversed range [5,2] becomes [5,5].
  s->selStart = std::clamp(s->selStart, 0, length);
  s->selEnd = std::clamp(s->selEnd, s->selStart, length);
}

}  // namespace

OSStatus CreateEditUnicodeTextControl(WindowRef window, const Rect* bounds, CFStringRef text, Boolean isPassword,
                                      const ControlFontStyleRec* style, ControlRef* outControl) {
  // Fails before making anything when the bounds or the out pointer is null.
  if (!bounds || !outControl) return paramErr;
  ControlRef field = platform::MakeView(
      window, OpaqueControlRef::kEditText,
      CGRectMake(bounds->left, bounds->top, bounds->right - bounds->left, bounds->bottom - bounds->top));
  // The control owns this state, and DestroyEditText deletes it.
  field->edit = new platform::EditTextState(field);
  field->edit->text = text ? platform::TextOf(text) : "";
  // A new field starts with its caret after the text.
  field->edit->selStart = field->edit->selEnd = static_cast<int>(field->edit->text.size());
  field->edit->password = isPassword;
  if (style) field->edit->style = *style;
  platform::SetStandardEventHandler(GetControlEventTarget(field),
                                    [field](EventRef event) { return TypeKey(field, event); });
  *outControl = field;
  return noErr;
}

OSStatus SetControlData(ControlRef control, ControlPartCode, ResType tag, Size size, const void* data) {
  platform::EditTextState* s = StateOf(control);
  if (!s) return errDataNotSupported;
  // Null data is accepted only with size 0.
  if (!data && size > 0) return paramErr;
  switch (tag) {
    case kControlEditTextCFStringTag: {
      if (size != static_cast<Size>(sizeof(CFStringRef))) return paramErr;
      CFStringRef string = nullptr;
      // The string reference travels by value inside the buffer, so it is copied out byte by byte.
      std::memcpy(&string, data, sizeof string);
      s->text = platform::TextOf(string);
      break;
    }
    // Raw text is taken as exactly size bytes, not as a C string.
    case kControlEditTextTextTag: s->text.assign(static_cast<const char*>(data), static_cast<size_t>(size)); break;
    case kControlEditTextSelectionTag: {
      if (size != static_cast<Size>(sizeof(ControlEditTextSelectionRec))) return paramErr;
      ControlEditTextSelectionRec selection;
      std::memcpy(&selection, data, sizeof selection);
      s->selStart = selection.selStart;
      s->selEnd = selection.selEnd;
      break;
    }
    case kControlFontStyleTag:
      if (size != static_cast<Size>(sizeof(ControlFontStyleRec))) return paramErr;
      std::memcpy(&s->style, data, sizeof s->style);
      break;
    case kControlEditTextSingleLineTag:
      if (size != static_cast<Size>(sizeof(Boolean))) return paramErr;
      s->singleLine = *static_cast<const Boolean*>(data) != 0;
      break;
    default: return errDataNotSupported;
  }
  // New text or a new selection is clamped, so a selection past the end of shorter text shrinks to
  // fit.
  ClampSelection(s);
  // Each accepted tag reports a change, including style and line settings.
  Changed(s);
  return noErr;
}

OSStatus GetControlDataSize(ControlRef control, ControlPartCode, ResType tag, Size* maxSize) {
  platform::EditTextState* s = StateOf(control);
  if (!s) return errDataNotSupported;
  if (!maxSize) return paramErr;
  switch (tag) {
    case kControlEditTextCFStringTag: *maxSize = sizeof(CFStringRef); return noErr;
    // The text's byte count, without a terminator.
    case kControlEditTextTextTag: *maxSize = static_cast<Size>(s->text.size()); return noErr;
    case kControlEditTextSelectionTag: *maxSize = sizeof(ControlEditTextSelectionRec); return noErr;
    case kControlFontStyleTag: *maxSize = sizeof(ControlFontStyleRec); return noErr;
    case kControlEditTextSingleLineTag: *maxSize = sizeof(Boolean); return noErr;
    default: return errDataNotSupported;
  }
}

OSStatus GetControlData(ControlRef control, ControlPartCode part, ResType tag, Size bufferSize, void* buffer,
                        Size* actualSize) {
  platform::EditTextState* s = StateOf(control);
  if (!s) return errDataNotSupported;
  Size size = 0;
  // The size call rejects unknown tags, so the switch below sees only the five known ones.
  const OSStatus status = GetControlDataSize(control, part, tag, &size);
  if (status != noErr) return status;
  // The size is reported even without a buffer, so a caller can ask for it first.
  if (actualSize) *actualSize = size;
  if (!buffer) return noErr;
  switch (tag) {
    case kControlEditTextCFStringTag: {
      if (bufferSize < size) return paramErr;
      // The caller receives a new string made from the text; if it cannot be made, a null
      // reference is written and paramErr returned.
      CFStringRef copy = CFStringCreateWithCString(nullptr, s->text.c_str(), kCFStringEncodingUTF8);
      std::memcpy(buffer, &copy, sizeof copy);
      return copy ? noErr : paramErr;
    }
    case kControlEditTextTextTag:
      // Raw text is cut to the buffer rather than refused, and no terminator is written.
      std::memcpy(buffer, s->text.data(), static_cast<size_t>(std::min(bufferSize, size)));
      return noErr;
    case kControlEditTextSelectionTag: {
      if (bufferSize < size) return paramErr;
      // The offsets are narrowed to 16 bits to fit the record.
      const ControlEditTextSelectionRec selection{static_cast<int16_t>(s->selStart), static_cast<int16_t>(s->selEnd)};
      std::memcpy(buffer, &selection, sizeof selection);
      return noErr;
    }
    case kControlFontStyleTag:
      if (bufferSize < size) return paramErr;
      std::memcpy(buffer, &s->style, sizeof s->style);
      return noErr;
    default: {
      // Only the single-line tag reaches this case.
      if (bufferSize < size) return paramErr;
      const Boolean single = s->singleLine;
      std::memcpy(buffer, &single, sizeof single);
      return noErr;
    }
  }
}

namespace platform {

ScreenRect EditTextState::FieldFrame() const {
  // Hands the view's frame in content coordinates to the backend as a ScreenRect.
  const CGRect f = ViewFrameInContent(control);
  return ScreenRect{f.origin.x, f.origin.y, f.size.width, f.size.height};
}

ScreenWindow* EditTextState::FieldWindow() const { return ScreenWindowOf(control->window); }

void UpdateEditFieldShown(ControlRef control) {
  EditTextState* s = StateOf(control);
  if (!s) return;
  WindowRef window = control->window;
  // The backend view is shown only when the window is visible, this field holds keyboard focus,
  // and the view itself is visible.
  const bool show = window && IsWindowVisible(window) && window->keyboardFocus == control && HIViewIsVisible(control);
  if (show == s->shown) {
    // With no change in shown state, an open field is refreshed instead.
    if (show) Backend().TextFieldChanged(s);
    return;
  }
  // The new state is recorded before the backend opens or closes its view.
  s->shown = show;
  if (show) Backend().TextFieldOpened(s);
  else Backend().TextFieldClosed(s);
}

void DestroyEditText(ControlRef control) {
  EditTextState* s = control->edit;
  if (!s) return;
  // The pointer is cleared before the backend is told, so StateOf finds no state for this control
  // from then on.
  control->edit = nullptr;
  if (s->shown) Backend().TextFieldClosed(s);
  delete s;
}

bool GetEditFieldInfo(ControlRef control, EditFieldInfo* info) {
  EditTextState* s = StateOf(control);
  if (!s || !info) return false;
  // Copies the state out; the password flag is not part of the info.
  info->text = s->text;
  info->selStart = s->selStart;
  info->selEnd = s->selEnd;
  info->singleLine = s->singleLine;
  info->style = s->style;
  return true;
}

}  // namespace platform
