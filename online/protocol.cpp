// ============================================================================================
// protocol.cpp — the score request's cipher and URL markers, and their inverses (protocol.h).
// ============================================================================================
#include "online/protocol.h"

namespace {

// The 19 characters a URL's query cannot carry as they are, and their markers. N and O are
// left out of the marker letters. No marker holds a marked character, so one pass in any order
// gives what the table's order would.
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

char16_t CipherCursor::Shift(char16_t c, int direction) {
  // A code outside the 92 counts as a blank.
  int32_t code = c - kCipherFirstCode;
  if (code < 0 || code >= kCipherCodes) code = 0;
  sum_ = (sum_ + table_[position_ % kScrambleTableLen]) % kCipherCodes;
  ++position_;
  return static_cast<char16_t>((code + direction * sum_ + kCipherCodes) % kCipherCodes +
                               kCipherFirstCode);
}

std::u16string ScrambleWith(const int32_t table[kScrambleTableLen], const std::u16string& text) {
  CipherCursor cursor(table);
  std::u16string out(text.size(), u' ');
  for (size_t i = 0; i < text.size(); ++i) out[i] = cursor.Scramble(text[i]);
  return out;
}

std::u16string Unscramble(const int32_t table[kScrambleTableLen], const std::u16string& text) {
  CipherCursor cursor(table);
  std::u16string out(text.size(), u' ');
  for (size_t i = 0; i < text.size(); ++i) out[i] = cursor.Unscramble(text[i]);
  return out;
}

bool IsMarkedCharacter(char16_t c) { return MarkerOf(c) != nullptr; }

char16_t MarkerAt(const std::u16string& text, size_t at) {
  if (at >= text.size() || text[at] != u'*' || text.size() - at < kMarkerLen) return 0;
  for (const auto& m : kMarkers) {
    if (text.compare(at, kMarkerLen, m.marker) == 0) return m.character;
  }
  return 0;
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
    if (IsMarkedCharacter(text[i])) return false;  // a marked character left bare
    const char16_t marked = MarkerAt(text, i);
    if (marked != 0) {
      plain += marked;
      i += kMarkerLen;
    } else {
      plain += text[i];
      ++i;
    }
  }
  *out = std::move(plain);
  return true;
}
