// ============================================================================================
// title.cpp — the screen of mode 0: the title artwork, the curtains, the logo, the score board,
// and its two pages: the title buttons and the difficulty list.
//
// [SECTION] Title screen    GameMenus::MainMenu, Curtains
// [SECTION] Title buttons   GameMenus::Menu_A, GameMenus::Menu_A_Plus
//
// Owns QELO_MenuPos kMenuTitleSel and kMenuArtSlide; turns kMenuPage (Start Game) and moves
// kMenuSlide with the list (Menu_Basic opens it by 32 per update, the title page closes it by 32).
// Sets QELO_GameMode 11 and QELO_GameType when a difficulty is chosen, and QELO_OptCred when a
// title button opens options, credits or the name entry.
// ============================================================================================
#include <algorithm>
#include <cstring>

#include "core/controls.h"
#include "core/controls_layout.h"
#include "core/draw.h"
#include "core/globals.h"
#include "core/menu_slots.h"
#include "core/state.h"
#include "screens/options.h"
#include "screens/screens.h"
#include "screens/widgets.h"

using namespace screens;

namespace {

constexpr int kArtRest = 140;      // the title slide stops here
constexpr int kArtStep = 4;        // title slide per update (the artwork moves 8 times that)
constexpr int kSlideStep = 32;     // curtain slide per update

// The difficulty list; built once, since the list is redrawn every update.
const std::vector<String>& Difficulties() {
  static const std::vector<String> items = {u"Easy", u"Normal", u"Hard"};
  return items;
}

}  // namespace

// ============================================================================================
// [SECTION] Title screen
// ============================================================================================

namespace {
void DifficultyList(GameMenus* game) {
  const int chosen = game->Menu_Basic(Difficulties());
  if (chosen == -1) return;
  // The page stays on the list, so the menu comes back here after the game.
  QELO_GameMode = kModeNewGame;
  QELO_GameType = chosen;
  GuessControlMethod();
}
}  // namespace

int GameMenus::MainMenu() {
  SetCLSCol(80, 140, 80, 1.0f);

  const int t = QELO_MenuPos[kMenuArtSlide];
  if (t < kArtRest) QELO_MenuPos[kMenuArtSlide] = std::min(t + kArtStep, kArtRest);
  const int u = std::max(0, 100 - t);
  const int cx = jscrw / 2;
  const int cy = jscrh / 2;

  // The artwork: frame 0 drops from above, frame 2 comes from the left, frame 1 rises from below.
  ResetDraw();
  SetSize(0.85f);
  DrawImg(kImgMenuArt, cx, cy - 8 * std::max(0, 140 - t), 0);
  DrawImg(kImgMenuArt, cx - 8 * std::max(0, 120 - t), cy, 2);
  DrawImg(kImgMenuArt, cx, cy + 8 * u, 1);

  ResetDraw();
  if (QELO_MenuPos[kMenuPage] == kPageList) DifficultyList(this);

  ResetDraw();
  const int m = QELO_MenuPos[kMenuSlide];
  const float s = -2.0f * static_cast<float>(m);
  Curtains(s, 100.0f);

  ResetDraw();
  if (QELO_MenuPos[kMenuPage] == kPageTitle) {
    if (QELO_AllowName == 0) Menu_A();
    if (QELO_AllowName == 1) Menu_A_Plus();
    QELO_MenuPos[kMenuSlide] = m - kSlideStep;
  }
  QELO_MenuPos[kMenuSlide] = std::clamp(QELO_MenuPos[kMenuSlide], 0, std::max(0, jscrw));

  // The logo drops from above and rests once the title slide reaches 100.
  ResetDraw();
  if (QELO_Orientation == 1) {
    SetSize(0.35f);
    DrawImg(kImgLogo, cx, 8 * (20 - u), 0);
  } else {
    SetSize(0.4f);
    DrawImg(kImgLogo, cx, 8 * (16 - u), 0);
  }
  SetSize(1.0f);
  DrawImg(kImgIcons, jscrw - 64, 48, kIconCorner);

  // Off the screen on the title page; on the list the local board is centred on the right edge.
  Draw_Scoreboard(3.0f * jscrw + s + 64, static_cast<float>(jscrh - 190), 0, 0);
  return 0;
}

namespace screens {
void Curtains(float shift, float bright) {
  const float w = static_cast<float>(jscrw);
  const float h = static_cast<float>(jscrh);
  SetCol(bright, bright, 0.0f, 0.75f);
  Triangle(shift - 124, -128, w + shift + 132, h + 128, shift - 124, h + 128);
  SetCol(bright, bright * 0.5f, 0.0f);
  Triangle(-128 - shift, -128, w + 132 - shift, -128, w + 132 - shift, h + 128);
}
}  // namespace screens

// ============================================================================================
// [SECTION] Title buttons
// ============================================================================================

namespace {

enum TitleAction { kActStart, kActName, kActOptions, kActCredits, kActQuit };

struct TitleLayout {
  float scale;
  int rowHeight;  // the text button's h: its box is 8 less
  int pitch;
  int topWithQuit;  // distance of the first row from the bottom edge
  int topWithoutQuit;
};

constexpr TitleAction kRowsA[] = {kActStart, kActOptions, kActCredits, kActQuit};
constexpr TitleAction kRowsAPlus[] = {kActStart, kActName, kActOptions, kActCredits, kActQuit};
constexpr TitleLayout kLayoutA = {1.0f, 48, 48, 192, 144};
constexpr TitleLayout kLayoutAPlus = {0.75f, 40, 40, 200, 160};

const String& TitleLabel(TitleAction action) {
  static const String start = u"Start Game", options = u"Options", credits = u"Credits",
                      quit = u"Quit";
  // The name row is rebuilt only when the name changes, so the title allocates nothing per update.
  static String name;
  static int32_t nameFrom[kUsernameLen];
  switch (action) {
    case kActStart:
      return start;
    case kActName:
      if (name.empty() || std::memcmp(nameFrom, QELO_Username, sizeof nameFrom) != 0) {
        std::memcpy(nameFrom, QELO_Username, sizeof nameFrom);
        name.assign(u"Name - ");
        name += MyName();
      }
      return name;
    case kActOptions:
      return options;
    case kActCredits:
      return credits;
    case kActQuit:
      break;
  }
  return quit;
}

void TitleAct(TitleAction action) {
  switch (action) {
    case kActStart:
      QELO_MenuPos[kMenuPage] = kPageList;
      break;
    case kActName:
      QELO_OptCred = kOverlayName;
      QELO_MenuPos[kOptsTarget] = 0;  // the name-entry cursor
      break;
    case kActOptions:
      QELO_OptCred = kOverlayOptions;
      QELO_MenuPos[kOptsTarget] = kOptsTargetTop;
      break;
    case kActCredits:
      QELO_OptCred = kOverlayCredits;
      break;
    case kActQuit:
      Error(u"");  // ends the program at once, saving nothing
  }
}

// One update of the title column. Unlike the difficulty list it does not wrap around, and its
// latch watches up, down, button 1, button 2 and the pointer only. The Quit row, always the last
// of `rows`, exists only when HasQuit is 1. The press flags are sized by the row table itself, so
// a row added to a table can never write past them.
template <int count>
void TitleColumn(GameMenus* game, const TitleAction (&rows)[count], const TitleLayout& layout) {
  const int shown = HasQuit == 1 ? count : count - 1;
  const int last = shown - 1;
  const int y0 = jscrh - (HasQuit != 0 ? layout.topWithQuit : layout.topWithoutQuit);
  const float x = static_cast<float>(jscrw) * 0.25f;
  int& sel = QELO_MenuPos[kMenuTitleSel];

  ResetDraw();
  if (layout.scale != 1.0f) SetSize(layout.scale);
  bool hit[count] = {};
  for (int k = 0; k <= last; ++k) {
    const float y = static_cast<float>(y0 + layout.pitch * k);
    hit[k] = game->TBut(x, y, TitleLabel(rows[k]), k == sel ? 1 : 0, layout.rowHeight) != 0;
  }

  // A first pointer press on another row only highlights it.
  for (int k = 0; k <= last; ++k) {
    if (hit[k] && sel != k && MenuLatchFree()) {
      sel = k;
      MenuAction(kSfxMove);
      hit[k] = false;
    }
  }
  if (Held(kCtlUp) && sel > 0 && MenuLatchFree()) {
    sel -= 1;
    MenuAction(kSfxMove);
  }
  if (Held(kCtlDown) && sel < last && MenuLatchFree()) {
    sel += 1;
    MenuAction(kSfxMove);
  }
  const bool button1 = Held(kCtlButton1);
  if (button1 && sel >= 0 && sel <= last) hit[sel] = true;
  if (mdAll == 0 && !Held(kCtlUp) && !Held(kCtlDown) && !Held(kCtlButton2) && !button1) {
    kdis[kKdisMenu] = 0;
  }

  for (int k = 0; k <= last; ++k) {
    if (hit[k] && MenuLatchFree()) {
      MenuAction(kSfxChoose);
      TitleAct(rows[k]);
    }
  }
}

}  // namespace

int GameMenus::Menu_A() {
  TitleColumn(this, kRowsA, kLayoutA);
  return 0;
}

int GameMenus::Menu_A_Plus() {
  TitleColumn(this, kRowsAPlus, kLayoutAPlus);
  return 0;
}
