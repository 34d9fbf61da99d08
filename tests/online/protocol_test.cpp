// The wire format's pure functions, as the score server uses them: each inverse gives back what
// the game sent.
#include <gtest/gtest.h>

#include "core/globals.h"
#include "online/online.h"
#include "online/protocol.h"

TEST(Protocol, ServerTableAndInversesGiveBackTheGamesPayload) {
  bbInit();
  SetGameNumber(kScoreGameNumber);
  SetScrambleWord(kScoreKeyword);
  int32_t table[kScrambleTableLen];
  ASSERT_TRUE(BuildScrambleTable(kScoreKeyword, kScoreGameNumber, table));
  EXPECT_TRUE(std::equal(table, table + kScrambleTableLen, QELO_Scramble));

  // Every code of the alphabet, over more than one turn of the table.
  std::u16string payload;
  for (int i = 0; i < 3 * kCipherCodes; ++i) payload += char16_t(32 + i % kCipherCodes);
  const std::u16string sent = EscapeMarkers(Scramble(payload));
  std::u16string unescaped;
  ASSERT_TRUE(UnescapeMarkers(sent, &unescaped));
  EXPECT_EQ(Unscramble(table, unescaped), payload);
  // Outside the alphabet the game sends a blank, and a blank comes back.
  EXPECT_EQ(Unscramble(table, ScrambleWith(table, u"a|}~\u00e9\u001fb")), u"a     b");
}

TEST(Protocol, UnescapeReadsMarkersAndRefusesBareMarkedCharacters) {
  const struct {
    std::u16string sent;
    bool ok;
    std::u16string plain;
  } cases[] = {
      {u"*!A!**!U!*x*!J!*", true, u"& x{"},
      {u"*!N!**!O!*", true, u"*!N!**!O!*"},  // N and O are no markers
      {u"**!U!*!", true, u"* !"},
      {u"*!U!", true, u"*!U!"},  // cut short: as it stands
      {u"", true, u""},
      {u"a b", false, u""},
      {u"x{", false, u""},
  };
  for (const auto& c : cases) {
    std::u16string out = u"unset";
    EXPECT_EQ(UnescapeMarkers(c.sent, &out), c.ok);
    EXPECT_EQ(out, c.ok ? c.plain : u"unset");
  }
}

// The server reads the markers and the cipher a character at a time, trying two continuations
// from one point: a copied cursor goes on exactly as the whole-text functions would.
TEST(Protocol, OneCharacterAtATimeMatchesTheWholeText) {
  int32_t table[kScrambleTableLen];
  ASSERT_TRUE(BuildScrambleTable(kScoreKeyword, kScoreGameNumber, table));
  const std::u16string head = u"20261212093015123{Lantern Lou  {0530{0001{0000{120{3{";
  const std::u16string tails[] = {u"4500{41{77777{509{QELO{", u"QELO{|}~\u00e9"};
  CipherCursor scramble(table), unscramble(table);
  for (const char16_t c : head) scramble.Scramble(c);
  const std::u16string sent = ScrambleWith(table, head + tails[0]);
  for (const char16_t c : sent.substr(0, head.size())) unscramble.Unscramble(c);
  for (const std::u16string& tail : tails) {
    CipherCursor s = scramble, u = unscramble;  // both tails go on from the end of head
    std::u16string out, back;
    for (const char16_t c : tail) out += s.Scramble(c);
    for (const char16_t c : out) back += u.Unscramble(c);
    EXPECT_EQ(out, ScrambleWith(table, head + tail).substr(head.size()));
    EXPECT_EQ(back, Unscramble(table, ScrambleWith(table, head + tail)).substr(head.size()));
  }

  const struct {
    std::u16string text;
    size_t at;
    char16_t marked;  // 0: no marker starts there
  } markers[] = {
      {u"*!J!*", 0, u'{'}, {u"x*!U!*y", 1, u' '}, {u"*!A!*!M!*", 4, u'|'}, {u"*!A!*!M!*", 2, 0},
      {u"*!N!*", 0, 0},    {u"*!U!", 0, 0},        {u"*!U!*", 5, 0},        {u"*!u!*", 0, 0},
  };
  for (const auto& m : markers) EXPECT_EQ(MarkerAt(m.text, m.at), m.marked) << m.at;
  for (const char16_t c : std::u16string(u"&\\'`\"/>#^{}<|%?+$, ")) {
    EXPECT_TRUE(IsMarkedCharacter(c)) << char(c);
  }
  for (const char16_t c : std::u16string(u"*!AUNO~=")) {
    EXPECT_FALSE(IsMarkedCharacter(c)) << char(c);
  }
}
