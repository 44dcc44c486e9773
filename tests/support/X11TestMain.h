#pragma once

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/windowserver/X11Backend.h"

// The whole of a test program's main when its tests need the X11 backend
// and nothing more: 77, which CTest reads as skipped, without a display.
inline int RunTestsOnX11(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!platform::InstallX11Backend(nullptr)) {
    std::printf("no X display: skipped\n");
    return 77;
  }
  return RUN_ALL_TESTS();
}
