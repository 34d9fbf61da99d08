// ============================================================================================
// protocol.cpp — the score request's cipher and URL markers, and their inverses (protocol.h).
// ============================================================================================
#include "online/protocol.h"

namespace {

// The 19 characters a URL's query cannot carry as they are, and their markers. N and O are
// left out of the marker letters. No marker holds a marked character, so one pass in any order
// gives what the table's order would.
constexpr int kMarkerLen = 5;
constexpr struct {
  char16_t character;
  char16_t marker[kMarkerLen + 1];
} kMarkers[] = {
    {u'&', u"*!A!*"},  {u'\\', u"*!B!*"}, {u'\'', u"*!C!*"}, {u'`', u"*!D!*"}, {u'"', u"*!E!*"},
    {u'/', u"*!F!*"},  {u'>', u"*!G!*"},  {u'#', u"*!H!*"},  {u'^', u"*!I!*"}, {u'{', u"*!J!*"},
    {u'}', u"*!K!*"},  {u'<', u"*!L!*"},  {u'|', u"*!M!*"},  {u'%', u"*!P!*"}, {u'?', u"*!Q!*"},
    {u'+', u"*!R!*"},  {u'$', u"*!S!*"},  {u',', u"*!T!*"},  {u' ', u"*!U!*"},
};

const char16_t* MarkerOf(char16_t c) {
  for (const auto& m : kMarkers) {
    if (m.character == c) return m.marker;
  }
  return nullptr;
}

}  // namespace

bool BuildScrambleTable(const std::u16string& word, int32_t gameNum,
                        int32_t table[kScrambleTableLen]) {
  if (word.empty() || gameNum < 1) return false;
  for (int i = 0; i < kScrambleTableLen; ++i) {
    const int64_t code = word[static_cast<size_t>(i) % word.size()];
    table[i] = static_cast<int32_t>((code + i + gameNum) % kCipherCodes);
  }
  return true;
}

namespace {

// Shifts each character by the running sum of table entries, forward (+1) or back (-1), within
// the 92 codes; a code outside them counts as a blank.
std::u16string ShiftBySum(const int32_t table[kScrambleTableLen], const std::u16string& text,
                          int direction) {
  std::u16string out(text.size(), u' ');
  int32_t sum = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    int32_t c = text[i] - kCipherFirstCode;
    if (c < 0 || c >= kCipherCodes) c = 0;
    sum = (sum + table[i % kScrambleTableLen]) % kCipherCodes;
    out[i] = static_cast<char16_t>((c + direction * sum + kCipherCodes) % kCipherCodes +
                                   kCipherFirstCode);
  }
  return out;
}

}  // namespace

std::u16string ScrambleWith(const int32_t table[kScrambleTableLen], const std::u16string& text) {
  return ShiftBySum(table, text, +1);
}

std::u16string Unscramble(const int32_t table[kScrambleTableLen], const std::u16string& text) {
  return ShiftBySum(table, text, -1);
}

std::u16string EscapeMarkers(const std::u16string& text) {
  std::u16string out;
  out.reserve(text.size() * 2);
  for (const char16_t ch : text) {
    const char16_t* marker = MarkerOf(ch);
    if (marker != nullptr) {
      out += marker;
    } else {
      out += ch;
    }
  }
  return out;
}

bool UnescapeMarkers(const std::u16string& text, std::u16string* out) {
  std::u16string plain;
  plain.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char16_t ch = text[i];
    if (MarkerOf(ch) != nullptr) return false;  // a marked character left bare
    bool matched = false;
    if (ch == u'*' && text.size() - i >= kMarkerLen) {
      for (const auto& m : kMarkers) {
        if (text.compare(i, kMarkerLen, m.marker) == 0) {
          plain += m.character;
          i += kMarkerLen;
          matched = true;
          break;
        }
      }
    }
    if (!matched) {
      plain += ch;
      ++i;
    }
  }
  *out = std::move(plain);
  return true;
}
