#include <string>

#include "framework/IParam.h"
#include "framework/IPlugBase.h"
#include "framework/IPopupMenu.h"
#include "framework/NumberText.h"
#include "framework/TypedNumber.h"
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
  } else if (!ReadTypedNumber(text ? text : "", param->GetLabelForHost(), &value)) {
    return;
  } else if (control->GetPlug() && control->GetPlug()->GetParam(control->ParamIdx()) == param) {
    // The number itself, not the normalised value's image of it: what is
    // stored is what was typed.
    control->SetParamValueFromUserInput(value);
    return;
  }
  control->SetValueFromUserInput(param->ToNormalizedParam(value));
}
