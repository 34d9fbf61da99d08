// ============================================================================================
// scramble.cpp — the score request's cipher and its URL escapes.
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

namespace {

constexpr int kCipherCodes = 92;  // codes 32..123
constexpr int kFirstCode = 32;

// The 19 characters a URL's query cannot carry as they are, and their markers. N and O are
// left out of the marker letters.
constexpr struct {
  char16_t character;
  char16_t marker[6];
} kMarkers[] = {
    {u'&', u"*!A!*"},  {u'\\', u"*!B!*"}, {u'\'', u"*!C!*"}, {u'`', u"*!D!*"}, {u'"', u"*!E!*"},
    {u'/', u"*!F!*"},  {u'>', u"*!G!*"},  {u'#', u"*!H!*"},  {u'^', u"*!I!*"}, {u'{', u"*!J!*"},
    {u'}', u"*!K!*"},  {u'<', u"*!L!*"},  {u'|', u"*!M!*"},  {u'%', u"*!P!*"}, {u'?', u"*!Q!*"},
    {u'+', u"*!R!*"},  {u'$', u"*!S!*"},  {u',', u"*!T!*"},  {u' ', u"*!U!*"},
};

}  // namespace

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
  const String& word = QELO_ScrambleWord;
  if (word.empty() || QELO_GameNum < 1) return 0;  // the previous table stays
  for (int i = 0; i < kScrambleLen; ++i) {
    const int64_t code = word[static_cast<size_t>(i) % word.size()];
    QELO_Scramble[i] = static_cast<int32_t>((code + i + QELO_GameNum) % kCipherCodes);
  }
  return 0;
}

String Scramble(const String& text) {
  String out(text.size(), u' ');
  int32_t sum = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    int32_t c = text[i] - kFirstCode;
    if (c < 0 || c >= kCipherCodes) c = 0;
    sum = (sum + QELO_Scramble[i % kScrambleLen]) % kCipherCodes;
    out[i] = static_cast<char16_t>((c + sum) % kCipherCodes + kFirstCode);
  }
  return out;
}

String EscapeMarkers(const String& text) {
  String out;
  out.reserve(text.size() * 2);
  // One pass does what the markers' table order would: no marker holds a marked character.
  for (char16_t ch : text) {
    const char16_t* marker = nullptr;
    for (const auto& m : kMarkers) {
      if (m.character == ch) marker = m.marker;
    }
    if (marker != nullptr) {
      out += marker;
    } else {
      out += ch;
    }
  }
  return out;
}

String FourDigits(int32_t n) {
  const String text = u"0000" + NumberText(n);
  return text.substr(text.size() - 4);
}
