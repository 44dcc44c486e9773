#include <algorithm>

#include "editor/EditorLayout.h"
#include "editor/MeterReadout.h"
#include "editor/display/IScope.h"
#include "graphics/IGraphics.h"
#include "plugin/controller/Brimlow.h"

// The plug-in's editor hooks: fitting the editor to the GUI scale, the
// editor timer's work and the rebuild for a resize. All run on the GUI
// thread.

namespace {

int ScaledSize(double base, double scale) { return static_cast<int>(base * scale); }

}  // namespace

void Brimlow::ResizeGUIToScale() {
  if (mGUIOpened) return;
  IGraphics* graphics = GetGUI();
  if (!graphics) return;
  int width = 0, height = 0;
  {
    // The scale is written under the plug mutex by whichever thread
    // changed "GUI Scale".
    WDL_MutexLock lock(GetMutex());
    width = ScaledSize(mBaseWidth, mGUIScaleX);
    height = ScaledSize(mBaseHeight, mGUIScaleY);
    mGUIResizePending = false;
    mGUIOpened = true;
  }
  graphics->Resize(width, height, true);
}

bool Brimlow::GuiScaleFitsScreen(int index) const {
  IGraphics* graphics = GetGUI();
  int width = 0, height = 0;
  if (index <= 0 || !graphics || !graphics->GetScreenSize(&width, &height)) return true;
  const double scale = LimitedGuiScale(index);
  return ScaledSize(mBaseWidth, scale) <= width && ScaledSize(mBaseHeight, scale) <= height;
}

void Brimlow::OnGUIIdle() {
  IGraphics* graphics = GetGUI();
  // What other threads changed since the last tick.
  ShowNotedInEditor();
  bool resize = false;
  int width = 0, height = 0;
  {
    WDL_MutexLock lock(GetMutex());
    if (mGUIOpened && mGUIResizePending) {
      mGUIResizePending = false;
      resize = true;
      width = ScaledSize(mBaseWidth, mGUIScaleX);
      height = ScaledSize(mBaseHeight, mGUIScaleY);
    }
  }
  // Outside the lock: the resize rebuilds the editor and the host may
  // reopen the window.
  if (resize && graphics) graphics->Resize(width, height, true);

  mReferenceLoad.Tick(mReferenceLoadActions);

  if (mEngine.GetDisplayTiming().TakeMeterRefreshDue()) {
    if (graphics && mScope && mScopeControlIdx >= 0) {
      if (IControl* scope = graphics->GetControl(mScopeControlIdx)) scope->SetDirty(true);
    }
    const int* m = mMeterControlIdx;
    MeterReadout::Show(graphics, mMeters.InputReading(), {m[0], m[1], m[2], m[3]});
    MeterReadout::Show(graphics, mMeters.OutputReading(), {m[4], m[5], m[6], m[7]});
  }
  mEngine.GetDisplayTiming().TakeOneShotExpired();
}

void Brimlow::RebuildGUI(int mode) {
  IGraphics* graphics = GetGUI();
  if (!graphics) return;
  EditorLayout::LayoutGUI(this, graphics, mode);
  EditorLayout::UpdateViewLayout(this);
}

bool Brimlow::ResizeGraphics(int width, int height, bool keepControls) {
  if (IPlugRTAS::ResizeGraphics(width, height, keepControls)) return true;
  RebuildGUI(keepControls ? EditorLayout::kRescale : EditorLayout::kBuild);
  if (mEditorWindowHost) mEditorWindowHost->RequestEditorResize(width, height);
  return true;
}
