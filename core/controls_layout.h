// ============================================================================================
// controls_layout.h — slots of the abstract control banks (QELO_Control) and the press latches
// (kdis, mdis) that the screens and the play routine share.
//
// QELO_Control holds five banks of kCtlBankLen floats: bank 0 the keyboard, banks 1..4 joypad
// units 0..3. DoControls() rewrites them once per update; stick 0 carries over (it ramps).
// ============================================================================================
#pragma once

constexpr int kCtlBanks = 5;
constexpr int kCtlBankLen = 100;
constexpr int kCtlKeyboardBank = 0;

// ---- Slots of a bank ---------------------------------------------------------------------
constexpr int kCtlUp = 0;        // 0 or 1
constexpr int kCtlLeft = 3;
constexpr int kCtlRight = 5;
constexpr int kCtlDown = 8;
constexpr int kCtlButton1 = 10;  // buttons 1..6 are slots 10..15
constexpr int kCtlButton2 = 11;
constexpr int kCtlButton3 = 12;
constexpr int kCtlButton4 = 13;
constexpr int kCtlButton5 = 14;
constexpr int kCtlButton6 = 15;
constexpr int kCtlMenu = 20;
constexpr int kCtlStick0X = 21;  // -1..1, carried from one update to the next
constexpr int kCtlStick0Y = 22;
constexpr int kCtlStick1X = 31;  // joypads only
constexpr int kCtlStick1Y = 32;
constexpr int kCtlStickStride = 10;  // stick n's x is slot 21 + 10 n

constexpr int kMenuKey = 99;  // PlayKey's name for the menu slot

// PlayKey's device numbers besides joypads 0..3.
constexpr int kDevMixed = -1;     // keyboard, or the merged bank 1 while mixing
constexpr int kDevAll = -2;       // the sum over all five banks
constexpr int kDevKeyboard = -3;  // the keyboard alone

// ---- Press latches ---------------------------------------------------------------------------
constexpr int kKdisMenu = 0;            // title menus, difficulty list, name entry
constexpr int kKdisPauseMenu = 1;       // the pause menu's press latch
constexpr int kKdisRepeatCount = 1;     // name entry: repeat countdown of a held up/down
constexpr int kKdisRepeatInterval = 2;  // name entry: repeat interval
constexpr int kKdisFireCool = 10;       // play: fire cool-down counter (90 after a shot)
constexpr int kKdisFire = 11;           // play: fire latch
constexpr int kKdisPauseKey = 20;       // in-game overlay: the pause key
constexpr int kKdisClose = 38;          // options and credits: closing by key
constexpr int kMdisPointer = 0;         // every screen: pointer press
