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
