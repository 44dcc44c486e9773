#include <strings.h>

#include <cmath>
#include <cstring>
#include <string>

#include "framework/IParam.h"
#include "framework/IPopupMenu.h"
#include "framework/NumberText.h"
#include "graphics/IControl.h"
#include "graphics/IGraphics.h"

namespace {

bool PromptsWithPopup(const IParam& param) {
  return param.Type() == IParam::kTypeEnum || (param.Type() == IParam::kTypeBool && param.GetNDisplayTexts() > 0);
}

// A typed text names a display text only where there are display texts; a
// two-state parameter without them reads the text as a number.
bool ChoosesDisplayText(const IParam& param) {
  if (param.GetNDisplayTexts() <= 0) return false;
  return param.Type() == IParam::kTypeEnum || param.Type() == IParam::kTypeBool;
}

// The text with blanks cut from both ends and, when it ends in the
// parameter's unit ("Hz", any case), that too.
std::string WithoutUnit(const char* text, const char* unit) {
  std::string s = text ? text : "";
  const auto trim = [&s] {
    const size_t first = s.find_first_not_of(" \t");
    s = first == std::string::npos ? "" : s.substr(first, s.find_last_not_of(" \t") - first + 1);
  };
  trim();
  const size_t length = unit ? std::strlen(unit) : 0;
  if (length > 0 && s.size() > length && strcasecmp(s.c_str() + s.size() - length, unit) == 0) {
    s.resize(s.size() - length);
    trim();
  }
  return s;
}

// The number a user typed: a decimal number in the C locale, with a k (or
// else a K) as the decimal point of thousands ("2k5" is 2500, "1.5k" 1500,
// "1.2 kHz" 1200) and the parameter's unit after it if the user likes.
// The minus sign (U+2212), which typeset texts and some keyboards give, is
// a minus. False for any other text, which changes nothing: read only in
// part, "1,5" would set 1 and, with the comma dropped, 15, neither typed.
bool ReadTypedNumber(const char* text, const char* unit, double* value) {
  std::string s = WithoutUnit(text, unit);
  static const char kMinusSign[] = "\xE2\x88\x92";
  for (size_t at = s.find(kMinusSign); at != std::string::npos; at = s.find(kMinusSign, at)) {
    s.replace(at, sizeof kMinusSign - 1, "-");
  }
  std::string::size_type k = s.find('k');
  if (k == std::string::npos) k = s.find('K');
  const bool kilo = k != std::string::npos;
  if (kilo) {
    const std::string before = s.substr(0, k), after = s.substr(k + 1);
    // After a number that has its own point or exponent the k can only
    // multiply; after a whole number, digits after it are its fraction.
    if (after.find_first_not_of("0123456789") != std::string::npos) return false;
    if (!after.empty() && before.find_first_of(".eE") != std::string::npos) return false;
    s = after.empty() ? before : before + "." + after;
  }
  double v = 0.0;
  if (!ScanWholeDoubleC(s.c_str(), &v) || !std::isfinite(v)) return false;
  *value = kilo ? v * 1000.0 : v;
  return true;
}

}  // namespace

void IGraphics::PromptUserInput(IControl* control, IParam* param, IRECT* rect) {
  if (!control || !param || !rect) return;
  char current[kNumberTextSize];

  if (PromptsWithPopup(*param)) {
    param->GetDisplayForHost(param->Value(), false, current, sizeof current, true);
    IPopupMenu menu;
    for (int i = 0; i < param->GetNDisplayTexts(); ++i) {
      const char* text = param->GetDisplayText(i);
      menu.AddItem(text, -1, std::string(text) == current ? IPopupMenuItem::kChecked : IPopupMenuItem::kNoFlags);
    }
    // The platform may deliver the click's mouse-up while the menu is open;
    // the host hears the edit end only after the choice is applied.
    mPopupOpen = true;
    IPopupMenu* chosen = CreateIPopupMenu(&menu, rect);
    mPopupOpen = false;
    if (chosen && chosen->GetChosenItemIdx() >= 0) {
      control->SetValueFromUserInput(param->ToNormalizedParam(chosen->GetChosenItemIdx()));
    }
    EndParamEdit();
    return;
  }

  param->GetDisplayForHost(param->Value(), false, current, sizeof current, false);
  CreateTextEntry(control, control->GetIText(), rect, current, param);
}

void IGraphics::SetFromStringAfterPrompt(IControl* control, IParam* param, const char* text) {
  if (!control || !param) return;
  double value = 0.0;
  if (ChoosesDisplayText(*param)) {
    int mapped = 0;
    if (!param->MapDisplayText(text ? text : "", &mapped)) mapped = 0;
    value = mapped;
  } else if (!ReadTypedNumber(text, param->GetLabelForHost(), &value)) {
    return;
  }
  control->SetValueFromUserInput(param->ToNormalizedParam(value));
}
