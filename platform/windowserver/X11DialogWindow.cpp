/*
 * Builds and runs modal dialog windows on the X display. The constructor creates a fixed-size
 * top-level window placed over its parent, and RunModal maps it and loops until the dialog
 * finishes or is stopped. Running dialogs sit on a shared stack, innermost last. Dispatch sends
 * events for the innermost one to Handle, repaints dialogs beneath it on Expose, drops input meant
 * for any other window and passes everything else to Deliver. Handle turns X events into the
 * subclass's KeyPressed, Pressed, Released, Moved and Cancelled calls, and Paint converts the
 * drawn canvas into the client image and puts it to the window.
 */
#include "platform/windowserver/X11DialogWindow.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/corefoundation/RunLoop.h"
#include "platform/windowserver/ScreenWindow.h"

namespace platform {

namespace {

// StructureNotifyMask brings the MapNotify and DestroyNotify events that Handle relies on to take
// focus and to notice another client destroying the window.
constexpr long kDialogEvents = ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                               PointerMotionMask | StructureNotifyMask;
// A press counts as one more click when it is the same button within 400 ms and 4 pixels of the
// previous press. For example, a second press 350 ms later and 3 px away makes 2 clicks.
constexpr Time kDoubleClickMs = 400;
constexpr int kDoubleClickPixels = 4;
// The longest and shortest waits for X between passes of the run loop: the
// shortest keeps a loop whose own timer is firing (a dialog opened from a
// timer's callback) from spinning.
constexpr double kLongestWait = 0.05;
constexpr double kShortestWait = 0.002;

// The dialogs running, the innermost last.
std::vector<X11DialogWindow*>& OpenDialogs() {
  // One stack is shared by every dialog in the process, so nested dialogs see each other.
  static std::vector<X11DialogWindow*> open;
  return open;
}

// Returning 0 discards the error instead of ending the program.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// Focus may be refused (a window the window manager has not mapped yet, a
// window gone meanwhile); Xlib's default handler would end the program.
void SetFocusQuietly(Display* d, Window w, int revert) {
  // The first sync lets errors of earlier requests reach the previous handler, so only the focus
  // request's error is swallowed. The second sync makes the server answer that request before the
  // handler is put back.
  XSync(d, False);
  XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
  XSetInputFocus(d, w, revert, CurrentTime);
  XSync(d, False);
  XSetErrorHandler(previous);
}

}  // namespace

X11DialogWindow::X11DialogWindow(X11State& x, const std::string& title, int width, int height)
    : mX(x), mCanvas(width, height) {
  Display* d = mX.display;
  Window parent = 0;
  // The parent is the innermost open dialog, else the last visible window in shown order.
  if (!OpenDialogs().empty()) {
    parent = OpenDialogs().back()->mWindow;
  } else {
    for (const X11State::Shown& s : mX.shown) {
      if (s.window->IsVisible()) parent = s.xwindow;
    }
  }
  // The canvas's size is used from here on, not the arguments.
  width = mCanvas.Width();
  height = mCanvas.Height();
  const int screenWidth = DisplayWidth(d, mX.screen), screenHeight = DisplayHeight(d, mX.screen);
  // With no parent, the dialog is centred across the screen and a third of the way down. For
  // example, a 400x200 dialog on 1920x1080 lands at left 760, top 293.
  int left = (screenWidth - width) / 2, top = (screenHeight - height) / 3;
  XWindowAttributes attributes;
  Window child = 0;
  int parentX = 0, parentY = 0;
  if (parent && XGetWindowAttributes(d, parent, &attributes) &&
      XTranslateCoordinates(d, parent, mX.root, 0, 0, &parentX, &parentY, &child)) {
    // The dialog is centred horizontally over the parent, and its top is at most 60 pixels below
    // the parent's top. A parent shorter than the dialog gives 0.
    left = parentX + (attributes.width - width) / 2;
    top = parentY + std::min(60, std::max(0, attributes.height - height) / 2);
  }
  // The max(0, ...) keeps clamp's upper bound from falling below 0 when the dialog is larger than
  // the screen.
  left = std::clamp(left, 0, std::max(0, screenWidth - width));
  top = std::clamp(top, 0, std::max(0, screenHeight - height));

  // A window of a visual other than its parent's needs a colormap of that visual, else
  // XCreateWindow fails with BadMatch.
  mColormap = XCreateColormap(d, mX.root, mX.visual, AllocNone);
  XSetWindowAttributes set{};
  set.background_pixel = mX.Pack(236, 236, 236);
  set.border_pixel = 0;
  set.colormap = mColormap;
  set.event_mask = kDialogEvents;
  mWindow = XCreateWindow(d, mX.root, left, top, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                          mX.depth, InputOutput, mX.visual, CWBackPixel | CWBorderPixel | CWColormap | CWEventMask,
                          &set);
  // Listing the window in mX.dialogs makes Owns claim it, so errors about it end nothing.
  mX.dialogs.push_back(mWindow);
  XStoreName(d, mWindow, title.c_str());
  if (parent) XSetTransientForHint(d, mWindow, parent);
  // With WM_DELETE_WINDOW registered, the close box arrives as a ClientMessage rather than the
  // window being killed.
  XSetWMProtocols(d, mWindow, &mX.wmDelete, 1);
  const Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
  const Atom dialog = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  XChangeProperty(d, mWindow, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog),
                  1);
  XSizeHints* hints = XAllocSizeHints();
  // Equal minimum and maximum sizes ask the window manager for a fixed size, and the position
  // flags ask it to keep left and top.
  hints->flags = USPosition | PPosition | PMinSize | PMaxSize;
  hints->x = left;
  hints->y = top;
  hints->min_width = hints->max_width = width;
  hints->min_height = hints->max_height = height;
  XSetWMNormalHints(d, mWindow, hints);
  XFree(hints);
  XWMHints* wm = XAllocWMHints();
  wm->flags = InputHint;
  wm->input = True;
  XSetWMHints(d, mWindow, wm);
  XFree(wm);

  // mWords holds the image's pixel storage, which is why the destructor detaches data before
  // XDestroyImage.
  mImage = MakeClientImage(mX, width, height, &mWords);
}

X11DialogWindow::~X11DialogWindow() {
  Display* d = mX.display;
  auto& open = OpenDialogs();
  // The dialog also leaves the stack if it is destroyed while still on it.
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
  if (mImage) {
    mImage->data = nullptr;  // the vector owns the words
    XDestroyImage(mImage);
  }
  auto& dialogs = mX.dialogs;
  dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), mWindow), dialogs.end());
  // Once the connection is lost no request may be sent.
  if (mX.lost) return;
  // Retire destroys the window unless another client already did, and keeps its id so late errors
  // about it are ignored.
  mX.Retire(mWindow, mGone);
  XFreeColormap(d, mColormap);
  XFlush(d);
}

void X11DialogWindow::RunModal(const std::function<bool()>& stop) {
  Display* d = mX.display;
  Window focus = 0;
  int revert = 0;
  // The focus is saved before mapping, so it can be restored when the loop ends.
  XGetInputFocus(d, &focus, &revert);
  OpenDialogs().push_back(this);
  XMapRaised(d, mWindow);
  XFlush(d);
  while (!mDone) {
    if (stop && stop()) {
      Cancelled();
      break;
    }
    // Events are drained until the dialog finishes; any left wait for a later round.
    while (!mDone && XPending(d)) {
      XEvent event;
      XNextEvent(d, &event);
      Dispatch(event);
    }
    if (mDirty) Paint();
    if (mDone) break;
    // Run-loop timers still fire while the dialog runs.
    RunLoopPass();
    XFlush(d);
    double wait = kLongestWait;
    const double timer = SecondsToNextRunLoopTimer();
    // The wait shrinks to the next timer but never below kShortestWait.
    if (timer >= 0.0 && timer < wait) wait = std::max(timer, kShortestWait);
    // Events already in Xlib's queue would not wake poll, so the round starts again instead of
    // waiting.
    if (XPending(d)) continue;
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    // Seconds become rounded milliseconds: 0.05 gives 50 ms, 0.002 gives 2 ms.
    poll(&fd, 1, static_cast<int>(wait * 1000.0 + 0.5));
  }
  // A window another client destroyed cannot be unmapped.
  if (!mGone) XUnmapWindow(d, mWindow);
  auto& open = OpenDialogs();
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
  // Back where the keys went before, if that window is still there.
  if (focus == PointerRoot || focus == None) {
    SetFocusQuietly(d, focus, RevertToPointerRoot);
  } else {
    XWindowAttributes attributes;
    // The saved window may have gone meanwhile, and the BadWindow that follows is ignored.
    XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
    const bool viewable = XGetWindowAttributes(d, focus, &attributes) && attributes.map_state == IsViewable;
    XSetErrorHandler(previous);
    if (viewable) SetFocusQuietly(d, focus, revert);
  }
  XFlush(d);
}

void X11DialogWindow::Dispatch(XEvent& event) {
  for (X11DialogWindow* dialog : OpenDialogs()) {
    if (dialog->mWindow != event.xany.window) continue;
    if (dialog == this) {
      Handle(event);
    } else if (event.type == Expose && event.xexpose.count == 0) {
      // A dialog beneath this one: drawn again, its input waits its turn.
      dialog->Paint();
    }
    return;
  }
  // Input for the editor's windows is dropped while a dialog runs; redraws and other events still
  // reach them.
  if (IsInputEvent(event.type)) return;
  Deliver(mX, event);
}

void X11DialogWindow::TakeFocus() {
  XWindowAttributes attributes;
  // Focusing a window that is not viewable raises BadMatch, so the focus is skipped until the
  // window is mapped.
  if (XGetWindowAttributes(mX.display, mWindow, &attributes) && attributes.map_state == IsViewable) {
    SetFocusQuietly(mX.display, mWindow, RevertToParent);
  }
}

void X11DialogWindow::Handle(XEvent& event) {
  switch (event.type) {
    case Expose:
      // Only the last Expose of a series marks the dialog dirty, so a series costs one repaint.
      if (event.xexpose.count == 0) mDirty = true;
      return;
    case MapNotify:
      // No window manager gives the keyboard to a new window; this one
      // takes it, as a dialog that is answered by Return and Escape must.
      TakeFocus();
      return;
    case ClientMessage:
      if (static_cast<Atom>(event.xclient.data.l[0]) == mX.wmDelete) Cancelled();
      return;
    case DestroyNotify:
      // Another client destroyed the window (xdotool windowclose, xkill):
      // nobody can answer it any more.
      if (event.xdestroywindow.window != mWindow) return;
      mGone = true;
      Cancelled();
      return;
    case KeyPress: {
      KeySym sym = NoSymbol;
      std::string text = KeyEventText(mX, &event.xkey, &sym);
      // Control characters (below 32 and DEL) are cleared, so Return arrives with its keysym and
      // empty text.
      if (!text.empty() && (static_cast<unsigned char>(text[0]) < 32 || text[0] == 127)) text.clear();
      KeyPressed(sym, text, event.xkey.state);
      return;
    }
    case ButtonPress: {
      const XButtonEvent& b = event.xbutton;
      // The first press never matches, since mLastButton starts at 0, which no button has.
      const bool again = mLastButton == b.button && b.time - mLastPress <= kDoubleClickMs &&
                         std::abs(b.x - mLastX) <= kDoubleClickPixels && std::abs(b.y - mLastY) <= kDoubleClickPixels;
      mClicks = again ? mClicks + 1 : 1;
      mLastButton = b.button;
      mLastPress = b.time;
      mLastX = b.x;
      mLastY = b.y;
      TakeFocus();
      Pressed(b.x, b.y, b.button, mClicks);
      return;
    }
    case ButtonRelease: Released(event.xbutton.x, event.xbutton.y, event.xbutton.button); return;
    case MotionNotify:
      Moved(event.xmotion.x, event.xmotion.y, (event.xmotion.state & Button1Mask) != 0);
      return;
    default: return;
  }
}

void X11DialogWindow::Paint() {
  mDirty = false;
  // The dirty flag is cleared even when nothing can be drawn, so a gone window is not retried each
  // round.
  if (mGone || mX.lost) return;
  Draw(mCanvas);
  // Without a window manager's frame a dialog over another needs an edge.
  mCanvas.Outline(0, 0, mCanvas.Width(), mCanvas.Height(), Rgb{96, 96, 96});
  if (!mImage) return;
  const int width = mCanvas.Width();
  for (int y = 0; y < mCanvas.Height(); ++y) {
    int first = 0, last = 0;
    // Canvas rows are 4 bytes a pixel. Image rows step by bytes_per_line, which may be wider than
    // the pixels need.
    ConvertSurfaceRowTo(mX.format, mCanvas.Pixels() + static_cast<size_t>(y) * width * 4,
                        reinterpret_cast<uint8_t*>(mImage->data) + static_cast<size_t>(y) * mImage->bytes_per_line,
                        width, &first, &last);
  }
  XPutImage(mX.display, mWindow, mX.gc, mImage, 0, 0, 0, 0, static_cast<unsigned>(mCanvas.Width()),
            static_cast<unsigned>(mCanvas.Height()));
}

}  // namespace platform
