#pragma once

// Include after everything else: Xlib's macros clash with other names.
#include <X11/Xlib.h>

#include <vector>

#include "tests/X11TestSupport.h"

// A shown override-redirect window on the root: a menu, a help tag or a
// text field's popup, as the server has it.
struct ShownPopup {
  Window window;
  XWindowAttributes attributes;
};

// The shown popups, bottom to top, as they stand once the server has had
// every request so far.
inline std::vector<ShownPopup> ShownPopups(Display* d) {
  std::vector<ShownPopup> found;
  XSync(d, False);
  const ServerGrab grab(d);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n);
  for (unsigned k = 0; k < n; ++k) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, children[k], &a) && a.override_redirect && a.map_state == IsViewable) {
      found.push_back(ShownPopup{children[k], a});
    }
  }
  if (children) XFree(children);
  return found;
}
