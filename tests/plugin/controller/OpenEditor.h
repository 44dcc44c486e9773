#pragma once

#include "graphics/IGraphics.h"
#include "platform/corefoundation/RunLoop.h"
#include "platform/hitoolbox/MacWindows.h"
#include "platform/windowserver/ScreenWindow.h"
#include "plugin/controller/Brimlow.h"

// The plug-in's editor as a host shows it: opened on the calling thread,
// which becomes the editor's thread, in a window of the headless window
// server; its timer ticks on that thread's run loop; closed again with the
// object.
class OpenEditor {
 public:
  explicit OpenEditor(Brimlow& plug) : mPlug(plug) {
    const Rect content{0, 0, Brimlow::kEditorHeight, Brimlow::kEditorWidth};
    CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &content, &mWindow);
    ShowWindow(mWindow);
    IGraphics* graphics = plug.GetGUI();
    graphics->OpenWindowCarbon(mWindow, nullptr, 0, 0);
    graphics->SetAllControlsDirty(false);
  }
  ~OpenEditor() {
    mPlug.GetGUI()->CloseWindow();
    DisposeWindow(mWindow);
  }
  OpenEditor(const OpenEditor&) = delete;
  OpenEditor& operator=(const OpenEditor&) = delete;

  // One frame of the editor's timer (every open editor's, on this loop).
  static void Tick() { platform::AdvanceRunLoop(1.0 / Brimlow::kGuiFps); }
  // What the window shows now.
  const platform::ScreenWindow& Screen() const { return *platform::ScreenWindowOf(mWindow); }

 private:
  Brimlow& mPlug;
  WindowRef mWindow = nullptr;
};
