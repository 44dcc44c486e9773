#pragma once

// Include after everything else: Xlib's internal macros clash with other
// names (min and max among them: write (std::min)(a, b) after it).
#include <X11/Xlibint.h>
#include <X11/extensions/XResproto.h>

#include <map>
#include <string>

// What the X server holds for one client, by kind ("WINDOW", "COLORMAP",
// "PIXMAP", "GC", "ShmSeg", ...) and count: asked of the X-Resource
// extension with its QueryClientResources request, sent by hand (the
// extension's client library is not installed here). `ofClient` is any
// resource the client made, its window for one. False when the server has
// no such extension. (Xlib's request macros want the display named dpy.)
inline bool ClientResources(Display* dpy, XID ofClient, std::map<std::string, int>* counts) {
  int opcode = 0, firstEvent = 0, firstError = 0;
  if (!XQueryExtension(dpy, "X-Resource", &opcode, &firstEvent, &firstError)) return false;
  counts->clear();
  std::map<Atom, int> byAtom;
  LockDisplay(dpy);
  xXResQueryClientResourcesReq* request = nullptr;
  GetReq(XResQueryClientResources, request);
  request->reqType = static_cast<CARD8>(opcode);
  request->XResReqType = X_XResQueryClientResources;
  request->xid = static_cast<CARD32>(ofClient);
  xXResQueryClientResourcesReply reply{};
  bool ok = _XReply(dpy, reinterpret_cast<xReply*>(&reply), 0, xFalse) != 0;
  for (CARD32 i = 0; ok && i < reply.num_types; ++i) {
    xXResType type{};
    _XRead(dpy, reinterpret_cast<char*>(&type), sz_xXResType);
    byAtom[type.resource_type] = static_cast<int>(type.count);
  }
  UnlockDisplay(dpy);
  SyncHandle();
  for (const auto& [atom, count] : byAtom) {
    char* name = XGetAtomName(dpy, atom);
    (*counts)[name ? name : std::to_string(atom)] = count;
    if (name) XFree(name);
  }
  return ok;
}
