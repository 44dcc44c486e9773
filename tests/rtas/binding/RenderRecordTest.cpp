// The render record as a host hands it to an instance's render routine,
// through the bundle's exports: the binding reads the words the host
// interface names and nothing after them, and an offline render is the
// stand-in host's own word, never the record's.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "tests/rtas/binding/BundleHost.h"
#include "tests/tools/AudioFiles.h"

namespace {

constexpr int32_t kFrames = 512;

// Two pages, the second one the process may not touch: a record placed
// at the end of the first is read past its end only by a fault.
class GuardedPages {
 public:
  GuardedPages() : mPage(sysconf(_SC_PAGESIZE)) {
    mBase = mmap(nullptr, static_cast<size_t>(2 * mPage), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mBase == MAP_FAILED) return;
    mGuarded = mprotect(static_cast<char*>(mBase) + mPage, static_cast<size_t>(mPage), PROT_NONE) == 0;
  }
  ~GuardedPages() {
    if (mBase != MAP_FAILED) munmap(mBase, static_cast<size_t>(2 * mPage));
  }
  GuardedPages(const GuardedPages&) = delete;
  GuardedPages& operator=(const GuardedPages&) = delete;
  bool Ok() const { return mBase != MAP_FAILED && mGuarded; }
  // `words` words that end where the guard page begins.
  HostWord* AtEnd(size_t words) { return reinterpret_cast<HostWord*>(static_cast<char*>(mBase) + mPage) - words; }

 private:
  long mPage;
  void* mBase = MAP_FAILED;
  bool mGuarded = false;
};

// The host's side of one instance's blocks on the calling thread, as its
// audio engine calls the routine the instance registered: the call block
// with a cell per port, and a render record wherever the test puts it.
class RoutineCalls {
 public:
  RoutineCalls(StandInHost& host, uint32_t type, int32_t instance) {
    const StructureRegistry::Instance* found = host.Registry().FindInstance(type, instance);
    EXPECT_TRUE(found && found->routine && found->dataBlock);
    if (!found || !found->routine || !found->dataBlock) return;
    mRoutine = reinterpret_cast<Routine>(found->routine);
    const Channels noise = MakeNoise(2, kFrames);
    for (size_t p = 0; p < found->inputs; ++p) mBuffers.push_back(noise[p % 2]);
    mOutputs = found->outputs;
    for (size_t p = 0; p < found->outputs; ++p) mBuffers.emplace_back(kFrames, 0.0f);
    for (std::vector<float>& buffer : mBuffers) mCells.push_back(buffer.data());
    mCallBlock.assign(hostwords::kCallBlockFirstBufferCell + mCells.size(), 0);
    mCallBlock[hostwords::kCallBlockPortDescriptor] = reinterpret_cast<HostWord>(found->dataBlock);
    mFailure.assign(kFrames, 0.0f);
  }
  bool Ready() const { return mRoutine != nullptr; }
  // The record's named words, in `record`'s own memory.
  void Fill(HostWord* record) {
    record[hostwords::kRenderRecordFailureBuffer] = reinterpret_cast<HostWord>(mFailure.data());
    record[hostwords::kRenderRecordFrameCount] = static_cast<HostWord>(kFrames);
  }
  // One block; false when the outputs came back as the failure buffer or
  // not finite.
  bool Render(HostWord* record) {
    for (size_t c = 0; c < mCells.size(); ++c) {
      mCells[c] = mBuffers[c].data();
      mCallBlock[hostwords::kCallBlockFirstBufferCell + c] = reinterpret_cast<HostWord>(&mCells[c]);
    }
    mRoutine(mCallBlock.data(), record);
    for (size_t p = mBuffers.size() - mOutputs; p < mBuffers.size(); ++p) {
      if (mCells[p] == mFailure.data()) return false;
      for (float v : mBuffers[p]) {
        if (!std::isfinite(v)) return false;
      }
    }
    return true;
  }

 private:
  using Routine = int32_t (*)(HostWord*, HostWord*);
  Routine mRoutine = nullptr;
  size_t mOutputs = 0;
  std::vector<std::vector<float>> mBuffers;
  std::vector<float*> mCells;
  std::vector<HostWord> mCallBlock;
  std::vector<float> mFailure;
};

int32_t Latency(StandInHost& host, uint32_t type, int32_t instance) {
  int32_t latency = -1;
  host.Call<uint32_t, int32_t, int32_t*>(145, type, instance, &latency);
  return latency;
}

}  // namespace

using RenderRecord = BundleHost;

// A record of exactly the words the host interface names (offsets 12 and
// 88, 23 words), at the end of a page: an instance of the 2-2 type renders
// its blocks from it, changing mode and factor between them, and nothing
// reads past it.
TEST_F(RenderRecord, OfTheSpecifiedSizeAtAPagesEndIsAllTheRenderReads) {
  GuardedPages pages;
  ASSERT_TRUE(pages.Ok());
  StartHost(kFrames);
  const int32_t n = host->CreateInstance(kEFN2);
  RoutineCalls calls(*host, kEFN2, n);
  ASSERT_TRUE(calls.Ready());
  HostWord* record = pages.AtEnd(hostwords::kRenderRecordWords);
  calls.Fill(record);
  const int32_t mode = host->FindControl(kEFN2, n, "Filter Mode");
  const int32_t factor = host->FindControl(kEFN2, n, "OS Mode");
  int32_t linear = 0, fourTimes = 0;
  ASSERT_EQ(host->TextToValue(kEFN2, n, mode, "LinearPhase High", &linear), 0);
  ASSERT_EQ(host->TextToValue(kEFN2, n, factor, "4x", &fourTimes), 0);
  for (int block = 0; block < 40; ++block) {
    if (block == 10) host->SetControlValue(kEFN2, n, mode, linear);
    if (block == 20) host->SetControlValue(kEFN2, n, factor, fourTimes);
    ASSERT_TRUE(calls.Render(record)) << "block " << block;
  }
}

// Whatever a host keeps after the record (its own data: here every bit
// set) leaves the instance playing in real time; only the stand-in host's
// own call declares an offline render, and an instance declared so takes a
// change made before a block at that block's edge (a switch of mode begun
// there and, its 10 ms fade played in that 512-frame block, made at the
// next edge, where the latency follows).
TEST_F(RenderRecord, AWordAfterItNeverMakesTheRenderOffline) {
  StartHost(kFrames);
  const int32_t n = host->CreateInstance(kEFN2);
  RoutineCalls calls(*host, kEFN2, n);
  ASSERT_TRUE(calls.Ready());
  std::vector<HostWord> longer(32, ~HostWord{0});
  calls.Fill(longer.data());
  EXPECT_EQ(host->RenderingOffline(kEFN2, n), 0) << "before any block";
  for (int block = 0; block < 10; ++block) ASSERT_TRUE(calls.Render(longer.data()));
  EXPECT_EQ(host->RenderingOffline(kEFN2, n), 0) << "a host's own word after the record";

  const int32_t mode = host->FindControl(kEFN2, n, "Filter Mode");
  int32_t linear = 0;
  ASSERT_EQ(host->TextToValue(kEFN2, n, mode, "LinearPhase High", &linear), 0);
  EXPECT_EQ(host->SetRenderingOffline(kEFN2, n, true), 1);
  ASSERT_TRUE(calls.Render(longer.data()));
  ASSERT_EQ(Latency(*host, kEFN2, n), 0);
  host->SetControlValue(kEFN2, n, mode, linear);
  ASSERT_TRUE(calls.Render(longer.data()));
  ASSERT_TRUE(calls.Render(longer.data()));
  EXPECT_GT(Latency(*host, kEFN2, n), 0) << "the switch was not waited for at the block after the change";
  EXPECT_EQ(host->SetRenderingOffline(kEFN2, n, false), 0);
  EXPECT_EQ(host->RenderingOffline(kEFN2, n), 0);
}
