#pragma once

// Include after everything else: Xlib's macros clash with other names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

// The server attends to this connection alone while it lives: a scan of the
// window tree (the list, then each window's name and attributes) meets no
// window that another client destroys halfway, whose error would end the
// test program. Not nested: an inner one would end the outer's grab.
class ServerGrab {
 public:
  explicit ServerGrab(Display* d) : mDisplay(d) { XGrabServer(d); }
  ~ServerGrab() {
    XUngrabServer(mDisplay);
    XFlush(mDisplay);
  }
  ServerGrab(const ServerGrab&) = delete;
  ServerGrab& operator=(const ServerGrab&) = delete;

 private:
  Display* mDisplay;
};

// The shown (viewable) top-level window titled `title` other than `other`;
// 0 while there is none.
inline Window FindShownWindow(Display* d, const std::string& title, Window other = 0) {
  const ServerGrab grab(d);
  Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  if (!XQueryTree(d, root, &root, &parent, &children, &count)) return 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    XWindowAttributes a;
    if (children[i] != other && XFetchName(d, children[i], &name) && name && title == name &&
        XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable) {
      found = children[i];
    }
    if (name) XFree(name);
  }
  if (children) XFree(children);
  return found;
}

// A press or release of the first button at (x, y) of `w`, as the server
// would report it; the caller sends it.
inline XEvent FakeButtonEvent(Display* d, Window w, int type, int x, int y, unsigned int state) {
  XEvent e{};
  XButtonEvent& b = e.xbutton;
  b.type = type;
  b.display = d;
  b.window = w;
  b.root = DefaultRootWindow(d);
  b.x = x;
  b.y = y;
  b.button = Button1;
  b.state = state;
  b.same_screen = True;
  return e;
}

// What the window manager sends when its close box is clicked.
inline void SendCloseRequest(Display* d, Window w) {
  XEvent close{};
  close.type = ClientMessage;
  close.xclient.window = w;
  close.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &close);
  XSync(d, False);
}

// Does what a reparenting window manager does to a new window: a frame at
// (left, top) on the root with the window at (dx, dy) inside it, and the
// window told (a synthetic ConfigureNotify) where it now is on the root.
// The frame is the caller's to destroy.
inline Window ReparentAsAWindowManager(Display* d, Window client, int left, int top, int dx, int dy) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, client, &a)) return 0;
  const Window frame = XCreateSimpleWindow(d, DefaultRootWindow(d), left, top, static_cast<unsigned>(a.width + 2 * dx),
                                           static_cast<unsigned>(a.height + dy + dx), 0, 0, 0);
  XReparentWindow(d, client, frame, dx, dy);
  XMapWindow(d, frame);
  XEvent event{};
  XConfigureEvent& c = event.xconfigure;
  c.type = ConfigureNotify;
  c.event = c.window = client;
  c.x = left + dx;
  c.y = top + dy;
  c.width = a.width;
  c.height = a.height;
  c.above = None;
  XSendEvent(d, client, False, StructureNotifyMask, &event);
  XSync(d, False);
  return frame;
}
