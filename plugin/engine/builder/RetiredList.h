#pragma once

#include <memory>
#include <utility>

// Objects the audio path is done with, kept for the builder thread to free.
// A list through the objects themselves (T holds `std::unique_ptr<T>
// nextRetired`): putting one in neither allocates nor frees, and there is
// no capacity to run out of, so nothing is ever dropped where it stands.
template <typename T>
class RetiredList {
 public:
  RetiredList() = default;
  ~RetiredList() { Free(std::move(mHead)); }
  RetiredList(const RetiredList&) = delete;
  RetiredList& operator=(const RetiredList&) = delete;

  void Push(std::unique_ptr<T> item) {
    if (!item) return;
    item->nextRetired = std::move(mHead);
    mHead = std::move(item);
  }
  bool Empty() const { return mHead == nullptr; }
  // The whole list, newest first; nothing is left here.
  std::unique_ptr<T> TakeAll() { return std::move(mHead); }
  // One at a time, so a long list does not unwind through recursion.
  static void Free(std::unique_ptr<T> head) {
    while (head) head = std::move(head->nextRetired);
  }

 private:
  std::unique_ptr<T> mHead;
};
