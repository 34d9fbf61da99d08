// Options screen, name entry, credits.
#pragma once
#include "core/globals.h"

int Options(int mode);
int Option(int y, int slot, int row, int icon, const String& label, int min, int max, int words);
int EnterName(int mode);
int AddCredit(const String& a, const String& b, const String& c, const String& d, const String& e);
int DefaultCredits();
int Credits(int mode);
