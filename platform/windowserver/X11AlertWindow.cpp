/*
 * Lays out and runs an alert dialog. A static layout pass measures the header, message and button
 * titles on a scratch canvas, fixing the window size, the wrapped lines and each button's place
 * before the base dialog window is built; the private constructor copies that layout into members.
 * Draw paints from those members, while keys and pointer events move the focus or the pressed
 * state and redraw. Any answer stores the response and calls Finish. mButtons and mResponses are
 * parallel, so one index names a button and its answer.
 */
#include "platform/windowserver/X11AlertWindow.h"

#include <X11/keysym.h>

#include <algorithm>

namespace platform {

using namespace dialog_style;

namespace {

constexpr int kTextWidth = 420;
constexpr int kMinWidth = 380;
// A message longer than this many lines is cut; an alert taller than the
// screen could not be answered.
constexpr size_t kMostLines = 30;

}  // namespace

struct X11AlertWindow::Layout {
  std::string title;
  std::vector<std::string> header, message;
  std::vector<DialogButton> buttons;
  std::vector<AlertResponse> responses;
  int width = 0, height = 0, messageTop = 0;
};

namespace {

// Trailing blank lines are dropped first, so they never count toward the limit; past kMostLines
// the rest is cut and the last kept line gets a mark appended.
std::vector<std::string> Cut(std::vector<std::string> lines) {
  while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos) lines.pop_back();
  if (lines.size() > kMostLines) {
    lines.resize(kMostLines);
    lines.back() += "\xE2\x80\xA6";
  }
  return lines;
}

}  // namespace

X11AlertWindow::Layout X11AlertWindow::LayOut(const AlertRequest& request) {
  // Measured on a scratch canvas: the window's size depends on it.
  DialogCanvas measure(1, 1);
  Layout l;
  l.title = request.header.empty() ? std::string("Message") : request.header;
  const std::string defaultTitle = request.defaultButton.empty() ? "OK" : request.defaultButton;
  // Left to right: the other button apart at the left, then the
  // alternate, then the default.
  if (!request.otherButton.empty()) {
    l.buttons.push_back(DialogButton{request.otherButton});
    l.responses.push_back(kAlertOther);
  }
  if (!request.alternateButton.empty()) {
    l.buttons.push_back(DialogButton{request.alternateButton});
    l.responses.push_back(kAlertAlternate);
  }
  l.buttons.push_back(DialogButton{defaultTitle});
  l.responses.push_back(kAlertDefault);
  // The row's width is each button plus one gap; an other button adds three more gaps to set it
  // apart. Two buttons of 80 and 60 give 140 + 2 gaps.
  int row = 0;
  for (DialogButton& b : l.buttons) {
    b.width = ButtonWidth(measure, b.title);
    row += b.width + kButtonGap;
  }
  row += request.otherButton.empty() ? 0 : 3 * kButtonGap;
  // The text is as wide as the widest of the header (bold) and message, capped at kTextWidth, yet
  // never narrower than the button row or the minimum window width less its margins.
  const int textWidth = std::max(
      {std::min(kTextWidth, std::max(measure.TextWidth(request.header, true), measure.TextWidth(request.message))),
       row, kMinWidth - 2 * kMargin});
  l.width = textWidth + 2 * kMargin;
  l.header = Cut(request.header.empty() ? std::vector<std::string>() : measure.Wrap(request.header, textWidth, true));
  l.message = Cut(request.message.empty() ? std::vector<std::string>() : measure.Wrap(request.message, textWidth));
  int y = kMargin;
  y += static_cast<int>(l.header.size()) * kLineHeight;
  // The 8-pixel space separates header from message only when both have lines.
  if (!l.header.empty() && !l.message.empty()) y += 8;
  l.messageTop = y;
  y += static_cast<int>(l.message.size()) * kLineHeight;
  y += 22;
  int right = l.width - kMargin;
  // Buttons are placed right to left from the right margin, each one gap left of the next. The
  // other button jumps to the left margin when other buttons share the row.
  for (size_t i = l.buttons.size(); i-- > 0;) {
    DialogButton& b = l.buttons[i];
    const bool apart = l.responses[i] == kAlertOther && l.buttons.size() > 1;
    b.x = apart ? kMargin : right - b.width;
    b.y = y;
    right = b.x - kButtonGap;
  }
  l.height = y + kButtonHeight + kMargin;
  return l;
}

// Delegating runs LayOut once, and its result sizes the base window and fills the members.
X11AlertWindow::X11AlertWindow(X11State& x, const AlertRequest& request)
    : X11AlertWindow(x, request, LayOut(request)) {}

X11AlertWindow::X11AlertWindow(X11State& x, const AlertRequest&, const Layout& layout)
    : X11DialogWindow(x, layout.title, layout.width, layout.height),
      mHeaderLines(layout.header),
      mMessageLines(layout.message),
      mMessageTop(layout.messageTop),
      mButtons(layout.buttons),
      mResponses(layout.responses),
      mFocus(static_cast<int>(layout.buttons.size()) - 1) {}

void X11AlertWindow::Draw(DialogCanvas& canvas) {
  canvas.Fill(0, 0, canvas.Width(), canvas.Height(), kBackground);
  int baseline = kMargin + canvas.Ascent();
  for (const std::string& line : mHeaderLines) {
    canvas.Text(kMargin, baseline, line, kText, true);
    baseline += kLineHeight;
  }
  baseline = mMessageTop + canvas.Ascent();
  for (const std::string& line : mMessageLines) {
    canvas.Text(kMargin, baseline, line, kText);
    baseline += kLineHeight;
  }
  for (size_t i = 0; i < mButtons.size(); ++i) {
    const int index = static_cast<int>(i);
    // A pressed button looks pressed only while the pointer is still inside it.
    DrawButton(canvas, mButtons[i], mResponses[i] == kAlertDefault, index == mPressed && mPressedInside,
               index == mFocus);
  }
}

void X11AlertWindow::Answer(AlertResponse response) {
  mResponse = response;
  Finish();
}

void X11AlertWindow::Cancelled() {
  for (size_t i = 0; i < mButtons.size(); ++i) {
    // The first button titled "Cancel" gives its own response, so Escape matches clicking it.
    if (mButtons[i].title == "Cancel") return Answer(mResponses[i]);
  }
  Answer(kAlertCancel);
}

void X11AlertWindow::KeyPressed(KeySym sym, const std::string& text, unsigned state) {
  const int count = static_cast<int>(mButtons.size());
  switch (sym) {
    case XK_Return:
    case XK_KP_Enter: Answer(kAlertDefault); return;
    case XK_Escape: Cancelled(); return;
    case XK_Tab:
    case XK_ISO_Left_Tab:
    case XK_Left:
    case XK_Right: {
      const bool back = sym == XK_Left || sym == XK_ISO_Left_Tab || (sym == XK_Tab && (state & ShiftMask));
      // Going back adds count - 1 so the modulo wraps. With 3 buttons, 0 goes back to 2.
      mFocus = (mFocus + (back ? count - 1 : 1)) % count;
      Redraw();
      return;
    }
    default:
      if (text == " ") Answer(mResponses[static_cast<size_t>(mFocus)]);
      return;
  }
}

void X11AlertWindow::Pressed(int x, int y, unsigned button, int) {
  if (button != Button1) return;
  for (size_t i = 0; i < mButtons.size(); ++i) {
    if (!mButtons[i].Contains(x, y)) continue;
    // The press only arms the button; the answer waits for the release.
    mPressed = static_cast<int>(i);
    mPressedInside = true;
    Redraw();
  }
}

void X11AlertWindow::Moved(int x, int y, bool dragging) {
  if (mPressed < 0 || !dragging) return;
  const bool inside = mButtons[static_cast<size_t>(mPressed)].Contains(x, y);
  // Redraws happen only when the pointer crosses the button's edge.
  if (inside != mPressedInside) {
    mPressedInside = inside;
    Redraw();
  }
}

void X11AlertWindow::Released(int x, int y, unsigned button) {
  if (button != Button1 || mPressed < 0) return;
  const size_t pressed = static_cast<size_t>(mPressed);
  // The pressed state is cleared before Answer, so the window is not left drawn as pressed.
  mPressed = -1;
  Redraw();
  // A button answers when let go over it, as it was pressed.
  if (mButtons[pressed].Contains(x, y)) Answer(mResponses[pressed]);
}

}  // namespace platform
