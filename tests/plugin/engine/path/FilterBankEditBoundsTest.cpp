// "Zero Latency" band edits while the blocks play, on a kept state or from
// rest, judged against banks held at the settings before and after the
// edit: never above the louder of the two, and ending where the bank held
// at the new settings stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "plugin/engine/bands/BandTypes.h"
#include "plugin/engine/path/FilterBank.h"
#include "tests/plugin/engine/EngineTestSupport.h"
#include "tests/plugin/engine/FilterBankTestSupport.h"

namespace {

using EngineTestSupport::Channels;
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

// Three tones, the right channel quieter and a quarter period later, so
// that mid and side differ from left and right: a band that cuts one deep
// leaves the others to judge.
Channels Tones(int n) {
  Channels in(2, std::vector<double>(n));
  for (int i = 0; i < n; ++i) {
    for (double hz : {150.0, 400.0, 997.0}) {
      const double phase = 2.0 * EngineTestSupport::kPi * hz * i / kRate;
      in[0][i] += 0.1 * std::sin(phase);
      in[1][i] += 0.05 * std::cos(phase);
    }
  }
  return in;
}

double Peak(const std::vector<double>& x, int from, int to, int offset = 0) {
  double peak = 0.0;
  for (int i = from; i < to; ++i) peak = std::max(peak, std::fabs(x[i - offset]));
  return peak;
}

struct Edit {
  std::string name;
  std::function<void(ParamMirrors&)> before, after;
};

void PrintTo(const Edit& e, std::ostream* os) { *os << e.name; }

class ZeroLatencyEdits : public ::testing::TestWithParam<Edit> {};

// In windows of 2 ms from the change on, neither channel's peak rises above
// the louder held bank's by more than 0.1 dB: a fade between two outputs
// never exceeds the louder at any sample, and a band primed on the input it
// heard holds the state the held bank holds (up to the remnant of a start
// from rest long ago). -100 dB below the input stands for silence. Once
// faded, the bank plays what the bank held at the new settings plays.
TEST_P(ZeroLatencyEdits, StayWithinTheSettingsBeforeAndAfter) {
  const Edit e = GetParam();
  ParamMirrors before, after;
  e.before(before);
  after = before;
  e.after(after);
  PlayingBank changing(before), held0(before), held1(after);
  const int total = static_cast<int>(1.0 * kRate);
  const int at = static_cast<int>(0.5 * kRate) / kBlock * kBlock;
  const Channels in = Tones(total);
  RunBank(changing.bank, in, 2, kBlock, 0, at);
  changing.m = after;
  changing.bank.DesignProcessBands(-1, 1);
  const Channels out = RunBank(changing.bank, in, 2, kBlock, at, total);
  const Channels b = RunBank(held0.bank, in, 2, kBlock), a = RunBank(held1.bank, in, 2, kBlock);

  const double silence = 1e-5 * 0.3;
  const int window = static_cast<int>(0.002 * kRate);
  double worst = -200.0, worstGot = 0.0, worstLouder = 0.0;
  for (int ch = 0; ch < 2; ++ch) {
    for (int w = at; w + window <= total; w += window) {
      const double got = Peak(out[ch], w, w + window, at);
      const double louder = std::max(Peak(b[ch], w, w + window), Peak(a[ch], w, w + window));
      const double over = 20.0 * std::log10(std::max(got, 1e-300) / (louder + silence));
      if (over > worst) {
        worst = over;
        worstGot = got;
        worstLouder = louder;
      }
    }
  }
  std::printf("[edit] %s: %+.2f dB over the louder (%.1f dBFS against %.1f)\n", e.name.c_str(), worst,
              20.0 * std::log10(worstGot + 1e-300), 20.0 * std::log10(worstLouder + 1e-300));
  EXPECT_LE(worst, 0.1);
  const int end = total - static_cast<int>(0.05 * kRate);
  double diff = 0.0;
  for (int ch = 0; ch < 2; ++ch) {
    for (int i = end; i < total; ++i) diff = std::max(diff, std::fabs(out[ch][i - at] - a[ch][i]));
  }
  EXPECT_LE(diff, 1e-5 * std::max(Peak(a[0], end, total), Peak(a[1], end, total)) + 1e-12);
}

void Band(ParamMirrors& m, int band, int type, int slope, double hz, double gainDb, double q, int chMode = 0) {
  EngineTestSupport::SetPeak(m, band, hz, gainDb, q, chMode);
  m.bandType[band] = type;
  m.bandSlope[band] = slope;
}

std::vector<Edit> Edits() {
  std::vector<Edit> edits;
  // Gain moves of half a dB on a kept state, shelves with Q.
  const struct {
    const char* name;
    int type;
  } shelves[] = {{"AHighShelf", kTypeAHighShelf}, {"ALowShelf", kTypeALowShelf}, {"ATiltShelf", kTypeATiltShelf},
                 {"DHighShelf", kTypeDHighShelf}, {"DLowShelf", kTypeDLowShelf}, {"DTiltShelf", kTypeDTiltShelf}};
  for (const auto& s : shelves) {
    for (double q : {2.0, 10.0}) {
      for (double gain : {-6.0, 6.0}) {
        const int type = s.type;
        edits.push_back({std::string(s.name) + "Q" + std::to_string(int(q)) + (gain < 0 ? "Cut" : "Boost"),
                         [=](ParamMirrors& m) { Band(m, 3, type, 0, 100.0, gain, q); },
                         [=](ParamMirrors& m) { m.bandGain[3] = gain + 0.5; }});
      }
    }
  }
  // Bands that start from rest, on tones in their stop band, behind or
  // before a cut that leaves little of the tones either way.
  const auto lowCut = [](ParamMirrors& m) { Band(m, 7, kTypeAHighCut, 7, 60.0, 0.0, 0.7); };
  edits.push_back({"SwitchedOnBeforeACut",
                   [=](ParamMirrors& m) {
                     lowCut(m);
                     Band(m, 2, kTypeDHighCut, 15, 50.0, 0.0, 2.0);
                     m.bandActive[2] = 0;
                   },
                   [](ParamMirrors& m) { m.bandActive[2] = 1; }});
  edits.push_back({"TypeChangedCutToCut", [](ParamMirrors& m) { Band(m, 3, kTypeAHighCut, 7, 60.0, 0.0, 1.0); },
                   [](ParamMirrors& m) { m.bandType[3] = kTypeDHighCut; }});
  edits.push_back({"SlopeSteeper", [](ParamMirrors& m) { Band(m, 3, kTypeDHighCut, 3, 60.0, 0.0, 1.0); },
                   [](ParamMirrors& m) { m.bandSlope[3] = 15; }});
  edits.push_back({"SoloedCut",
                   [=](ParamMirrors& m) {
                     lowCut(m);
                     Band(m, 2, kTypeDHighCut, 15, 50.0, 0.0, 2.0);
                   },
                   [](ParamMirrors& m) { m.bandSolo[2] = 1; }});
  edits.push_back({"ChannelAllToMid",
                   [=](ParamMirrors& m) {
                     lowCut(m);
                     Band(m, 2, kTypeDHighCut, 15, 50.0, 0.0, 2.0);
                   },
                   [](ParamMirrors& m) { m.bandChMode[2] = kChannelMid; }});
  edits.push_back({"ChannelLeftToRight",
                   [](ParamMirrors& m) { Band(m, 3, kTypeDHighCut, 15, 50.0, 0.0, 2.0, kChannelLeft); },
                   [](ParamMirrors& m) { m.bandChMode[3] = kChannelRight; }});
  return edits;
}

// A host automating a high shelf's gain at Q 10 every block, behind other
// bands: each step needs a primed state, and the steps keep coming. Never
// above the loudest of banks held at the lane's values, and ending where
// the bank held at its last value stands.
TEST(ZeroLatencyAutomation, AShelfsGainMovedEveryBlockStaysWithinItsRange) {
  ParamMirrors low;
  for (int band = 0; band < 3; ++band) Band(low, band, kTypeAPeak, 0, 300.0 * (band + 1), 3.0, 1.0);
  Band(low, 5, kTypeAHighShelf, 0, 100.0, -6.0, 10.0);
  constexpr int kSteps = 24;
  PlayingBank changing(low);
  const int total = static_cast<int>(1.0 * kRate) / kBlock * kBlock;
  const int at = static_cast<int>(0.4 * kRate) / kBlock * kBlock;
  const Channels in = Tones(total);
  Channels out = RunBank(changing.bank, in, 2, kBlock, 0, at);
  for (int offset = at; offset < total; offset += kBlock) {
    const int step = (offset - at) / kBlock;
    if (step < kSteps) {
      changing.m.bandGain[5] = -6.0 + 3.0 * (step + 1) / kSteps;
      changing.bank.DesignProcessBands(-1, 1);
    }
    const Channels block = RunBank(changing.bank, in, 2, kBlock, offset, offset + kBlock);
    for (int ch = 0; ch < 2; ++ch) out[ch].insert(out[ch].end(), block[ch].begin(), block[ch].end());
  }
  const int window = static_cast<int>(0.002 * kRate);
  std::vector<double> loudest[2];
  Channels a;
  for (int step = 0; step <= kSteps; ++step) {
    ParamMirrors m = low;
    m.bandGain[5] = -6.0 + 3.0 * step / kSteps;
    PlayingBank held(m);
    a = RunBank(held.bank, in, 2, kBlock);
    for (int ch = 0; ch < 2; ++ch) {
      loudest[ch].resize((total - at) / window);
      for (size_t k = 0; k < loudest[ch].size(); ++k) {
        const int w = at + static_cast<int>(k) * window;
        loudest[ch][k] = std::max(loudest[ch][k], Peak(a[ch], w, w + window));
      }
    }
  }
  double worst = -200.0;
  for (int ch = 0; ch < 2; ++ch) {
    for (size_t k = 0; k < loudest[ch].size(); ++k) {
      const int w = at + static_cast<int>(k) * window;
      const double o = 20.0 * std::log10(Peak(out[ch], w, w + window) / loudest[ch][k]);
      worst = std::max(worst, o);
    }
  }
  std::printf("[automation] %+.2f dB over the loudest held bank\n", worst);
  EXPECT_LE(worst, 0.1);
  double diff = 0.0;
  for (int ch = 0; ch < 2; ++ch) {
    for (int i = total - 4800; i < total; ++i) diff = std::max(diff, std::fabs(out[ch][i] - a[ch][i]));
  }
  EXPECT_LE(diff, 1e-5 * Peak(a[0], total - 4800, total));
}

INSTANTIATE_TEST_SUITE_P(Table, ZeroLatencyEdits, ::testing::ValuesIn(Edits()),
                         [](const ::testing::TestParamInfo<Edit>& info) { return info.param.name; });

}  // namespace
