// Sound effects on 32 rotating channels, and the game's music.
#pragma once
#include "core/globals.h"

void PlaySFX(int n, float rate = -1.0f, float vol = 0.99f, float pan = 0.0f);
void PlayTune(const String& name, int loop);
void StopTune();
void PauseTune();
void ResumeTune();
