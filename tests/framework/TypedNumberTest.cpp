#include "framework/TypedNumber.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct ReadCase {
  const char* text;
  const char* unit;
  double value;
};

TEST(TypedNumber, ReadsWhatAUserTypes) {
  const ReadCase cases[] = {
      {"1200", "Hz", 1200.0},
      {" -3.5 ", "dB", -3.5},
      // A k (or else a K) is the decimal point of thousands, or multiplies
      // a number that has its own point or exponent.
      {"2k5", "Hz", 2500.0},
      {"2K", "Hz", 2000.0},
      {"k5", "Hz", 500.0},
      {"1.5k", "Hz", 1500.0},
      {"1.2 kHz", "Hz", 1200.0},
      {"2e3k", "", 2e6},
      {"1.25e+04", "Hz", 12500.0},
      // The unit in any case, after blanks or none.
      {"750 Hz", "Hz", 750.0},
      {"750hz", "Hz", 750.0},
      {"-6 DB", "dB", -6.0},
      // The minus sign U+2212 is a minus, in the exponent too.
      {"\xE2\x88\x92" "3", "dB", -3.0},
      {"2e\xE2\x88\x92" "3 kHz", "Hz", 2.0},
  };
  for (const ReadCase& c : cases) {
    double value = 0.0;
    EXPECT_TRUE(ReadTypedNumber(c.text, c.unit, &value)) << '"' << c.text << '"';
    EXPECT_EQ(value, c.value) << '"' << c.text << '"';
  }
}

TEST(TypedNumber, RefusesATextThatIsNotOneNumberAllOfIt) {
  const char* refused[] = {"", "  ", "abc", "k", "1,5", "12abc", "0x10", "inf", "nan", "1e999", "1.5k3",
                           "12345678x", "750 dB", "2k5k", "12\xEF\xBF\xBD", "1 2", "--3", "\xE2\x88\x92"};
  for (const char* text : refused) {
    double value = 7.0;
    EXPECT_FALSE(ReadTypedNumber(text, "Hz", &value)) << '"' << text << '"';
    EXPECT_EQ(value, 7.0) << '"' << text << '"';
  }
  // A character 0 ends no text early.
  double value = 7.0;
  EXPECT_FALSE(ReadTypedNumber(std::string("12\0" "34", 5), "", &value));
  EXPECT_FALSE(ReadTypedNumber(std::string("12\0", 3), "", &value));
  EXPECT_EQ(value, 7.0);
}

// A number written with a k is the number written without it, to the last
// bit: "1k001" is 1001, not 1.001 times 1000 (1000.9999999999999).
TEST(TypedNumber, ThousandsAreExactlyTheNumberWrittenOut) {
  char text[32];
  for (int n = 0; n < 100000; ++n) {
    double value = -1.0;
    std::snprintf(text, sizeof text, "%dk%03d", n / 1000, n % 1000);
    ASSERT_TRUE(ReadTypedNumber(text, "Hz", &value)) << text;
    ASSERT_EQ(value, static_cast<double>(n)) << text;
    std::snprintf(text, sizeof text, "%d.%04dk", n / 10000, n % 10000);
    ASSERT_TRUE(ReadTypedNumber(text, "Hz", &value)) << text;
    // n / 10 in doubles is the nearest double to the decimal n tenths.
    ASSERT_EQ(value, n / 10.0) << text;
  }
}

}  // namespace
