/*
 * Implements the preset bar control: a presets button and name area that open a popup menu, plus
 * previous and next buttons that step through presets 1 to n - 1. The constructor keeps source
 * bitmaps, unscaled rectangles and unscaled text, and Rescale always rebuilds the drawn versions
 * from those copies. A mouse press goes through OnPresetBarClick, either to ShowPresetMenu or to
 * StepBack or StepForward. Every factory choice goes through ApplyFactoryPreset: it copies the
 * preset into record 0, then RestoreWorkingPreset restores that record and notifies the host.
 * mPresetIdx remembers the last factory choice and goes back to -1 after files, reset, save or
 * randomize.
 */
#include "editor/IExtPresetMenuNew1.h"

#include <cstring>
#include <string>

#include "framework/IPlugBase.h"
#include "framework/IPopupMenu.h"
#include "graphics/IGraphics.h"
#include "graphics/controls/BitmapFrame.h"
#include "graphics/controls/ControlScaling.h"

namespace {

// Draw cuts the tooltip to at most this many characters of the preset name.
constexpr int kMaxTooltipChars = 79;

// A null bitmap becomes a default IBitmap, so each member still holds a value.
IBitmap BitmapOrEmpty(const IBitmap* bitmap) { return bitmap ? *bitmap : IBitmap(); }

// The button's area at its corner, sized by BitmapFrame from one frame of the bitmap, at 100 %
// scale.
IRECT ButtonRect(int x, int y, const IBitmap* bitmap) { return BitmapFrame::FrameRECT(x, y, bitmap).UnscaledRECT(); }

}  // namespace

// The Source, Unscaled and mUnscaledText members are initialised from members declared before them
// in the header, so that declaration order must stay. A null folder or extension becomes empty.
// The control is given -1 as its parameter index.
IExtPresetMenuNew1::IExtPresetMenuNew1(IPlugBase* plug, const IRECT& rect, int presetsX, int presetsY,
                                       IBitmap* presetsBitmap, const IRECT& textRect, const IText* textStyle,
                                       int prevX, int prevY, IBitmap* prevBitmap, int nextX, int nextY,
                                       IBitmap* nextBitmap, int saveDefaultTag, int randomizeTag,
                                       const char* presetFolder, const char* extension, int maxNameChars,
                                       const IPreset* defaultPreset, int blendMethod)
    : IControl(plug, rect, -1, IChannelBlend(blendMethod)),
      mPresetsBitmap(BitmapOrEmpty(presetsBitmap)),
      mPrevBitmap(BitmapOrEmpty(prevBitmap)),
      mNextBitmap(BitmapOrEmpty(nextBitmap)),
      mPresetsSource(mPresetsBitmap),
      mPrevSource(mPrevBitmap),
      mNextSource(mNextBitmap),
      mPresetsRect(ButtonRect(presetsX, presetsY, presetsBitmap)),
      mTextRect(textRect),
      mPrevRect(ButtonRect(prevX, prevY, prevBitmap)),
      mNextRect(ButtonRect(nextX, nextY, nextBitmap)),
      mUnscaledPresetsRect(mPresetsRect),
      mUnscaledTextRect(mTextRect),
      mUnscaledPrevRect(mPrevRect),
      mUnscaledNextRect(mNextRect),
      mSaveDefaultTag(saveDefaultTag),
      mRandomizeTag(randomizeTag),
      mPresetFolder(presetFolder ? presetFolder : ""),
      mExtension(extension ? extension : ""),
      mText(textStyle ? *textStyle : IText()),
      mUnscaledText(mText),
      mMaxNameChars(maxNameChars),
      mDefaultPreset(defaultPreset) {
  // User preset paths are the folder and a file name joined as they stand.
  const int length = mPresetFolder.GetLength();
  // "presets" becomes "presets/", so a file name can simply be appended; an empty folder stays
  // empty.
  if (length > 0 && mPresetFolder.Get()[length - 1] != '/') mPresetFolder.Append("/");
  // "tps" gives ".tps"; an empty extension gives ".".
  mDotExtension.Set(".");
  mDotExtension.Append(mExtension.Get());
}

void IExtPresetMenuNew1::Rescale(double scaleX, double scaleY) {
  IControl::Rescale(scaleX, scaleY);
  IGraphics* graphics = mPlug ? mPlug->GetGUI() : nullptr;
  // Each rescale starts from the source bitmap, so repeated rescales never compound.
  mPresetsBitmap = BitmapFrame::Rescaled(graphics, mPresetsSource, scaleX, scaleY);
  mPrevBitmap = BitmapFrame::Rescaled(graphics, mPrevSource, scaleX, scaleY);
  mNextBitmap = BitmapFrame::Rescaled(graphics, mNextSource, scaleX, scaleY);
  // The areas follow the editor's GUI scale, which the layout sets first.
  const double gx = graphics ? graphics->GetGUIScaleX() : scaleX;
  const double gy = graphics ? graphics->GetGUIScaleY() : scaleY;
  mPresetsRect = ControlScaling::ScaledRECT(mUnscaledPresetsRect, gx, gy);
  mTextRect = ControlScaling::ScaledRECT(mUnscaledTextRect, gx, gy);
  mPrevRect = ControlScaling::ScaledRECT(mUnscaledPrevRect, gx, gy);
  mNextRect = ControlScaling::ScaledRECT(mUnscaledNextRect, gx, gy);
  // The text size follows only the vertical factor.
  mText = ControlScaling::ScaledText(mUnscaledText, scaleY);
}

void IExtPresetMenuNew1::OnMouseDown(int x, int y, IMouseMod*) { OnPresetBarClick(x, y); }

// Releasing the mouse clears both pressed flags, so both step buttons draw frame 1 again and can
// step again.
void IExtPresetMenuNew1::OnMouseUp(int, int, IMouseMod*) {
  mPrevPressed = false;
  mNextPressed = false;
  SetDirty(false);
}

bool IExtPresetMenuNew1::Draw(IGraphics* graphics) {
  // Frame 2 is drawn while the menu is open or a button is pressed, frame 1 otherwise.
  graphics->DrawBitmapFrame(&mPresetsBitmap, &mPresetsRect, mMenuOpen ? 2 : 1, &mBlend);
  graphics->DrawBitmapFrame(&mPrevBitmap, &mPrevRect, mPrevPressed ? 2 : 1, &mBlend);
  graphics->DrawBitmapFrame(&mNextBitmap, &mNextRect, mNextPressed ? 2 : 1, &mBlend);
  {
    // A restore on another thread may name a new preset meanwhile, under
    // the plug mutex: the name is copied under it.
    WDL_MutexLock lock(mPlug ? mPlug->GetMutex() : nullptr);
    // The name is stored in mNameText, so GetNameText returns the last drawn name.
    mNameText.Set(mPlug ? mPlug->GetPresetName(mPlug->GetCurrentPresetIdx()) : "");
  }
  WDL_String fitted;
  FitText(&fitted, mNameText.Get(), mMaxNameChars);
  graphics->DrawIText(&mText, fitted.Get(), &mTextRect);
  SetTooltip(std::string(mNameText.Get()).substr(0, kMaxTooltipChars).c_str());
  return true;
}

void IExtPresetMenuNew1::FitText(WDL_String* out, const char* text, int n) {
  if (!out) return;
  if (!text) text = "";
  const int length = static_cast<int>(std::strlen(text));
  // With n below 7 the " ... " overwrite would start before index 0 or run past the end. A text
  // exactly n long is still shortened.
  if (n < 7 || length == 0 || length < n) {
    out->Set(text);
    return;
  }
  const int head = n / 2;
  std::string fitted = std::string(text, static_cast<size_t>(head)) + (text + length - (n - head));
  // Example: n = 10, "ABCDEFGHIJKL" gives "ABCDE" + "HIJKL"; five characters from index 3 become "
  // ... ", giving "ABC ... KL".
  fitted.replace(static_cast<size_t>(head - 2), 5, " ... ");
  out->Set(fitted.c_str());
}

void IExtPresetMenuNew1::CopyPreset(int src, int dst, bool withName) {
  IPreset* from = mPlug ? mPlug->GetPreset(src) : nullptr;
  IPreset* to = mPlug ? mPlug->GetPreset(dst) : nullptr;
  if (!from || !to) return;
  to->mChunk = from->mChunk;
  // A filled chunk in a record still marked empty would be thrown away by
  // the restore, which fills an empty record from the current state.
  if (from->mInitialized) to->mInitialized = true;
  // An empty source name leaves the destination's name unchanged.
  if (withName && from->mName[0]) mPlug->SetPresetName(dst, from->mName);
}

void IExtPresetMenuNew1::OnPresetBarClick(int x, int y) {
  IGraphics* graphics = mPlug ? mPlug->GetGUI() : nullptr;
  if (!graphics) return;
  graphics->mMouseDown = false;
  // A click anywhere in the bounding box of the button and the name area opens the menu. That
  // click is then also tested against the step buttons.
  if (mPresetsRect.Union(mTextRect).Contains(x, y)) {
    mMenuOpen = true;
    SetDirty(false);
    ShowPresetMenu();
    // ShowPresetMenu returns only after a choice, so frame 2 is shown just while the menu is up.
    mMenuOpen = false;
    SetDirty(false);
  }
  // A pressed flag blocks a second step until OnMouseUp clears it.
  if (mPrevRect.Contains(x, y) && !mPrevPressed) StepBack();
  if (mNextRect.Contains(x, y) && !mNextPressed) StepForward();
}

void IExtPresetMenuNew1::StepBack() {
  const int n = mPlug->NPresets();
  // Example: n = 5. An index of 3 goes to 2, and 1 stays (k == 1). An index of -1 does nothing,
  // and an out-of-range index of 7 goes to 4.
  if (n == 1 || mPresetIdx <= 0) return;
  const int m = mPresetIdx < n ? mPresetIdx : n;
  const int k = m >= 2 ? m - 1 : 1;
  if (k == mPresetIdx) return;
  mPrevPressed = true;
  SetDirty(false);
  ApplyFactoryPreset(k);
}

void IExtPresetMenuNew1::StepForward() {
  const int n = mPlug->NPresets();
  if (n <= 1) return;
  // With no factory choice yet, forward goes to 1. From n - 1 the clamp gives k == mPresetIdx, so
  // there is no wrap.
  int k = mPresetIdx == -1 ? 1 : mPresetIdx + 1;
  if (k > n - 1) k = n - 1;
  if (k < 1) k = 1;
  if (k == mPresetIdx) return;
  mNextPressed = true;
  SetDirty(false);
  ApplyFactoryPreset(k);
}

void IExtPresetMenuNew1::ApplyFactoryPreset(int k) {
  {
    // Only the copy is locked; RestoreWorkingPreset takes the mutex itself for each step.
    WDL_MutexLock lock(mPlug->GetMutex());
    CopyPreset(k, 0, true);
  }
  RestoreWorkingPreset();
  mPresetIdx = k;
}

void IExtPresetMenuNew1::RestoreWorkingPreset() {
  // The restore may rename the record; the bar shows the name it had.
  WDL_String name;
  {
    WDL_MutexLock lock(mPlug->GetMutex());
    name.Set(mPlug->GetPresetName(0));
  }
  // Flagged only: the display settings are the user's, not the preset's.
  // The restore reads the record outside the plug mutex and takes it to
  // set the values, so the audio never waits for the reading.
  mPlug->RestorePreset(0, true);
  {
    WDL_MutexLock lock(mPlug->GetMutex());
    mPlug->SetPresetName(0, name.Get());
  }
  mPlug->NotifyHostAllParams();
  mPlug->NotifyHostAllParamValues();
}

void IExtPresetMenuNew1::ShowPresetMenu() {
  IGraphics* graphics = mPlug->GetGUI();
  IPopupMenu factory;
  IPopupMenu user;
  IPopupMenu main;
  main.AddItem("Load Preset...");
  main.AddItem("Reset to Default");
  main.AddSeparator();
  main.AddItem("Save Preset...");
  main.AddItem("Save as Default");
  if (mRandomizeTag >= 0) {
    main.AddSeparator();
    main.AddItem("Randomize Parameter");
  }
  // Factory item i is preset i + 1, because the list starts at preset 1.
  for (int k = 1; k < mPlug->NPresets(); ++k) {
    factory.AddItem(mPlug->GetPresetName(k), -1, k == mPresetIdx ? IPopupMenuItem::kChecked : IPopupMenuItem::kNoFlags);
  }
  main.AddSeparator();
  main.AddSubmenu("Factory", &factory);
  // With a limit of 20, at most 21 files are listed; the submenu is added only when one was found.
  if (ScanUserPresets(&user, mPresetFolder.Get(), mDotExtension.Get(), 20) > 0) {
    main.AddSeparator();
    main.AddSubmenu("User", &user);
  }

  IRECT area = mRECT;
  // The returned pointer is the menu that holds the choice, so it is matched by identity against
  // the three local menus.
  IPopupMenu* chosen = graphics->CreateIPopupMenu(&main, &area);
  if (!chosen) return;
  const int i = chosen->GetChosenItemIdx();
  if (chosen == &factory) {
    if (i >= 0 && i < factory.GetNItems()) ApplyFactoryPreset(i + 1);
    return;
  }
  if (chosen == &user) {
    if (i < 0 || i >= user.GetNItems()) return;
    mLastPresetPath.Set(mPresetFolder.Get());
    // The item text is the file name without its extension, so the path is rebuilt as folder +
    // name + dot extension.
    mLastPresetPath.Append(user.GetItemText(i));
    mLastPresetPath.Append(mDotExtension.Get());
    LoadPresetFile(mLastPresetPath.Get());
    // The index is cleared whether or not the load succeeded.
    mPresetIdx = -1;
    return;
  }
  if (chosen != &main) return;
  // Indices count separators as items: 2 and 5 are separators, matching EMainItem.
  switch (i) {
    case kLoadItem:
      // PromptForPresetFile empties the path first, so a cancelled dialog leaves an empty path,
      // which LoadPresetFile refuses.
      PromptForPresetFile(0, &mLastPresetPath);
      LoadPresetFile(mLastPresetPath.Get());
      break;
    case kResetItem:
      // Resetting mirrors CopyPreset with the default record as source, then restores preset 0.
      // Nothing happens without a default record.
      if (IPreset* working = mPlug->GetPreset(0); working && mDefaultPreset) {
        {
          WDL_MutexLock lock(mPlug->GetMutex());
          working->mChunk = mDefaultPreset->mChunk;
          if (mDefaultPreset->mInitialized) working->mInitialized = true;
          if (mDefaultPreset->mName[0]) mPlug->SetPresetName(0, mDefaultPreset->mName);
        }
        RestoreWorkingPreset();
      }
      break;
    case kSaveItem:
      PromptForPresetFile(1, &mLastPresetPath);
      SavePresetFile(mLastPresetPath.Get());
      break;
    case kSaveDefaultItem:
      // Saving as default only signals the tag through OnParamChange; a negative tag does nothing.
      if (mSaveDefaultTag >= 0) mPlug->OnParamChange(mSaveDefaultTag);
      break;
    case kRandomizeItem:
      // Without the entry this index is the "Factory" item, which opens
      // its submenu and is no choice.
      if (mRandomizeTag < 0) return;
      mPlug->OnParamChange(mRandomizeTag);
      break;
    default:
      return;
  }
  // Reached only by the handled main items; a cancelled or unknown choice returned earlier.
  mPresetIdx = -1;
}
