#pragma once

#include "plugin/engine/display/Meters.h"

class IGraphics;

// The editor's side of a level meter: the engine publishes readings, the
// editor's timer polls them and this writes one into the meter's controls.
// The audio path never sees a control or formats a text.
namespace MeterReadout {

// Editor control indices of one meter; -1 (or any index outside the
// control list) means no control.
struct Controls {
  int bar = -1;
  int heldPeak = -1;
  int text = -1;
  int clipLamp = -1;
};

// The bar moves with the current level; the held marker and the text show
// the largest level since the last reset; the lamp takes the lamp value.
// A null graphics object, or a text index that holds no text control, is
// skipped.
void Show(IGraphics* graphics, const Meters::Reading& reading, const Controls& controls);

// The readout text: the largest level since the last reset in dB with one
// decimal, or "-inf"; cut to fit bufSize. Also for readers with no editor
// (the command-line host).
void FormatText(const Meters::Reading& reading, char* buf, int bufSize);

}  // namespace MeterReadout
