#include "graphics/IGraphics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "framework/Utilities.h"
#include "graphics/IControl.h"
#include "graphics/controls/ITextControlExt.h"
#include "graphics/mac/IGraphicsMac.h"
#include "tests/framework/TestPlug.h"

namespace {

class TickingPlug : public TestPlug {
 public:
  TickingPlug() : TestPlug(2, "1-1") {
    GetParam(0)->InitEnum("Mode", 0, 5);
    GetParam(1)->InitDouble("Gain", 0.0, -10.0, 10.0, 0.5);
  }
  // The derived state the idle tick touches must outlive the idle thread.
  ~TickingPlug() override {
    EnableIdleThreadTicks(false);
    DeleteGraphics();
  }
  void OnIdleThreadTick() override { mTicks.fetch_add(1); }
  std::atomic<int> mTicks{0};
};

}  // namespace

TEST(IGraphics, IdleThreadTicksUntilTheGraphicsAreDeleted) {
  auto* plug = new TickingPlug;
  auto* graphics = new IGraphicsMac(plug, 872, 632, 60);
  plug->AttachGraphics(graphics);
  // Until the plug-in enables them, the thread runs but never calls it.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(plug->mTicks.load(), 0);
  EXPECT_TRUE(graphics->IsIdleThreadRunning());
  plug->EnableIdleThreadTicks(true);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (plug->mTicks.load() < 3 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GE(plug->mTicks.load(), 3);
  EXPECT_TRUE(graphics->IsIdleThreadRunning());
  delete plug;  // stops the thread before the plug-in's members go
}

// One pass over the controls leaves them as a call per parameter does:
// bound value, auxiliary values (the first entry of a parameter listed
// twice only), unbound controls and controls of unknown parameters alone.
TEST(IGraphics, AllParametersAtOnceEqualOneCallPerParameter) {
  auto make = [](TickingPlug& plug, IGraphicsMac*& graphics, std::vector<IControl*>& controls) {
    graphics = new IGraphicsMac(&plug, 100, 100, 0);
    for (int idx : {0, 1, -1, 1, 7}) controls.push_back(new IControl(&plug, IRECT(0, 0, 10, 10), idx));
    controls[1]->AddAuxParam(0);
    controls[2]->AddAuxParam(1);
    controls[2]->AddAuxParam(0);
    controls[2]->AddAuxParam(1);
    controls[4]->AddAuxParam(9);
    for (IControl* c : controls) graphics->AttachControl(c);
    plug.AttachGraphics(graphics);
    plug.GetParam(0)->Set(3.0);
    plug.GetParam(1)->Set(-2.5);
  };
  TickingPlug perParam, atOnce;
  IGraphicsMac *g1 = nullptr, *g2 = nullptr;
  std::vector<IControl*> c1, c2;
  make(perParam, g1, c1);
  make(atOnce, g2, c2);
  // The second auxiliary entry of parameter 1 is set apart, so a pass that
  // wrote it would show.
  for (std::vector<IControl*>* cs : {&c1, &c2}) (*cs)[2]->SetAuxParamValueFromPlug(2, 0.125);
  for (int i = 0; i < perParam.NParams(); ++i) g1->SetParameterFromPlug(i, perParam.GetParam(i)->Value(), false);
  g2->SetAllParametersFromPlug();
  for (size_t k = 0; k < c1.size(); ++k) {
    EXPECT_EQ(c1[k]->GetValue(), c2[k]->GetValue()) << k;
    ASSERT_EQ(c1[k]->NAuxParams(), c2[k]->NAuxParams());
    for (int a = 0; a < c1[k]->NAuxParams(); ++a) {
      EXPECT_EQ(c1[k]->GetAuxParam(a)->mValue, c2[k]->GetAuxParam(a)->mValue) << k << " aux " << a;
    }
  }
  EXPECT_DOUBLE_EQ(c2[0]->GetValue(), 0.75);
  EXPECT_DOUBLE_EQ(c2[2]->GetAuxParam(0)->mValue, 0.375);
  EXPECT_DOUBLE_EQ(c2[2]->GetAuxParam(2)->mValue, 0.125);
}

TEST(IGraphics, ParameterValuesReachBoundControlsBothWays) {
  TickingPlug plug;
  auto* graphics = new IGraphicsMac(&plug, 100, 100, 0);
  EXPECT_EQ(graphics->FPS(), 25);
  IControl* mode = new IControl(&plug, IRECT(0, 0, 10, 10), 0);
  IControl* gain = new IControl(&plug, IRECT(0, 0, 10, 10), 1);
  gain->AddAuxParam(0);
  graphics->AttachControl(mode);
  graphics->AttachControl(gain);
  plug.GetParam(1)->Set(5.0);
  plug.AttachGraphics(graphics);
  EXPECT_DOUBLE_EQ(gain->GetValue(), 0.75);  // pushed normalised at attach

  plug.GetParam(0)->Set(2.0);
  plug.RedrawParamControls();  // plain values, normalised by the graphics
  EXPECT_DOUBLE_EQ(mode->GetValue(), 0.5);
  EXPECT_DOUBLE_EQ(gain->GetAuxParam(0)->mValue, 0.5);
  EXPECT_TRUE(plug.mChanged.empty());  // from the plug-in: no notification back

  graphics->SetParameterViaControls(0, 3.0, false);  // as user input
  EXPECT_EQ(plug.GetParam(0)->Value(), 3.0);
  EXPECT_EQ(plug.mChanged, std::vector<int>{0});
  ASSERT_FALSE(plug.mHostValues.empty());
  EXPECT_DOUBLE_EQ(plug.mHostValues.back().second, 0.75);

  graphics->SetParameterViaControls(7, 1.0, true);  // no control bound: nothing
  EXPECT_EQ(plug.mChanged.size(), 1u);
  graphics->SetControlFromPlug(99, 1.0);  // out of range: ignored
  graphics->SetControlFromPlug(-1, 1.0);
}

// A value set from another thread than the GUI thread leaves the controls
// alone (the drawing reads them without a lock) until the GUI thread's
// timer takes it; then each parameter's latest value is shown, bound and
// auxiliary, and a value the GUI thread set itself since is not undone by
// an older one.
TEST(IGraphics, ValuesFromAnotherThreadReachTheControlsAtTheGuiThreadsTick) {
  TickingPlug plug;
  auto* graphics = new IGraphicsMac(&plug, 100, 100, 0);
  IControl* mode = new IControl(&plug, IRECT(0, 0, 10, 10), 0);
  IControl* gain = new IControl(&plug, IRECT(0, 0, 10, 10), 1);
  gain->AddAuxParam(0);
  graphics->AttachControl(mode);
  graphics->AttachControl(gain);
  plug.AttachGraphics(graphics);
  const auto fromHostThread = [&](auto call) { std::thread(call).join(); };
  // Twice: a control with a redraw pending stays dirty one frame more.
  for (int frame = 0; frame < 2; ++frame) {
    mode->SetClean();
    gain->SetClean();
  }

  fromHostThread([&] {
    graphics->SetParameterFromPlug(1, -5.0, false);
    graphics->SetParameterFromPlug(1, 5.0, false);  // the latest counts
    graphics->SetParameterFromPlug(0, 0.25, true);
  });
  EXPECT_DOUBLE_EQ(mode->GetValue(), 0.0);
  EXPECT_DOUBLE_EQ(gain->GetValue(), 0.5);
  EXPECT_FALSE(mode->IsDirty() || gain->IsDirty());
  EXPECT_TRUE(graphics->TakePublishedValues());
  EXPECT_DOUBLE_EQ(gain->GetValue(), 0.75);
  EXPECT_DOUBLE_EQ(mode->GetValue(), 0.25);
  EXPECT_DOUBLE_EQ(gain->GetAuxParam(0)->mValue, 0.25);
  EXPECT_TRUE(mode->IsDirty() && gain->IsDirty());
  EXPECT_FALSE(graphics->TakePublishedValues());

  // A restore from the host's thread: every parameter at once.
  plug.GetParam(0)->Set(4.0);
  plug.GetParam(1)->Set(-10.0);
  fromHostThread([&] { plug.RedrawParamControls(); });
  EXPECT_DOUBLE_EQ(mode->GetValue(), 0.25);
  graphics->OnGUIIdle();  // the timer's step takes them
  EXPECT_DOUBLE_EQ(mode->GetValue(), 1.0);
  EXPECT_DOUBLE_EQ(gain->GetValue(), 0.0);

  fromHostThread([&] { graphics->SetParameterFromPlug(1, 2.5, false); });
  graphics->SetParameterFromPlug(1, -2.5, false);
  graphics->OnGUIIdle();
  EXPECT_DOUBLE_EQ(gain->GetValue(), 0.375);

  // Opening the editor on a thread makes that thread the GUI thread.
  fromHostThread([&] { graphics->TakeGuiThread(); });
  graphics->SetParameterFromPlug(1, 10.0, false);
  EXPECT_DOUBLE_EQ(gain->GetValue(), 0.375);
}

// While a window is open its controls are the opening thread's; closed,
// they go back to the thread that made the editor.
TEST(IGraphics, ClosingTheWindowGivesTheControlsBackToTheThreadThatMadeTheEditor) {
  TickingPlug plug;
  auto* graphics = new IGraphicsMac(&plug, 100, 100, 0);
  plug.AttachGraphics(graphics);
  EXPECT_TRUE(graphics->OnGuiThread());
  std::thread([&] {
    graphics->OpenWindow(nullptr);
    EXPECT_TRUE(graphics->OnGuiThread());
    std::thread([&] { EXPECT_FALSE(graphics->OnGuiThread()); }).join();
    graphics->CloseWindow();
    EXPECT_FALSE(graphics->OnGuiThread());
  }).join();
  EXPECT_TRUE(graphics->OnGuiThread());
}

// The system gives the id of a thread that ended to threads made later.
// Neither the thread that made the editor nor the one that had its window
// passes on to them: a later thread with either's id is not the GUI
// thread, so it only publishes its values for the editor's tick.
TEST(IGraphics, AThreadMadeAfterTheGuiThreadEndedIsNotTakenForIt) {
  TickingPlug plug;
  IGraphicsMac* graphics = nullptr;
  std::thread::id making, opening;
  std::thread([&] {
    graphics = new IGraphicsMac(&plug, 100, 100, 0);
    making = std::this_thread::get_id();
  }).join();
  IControl* gain = new IControl(&plug, IRECT(0, 0, 10, 10), 1);
  graphics->AttachControl(gain);
  plug.AttachGraphics(graphics);
  graphics->TakePublishedValues();
  const double before = gain->GetValue();
  std::thread([&] {
    graphics->OpenWindow(nullptr);
    opening = std::this_thread::get_id();
    graphics->CloseWindow();
  }).join();

  // Until a thread has had each id again (at once, where ended threads'
  // stacks are kept for the next); a system that never gives an id twice
  // cannot show the fault, and passes.
  bool madeAgain[2] = {false, false};
  for (int i = 0; i < 200 && !(madeAgain[0] && madeAgain[1]); ++i) {
    std::thread([&] {
      const std::thread::id id = std::this_thread::get_id();
      madeAgain[0] = madeAgain[0] || id == making;
      madeAgain[1] = madeAgain[1] || id == opening;
      EXPECT_FALSE(graphics->OnGuiThread());
      graphics->SetParameterFromPlug(1, 5.0, false);
    }).join();
  }
  EXPECT_DOUBLE_EQ(gain->GetValue(), before);
  EXPECT_TRUE(graphics->TakePublishedValues());
  EXPECT_DOUBLE_EQ(gain->GetValue(), 0.75);
}

TEST(IGraphics, TextControlRedrawsOnlyOnChange) {
  TickingPlug plug;
  ITextControlExt text(&plug, IRECT(0, 0, 10, 10), "a");
  text.SetClean();
  text.SetTextFromPlug("a");
  EXPECT_FALSE(text.IsDirty());
  text.SetTextFromPlug("-12.5 dB");
  EXPECT_TRUE(text.IsDirty());
  EXPECT_STREQ(text.GetText(), "-12.5 dB");
}
