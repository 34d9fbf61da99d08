// ============================================================================================
// protocol.h — the score request's wire format, as pure functions shared by the game and the
// score server (crumbleguard-scores).
//
// The game scrambles its payload with a running-sum cipher keyed by a table (BuildScrambleTable),
// then replaces the 19 characters a URL's query cannot carry by five-character markers
// (EscapeMarkers). The server undoes both in the other order (UnescapeMarkers, then Unscramble
// with the same table). This file holds no state and includes nothing of the game: the game's
// online/ library keeps its own table (QELO_Scramble) and calls these; the server builds its
// table once from the same keyword and number.
//
//   int32_t table[kScrambleTableLen];
//   BuildScrambleTable(kScoreKeyword, kScoreGameNumber, table);
//   std::u16string sent = EscapeMarkers(ScrambleWith(table, payload));
//   std::u16string back;  // UnescapeMarkers(sent, &back) && Unscramble... gives payload back
//
// Terms: a "code" is a text's 16-bit unit. The cipher works on the 92 codes 32..123; any other
// code is read as a blank (32), so "|", "}" and "~" travel as blanks.
// ============================================================================================
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kScrambleTableLen = 64;  // table entries; position i uses entry i mod 64
constexpr int kCipherCodes = 92;       // the cipher's alphabet: codes 32 .. 123
constexpr int kCipherFirstCode = 32;

// The keyword and game number the game scrambles its score requests with.
constexpr char16_t kScoreKeyword[] = u"Mhcdtr lirh Irvrw qyl vij XxxJ.  Usme dwu hXC lb HroXl icg.";
constexpr int32_t kScoreGameNumber = 530;

// Fills table from the keyword and the game number: entry i is (code of word[i mod length] + i +
// gameNum) mod 92. Returns false, and leaves table as it was, for an empty word or a game number
// below 1.
bool BuildScrambleTable(const std::u16string& word, int32_t gameNum,
                        int32_t table[kScrambleTableLen]);

// The scrambled text, as long as text: a running sum of table entries over the positions
// (never reset), added to each character's code within 32 .. 123.
std::u16string ScrambleWith(const int32_t table[kScrambleTableLen], const std::u16string& text);

// ScrambleWith undone: every character of the result lies in 32 .. 123, and
// Unscramble(t, ScrambleWith(t, s)) == s whenever every code of s lies in 32 .. 123.
std::u16string Unscramble(const int32_t table[kScrambleTableLen], const std::u16string& text);

// Replaces each of the 19 characters & \ ' ` " / > # ^ { } < | % ? + $ , and the blank by its
// marker "*!A!*" .. "*!U!*" (N and O unused).
std::u16string EscapeMarkers(const std::u16string& text);

// EscapeMarkers undone: every marker becomes its character again. Returns false (out unset) when
// the text still holds one of the 19 characters as it is, which EscapeMarkers never leaves: such
// a text did not come from it. "*" and "!" outside a marker stay as they are.
bool UnescapeMarkers(const std::u16string& text, std::u16string* out);

// ---- One character at a time ---------------------------------------------------------------
// For a reader that learns only as it goes which characters make the text. The scrambled text
// may itself hold "*", "!" and capitals, so five of its characters can read like a marker; the
// score server tries such a run both ways, and the cipher's position then depends on the choice.

constexpr int kMarkerLen = 5;  // "*!A!*"

// Whether EscapeMarkers replaces c by a marker (and so never leaves it bare).
bool IsMarkedCharacter(char16_t c);

// The character whose marker starts text at position at ("{" for "*!J!*"), or 0 when none does.
char16_t MarkerAt(const std::u16string& text, size_t at);

// The cipher from the first position on, one character per call: the n-th call gives character n
// of ScrambleWith (or Unscramble) of the characters passed so far. A copy goes on from the same
// position, so a reader can try two continuations.
class CipherCursor {
 public:
  explicit CipherCursor(const int32_t table[kScrambleTableLen]) : table_(table) {}
  char16_t Scramble(char16_t c) { return Shift(c, +1); }
  char16_t Unscramble(char16_t c) { return Shift(c, -1); }

 private:
  char16_t Shift(char16_t c, int direction);

  const int32_t* table_;
  size_t position_ = 0;
  int32_t sum_ = 0;  // of the table's entries over the positions so far, modulo 92
};
