#pragma once

#include <gtest/gtest.h>

#include <algorithm>

// The old words of a row of n, spoiled so that a store which writes only
// the words that differ has some to write: pattern 0 the middle word, 1
// both end words, 2 every word, 3 none. spoil(i) spoils word i.
struct SpoiledWords {
  int first, last;  // last < 0: none

  template <class Spoil>
  SpoiledWords(int n, int pattern, Spoil&& spoil) : first(n), last(-1) {
    const auto at = [&](int i) {
      spoil(i);
      first = std::min(first, i);
      last = std::max(last, i);
    };
    if (n > 0 && pattern == 0) at(n / 2);
    if (n > 0 && pattern == 1) {
      at(0);
      if (n > 1) at(n - 1);
    }
    if (pattern == 2) {
      for (int i = 0; i < n; ++i) at(i);
    }
  }

  // Whether the store's [toldFirst, toldLast] of n words covers the spoiled
  // ones and at most the group of eight round each; an empty span (first
  // past last) when none were spoiled.
  ::testing::AssertionResult Told(int toldFirst, int toldLast, int n) const {
    if (last < 0) {
      if (toldFirst > toldLast) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << "nothing changed, yet [" << toldFirst << ", " << toldLast << "] told";
    }
    if (toldFirst <= first && toldLast >= last && toldFirst >= first / 8 * 8 &&
        toldLast <= std::min(n - 1, last / 8 * 8 + 7)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "[" << toldFirst << ", " << toldLast << "] told for words [" << first
                                         << ", " << last << "] changed of " << n;
  }
};
