/*
 * Checks that FormatOfName reads a format from the extension of a path's last component only,
 * ignoring case; a name starting with a dot, a dot in a folder name, an empty extension or an
 * unknown one gives no format.
 */
#include "tools/CommandFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CommandFiles, TheFormatANameSays) {
  struct Case {
    const char* path;
    const char* format;  // nullptr: none known
  };
  for (const Case& c : {Case{"out.wav", "WAV"}, Case{"OUT.WaV", "WAV"}, Case{"a/b.c/mix.aif", "AIFF"},
                        Case{"shot.jpeg", "JPEG"}, Case{"x.tar.png", "PNG"}, Case{"plain", nullptr},
                        Case{"dir.wav/plain", nullptr}, Case{".wav", nullptr}, Case{"sub/.png", nullptr},
                        Case{"out.", nullptr}, Case{"s.STATE", "a Brimlow state"},
                        Case{"s.chunk", "a session chunk"}, Case{"out.bin", nullptr}}) {
    const char* format = FormatOfName(c.path);
    // Null pointers are compared as "(none)", so no std::string is built from nullptr.
    EXPECT_EQ(std::string(format ? format : "(none)"), std::string(c.format ? c.format : "(none)")) << c.path;
  }
}

}  // namespace
