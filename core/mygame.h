// The application object and the module's setters.
#pragma once
#include <vector>

#include "core/globals.h"

class MyGame : public App, public virtual IOnHttpRequestComplete {
 public:
  HttpRequest* WebRequest = nullptr;  // the score request issued last

  int OnCreate() override;
  int OnResume() override;
  int OnUpdate() override;
  int OnRender() override;
  int OnHttpRequestComplete(HttpRequest* request) override;

  // Loading (core/assets.cpp)
  int LoadScreen();
  // Game start and end (core/gamestart.cpp)
  int GotoGame();
  int GotoMenu();
  // Level and play (world/)
  int GetLev();
  int Seek();
  int MoveMe(int a);
  int isSolid(float v);
  int Put(int x, int y, float v);
  int Game();
  // Menus (screens/)
  int TBut(float x, float y, const String& label, int focus, int h);
  int Menu_Basic(const std::vector<String>& items);
  int MainMenu();
  int Menu_A();
  int Menu_A_Plus();
  // Online (online/)
  int SendScores(int mode);
  int GetURL(const String& base, const String& payload, int flag);
  int ManageOnline(const String& text);
};

// The one application object, created by bbMain.
MyGame* TheGame();
int bbMain();

// ---- Setters of feature flags and modes ---------------------------------------------------
int AllowName(int v);
int ShowQuitButton(int v);
int SetOUYA(int v);
int AllowMouseAnalogue(int v);
int MixControls(int v);
int Goto(int mode, int type);
int SetSet(int i, int v);
int FullscreenFlip();
