// The whole module: include this to reach every game operation.
#pragma once
#include "core/assets.h"
#include "core/controls.h"
#include "core/draw.h"
#include "core/globals.h"
#include "core/mygame.h"
#include "core/random.h"
#include "core/sound.h"
#include "core/state.h"
#include "online/online.h"
#include "screens/options.h"
#include "screens/screens.h"
#include "world/world.h"
