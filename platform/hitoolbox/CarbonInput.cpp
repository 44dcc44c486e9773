/*
 * Turns device input into Carbon events and sends each to a window's or control's event target,
 * releasing it right after. Pointer builds a mouse event that carries both a structure-relative
 * location and a global location. Key builds a raw key event for the keyboard focus. Deactivated
 * and Moved report window changes, and Moved also keeps the content bounds in step for global
 * coordinates. The handler installed by InstallWindowStandardHandler moves keyboard focus to an
 * edit field that the mouse clicks.
 */
#include "platform/hitoolbox/CarbonEvents.h"
#include "platform/hitoolbox/HIView.h"
#include "platform/hitoolbox/WindowRecord.h"
#include "platform/quickdraw/GrafPort.h"

// Device input on a Carbon window, as the Carbon events the Mac would send:
// mouse events carry the location in the window's structure (the title bar
// above the content included), keys go to the keyboard focus and up.

namespace platform {

namespace {

// Maps the input's modifier flags onto Carbon's modifier bit positions; flags not listed are
// dropped, so 0 in gives 0 out.
uint32_t CarbonModifiers(uint32_t modifiers) {
  uint32_t bits = 0;
  if (modifiers & kInputCommand) bits |= 1u << cmdKeyBit;
  if (modifiers & kInputShift) bits |= 1u << shiftKeyBit;
  if (modifiers & kInputOption) bits |= 1u << optionKeyBit;
  if (modifiers & kInputControl) bits |= 1u << controlKeyBit;
  return bits;
}

// Any kind not listed, such as plain movement, becomes a mouse-moved event.
uint32_t MouseKind(PointerInput::Kind kind) {
  switch (kind) {
    case PointerInput::kDown: return kEventMouseDown;
    case PointerInput::kUp: return kEventMouseUp;
    case PointerInput::kDragged: return kEventMouseDragged;
    case PointerInput::kWheel: return kEventMouseWheelMoved;
    default: return kEventMouseMoved;
  }
}

// A click in an edit field puts the keyboard focus there.
OSStatus WindowStandardHandler(WindowRef window, EventRef event) {
  // Only mouse-down events are looked at; everything else is returned unhandled so other handlers
  // still see it.
  if (GetEventClass(event) != kEventClassMouse || GetEventKind(event) != kEventMouseDown) return eventNotHandledErr;
  HIViewRef hit = nullptr;
  HIViewRef start = window->root;
  // The hit test starts at the window's root view; no root, a failed test or no view hit all leave
  // the click unhandled.
  if (!start || HIViewGetViewForMouseEvent(start, event, &hit) != noErr || !hit) return eventNotHandledErr;
  // Clicks on views other than edit fields fall through unhandled.
  if (hit->kind != OpaqueControlRef::kEditText) return eventNotHandledErr;
  SetKeyboardFocus(window, hit, kControlEditTextPart);
  return noErr;
}

}  // namespace

void InstallWindowStandardHandler(WindowRef window) {
  // The lambda captures the window pointer, binding WindowStandardHandler to this window.
  SetStandardEventHandler(GetWindowEventTarget(window),
                          [window](EventRef event) { return WindowStandardHandler(window, event); });
}

void CarbonWindowSink::Pointer(const PointerInput& input) {
  EventRef event = MakeEvent(kEventClassMouse, MouseKind(input.kind));
  // The structure location adds the title bar's height, since it is measured from above the
  // content: input (10, 5) with a 22-point title bar gives (10, 27).
  const HIPoint inWindow{input.x, input.y + mWindow->titleBarHeight};
  // The global location offsets by the content's top-left, which Moved keeps current.
  const HIPoint global{mWindow->contentBounds.left + input.x, mWindow->contentBounds.top + input.y};
  SetParam(event, kEventParamWindowMouseLocation, typeHIPoint, inWindow);
  SetParam(event, kEventParamMouseLocation, typeHIPoint, global);
  SetParam(event, kEventParamKeyModifiers, typeUInt32, CarbonModifiers(input.modifiers));
  SetParam(event, kEventParamMouseButton, typeMouseButton, static_cast<EventMouseButton>(input.button));
  SetParam(event, kEventParamClickCount, typeUInt32, static_cast<uint32_t>(input.clickCount));
  // Axis and delta are set only for wheel events.
  if (input.kind == PointerInput::kWheel) {
    SetParam(event, kEventParamMouseWheelAxis, typeMouseWheelAxis, static_cast<EventMouseWheelAxis>(input.wheelAxis));
    SetParam(event, kEventParamMouseWheelDelta, typeSInt32, static_cast<int32_t>(input.wheelDelta));
  }
  SendEventToEventTarget(event, GetWindowEventTarget(mWindow));
  ReleaseEvent(event);
}

void CarbonWindowSink::Key(const KeyInput& input) {
  // A held key is sent as a repeat kind, which TypeKey treats like a key-down.
  EventRef event = MakeEvent(kEventClassKeyboard, input.repeat ? kEventRawKeyRepeat : kEventRawKeyDown);
  SetParam(event, kEventParamKeyCode, typeUInt32, static_cast<uint32_t>(input.keyCode));
  SetParam(event, kEventParamKeyMacCharCodes, typeChar, input.character);
  const std::string text = KeyText(input);
  // The Unicode text is attached only when KeyText yields some; without it TypeKey falls back to
  // the character code.
  if (!text.empty()) SetEventParameter(event, kEventParamKeyUnicodes, typeUTF8Text, text.size(), text.data());
  SetParam(event, kEventParamKeyModifiers, typeUInt32, CarbonModifiers(input.modifiers));
  // Keys go to the focused control's target; with no focus they go to the window.
  EventTargetRef target = mWindow->keyboardFocus ? GetControlEventTarget(mWindow->keyboardFocus)
                                                 : GetWindowEventTarget(mWindow);
  SendEventToEventTarget(event, target);
  ReleaseEvent(event);
}

void CarbonWindowSink::Deactivated() {
  EventRef event = MakeEvent(kEventClassWindow, kEventWindowDeactivated);
  SetParam(event, kEventParamDirectObject, typeWindowRef, mWindow);
  SendEventToEventTarget(event, GetWindowEventTarget(mWindow));
  ReleaseEvent(event);
}

void CarbonWindowSink::Moved(const ScreenRect& frame) {
  // Global coordinates (menus, help tags, the mouse's location) are
  // worked out from the content's bounds, so they go where the window is.
  Rect& c = mWindow->contentBounds;
  // Shifts the content rectangle by the difference to the new frame origin, keeping its size: left
  // 100 moved to x 250 shifts by 150. The offsets are narrowed to 16 bits.
  OffsetRect(&c, static_cast<int16_t>(static_cast<int>(frame.x) - c.left),
             static_cast<int16_t>(static_cast<int>(frame.y) - c.top));
  // A QuickDraw Point is vertical first, so top comes before left.
  if (mWindow->port) mWindow->port->globalTopLeft = Point{c.top, c.left};
}

}  // namespace platform
