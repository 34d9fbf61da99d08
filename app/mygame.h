// ============================================================================================
// mygame.h — the application object: the framework's App, the one MyGame of the run.
//
// MyGame is assembled from the routines each layer owns: the loading step (core), the play
// routine and the level (world), the menus (screens) and the score request and answer (online).
// It inherits each group, so MyGame::GetLev, MyGame::Game, MyGame::SendScores, ... are the
// routines of those layers; what it adds itself is the life cycle (start-up, the per-update
// dispatch over modes and overlays, the render hook) and game start and end.
// ============================================================================================
#pragma once

#include "core/assets.h"
#include "online/online.h"
#include "platform/platform.h"
#include "screens/screens.h"
#include "world/world.h"

class MyGame : public App, public GameLoading, public GamePlay, public GameMenus,
               public GameOnline {
 public:
  int OnCreate() override;
  int OnResume() override;
  int OnUpdate() override;
  int OnRender() override;

  // Game start and end (app/gamestart.cpp)
  int GotoGame();
  int GotoMenu();
};

// The one application object, created by bbMain.
MyGame* TheGame();
// Creates the application object (once per run) and installs the calls the lower layers make
// upward: the particle pass of Buffer and the score panel of the play routine.
int bbMain();
