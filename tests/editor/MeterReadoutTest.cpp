#include "editor/MeterReadout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "graphics/IControl.h"
#include "graphics/controls/ITextControlExt.h"
#include "graphics/mac/IGraphicsMac.h"

namespace {

const double kNan = std::numeric_limits<double>::quiet_NaN();

// The meter's scale, worked out apart from the code: -60 dB at the bottom,
// +12 dB at the top; the held marker runs from the top.
double Db(double amplitude) { return 20.0 * std::log10(amplitude); }
double BarFor(double db) { return db < 12.0 ? (std::max(db, -60.0) + 60.0) / 72.0 : 1.0; }
double MarkerFor(double db) { return db < 12.0 ? 1.0 - (std::max(db, -60.0) + 60.0) / 72.0 : 0.0; }

// A real editor with one meter's four controls, as the layout builds them.
struct MeterControls {
  IGraphicsMac graphics{nullptr, 200, 100, 60};
  MeterReadout::Controls controls;
  ITextControlExt* text = nullptr;

  MeterControls() {
    const IRECT r(0, 0, 10, 10);
    controls.bar = graphics.AttachControl(new IControl(nullptr, r));
    controls.heldPeak = graphics.AttachControl(new IControl(nullptr, r));
    text = new ITextControlExt(nullptr, r, "");
    controls.text = graphics.AttachControl(text);
    controls.clipLamp = graphics.AttachControl(new IControl(nullptr, r));
  }
  void Show(const Meters::Reading& r) { MeterReadout::Show(&graphics, r, controls); }
  double Value(int idx) const { return graphics.GetControl(idx)->GetValue(); }
};

struct ReadingCase {
  const char* name;
  Meters::Reading reading;
  double barDb, heldDb;  // the levels the bar and the marker stand for
  const char* text;
};

// A +3 dB offset, as "RMS" applies it.
const double kRmsOffset = std::pow(10.0, 3.0 / 20.0);

const ReadingCase kReadingCases[] = {
    {"Silence", {0.0, 0.0, 1.0, 0.0}, -60.0, -60.0, "-inf"},
    {"HalfScale", {0.25, 0.5, 1.0, 0.0}, Db(0.25), Db(0.5), "-6.0"},
    {"WithOffset", {0.25, 0.5, kRmsOffset, 0.0}, Db(0.25) + 3.0, Db(0.5) + 3.0, "-3.0"},
    // Below the bar's floor and the text's -144 dB.
    {"BelowTheFloors", {1e-8, 1e-8, 1.0, 0.0}, -60.0, -60.0, "-inf"},
    // Exactly the top of the scale, and over it.
    {"TopOfTheScale", {std::pow(10.0, 12.0 / 20.0), 8.0, 1.0, 1.0}, 12.0, Db(8.0), "18.1"},
    // A NaN reading (NaN audio) sits at the floor and reads "-inf".
    {"NaN", {kNan, kNan, 1.0, 0.5}, -60.0, -60.0, "-inf"},
};

class MeterReadoutShows : public ::testing::TestWithParam<ReadingCase> {};

}  // namespace

TEST_P(MeterReadoutShows, BarFromCurrentMarkerAndTextFromMaximumLampAsItIs) {
  const ReadingCase c = GetParam();
  MeterControls meter;
  meter.Show(c.reading);
  EXPECT_NEAR(meter.Value(meter.controls.bar), BarFor(c.barDb), 1e-12);
  EXPECT_NEAR(meter.Value(meter.controls.heldPeak), MarkerFor(c.heldDb), 1e-12);
  EXPECT_STREQ(meter.text->GetText(), c.text);
  EXPECT_EQ(meter.Value(meter.controls.clipLamp), c.reading.clipLamp);
}

INSTANTIATE_TEST_SUITE_P(Readings, MeterReadoutShows, ::testing::ValuesIn(kReadingCases),
                         [](const ::testing::TestParamInfo<ReadingCase>& info) { return info.param.name; });

// From the meters themselves: a held peak decaying after its hold, silence,
// a level under the text floor and one over the top of the scale.
TEST(MeterReadout, ShowsWhatTheMetersRead) {
  const double fs = 48000.0;
  Meters meters;
  meters.SetMeterMode(Meters::kModePeak, fs);
  MeterControls in, out;
  in.Show(meters.InputReading());
  EXPECT_STREQ(in.text->GetText(), "-inf");
  EXPECT_EQ(in.Value(in.controls.bar), 0.0);
  EXPECT_EQ(in.Value(in.controls.heldPeak), 1.0);  // marker at -60 dB, from the top

  meters.ProcessInputMeter(1e-8, 0.0);  // -160 dB: below the -144 dB text floor
  in.Show(meters.InputReading());
  EXPECT_STREQ(in.text->GetText(), "-inf");
  EXPECT_EQ(in.Value(in.controls.bar), 0.0);

  meters.ProcessInputMeter(0.5, -0.2);
  for (int i = 0; i < static_cast<int>(0.35 * fs); ++i) meters.ProcessInputMeter(0.0, 0.0);
  in.Show(meters.InputReading());
  out.Show(meters.OutputReading());
  const double current = meters.InputReading().current;
  ASSERT_LT(current, 0.5);
  ASSERT_GT(current, 0.0);
  EXPECT_NEAR(in.Value(in.controls.bar), BarFor(Db(current)), 1e-12);
  EXPECT_NEAR(in.Value(in.controls.heldPeak), MarkerFor(Db(0.5)), 1e-12);
  EXPECT_STREQ(in.text->GetText(), "-6.0");
  EXPECT_STREQ(out.text->GetText(), "-inf");  // In/Out: the output saw nothing

  meters.ProcessInputMeter(8.0, 0.0);  // +18.06 dB
  in.Show(meters.InputReading());
  EXPECT_EQ(in.Value(in.controls.bar), 1.0);
  EXPECT_EQ(in.Value(in.controls.heldPeak), 0.0);
  EXPECT_STREQ(in.text->GetText(), "18.1");
  EXPECT_EQ(in.Value(in.controls.clipLamp), 1.0);
}

TEST(MeterReadout, MissingOrWrongControlsAreSkipped) {
  const Meters::Reading reading{0.5, 0.5, 1.0, 1.0};
  IGraphicsMac graphics(nullptr, 100, 100, 60);
  auto* plain = new IControl(nullptr, IRECT(0, 0, 10, 10));
  const int idx = graphics.AttachControl(plain);
  MeterReadout::Controls wrong;
  wrong.bar = -1;
  wrong.heldPeak = 99;
  wrong.text = idx;  // not a text control: no text goes anywhere
  wrong.clipLamp = -7;
  MeterReadout::Show(&graphics, reading, wrong);
  MeterReadout::Show(&graphics, reading, MeterReadout::Controls());
  EXPECT_EQ(plain->GetValue(), 0.0);
  MeterReadout::Show(nullptr, reading, wrong);
}

// Readers without an editor get the texts the text controls show: levels
// in dB from an independent log10, the -144 dB floor, NaN and a tiny buffer.
TEST(MeterReadout, FormatTextMatchesTheTextControl) {
  struct TextCase {
    double maximumOut, offsetFactor;
    const char* expected;
  };
  const TextCase cases[] = {
      {0.5, 1.0, "-6.0"},  {8.0, 1.0, "18.1"}, {0.0, 1.0, "-inf"},         {1e-8, 1.0, "-inf"},
      {1.0, 1.0, "0.0"},   {0.5, kRmsOffset, "-3.0"}, {kNan, 1.0, "-inf"}, {0.25, 1.0, "-12.0"},
  };
  for (const TextCase& c : cases) {
    const Meters::Reading reading{0.0, c.maximumOut, c.offsetFactor, 0.0};
    char text[32];
    MeterReadout::FormatText(reading, text, sizeof text);
    EXPECT_STREQ(text, c.expected) << c.maximumOut;
    if (c.maximumOut > 1e-6) {
      const double db = std::floor(20.0 * std::log10(c.maximumOut * c.offsetFactor) * 10.0 + 0.5) / 10.0;
      EXPECT_NEAR(std::strtod(text, nullptr), db, 1e-9);
    }
  }

  // The same text reaches the editor's control.
  Meters meters;
  meters.SetMeterMode(Meters::kModePeak, 48000.0);
  meters.ProcessInputMeter(0.3, 0.1);
  MeterControls in;
  in.Show(meters.InputReading());
  char text[32];
  MeterReadout::FormatText(meters.InputReading(), text, sizeof text);
  EXPECT_STREQ(text, in.text->GetText());

  char small[3];
  MeterReadout::FormatText(meters.InputReading(), small, sizeof small);
  EXPECT_STREQ(small, "-1");  // cut to fit, terminated
  MeterReadout::FormatText(meters.InputReading(), nullptr, 8);
  MeterReadout::FormatText(meters.InputReading(), small, 0);
}
