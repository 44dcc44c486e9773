#pragma once

#include "editor/display/IScope.h"
#include "graphics/IGraphics.h"
#include "plugin/controller/Brimlow.h"

// The display's band audition as the user makes it: a Control-click in the
// plot at a frequency and a level (on), or the mouse let go (off). Under
// the plug mutex, as the editor calls it.
inline void GraphAudition(Brimlow& plug, bool on, double frequencyHz, double gainDb) {
  IScope* scope = plug.GetScope();
  plug.GetGUI()->mLastMouseMod = IMouseMod(true, false, false, on, false);
  GraphEventRecord event;
  event.mDBPerPixel = scope->mEvent.mDBPerPixel;
  event.mDecadesPerPixel = scope->mEvent.mDecadesPerPixel;
  event.mPlotHit = 1;
  event.mEvDown = on;
  event.mEvUp = !on;
  event.mHzAtMouse = frequencyHz;
  event.mDBAtMouse = gainDb;
  scope->mEvent = event;
  scope->NotifyPlug();
}
