// ============================================================================================
// buttons.cpp — the widgets the menus are built from: the text button, the vertical list menu
// and the image button.
//
// [SECTION] Text button   GameMenus::TBut
// [SECTION] List menu     GameMenus::Menu_Basic
// [SECTION] Image button  Button
//
// The widgets are immediate-mode: the owning screen calls them once per update, each call
// records its drawing, tests the pointer and the controls, and acts at once. They keep nothing
// of their own: the list's highlight, the page and the curtain slide live in QELO_MenuPos
// (kMenuListSel, kMenuPage, kMenuSlide), the press latch is kdis[kKdisMenu].
//
// The list's press latch, down held over updates N..N+1 (the ImGui-style frame table):
//
//   update  down held  latch at start  highlight after  sound
//   N-1     no         0               k                -
//   N       yes        0               k + 1            98   action: LockKeys, latch 1
//   N+1     yes        1               k + 1            -    held: nothing, no auto-repeat
//   N+2     no         1               k + 1            -    nothing held: latch back to 0
//   N+3     yes        0               k + 2            98
//
// The pointer goes through the same latch: a press on a row that is not highlighted only
// highlights it (98) and locks; the held pointer then keeps the latch set, so dragging onto
// another row changes nothing; after a release, a press on the highlighted row chooses it (99).
// ============================================================================================
#include "core/controls.h"
#include "core/controls_layout.h"
#include "core/draw.h"
#include "core/drawlist.h"
#include "core/globals.h"
#include "core/menu_slots.h"
#include "core/sound.h"
#include "screens/screens.h"
#include "screens/widgets.h"

using namespace screens;

namespace {
// The text of a button, built in place so that a redraw every update allocates nothing once the
// longest label has been seen.
String g_buttonText;
}  // namespace

// ============================================================================================
// [SECTION] Text button
// ============================================================================================

// Draws the label starting at x with its line centred on y ("> " in front when focus is 1,
// nothing at all for a focus other than 0 or 1). Returns 1 while a pointer is down on the
// drawn text's box, h - 8 units high. Before the font is loaded the box has no width.
int GameMenus::TBut(float x, float y, const String& label, int focus, int h) {
  int end = 0;
  if (focus == 0 || focus == 1) {
    g_buttonText.assign(focus == 1 ? u"> " : u"");
    g_buttonText += label;
    if (QELO_Font != 0) end = Text(x, y, g_buttonText, 0.0f, 1.0f);
  }
  const int boxH = h - 8;
  const float top = y - static_cast<float>(boxH / 2);
  return MouseIn(x, top, static_cast<float>(end) - x, static_cast<float>(boxH)) ? 1 : 0;
}

// ============================================================================================
// [SECTION] List menu
// ============================================================================================

namespace {
constexpr int kRowHeight = 48;
constexpr float kBackX = 64.0f;
constexpr float kBackY = 64.0f;
constexpr float kBackAlpha = 0.75f;
}  // namespace

// One update of a vertical list standing on the bottom edge, with a back arrow at the top left.
// Returns the 1-based number of the entry chosen in this update, or -1. Back (the arrow, button
// 2, button 3 or the menu control) turns the page to the title buttons. The curtain slide opens
// by 32 units on every call.
int GameMenus::Menu_Basic(const std::vector<String>& items) {
  const int n = static_cast<int>(items.size());
  QELO_Levels = n;
  QELO_MenuPos[kMenuSlide] += 32;
  ResetDraw();
  QELO_MenuPos[kMenuListCount] = n;
  int result = -1;

  const float x = static_cast<float>(jscrw) * 0.25f;
  for (int k = 0; k < n; ++k) {
    const bool focused = k == QELO_MenuPos[kMenuListSel];
    const float y = static_cast<float>(jscrh - kRowHeight * (n - k));
    const bool hit = TBut(x, y, items[k], focused ? 1 : 0, kRowHeight) != 0;
    if (focused) {
      if (MenuLatchFree() && (Held(kCtlButton1) || hit)) {
        result = k + 1;
        MenuAction(kSfxChoose);
      }
    } else if (hit && MenuLatchFree()) {
      QELO_MenuPos[kMenuListSel] = k;
      MenuAction(kSfxMove);
    }
  }

  // Up before down: with both held, up locks first.
  if (Held(kCtlUp) && MenuLatchFree()) {
    QELO_MenuPos[kMenuListSel] -= 1;
    MenuAction(kSfxMove);
  }
  if (Held(kCtlDown) && MenuLatchFree()) {
    QELO_MenuPos[kMenuListSel] += 1;
    MenuAction(kSfxMove);
  }
  // The list wraps around at both ends; the rows drawn above still show the old highlight.
  if (QELO_MenuPos[kMenuListSel] < 0) QELO_MenuPos[kMenuListSel] = n - 1;
  if (QELO_MenuPos[kMenuListSel] >= n) QELO_MenuPos[kMenuListSel] = 0;

  ResetDraw();
  Alpha(kBackAlpha);
  const bool backHit = Button(kImgIcons, kBackX, kBackY, kIconBack) != 0;
  if ((backHit || Held(kCtlButton2) || Held(kCtlButton3) || Held(kCtlMenu)) && MenuLatchFree()) {
    LockKeys();
    QELO_MenuPos[kMenuPage] = kPageTitle;
    PlaySFX(kSfxChoose);
  }

  if (mdAll == 0 && !Held(kCtlUp) && !Held(kCtlDown) && !Held(kCtlButton1) &&
      !Held(kCtlButton2) && !Held(kCtlButton3) && !Held(kCtlMenu)) {
    kdis[kKdisMenu] = 0;
  }
  return result;
}

// ============================================================================================
// [SECTION] Image button
// ============================================================================================

int Button(int img, float x, float y, int frame) {
  if (img < 1 || img > 99) return 0;
  DrawImg(img, x, y, frame);
  const float w = QELO_ImgW[img];
  return MouseIn_Centered(x, y, w * QELO_DrawStyle[kStyleScaleX], w * QELO_DrawStyle[kStyleScaleY]) ? 1 : 0;
}
