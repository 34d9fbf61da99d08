// Saved state (settings, name, identity, local scores) and the player's identity.
#pragma once
#include "core/globals.h"

int SetDefaults();
int Save();
int Load();
int NewUser();
String MyName();
String MyUserID();
