// Asset loaders: fill the image and sound slot tables during loading.
#pragma once
#include "core/globals.h"

int LoadImg(int slot, const String& name, int frameWidth, int frameHeight, int frames);
int LoadFont(int slot, const String& name);
int LoadSFX(int slot, int file);
