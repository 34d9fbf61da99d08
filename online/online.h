// Online score table: scrambling and the score request's helpers.
#pragma once
#include "core/globals.h"

int SetGameNumber(int n);
int SetScrambleWord(const String& word);
int Rescramble();
String Scramble(const String& text);
