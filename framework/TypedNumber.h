#pragma once

#include <string>

// The number a user typed for a parameter, read alike wherever it is typed:
// in the editor's value field and on the command line. A decimal number in
// the C locale, with a k (or else a K) as the decimal point of thousands
// ("2k5" is 2500, "1.5k" 1500, "1.2 kHz" 1200), the minus sign U+2212 as a
// minus (typeset texts and some keyboards give it), blanks around it and
// the parameter's unit after it if the user likes ("750 Hz", any case).
// False for any other text, leaving *value alone: read only in part, "1,5"
// would set 1 and, with the comma dropped, 15, neither typed.
bool ReadTypedNumber(const std::string& text, const char* unit, double* value);
