#include "framework/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstddef>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale.h>
#include <string>

TEST(NumberText, PrintsAsFixedSixDecimals) {
  // The test process runs in the C locale, so snprintf is the reference.
  const double values[] = {0.0, -0.0, 0.1, -3.5, 2.0 / 3.0, 1e-7, 123456.789, 20000.0, -99.999999, 1e20,
                           std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()};
  for (double v : values) {
    char expected[kNumberTextSize], printed[kNumberTextSize];
    std::snprintf(expected, sizeof expected, "%f", v);
    EXPECT_EQ(PrintFixedC(v, printed, sizeof printed), static_cast<int>(std::string(expected).size())) << expected;
    EXPECT_STREQ(printed, expected);
  }
  char small[4];
  EXPECT_EQ(PrintFixedC(12.5, small, sizeof small), -1);
  EXPECT_STREQ(small, "");
}

// What six decimals carry keeps the "%f" form; anything else gets the
// decimals it needs, and every text reads back as the very value printed.
TEST(NumberText, PrintsExactlyWhatReadsBack) {
  const double sixDecimals[] = {0.0, -0.0, 0.1, -3.5, -2.07, 2.065, 123456.789, 20000.0, -99.999999, 1e20};
  for (double v : sixDecimals) {
    char expected[kNumberTextSize], printed[kNumberTextSize];
    std::snprintf(expected, sizeof expected, "%f", v);
    EXPECT_EQ(PrintExactC(v, printed, sizeof printed), static_cast<int>(std::string(expected).size())) << expected;
    EXPECT_STREQ(printed, expected);
  }
  // Neighbours of a half step of 0.01, both signs, values a host's
  // normalised number lands on, and the ends of the doubles.
  const double more[] = {std::nextafter(-2.065, 0.0),
                         std::nextafter(-2.065, -3.0),
                         std::nextafter(2.065, 3.0),
                         -2.0650000001,
                         2.0649999999,
                         -48.0 + 96.0 * static_cast<float>(45.935 / 96.0),
                         2.0 / 3.0,
                         1e-7,
                         -1.25e-300,
                         std::numeric_limits<double>::max(),
                         -std::numeric_limits<double>::max(),
                         std::numeric_limits<double>::denorm_min()};
  for (double v : more) {
    char printed[kNumberTextSize], six[kNumberTextSize];
    const int length = PrintExactC(v, printed, sizeof printed);
    ASSERT_GT(length, 0) << v;
    EXPECT_EQ(static_cast<int>(std::string(printed).size()), length);
    EXPECT_EQ(std::string(printed).find_first_of("eE,"), std::string::npos) << printed;  // fixed, C locale
    double back = 0.0;
    ASSERT_TRUE(ScanDoubleC(printed, &back)) << printed;
    EXPECT_EQ(back, v) << printed;
    PrintFixedC(v, six, sizeof six);
    // Longer than six decimals only where those would not read back.
    double sixBack = 0.0;
    ScanDoubleC(six, &sixBack);
    if (sixBack == v) {
      EXPECT_STREQ(printed, six);
    } else {
      const std::string text(printed);
      ASSERT_NE(text.find('.'), std::string::npos) << text;
      EXPECT_GT(text.size() - text.find('.') - 1, 6u) << text;
    }
  }
  char small[8];
  EXPECT_EQ(PrintExactC(-2.0650000001, small, sizeof small), -1);
  EXPECT_STREQ(small, "");
}

struct ScanCase {
  const char* text;
  bool ok;
  double value;
};

// Each text through the reader: its value when it reads, and the value
// left alone when it does not (a null text included).
template <size_t N>
void ExpectScans(bool (*scan)(const char*, double*), const ScanCase (&cases)[N]) {
  for (const ScanCase& c : cases) {
    double value = 42.0;
    EXPECT_EQ(scan(c.text, &value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : 42.0) << c.text;
  }
  double value = 42.0;
  EXPECT_FALSE(scan(nullptr, &value));
  EXPECT_EQ(value, 42.0);
}

TEST(NumberText, ScansTheLeadingNumber) {
  const ScanCase cases[] = {
      {"1.5", true, 1.5},      {"  -2.25e1", true, -22.5}, {"2.5dB", true, 2.5}, {"+3", true, 3.0},
      {".5", true, 0.5},       {"1,5", true, 1.0},         {"abc", false, 0.0},  {"", false, 0.0},
      {"-", false, 0.0},       {"20000.000000", true, 20000.0},
  };
  ExpectScans(ScanDoubleC, cases);
}

// A whole text or nothing: a number followed by anything but blanks, or
// written in a form a user would not type (hexadecimal, infinity, NaN), is
// refused rather than read in part.
TEST(NumberText, ScansOnlyAWholeDecimalNumber) {
  const ScanCase cases[] = {
      {"1.5", true, 1.5},   {" -2.25e1 ", true, -22.5}, {"+3", true, 3.0},      {".5", true, 0.5},
      {"1,5", false, 0.0},  {"2.5dB", false, 0.0},      {"0x10", false, 0.0},   {"inf", false, 0.0},
      {"nan", false, 0.0},  {"1.5.", false, 0.0},       {"--1", false, 0.0},    {"", false, 0.0},
      {" ", false, 0.0},
  };
  ExpectScans(ScanWholeDoubleC, cases);
}

TEST(NumberText, IgnoresACommaDecimalLocale) {
  locale_t comma = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8", "ru_RU.UTF-8", "de_DE"}) {
    comma = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
    if (comma) break;
  }
  if (!comma) GTEST_SKIP() << "no locale with a comma decimal separator is installed";
  const locale_t previous = uselocale(comma);
  char printed[kNumberTextSize], exact[kNumberTextSize];
  char localised[64];
  std::snprintf(localised, sizeof localised, "%f", 1.5);
  PrintFixedC(1.5, printed, sizeof printed);
  PrintExactC(1.0 / 3.0, exact, sizeof exact);
  double value = 0.0;
  const bool scanned = ScanDoubleC("2.75", &value);
  double whole = 0.0;
  const bool scannedWhole = ScanWholeDoubleC("2.75", &whole) && !ScanWholeDoubleC("2,75", &whole);
  uselocale(previous);
  freelocale(comma);
  EXPECT_STREQ(localised, "1,500000");  // the locale is in effect
  EXPECT_STREQ(printed, "1.500000");
  EXPECT_STREQ(exact, "0.3333333333333333");
  EXPECT_TRUE(scanned);
  EXPECT_EQ(value, 2.75);
  EXPECT_TRUE(scannedWhole);
  EXPECT_EQ(whole, 2.75);
}
