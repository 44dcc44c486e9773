#include "framework/files/NamedTemporaries.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

// More than any command keeps at once (its outputs and their links).
constexpr int kSlots = 32;

enum SlotState : int { kFree, kFilling, kHeld, kRemoving };

struct Slot {
  std::atomic<int> state{kFree};
  int folder = -1;
  char name[256] = {};
};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may not take a lock");

Slot gSlots[kSlots];

}  // namespace

int RememberNamedTemporary(int folder, const std::string& name) {
  if (folder < 0 || name.empty() || name.size() >= sizeof Slot::name) return -1;
  for (int i = 0; i < kSlots; ++i) {
    Slot& slot = gSlots[i];
    int free = kFree;
    if (!slot.state.compare_exchange_strong(free, kFilling, std::memory_order_acquire)) continue;
    slot.folder = folder;
    std::memcpy(slot.name, name.c_str(), name.size() + 1);
    // A handler reads the slot only once it says so.
    slot.state.store(kHeld, std::memory_order_release);
    return i;
  }
  return -1;
}

void ForgetNamedTemporary(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  // A handler that has begun removing it keeps the slot: the program ends.
  int held = kHeld;
  gSlots[slot].state.compare_exchange_strong(held, kFree, std::memory_order_acq_rel);
}

void RemoveNamedTemporaries() {
  for (Slot& slot : gSlots) {
    int held = kHeld;
    if (slot.state.compare_exchange_strong(held, kRemoving, std::memory_order_acquire)) {
      ::unlinkat(slot.folder, slot.name, 0);
    }
  }
}
