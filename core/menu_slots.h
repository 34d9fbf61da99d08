// ============================================================================================
// menu_slots.h — the slots of QELO_MenuPos: where each menu keeps its page, highlight and slides.
//
// The array is shared: the loader and the per-update housekeeping (core), the application object
// (app) and every screen read or write it, so its slots are named here, below all of them.
// ============================================================================================
#pragma once

// ---- Title, difficulty list and pause menu ---------------------------------------------------
constexpr int kMenuPage = 0;           // 1 title buttons, 2 difficulty list
constexpr int kMenuTitleSel = 1;       // highlighted title button, 0-based
constexpr int kMenuListSel = 2;        // highlighted difficulty, 0-based
constexpr int kMenuSlide = 5;          // curtains: 0 closed (title page) .. jscrw open (list)
constexpr int kMenuArtSlide = 10;      // title artwork slide, -64 .. 140
constexpr int kMenuListCount = 12;     // entries of the list shown last (the score board reads it)
constexpr int kMenuPauseSel = 40;      // pause option: 0 quit, 1 resume, 2 options
constexpr int kMenuPauseX = 41;        // x of the pause buttons' column, -64 .. 64
constexpr int kMenuPauseIdle = 42;     // updates since the last pause highlight move or pointer use
constexpr int kMenuPauseCog = 43;      // angle of the turning options icon

// ---- Options screen and name entry ------------------------------------------------------------
constexpr int kOptsVelocity = 46;  // scroll velocity, units per update, fed by dragging
// The options screen's scroll target: the wanted y of row 0. The name entry's cursor (the box
// being edited) shares this slot: the two overlays are never open together, and the title sets
// it as it opens either one (128 for options, 0 for the name).
constexpr int kOptsTarget = 47;
constexpr int kOptsScroll = 48;    // scroll position: the y of row 0 as drawn this update
constexpr int kOptsSelected = 49;  // the selected row, 0 the "Back" row

constexpr int kPageTitle = 1;
constexpr int kPageList = 2;

