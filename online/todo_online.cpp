// Placeholders until the online score table lands.
#include "core/qelo.h"
// Stores the magnitude, so -530 gives 530; no table is built.
int SetGameNumber(int n) {
  QELO_GameNum = n < 0 ? -n : n;
  return 0;
}
int SetScrambleWord(const String& w) {
  QELO_ScrambleWord = w;
  return 0;
}
int Rescramble() { return 0; }
// Returns the text unchanged, as no cipher runs.
String Scramble(const String& t) { return t; }
// Sending, answers and completions do nothing and return 0.
int MyGame::SendScores(int) { return 0; }
int MyGame::GetURL(const String&, const String&, int) { return 0; }
int MyGame::OnHttpRequestComplete(HttpRequest*) { return 0; }
int MyGame::ManageOnline(const String&) { return 0; }
