// ============================================================================================
// nameentry.cpp — the name-entry screen (overlay 3): 13 character boxes, a cursor, and a
// fixed cycle of characters stepped with up and down or two pointer arrows.
//
// [SECTION] Character cycle   NameCodeUp, NameCodeDown
// [SECTION] Screen            EnterName
//
// Edits QELO_Username[0..12] in place (code = character - 32, 0 a blank). The cursor is
// QELO_MenuPos[kOptsTarget]; kdis[kKdisMenu] is the latch of cursor moves, delete, advance and
// finish, and kdis[kKdisRepeatCount], kdis[kKdisRepeatInterval] are the repeat countdown and
// interval of a held up or down.
//
// Repeat timing of a held up or down (from rest, countdown 0, interval 30):
//   update N+0   step     countdown 30, next interval 15
//   update N+30  step     countdown 15, next interval 2
//   update N+45  step     countdown 2,  interval stays 2
//   update N+47, N+49, ... a step every 2 updates until released
// Opened with LockKeys (both counters 1), a held direction steps at once, in the next
// update, then every 2 updates.
// ============================================================================================
#include <algorithm>

#include "core/controls.h"
#include "core/controls_layout.h"
#include "core/draw.h"
#include "core/globals.h"
#include "core/menu_slots.h"
#include "core/sound.h"
#include "core/state.h"
#include "platform/platform.h"
#include "screens/options.h"
#include "screens/widgets.h"

namespace {

using screens::Held;
using screens::kImgIcons;
using screens::kSfxChoose;
using screens::kSfxMove;

constexpr int kFinishFrame = 11;  // of the icons strip
constexpr float kFinishScale = 0.75f;
constexpr int kKeyEnter = 13;  // framework key code, read directly: Enter finishes, never advances

// Texts live for the whole run so that drawing them every update allocates nothing.
const String kTitle = u"Enter Your Name";
const String kUpArrow = u">";
const String kDownArrow = u"<";
const String kFinish = u"Finish";
const String kFinishGlyph = u"\u00ACI";  // the glyph escape of button 4

// Character codes (character - 32) at the edges of the cycle.
constexpr int32_t kBlank = 0, kBang = 1, kNine = 25, kGreater = 30, kAt = 32, kA = 33, kTilde = 94;

}  // namespace

// ============================================================================================
// [SECTION] Character cycle
// ============================================================================================

// Up from a blank runs "A".."~" and wraps to "A"; up from "!".."=" climbs to ">" then the blank.
int32_t NameCodeUp(int32_t code) {
  switch (code) {
    case kBlank: return kA;
    case kGreater: return kBlank;
    case kTilde: return kA;
    default: return code + 1;
  }
}

// Down from a blank runs "9".."!", then "~".."A", the at sign, and the blank again: the
// characters ":" to "?" are never reached going down.
int32_t NameCodeDown(int32_t code) {
  switch (code) {
    case kBlank: return kNine;
    case kBang: return kTilde;
    case kAt: return kBlank;
    default: return code - 1;
  }
}

// ============================================================================================
// [SECTION] Screen
// ============================================================================================

int EnterName(int mode) {
  OverlayBackground(mode);

  // The opener puts the cursor at 0; a cursor from anywhere else must not reach past the name.
  int32_t& cursor = QELO_MenuPos[kOptsTarget];  // the slot the options screen scrolls by
  if (cursor < 0 || cursor >= kNameBoxes) cursor = 0;

  if (!Held(kCtlButton1) && !Held(kCtlButton2) && !Held(kCtlButton3) && !Held(kCtlButton4) && !Held(kCtlMenu) &&
      !Held(kCtlUp) && !Held(kCtlLeft) && !Held(kCtlRight) && !Held(kCtlDown)) {
    kdis[kKdisMenu] = 0;
  }

  const int cx = jscrw / 2;
  const int cy = jscrh / 2;
  SetCol(255, 255, 255, 1.0f);
  SetSize(1.25f);
  Text(cx, cy - 128, kTitle, 1, 1);
  SetSize(1.0f);

  bool upArrow = false;
  bool downArrow = false;
  for (int i = 0; i < kNameBoxes; ++i) {
    const int x = cx - 192 + 32 * i;
    const int y = cursor == i ? cy - 8 : cy;
    if (cursor == i) {
      SetCol(100, 200, 100, 0.75f);
    } else {
      SetCol(180, 100, 0, 0.5f);
    }
    Rect(x - 16, y - 16, 30, 30);
    SetCol(255, 255, 255, 1.0f);

    // A press on a box moves the cursor there, even while the keys are locked.
    if (MouseIn(x - 16, y - 16, 30, 30) && mdAll > 0) cursor = i;

    int32_t code = QELO_Username[i];
    if (code < 0 || code > 128) code = kBlank;
    if (QELO_Font >= 1 && QELO_Font <= 99) DrawImg(QELO_Font, x + 8, y - 8, code);

    SetRot(90);
    if (cursor == i) {
      Text(x, y - 60, kUpArrow, 1, 1);
      if (MouseIn_Centered(x - 8, y - 60, 64, 40) && mdAll > 0 && kdis[kKdisMenu] == 0) upArrow = true;
      Text(x, y + 60, kDownArrow, 1, 1);
      if (MouseIn_Centered(x - 8, y + 60, 64, 40) && mdAll > 0 && kdis[kKdisMenu] == 0) downArrow = true;
    }
    SetRot(0);
  }

  // Character step: down wins over up; one step per update on the repeat timer.
  kdis[kKdisRepeatCount] = std::max(kdis[kKdisRepeatCount] - 1, 0);
  const bool down = Held(kCtlDown) || downArrow;
  const bool up = !down && (Held(kCtlUp) || upArrow);
  if (!down && !up) {
    kdis[kKdisRepeatCount] = 0;
    kdis[kKdisRepeatInterval] = kNameFirstInterval;
  } else if (kdis[kKdisRepeatCount] == 0) {
    kdis[kKdisRepeatCount] = kdis[kKdisRepeatInterval];
    kdis[kKdisRepeatInterval] = std::max(kdis[kKdisRepeatInterval] - 15, kNameFastestInterval);
    PlaySFX(kSfxMove);
    int32_t& c = QELO_Username[cursor];
    c = down ? NameCodeDown(c) : NameCodeUp(c);
  }

  // Cursor moves, delete and advance: the first that acts takes the latch.
  if (kdis[kKdisMenu] == 0) {
    bool acted = true;
    if (Held(kCtlLeft)) {
      cursor -= 1;
    } else if (Held(kCtlRight)) {
      cursor += 1;
    } else if (Held(kCtlButton2)) {
      QELO_Username[cursor] = kBlank;
      cursor = std::max(cursor - 1, 0);
    } else if (Held(kCtlButton1) && !KeyDown(kKeyEnter)) {
      // Advancing onto a blank box copies the character, so a run of equal ones is quick.
      const int32_t remembered = QELO_Username[cursor];
      cursor += 1;
      if (cursor > kNameBoxes - 1) {
        cursor = kNameBoxes - 1;
      } else if (QELO_Username[cursor] == kBlank) {
        QELO_Username[cursor] = remembered;
      }
    } else {
      acted = false;
    }
    if (acted) {
      kdis[kKdisMenu] = 1;
      PlaySFX(kSfxMove);
    }
  }
  if (cursor < 0) cursor = kNameBoxes - 1;
  if (cursor > kNameBoxes - 1) cursor = 0;

  SetSize(kFinishScale);
  DrawImg(kImgIcons, 48, 38, kFinishFrame);
  const float finishSize = kFinishScale * QELO_ImgW[kImgIcons];
  const bool finishPressed = MouseIn_Centered(48, 38, finishSize, finishSize) && mdAll > 0;

  // The button-4 glyph alternates every second between its joypad and keyboard forms.
  KeyPadMouse = Millisecs() % 2000 < 1000 ? 1 : 0;
  SetSize(0.5f);
  Text(48, 84, kFinish, 1, 1);
  Text(48, 66, kFinishGlyph, 1, 1);

  // Finish: the score request goes out at the end of this update, once a name exists.
  if (kdis[kKdisMenu] == 0 && (Held(kCtlButton4) || Held(kCtlMenu) || KeyDown(kKeyEnter) || finishPressed)) {
    QELO_ForceSend = 1;
    QELO_OptCred = kOverlayNone;
    PlaySFX(kSfxChoose);
    LockKeys();
    Save();
  }
  return 0;
}
