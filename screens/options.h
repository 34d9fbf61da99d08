// Options screen, name entry, credits: the three overlays of QELO_OptCred (1, 3 and 2).
#pragma once
#include "core/globals.h"

// The options screen's and the name entry's QELO_MenuPos slots: core/menu_slots.h.

// ---- Options screen: kdis entries (closing by key is kKdisClose, core/controls_layout.h) -------
constexpr int kOptsLatchAct = 30;      // button 1 or 2 activating the selected row
constexpr int kOptsLatchStep = 31;     // left or right stepping the selected row's value
constexpr int kOptsLatchSelect = 32;   // up or down moving the selection
constexpr int kOptsLatchToggle = 33;   // pointer toggle of an on/off row; set by a selecting press
constexpr int kOptsPress = 34;         // the pointer's current press, one of the states below
constexpr int kOptsAutoScrollOff = 47; // 1 stops scrolling to the selected row
// States of kdis[kOptsPress].
constexpr int kPressFree = 0;
constexpr int kPressSelected = 1;  // the press selected a row or toggled a value
constexpr int kPressDrag = -1;     // the press drags the list
constexpr int kPressNotch = -2;    // the press is on a volume notch

constexpr int kOptsRowPitch = 116;
constexpr int kOptsTargetTop = 128;  // the scroll target never stays above this
constexpr int kOptsActionSlot = 99;  // settings slot the two action rows edit (held at 0)

// ---- Name entry (latch kKdisMenu, repeat counters kKdisRepeatCount/Interval) --------------------
constexpr int kNameBoxes = 13;    // boxes edited: QELO_Username[0..12]
constexpr int kNameFirstInterval = 30;
constexpr int kNameFastestInterval = 2;

// ---- Credits ---------------------------------------------------------------------------------------
constexpr int kCredFields = 5;  // a credit line: heading and four lines beneath it

// The options screen's one update: drifting background, rows, scrolling, selection, closing.
int Options(int mode);
// What an on/off row (min 0, max 1) shows for its value: Option's `words`.
constexpr int kWordsOnOff = 0;     // "Off" / "On"
constexpr int kWordsInverted = 2;  // "Standard" / "Inverted"

// One options row at centre line y editing QELO_Set[slot] within min..max; 1 when activated.
int Option(int y, int slot, int row, int icon, const String& label, int min, int max, int words);
// The name-entry screen's one update: 13 boxes, cursor, character steps, finish.
int EnterName(int mode);
// Appends one credit line (heading and four lines) to QELO_Cred.
int AddCredit(const String& a, const String& b, const String& c, const String& d, const String& e);
// Adds the game's 13 credit lines.
int DefaultCredits();
// The credits overlay's one update.
int Credits(int mode);

// The overlays' shared backdrop: the clear colour's cycle by mode (0 or 1, other modes none),
// 240 tiles drifting right and up with the clock, then ResetDraw.
int OverlayBackground(int mode);
// The next (up) and previous (down) character code of the name entry's cycle.
int32_t NameCodeUp(int32_t code);
int32_t NameCodeDown(int32_t code);
