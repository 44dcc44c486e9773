#include <algorithm>

#include "platform/windowserver/X11State.h"

// Xlib's default handlers end the program on any error. Here a window of
// ours that another client destroyed (a window manager, xdotool, xkill) is
// no reason to stop: requests about it fail, and the window reads as closed.
// Such a failure may come back after we let go of the window ourselves (a
// close at the moment the window appears): the id is kept until the server
// has answered past our last request about it.
// A lost connection likewise: the state is marked lost and the caller winds
// down in order, which the exit handler of libX11 1.7 and later allows.

namespace platform {

namespace {

// Xlib's handlers are process-wide; the backend has one display.
X11State* gState = nullptr;
XErrorHandler gPreviousError = nullptr;
bool gTrapping = false;
int gTrapped = 0;

int OnError(Display* display, XErrorEvent* error) {
  if (gTrapping) {
    if (gTrapped == 0) gTrapped = error->error_code;
    return 0;
  }
  // Whatever the error (BadWindow, BadDrawable, BadMatch for a focus on a
  // window going away), one about a window of ours ends nothing.
  if (gState && gState->display == display && gState->Owns(error->resourceid)) return 0;
  return gPreviousError ? gPreviousError(display, error) : 0;
}

#ifdef BRIMLOW_HAVE_XIO_EXIT_HANDLER
XIOErrorHandler gPreviousIOError = nullptr;

int OnIOError(Display* display) {
  if (gState && gState->display == display) {
    gState->lost = true;
    return 0;  // Xlib goes on to the exit handler below
  }
  return gPreviousIOError ? gPreviousIOError(display) : 0;
}

void OnIOErrorExit(Display*, void* state) { static_cast<X11State*>(state)->lost = true; }
#endif

}  // namespace

bool X11State::Owns(XID id) const {
  if (id == 0) return false;
  for (const Shown& s : shown) {
    if (s.xwindow == id) return true;
  }
  for (const Field& f : fields) {
    if (f.xwindow == id) return true;
  }
  for (const Vanished& v : vanished) {
    if (v.id == id) return true;
  }
  return id == tag || std::find(menuWindows.begin(), menuWindows.end(), id) != menuWindows.end() ||
         std::find(dialogs.begin(), dialogs.end(), id) != dialogs.end();
}

void X11State::Retire(Window w, bool destroyed) {
  if (!w) return;
  if (lost) return;
  if (!destroyed) XDestroyWindow(display, w);
  vanished.push_back(Vanished{w, NextRequest(display)});
}

void X11State::ForgetAnsweredVanished() {
  if (lost || vanished.empty()) return;
  // The server answers in order: once it has answered a request sent after
  // the window was let go, every error about the window has come in.
  const unsigned long answered = LastKnownRequestProcessed(display);
  vanished.erase(std::remove_if(vanished.begin(), vanished.end(),
                                [answered](const Vanished& v) { return answered >= v.after; }),
                 vanished.end());
}

void InstallErrorHandlers(X11State& x) {
  gState = &x;
  gPreviousError = XSetErrorHandler(OnError);
#ifdef BRIMLOW_HAVE_XIO_EXIT_HANDLER
  gPreviousIOError = XSetIOErrorHandler(OnIOError);
  XSetIOErrorExitHandler(x.display, OnIOErrorExit, &x);
#endif
}

void RemoveErrorHandlers(X11State& x) {
  if (gState != &x) return;
  XSetErrorHandler(gPreviousError);
#ifdef BRIMLOW_HAVE_XIO_EXIT_HANDLER
  XSetIOErrorHandler(gPreviousIOError);
#endif
  gState = nullptr;
}

int TrapErrors(X11State& x, const std::function<void()>& requests) {
  if (x.lost) return 0;
  // Errors of requests already on their way are not this caller's.
  XSync(x.display, False);
  gTrapping = true;
  gTrapped = 0;
  requests();
  XSync(x.display, False);
  gTrapping = false;
  return gTrapped;
}

}  // namespace platform
