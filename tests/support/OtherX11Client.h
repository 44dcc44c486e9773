#pragma once

// Include after everything else: Xlib's macros clash with other names.
#include <X11/Xlib.h>

#include "tests/X11TestSupport.h"

// A second connection to the server, the test's own: a window manager
// when asked, and the eyes that see what the server shows.
class OtherX11Client {
 public:
  OtherX11Client() : d(XOpenDisplay(nullptr)) {}
  ~OtherX11Client() {
    if (mFrame) XDestroyWindow(d, mFrame);
    XCloseDisplay(d);
  }
  OtherX11Client(const OtherX11Client&) = delete;
  OtherX11Client& operator=(const OtherX11Client&) = delete;

  // As a reparenting window manager: a frame with a title bar at (left,
  // top) on the root, the window 4 pixels in and 24 down.
  void Reparent(Window client, int left, int top) { mFrame = ReparentAsAWindowManager(d, client, left, top, 4, 24); }

  Display* d;

 protected:
  Window mFrame = 0;  // the frame Reparent made, destroyed with the client
};
