// The game world: level and distance field, play routine, resets, particles.
#pragma once
#include "core/globals.h"

int WhichWayDoIGo(float from, float to, int lo, int hi);
float Dist(float x1, float y1, float x2, float y2);
int EndGame(int reason);
int FreeObj(int count, int stride);
int ResetGrid();
int ResetPlrs();
int ResetObjs();
int ResetParticles();
int FlushGame(int grid, int plrs, int objs);
int ResetStars();

int ThrowParticle(float x, float y, int kind, int colour, float angle, float speed);
int Gimme(int points, float x, float y, int player);
int DoParticles();
