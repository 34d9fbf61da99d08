// Abstract controls of every device, press latches, per-update input, pointer and hot keys.
#pragma once
#include "core/controls_layout.h"
#include "core/globals.h"

int DoControls();
float PlayKey(int key);  // the sum over all five banks
float PlayKey(int key, int dev);
float ControlX(int dev, int stick);
float ControlY(int dev, int stick);  // kept as part of the kit; nothing in this game calls it
int GuessControlMethod();
int LockKeys();

int UpdateWorld();
bool MouseIn(float x, float y, float w, float h);
bool MouseIn_Centered(float x, float y, float w, float h);
bool MouseIn_Radius(float x, float y, float r);
