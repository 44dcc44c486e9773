/*
 * Keeps a control's normalised value and its redraw state. A value from the plug-in is stored and
 * marked dirty without being sent back. SetValueFromUserInput goes through SetDirty(true), which
 * clamps the value, sends it to the plug-in and refreshes the linked value and name displays.
 * mRedraw and SetClean together keep a changed control dirty for one extra draw. Auxiliary
 * bindings sit in a growable buffer, addressed by position.
 */
#include "graphics/IControl.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "framework/IPlugBase.h"
#include "graphics/IGraphics.h"
#include "graphics/controls/ITextControlExt.h"

namespace {

// The blend weight of a greyed control; GrayOut and SetGrayWeight put back 1.0 when it is no
// longer greyed.
constexpr float kGrayWeight = 0.25f;
// Each piece of a value display's text is cut to this many characters.
constexpr int kDisplayPieceLength = 32;

}  // namespace

IControl::IControl(IPlugBase* plug, const IRECTResize& rect, int paramIdx, const IChannelBlend& blend)
    : mRECTResize(rect),
      mPlug(plug),
      mRECT(rect.UnscaledRECT()),
      mTargetRECT(mRECT),
      mParamIdx(paramIdx),
      mBlend(blend) {
  // Without a parameter the plug-in knows, the default stays -1 (none), and SetValueFromPlug then
  // takes the first value as the default.
  if (mPlug && paramIdx >= 0) {
    if (const IParam* param = mPlug->GetParam(paramIdx)) mDefaultValue = param->ToNormalizedParam(param->GetDefault());
  }
}

IControl::IControl(IPlugBase* plug, const IRECT& rect, int paramIdx, const IChannelBlend& blend)
    : IControl(plug, IRECTResize::Scaled(rect), paramIdx, blend) {}

void IControl::OnMouseDown(int, int, IMouseMod* mod) {
  if (mod && mod->R) PromptUserInput();
}

void IControl::OnMouseDblClick(int, int, IMouseMod*) {
  // A negative default means there is none, so the click does nothing; otherwise the default is
  // clamped and pushed like a user change.
  if (mDefaultValue >= 0.0) {
    mValue = mDefaultValue;
    SetDirty(true);
  }
}

void IControl::SetValueFromPlug(double value) {
  // While there is no default, the first value becomes both value and default, with no SetDirty,
  // so it is neither clamped nor marked for redraw.
  if (mDefaultValue < 0.0) {
    mValue = value;
    mDefaultValue = value;
    return;
  }
  if (value == mValue) return;
  mValue = value;
  // With push false, the plug-in's own value is not sent back to it.
  SetDirty(false);
  mRedraw = true;
}

void IControl::SetValueFromUserInput(double value) {
  if (value == mValue) return;
  mValue = value;
  SetDirty(true);
  mRedraw = true;
}

void IControl::SetAuxParamValueFromPlug(int auxIdx, double value) {
  if (auxIdx < 0 || auxIdx >= mAuxParams.GetSize()) return;
  AuxParam& aux = mAuxParams.Get()[auxIdx];
  if (aux.mValue == value) return;
  aux.mValue = value;
  SetDirty(false);
  mRedraw = true;
}

void IControl::SetDirty(bool push) {
  // A drag over a zero-size rectangle can produce a NaN. It is no value:
  // clamping would turn it into an end of the range, so the control shows
  // its parameter's value again and pushes nothing.
  if (std::isnan(mValue)) {
    const IParam* param = mPlug && mParamIdx >= 0 ? mPlug->GetParam(mParamIdx) : nullptr;
    // Without a parameter, the value falls to the low clamp bound; push is ignored.
    mValue = param ? param->GetNormalized() : mClampLo;
    mDirty = true;
    return;
  }
  // Clamps to the control's range, 0 to 1 unless SetClampRange narrowed it: 1.2 becomes 1.0 before
  // it is pushed.
  if (mValue < mClampLo) {
    mValue = mClampLo;
  } else if (mValue > mClampHi) {
    mValue = mClampHi;
  }
  mDirty = true;
  if (!push || !mPlug || mParamIdx < 0) return;

  mPlug->SetParameterFromGUI(mParamIdx, mValue);
  ShowInDisplayControls();
}

void IControl::SetParamValueFromUserInput(double value) {
  const IParam* param = mPlug && mParamIdx >= 0 ? mPlug->GetParam(mParamIdx) : nullptr;
  if (!param) return;
  double typed = param->Bounded(value);
  const double normalized = param->ToNormalizedParam(typed);
  // Nothing to do when the parameter already holds the bounded number and the control already
  // shows it.
  if (typed == param->Value() && normalized == mValue) return;
  mValue = normalized;
  // Only clamps and marks for redraw; the push below sends the typed number, not the normalised
  // one.
  SetDirty(false);
  mRedraw = true;
  // A control that holds its value within narrower bounds has the last
  // word, as it has on a value pushed through it.
  if (mValue != normalized) typed = param->Bounded(param->FromNormalizedParam(mValue));
  mPlug->SetParameterValueFromGUI(mParamIdx, typed);
  ShowInDisplayControls();
}

void IControl::ShowInDisplayControls() {
  const IParam* param = mPlug && mParamIdx >= 0 ? mPlug->GetParam(mParamIdx) : nullptr;
  if (!param) return;
  if (mValueDisplayControl) {
    char display[kDisplayPieceLength + 1];
    param->GetDisplayForHost(param->Value(), false, display, sizeof display, true);
    // The buffer cuts the value text to 32 characters and the precision cuts the label, so 66
    // bytes hold both, the space and the terminator.
    char text[2 * kDisplayPieceLength + 2];
    std::snprintf(text, sizeof text, "%s %.*s", display, kDisplayPieceLength, param->GetLabelForHost());
    mValueDisplayControl->SetTextFromPlug(text);
  }
  if (mNameDisplayControl) mNameDisplayControl->SetTextFromPlug(param->GetNameForHost());
}

void IControl::SetClean() {
  // A redraw still pending keeps the control dirty through one more draw, after which it goes
  // clean.
  mDirty = mRedraw;
  mRedraw = false;
}

void IControl::SetRECT(const IRECT& rect) {
  mRECT = rect;
  mTargetRECT = rect;
}

void IControl::Hide(bool hide) {
  mHide = hide;
  mRedraw = true;
  SetDirty(false);
}

void IControl::SetDisabled(bool disabled) {
  mDisabled = disabled;
  mRedraw = true;
  SetDirty(false);
}

void IControl::GrayOut(bool gray) {
  mGrayed = gray;
  mBlend.mWeight = gray ? kGrayWeight : 1.0f;
  SetDirty(false);
}

void IControl::SetGrayWeight(bool gray) {
  mBlend.mWeight = gray ? kGrayWeight : 1.0f;
  SetDirty(false);
}

void IControl::PromptUserInput() {
  if (mParamIdx < 0 || mDisablePrompt || !mPlug) return;
  const IParam* param = mPlug->GetParam(mParamIdx);
  if (!param) return;
  if (param->GetNDisplayTexts() > 0) {
    PromptUserInput(mRECT);
    return;
  }
  // The centre of the draw rectangle: a rectangle from 0,0 to 100,50 gives a prompt box from 30,17
  // to 70,33.
  const int cx = static_cast<int>((mRECT.L + mRECT.R) * 0.5);
  const int cy = static_cast<int>((mRECT.T + mRECT.B) * 0.5);
  PromptUserInput(IRECT(cx - 20, cy - 8, cx + 20, cy + 8));
}

void IControl::PromptUserInput(const IRECT& rect) {
  if (mParamIdx < 0 || mDisablePrompt || !mPlug) return;
  IGraphics* graphics = mPlug->GetGUI();
  IParam* param = mPlug->GetParam(mParamIdx);
  if (!graphics || !param) return;
  IRECT box = rect;
  graphics->PromptUserInput(this, param, &box);
  mRedraw = true;
}

void IControl::AddAuxParam(int paramIdx) {
  const int n = mAuxParams.GetSize();
  mAuxParams.Resize(n + 1, false);
  // When Resize cannot grow the buffer, the size check leaves the entry unadded; a new entry
  // starts at value 0.0.
  if (mAuxParams.GetSize() != n + 1) return;
  mAuxParams.Get()[n] = AuxParam{0.0, paramIdx};
}

const IControl::AuxParam* IControl::GetAuxParam(int idx) const {
  if (idx < 0 || idx >= mAuxParams.GetSize()) return nullptr;
  return mAuxParams.Get() + idx;
}

// A linear search, so with duplicate bindings only the lowest index is ever found.
int IControl::GetAuxParamIdx(int paramIdx) const {
  for (int i = 0; i < mAuxParams.GetSize(); ++i) {
    if (mAuxParams.Get()[i].mParamIdx == paramIdx) return i;
  }
  return -1;
}
