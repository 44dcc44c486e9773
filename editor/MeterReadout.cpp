#include "editor/MeterReadout.h"

#include <cmath>
#include <cstdio>

#include "graphics/IGraphics.h"
#include "graphics/controls/ITextControlExt.h"

namespace MeterReadout {

namespace {

// The bar and the held marker span -60 dB to +12 dB.
constexpr double kBarFloorDb = -60.0;
constexpr double kBarRangeDb = 72.0;
constexpr double kBarTopDb = 12.0;

// 20 / ln 10: a natural logarithm of an amplitude in dB.
constexpr double kDbPerNeper = 8.685889638065037;

double LevelDb(double amplitude, double offsetFactor) {
  return std::log(amplitude * offsetFactor) * kDbPerNeper;
}

// max(-60, d) also turns ln 0 = -inf into the floor; a NaN reading (from
// NaN input) sits at the floor too instead of reaching the control.
double BarDb(double amplitude, double offsetFactor) {
  const double d = LevelDb(amplitude, offsetFactor);
  return d > kBarFloorDb ? d : kBarFloorDb;
}

bool IsControl(const IGraphics* graphics, int idx) { return idx >= 0 && idx < graphics->NControls(); }

}  // namespace

void Show(IGraphics* graphics, const Meters::Reading& r, const Controls& controls) {
  if (!graphics) return;
  const double barDb = BarDb(r.current, r.offsetFactor);
  if (IsControl(graphics, controls.bar)) {
    graphics->SetControlFromPlug(controls.bar, barDb < kBarTopDb ? (barDb - kBarFloorDb) / kBarRangeDb : 1.0);
  }
  const double heldDb = BarDb(r.maximumOut, r.offsetFactor);
  if (IsControl(graphics, controls.heldPeak)) {
    // The marker control runs from the top.
    graphics->SetControlFromPlug(controls.heldPeak,
                                 heldDb < kBarTopDb ? 1.0 - (heldDb - kBarFloorDb) / kBarRangeDb : 0.0);
  }
  if (IsControl(graphics, controls.text)) {
    if (auto* text = dynamic_cast<ITextControlExt*>(graphics->GetControl(controls.text))) {
      char buf[64];
      FormatText(r, buf, sizeof buf);
      text->SetTextFromPlug(buf);
    }
  }
  if (IsControl(graphics, controls.clipLamp)) graphics->SetControlFromPlug(controls.clipLamp, r.clipLamp);
}

void FormatText(const Meters::Reading& r, char* buf, int bufSize) {
  if (!buf || bufSize < 1) return;
  const double t = std::floor(LevelDb(r.maximumOut, r.offsetFactor) * 10.0 + 0.5) / 10.0;
  if (!(t > -144.0)) {
    std::snprintf(buf, static_cast<size_t>(bufSize), "%s", "-inf");
  } else {
    std::snprintf(buf, static_cast<size_t>(bufSize), "%.1f", t);
  }
}

}  // namespace MeterReadout
