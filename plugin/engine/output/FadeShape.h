#pragma once

#include <cmath>

// The raised cosine x of the way through (0 before, 1 after): the curve
// every fade of the paths and every turn of the output stages runs along.
inline double RaisedCosine(double x) {
  if (x <= 0.0) return 0.0;
  if (x >= 1.0) return 1.0;
  return 0.5 - 0.5 * std::cos(3.141592653589793 * x);
}

// The weights of a fade between two outputs of the filter bank that is
// heard at a level turning with it, from e0 to e1 over the same time and
// along the same raised cosine a (0 to 1). The level is what the filtered
// output is heard at: "Output Gain" times its share of what is heard ("AB",
// a band auditioned) times the loudness match's gain.
//
// The level is linear in a, e = (1 - a) e0 + a e1, so a fade that gave the
// new output the plain weight a would be heard as
//   e ((1 - a) x0 + a x1),
// a product of two turns: where the bank's change and the level's undo
// each other (a bell raised 12 dB, the output lowered 12 dB) it swells
// 3.8 dB above both ends halfway, and dips where they go the same way.
// With the new output's weight b = a e1 / e instead, the same product is
//   (1 - a) e0 x0 + a e1 x1
// exactly: the crossfade of what is heard at the settings before and after.
// b runs from 0 to 1 as a does, faster where the level rises. Turning to a
// level of 0 (the filtered output let go for the dry input or a band
// auditioned), the new output comes in only at the end, once nothing of it
// is heard; turning from 0, it is there from the start. Where neither end
// hears it, it is taken at once too: whatever is turned to later, from a
// level of 0, hears the new output alone. The levels are at least 0.
class FadeShape {
 public:
  // The plain fade: b = a.
  FadeShape() = default;
  static FadeShape UnderGain(double e0, double e1) {
    FadeShape shape;
    shape.mFrom = e0;
    shape.mTo = e1;
    shape.mPlain = !(e0 >= 0.0) || !(e1 >= 0.0) || (e0 == e1 && e0 > 0.0);
    return shape;
  }

  bool IsPlain() const { return mPlain; }
  double From() const { return mFrom; }
  double To() const { return mTo; }

  // The new output's weight where the turn is at a.
  double Weight(double a) const {
    if (mPlain) return a;
    const double level = (1.0 - a) * mFrom + a * mTo;
    if (level > 0.0) return a * mTo / level;
    // Nothing heard here: the new output, from the first step on.
    return a > 0.0 ? 1.0 : 0.0;
  }

 private:
  double mFrom = 1.0;
  double mTo = 1.0;
  bool mPlain = true;
};
