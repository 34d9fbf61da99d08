// Placeholders until the loaders, the loading screen and the sound calls land.
#include "core/qelo.h"
int LoadImg(int, const String&, int, int, int) { return 0; }
int LoadFont(int, const String&) { return 0; }
int LoadSFX(int, int) { return 0; }
int MyGame::LoadScreen() {
  QELO_Loader = 0;
  return 0;
}
void PlaySFX(int, float, float, float) {}
void PlayTune(const String&, int) {}
void StopTune() {}
void PauseTune() {}
void ResumeTune() {}
