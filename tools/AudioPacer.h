#pragma once

// How many host blocks `edit` runs to keep its audio in step with the
// clock. Asked once a frame, it gives the whole blocks whose time has
// come, however large a block is: at most a couple of frames' worth at
// once (so the window keeps answering on a slow machine), but always at
// least one block once one is due. Audio that has fallen far behind (a long
// menu or dialog) skips the lost time rather than racing to make it up.
class AudioPacer {
 public:
  AudioPacer(double sampleRate, int blockSize) : mRate(sampleRate), mBlock(blockSize) {}

  // Blocks to run now, `elapsed` seconds after the start, when a frame of
  // the editor lasts `frameSeconds`.
  int BlocksDue(double elapsed, double frameSeconds);

 private:
  double mRate;
  int mBlock;
  double mProcessed = 0.0;  // frames run so far, and the lost ones skipped
};
