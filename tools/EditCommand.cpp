#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "graphics/IGraphics.h"
#include "platform/corefoundation/RunLoop.h"
#include "platform/windowserver/X11Backend.h"
#include "plugin/controller/Brimlow.h"
#include "tools/AtomicFile.h"
#include "tools/AudioPacer.h"
#include "tools/ChoiceText.h"
#include "tools/CommandError.h"
#include "tools/CommandLine.h"
#include "tools/EditBackend.h"
#include "tools/Commands.h"
#include "tools/EditorScale.h"
#include "tools/EditorWindow.h"
#include "tools/FileAudioSource.h"
#include "tools/HostSession.h"
#include "tools/Interruption.h"
#include "tools/LoopedInput.h"
#include "tools/OutputFiles.h"
#include "tools/Report.h"
#include "tools/StateRescue.h"
#include "tools/TestSignalSource.h"

namespace {

// The audio is caught up with the clock once a frame (AudioPacer), just
// before the editor's timer fires.
constexpr double kAudioLeadSeconds = 1e-6;
// The longest sleep between passes when no timer is nearer; X events and
// signals end it early.
constexpr double kEventWaitSeconds = 0.05;
constexpr double kShortestPollSeconds = 0.0005;

// The display named is the one the user set; without one there is nothing
// to name, only the variable to set. problem: why a display that opened
// cannot show the editor ("" for one that did not open).
std::string NoDisplayMessage(const char* displayName, const std::string& problem) {
  if (!displayName || !*displayName) return "cannot open the editor: no X display (set DISPLAY)";
  return std::string("cannot open the editor on X display ") + displayName + (problem.empty() ? "" : ": " + problem);
}

// A window larger than the screen would hide part of the editor, its
// menus perhaps, out of reach: the GUI scale comes down until the window
// fits, and the user is told.
void FitEditorToScreen(HostSession& session, const PixelSize& screen) {
  const Brimlow& plug = session.Instance();
  const int wanted = static_cast<int>(std::lround(plug.GuiScaleX() * 100.0));
  const PixelSize size = EditorSizeAt(plug.mBaseWidth, plug.mBaseHeight, wanted);
  if (Fits(size, screen)) return;
  const int chosen = LargestScaleThatFits(plug.mBaseWidth, plug.mBaseHeight, screen, wanted);
  session.ApplySetting("GUI Scale=" + std::to_string(chosen) + "%");
  const PixelSize opened = EditorSizeAt(plug.mBaseWidth, plug.mBaseHeight, chosen);
  std::fprintf(stderr, "brimlow: the editor at %d %% (%s) is larger than the screen (%s): opened at %d %% (%s)%s\n",
               wanted, SizeText(size).c_str(), SizeText(screen).c_str(), chosen, SizeText(opened).c_str(),
               Fits(opened, screen) ? "" : ", the smallest scale");
}

}  // namespace

int RunEditCommand(const CommandLine& line, FILE* out) {
  const ProcessOptions& options = line.options;
  OutputFiles outputs;
  AtomicFile stateFile;
  if (options.stateOut) outputs.Add("--state-out", *options.stateOut, stateFile);

  // Read once (a pipe to its end), then from the start on every loop.
  std::unique_ptr<AudioSource> source;
  if (line.screenshot.input) {
    source = std::make_unique<FileAudioSource>(FileAudioSource::OpenInput(*line.screenshot.input));
  } else {
    source = std::make_unique<TestSignalSource>();
  }
  // A file written to while it plays (a mix exported again in place) or
  // no longer readable must not end the session: the editor plays on.
  LoopedInput looped(std::move(source), options.blockSize, [](const std::string& line) {
    std::fprintf(stderr, "brimlow: warning: %s\n", line.c_str());
    std::fflush(stderr);
  });

  std::string displayProblem;
  std::unique_ptr<platform::X11Backend> display = platform::X11Backend::Open(nullptr, &displayProblem);
  if (!display) throw CommandError(NoDisplayMessage(std::getenv("DISPLAY"), displayProblem));
  platform::X11Backend* x11 = display.get();
  // Ctrl-C ends an open menu or dialog too, so the run stops at once.
  x11->SetModalInterruption([] { return InterruptingSignal() != 0; });
  platform::InstallBackend(std::make_unique<EditBackend>(std::move(display), out));
  platform::UseRealRunLoopClock(true);

  HostSession session;
  session.Start(looped.SampleRate(), options.blockSize, looped.Channels());
  ApplyProcessSettings(session, options);
  if (line.screenshot.scalePercent) {
    session.ApplySetting("GUI Scale=" + std::to_string(*line.screenshot.scalePercent) + "%");
  }
  FitEditorToScreen(session, {x11->DisplayPixelsWide(), x11->DisplayPixelsHigh()});
  if (options.stateOut && !stateFile.Open(options.stateOut->c_str())) {
    throw CommandError(WriteError(*options.stateOut, errno, stateFile.HeldIn()));
  }

  // Made after the session, so it closes before the plug-in goes.
  EditorWindow editor(session.Instance());
  // The audio keeps pace with the clock, on the main thread like every
  // other call into the plug-in.
  AudioPacer pacer(looped.SampleRate(), options.blockSize);
  const double start = platform::RunLoopTime();
  double frameSeconds = 1.0 / 60.0;
  const auto catchUp = [&] {
    for (int blocks = pacer.BlocksDue(platform::RunLoopTime() - start, frameSeconds); blocks > 0; --blocks) {
      looped.RunBlock(session);
    }
  };
  // On a timer, which menus and dialogs run too, so the audio goes on
  // there. Once the editor's timer (the only other one) says when its next
  // frame is due, the audio's fires at its rate a hair before it: one
  // wake-up a frame, and each frame shows the audio up to its time. True
  // when aligned; a frame that is late already says nothing of the next.
  platform::RunLoopTimer* audio = platform::AddRunLoopTimer(0.0, frameSeconds, catchUp);
  const auto alignAudio = [&] {
    platform::RemoveRunLoopTimer(audio);
    const IGraphics* graphics = session.Instance().GetGUI();
    if (graphics && graphics->FPS() > 0) frameSeconds = 1.0 / graphics->FPS();
    const double nextFrame = platform::SecondsToNextRunLoopTimer();
    const bool aligned = nextFrame > kAudioLeadSeconds;
    audio = platform::AddRunLoopTimer(aligned ? nextFrame - kAudioLeadSeconds : 0.0, frameSeconds, catchUp);
    return aligned;
  };
  // Closing the window is how a session is kept; Ctrl-C throws it away.
  if (options.stateOut) {
    std::fprintf(out, "editor: open; close the window to save the state to %s (Ctrl-C: nothing written)\n",
                 options.stateOut->c_str());
  } else {
    std::fprintf(out, "editor: open; close the window to end (no --state-out: nothing is saved)\n");
  }
  std::fflush(out);
  // A window manager's close, the window destroyed by another client and
  // the display lost all end the session the same way: the state is kept.
  WindowRef alignedTo = editor.Window();
  bool aligned = false;
  while (!x11->CloseRequested(&editor.Screen())) {
    if (InterruptingSignal() != 0) break;
    // The wait for X events is rounded to whole milliseconds: a timer due in
    // less than half of one would be polled for over and over until then.
    const double nextTimer = platform::SecondsToNextRunLoopTimer();
    if (nextTimer > 0.0 && nextTimer < kShortestPollSeconds) {
      std::this_thread::sleep_for(std::chrono::duration<double>(nextTimer));
    }
    x11->RunOnce(kEventWaitSeconds);
    // After a pass the editor's timer has fired whatever was due (a
    // reopened editor has a timer of its own, due at once).
    if (!aligned) aligned = alignAudio();
    editor.Service();
    if (editor.Window() != alignedTo) {
      alignedTo = editor.Window();
      aligned = false;
    }
  }
  platform::RemoveRunLoopTimer(audio);
  if (InterruptingSignal() != 0) throw CommandError("interrupted: nothing written");
  if (x11->DisplayLost()) std::fprintf(out, "editor: the X display went away\n");

  if (options.stateOut) {
    const std::vector<uint8_t> state = session.SaveState();
    try {
      if (!stateFile.Write(state.data(), state.size()) || !stateFile.Finish()) {
        throw CommandError(WriteError(*options.stateOut, errno, stateFile.HeldIn()));
      }
      // The file stays only once its line has gone out: a reader gone by
      // now fails the command, and the state goes where a failed file's does.
      outputs.CommitAll(out, [&] { std::fprintf(out, "state: %s\n", options.stateOut->c_str()); });
    } catch (const CommandError& failed) {
      stateFile.Abandon();
      if (InterruptingSignal() != 0) throw;
      // The session's work is not lost with the file: it goes beside the
      // user's presets, else among the temporary files. The command still
      // fails, as --state-out did not get it, and says where it went.
      const std::vector<std::string> folders = RescueFolders(session.Instance().DataPath().Get());
      const std::string rescued = RescueState(state, *options.stateOut, folders);
      if (rescued.empty()) {
        throw CommandError(std::string(failed.what()) + "; nor could the state be saved in " + Listed(folders) +
                           ": it is lost");
      }
      throw CommandError(std::string(failed.what()) + "; the state is saved in " + rescued + " instead");
    }
  }
  return 0;
}
