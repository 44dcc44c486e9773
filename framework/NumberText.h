#pragma once

// Numbers in stored text are C-locale whatever the process locale: a host
// running with a "," decimal separator must write and read the same files
// as every other host.

// Enough for "%f" of any double, sign and terminator included.
constexpr int kNumberTextSize = 512;

// Prints value as "%f" does in the C locale (six decimals); returns the
// length, or -1 when buf is too small (buf then holds "").
int PrintFixedC(double value, char* buf, int bufSize);

// Prints value so that reading it back gives value exactly: as PrintFixedC
// does when its six decimals read back as value (every value a user types
// or a preset holds, so such files keep their form), else in fixed notation
// with the fewest decimals that do. A stored value then brings back what the
// running instance held, not a neighbour six decimals away (on a half step
// of a rounding grid, the neighbour can round the other way). Returns the
// length, or -1 when buf is too small (buf then holds "").
int PrintExactC(double value, char* buf, int bufSize);

// Reads the leading number of text as "%lf" does in the C locale: leading
// blanks are skipped and whatever follows the number is ignored. Returns
// false, leaving *value alone, when text does not begin with a number.
bool ScanDoubleC(const char* text, double* value);

// Reads text as one decimal number in the C locale ("-1.5", "2e3", ".5"),
// blanks around it allowed and nothing else: "1,5", "12abc", "0x10", "inf"
// and "nan" are false, never read in part. *value is left alone then.
bool ScanWholeDoubleC(const char* text, double* value);

// The end of the decimal number text begins with (optional sign, digits with
// an optional fraction, optional exponent; without fraction and exponent
// when fraction is false), or null when text does not begin with one.
const char* DecimalNumberEnd(const char* text, bool fraction);
