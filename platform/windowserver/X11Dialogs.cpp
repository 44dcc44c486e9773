#include "platform/windowserver/ScriptedAnswers.h"
#include "platform/windowserver/X11AlertWindow.h"
#include "platform/windowserver/X11Backend.h"
#include "platform/windowserver/X11FilePanel.h"

// The X11 backend's alerts and file panels, each in a window of its own,
// and when they and the menus give up.

namespace platform {

// A modal loop ends, cancelled, when the program is interrupted or a
// window of the editor was asked to close (or was destroyed) meanwhile:
// nobody is left to answer it, and the caller must see the close to wind
// down, which it can only once the loop has returned.
std::function<bool()> X11Backend::ModalStop() const {
  X11State& x = *mX;
  return [&x, interrupted = mModalInterruption] {
    if (interrupted && interrupted()) return true;
    for (const X11State::Shown& s : x.shown) {
      if (s.closeRequested) return true;
    }
    return false;
  };
}

void X11Backend::SetModalInterruption(std::function<bool()> interrupted) {
  mModalInterruption = std::move(interrupted);
}

AlertResponse X11Backend::RunAlert(const AlertRequest& request) {
  // A scripted answer still wins: a session under test needs no user.
  if (NextAnswerIs(ScriptedAnswer::kAlert)) return HeadlessBackend::RunAlert(request);
  Log().alerts.push_back(request);
  X11AlertWindow alert(*mX, request);
  alert.RunModal(ModalStop());
  return alert.Response();
}

bool X11Backend::RunPanel(const PanelRequest& request, std::string* path) {
  if (NextAnswerIs(ScriptedAnswer::kPanel)) return HeadlessBackend::RunPanel(request, path);
  Log().panels.push_back(request);
  const std::function<bool()> stop = ModalStop();
  X11FilePanel panel(*mX, request, stop);
  panel.RunModal(stop);
  if (panel.Chosen().empty()) return false;
  if (path) *path = panel.Chosen();
  return true;
}

}  // namespace platform
