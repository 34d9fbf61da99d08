// ============================================================================================
// scramble.cpp — the game's scrambling table and its use (the cipher itself, and the URL
// markers, are online/protocol.cpp, which the score server shares).
//
// The payload is scrambled by a running-sum cipher: a 64-entry table built from the keyword and
// the game's number (Rescramble) is summed position by position, modulo 92, over the whole text,
// and every character is shifted by the sum within the 92 codes 32..123. The sum depends only
// on positions, so a server holding the same keyword and number undoes it character by
// character. Characters outside 32..123 travel as blanks.
//
// Owns QELO_Scramble and QELO_ScrambleWord; QELO_GameNum is set here at start-up.
// ============================================================================================
#include <climits>

#include "core/kit_numbers.h"
#include "core/state.h"
#include "online/online.h"

static_assert(kScrambleLen == kScrambleTableLen, "the game keeps the protocol's table");

int SetGameNumber(int n) {
  QELO_GameNum = n >= 0 ? n : (n == INT_MIN ? INT_MAX : -n);
  Rescramble();
  return 0;
}

int SetScrambleWord(const String& word) {
  QELO_ScrambleWord = word;
  Rescramble();
  return 0;
}

int Rescramble() {
  // An empty keyword or a game number below 1 leaves the previous table as it is.
  BuildScrambleTable(QELO_ScrambleWord, QELO_GameNum, QELO_Scramble);
  return 0;
}

String Scramble(const String& text) { return ScrambleWith(QELO_Scramble, text); }

String FourDigits(int32_t n) {
  const String text = u"0000" + NumberText(n);
  return text.substr(text.size() - 4);
}
