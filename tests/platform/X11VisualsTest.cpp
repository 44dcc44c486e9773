// The X11 backend on displays of every depth a desktop may have, each an
// Xvfb of the test's own: a window shows exactly the nearest colour each of
// its pixels has at the visual's depth (5-6-5, 5-5-5, 8-8-8, 10-10-10),
// through shared memory or down the socket, and reads back as such; a
// display with no TrueColor visual of those depths is refused, naming what
// it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/windowserver/Backend.h"
#include "platform/windowserver/HeadlessBackend.h"
#include "platform/windowserver/ScreenWindow.h"
#include "platform/windowserver/X11Backend.h"
#include "tests/support/OwnXServer.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/X11TestSupport.h"

namespace {

constexpr int kW = 256, kH = 4;

// Every value of every channel: a ramp in each row, the others crossing it.
std::vector<uint8_t> Ramps() {
  std::vector<uint8_t> xrgb(static_cast<size_t>(kW) * kH * 4);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      uint8_t* p = &xrgb[(static_cast<size_t>(y) * kW + x) * 4];
      const uint8_t up = static_cast<uint8_t>(x), down = static_cast<uint8_t>(255 - x);
      const uint8_t mixed = static_cast<uint8_t>(x * 37 + y * 11);
      p[0] = 0xA5;  // ignored
      p[1] = y == 0 || y == 3 ? up : mixed;
      p[2] = y == 1 || y == 3 ? up : down;
      p[3] = y == 2 || y == 3 ? up : mixed;
    }
  }
  return xrgb;
}

// A channel's mask: its place and width.
struct Field {
  int shift = 0, bits = 0;
  explicit Field(unsigned long mask) {
    while (mask && !(mask & 1)) {
      mask >>= 1;
      ++shift;
    }
    while (mask & 1) {
      mask >>= 1;
      ++bits;
    }
  }
  double Top() const { return std::ldexp(1.0, bits) - 1.0; }
  // The value nearest an 8-bit one at this width, and its 8-bit reading.
  unsigned long Nearest(uint8_t value) const { return static_cast<unsigned long>(std::lround(value * Top() / 255.0)); }
  int Read(unsigned long value) const { return static_cast<int>(std::lround(value * 255.0 / Top())); }
};

struct VisualCase {
  int depth;
  bool shared;  // through shared memory, else down the socket
};

void PrintTo(const VisualCase& c, std::ostream* os) {
  *os << "depth " << c.depth << (c.shared ? " through shared memory" : " down the socket");
}

class X11Visuals : public ::testing::TestWithParam<VisualCase> {
 protected:
  void TearDown() override {
    // The backend goes before its server.
    platform::InstallBackend(std::make_unique<platform::HeadlessBackend>());
    unsetenv("BRIMLOW_X11_NO_SHM");
  }
};

TEST_P(X11Visuals, ShowTheNearestColourOfEveryPixel) {
  const VisualCase& c = GetParam();
  OwnXServer server("640x480x" + std::to_string(c.depth));
  if (server.Name().empty()) GTEST_SKIP() << "no Xvfb of the test's own";
  setenv("BRIMLOW_X11_NO_SHM", c.shared ? "0" : "1", 1);
  std::string problem = "(not set)";
  std::unique_ptr<platform::X11Backend> backend = platform::X11Backend::Open(server.Name().c_str(), &problem);
  ASSERT_TRUE(backend) << problem;
  EXPECT_EQ(problem, "");
  platform::X11Backend* x11 = backend.get();
  platform::InstallBackend(std::move(backend));

  platform::ScreenWindow w(platform::ScreenRect{30, 30, kW, kH});
  w.SetTitle("Visual");
  w.Show();
  const std::vector<uint8_t> ramps = Ramps();
  w.DrawImage(ramps.data(), kW, kH, kW, 0, 0, kW, kH, platform::DeviceRect{0, 0, kW, kH});

  // The server's own account, on a connection of the test's.
  Display* d = XOpenDisplay(server.Name().c_str());
  ASSERT_NE(d, nullptr);
  Window shown = 0;
  std::vector<unsigned long> want, seen;
  std::unique_ptr<Field> red, green, blue;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < until && (want.empty() || seen != want)) {
    x11->RunOnce(0.01);
    if (!shown && (shown = FindShownWindow(d, "Visual")) != 0) {
      XWindowAttributes a;
      ASSERT_TRUE(XGetWindowAttributes(d, shown, &a));
      EXPECT_EQ(a.depth, c.depth);
      ASSERT_EQ(a.visual->c_class, TrueColor);
      red = std::make_unique<Field>(a.visual->red_mask);
      green = std::make_unique<Field>(a.visual->green_mask);
      blue = std::make_unique<Field>(a.visual->blue_mask);
      for (size_t i = 0; i < ramps.size(); i += 4) {
        want.push_back(red->Nearest(ramps[i + 1]) << red->shift | green->Nearest(ramps[i + 2]) << green->shift |
                       blue->Nearest(ramps[i + 3]) << blue->shift);
      }
    }
    if (!shown) continue;
    XImage* image = XGetImage(d, shown, 0, 0, kW, kH, AllPlanes, ZPixmap);
    if (!image) continue;
    seen.clear();
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) seen.push_back(XGetPixel(image, x, y));
    }
    XDestroyImage(image);
  }
  ASSERT_NE(shown, 0u) << "the window never showed";
  ASSERT_EQ(seen.size(), want.size());
  int wrong = 0;
  size_t first = want.size();
  for (size_t i = 0; i < want.size(); ++i) {
    if (seen[i] == want[i]) continue;
    ++wrong;
    first = std::min(first, i);
  }
  EXPECT_EQ(wrong, 0) << "the first at column " << first % kW << " of row " << first / kW;

  // Read back as the 8-bit colours those values stand for.
  std::vector<uint8_t> rgb;
  int width = 0, height = 0;
  ASSERT_TRUE(x11->ReadBack(&w, &rgb, &width, &height));
  ASSERT_EQ(width, kW);
  ASSERT_EQ(height, kH);
  int misread = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    const Field* fields[3] = {red.get(), green.get(), blue.get()};
    for (int k = 0; k < 3; ++k) {
      const unsigned long value = want[i] >> fields[k]->shift & ((1ul << fields[k]->bits) - 1);
      misread += rgb[i * 3 + k] != fields[k]->Read(value);
    }
  }
  EXPECT_EQ(misread, 0);
  XCloseDisplay(d);
}

INSTANTIATE_TEST_SUITE_P(Depths, X11Visuals,
                         ::testing::Values(VisualCase{16, true}, VisualCase{16, false}, VisualCase{15, true},
                                           VisualCase{30, true}, VisualCase{30, false}, VisualCase{24, true},
                                           VisualCase{24, false}),
                         [](const ::testing::TestParamInfo<VisualCase>& info) {
                           return "Depth" + std::to_string(info.param.depth) +
                                  (info.param.shared ? "SharedMemory" : "Socket");
                         });

// Depth 8 offers no TrueColor visual the windows can be drawn at: refused,
// saying what the screen is. A display that does not open has nothing to say.
TEST(X11Visuals, ADisplayWithoutOneIsRefusedNamingWhatItIs) {
  OwnXServer server("640x480x8");
  if (server.Name().empty()) GTEST_SKIP() << "no Xvfb of the test's own";
  std::string problem;
  EXPECT_FALSE(platform::X11Backend::Open(server.Name().c_str(), &problem));
  EXPECT_EQ(problem, "no TrueColor visual of depth 15, 16, 24 or 30 (the screen is PseudoColor of depth 8)");
  server.Kill();
  problem = "(not cleared)";
  EXPECT_FALSE(platform::X11Backend::Open(server.Name().c_str(), &problem));
  EXPECT_EQ(problem, "");
}

}  // namespace
