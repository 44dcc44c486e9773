#include "platform/windowserver/MenuPlacement.h"

#include <algorithm>

namespace platform {

namespace {

// The start of a span of `size` that begins at `wanted` if it can, moved
// back so that it ends within [0, limit); at 0 when it is longer than that.
int Within(int wanted, int size, int limit) { return std::max(0, std::min(wanted, limit - size)); }

}  // namespace

MenuPlace PlaceMenu(int left, int top, int width, int height, int screenWidth, int screenHeight) {
  return MenuPlace{Within(left, width, screenWidth), Within(top, height, screenHeight), false};
}

MenuPlace PlaceSubmenu(const MenuBox& parent, bool leftward, int itemTop, int width, int height, int screenWidth,
                       int screenHeight) {
  const int right = parent.left + parent.width;  // against the parent's right edge
  const int left = parent.left - width;          // against its left edge
  const bool fitsRight = right + width <= screenWidth;
  const bool fitsLeft = left >= 0;
  MenuPlace place;
  if (fitsRight && fitsLeft) {
    place.leftward = leftward;
  } else if (fitsRight || fitsLeft) {
    place.leftward = fitsLeft;
  } else {
    // Room on neither side: over the parent, from the side with more room.
    place.leftward = parent.left > screenWidth - right;
  }
  place.left = Within(place.leftward ? left : right, width, screenWidth);
  place.top = Within(itemTop, height, screenHeight);
  return place;
}

}  // namespace platform
