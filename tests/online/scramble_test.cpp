// The score request's cipher and its URL escapes.
#include <gtest/gtest.h>

#include "core/globals.h"
#include "online/online.h"

namespace {

// Tests for the score request's cipher and URL escapes. StartUp sets the game number and then the
// keyword, and this builds the 64-entry QELO_Scramble table. Scramble shifts each character in the
// 32..123 range (92 codes) by a running sum of table entries, and the local Unscramble undoes that
// from the table alone. EscapeMarkers turns the nineteen URL-unsafe characters into star-bang
// markers, and FourDigits formats numbers.
const char16_t kKeyword[] = u"Mhcdtr lirh Irvrw qyl vij XxxJ.  Usme dwu hXC lb HroXl icg.";

// The game's start-up order: number first (table from the placeholder), keyword second.
void StartUp() {
  bbInit();
  SetGameNumber(530);
  SetScrambleWord(kKeyword);
}

// Undoes the cipher the way the score server does, from the table alone.
String Unscramble(const String& text) {
  String out;
  int sum = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // The sum is not reset, so position i is shifted by table[0] + … + table[i], wrapped mod 92.
    // Position 0 shifts by 55, so a blank (32) becomes 87.
    sum = (sum + QELO_Scramble[i % 64]) % 92;
    // C++ % can give a negative result, so 92 is added before the second mod. For code 40 at
    // position 0: (8 - 55) % 92 = -47, then -47 + 92 = 45, and 45 + 32 = 77.
    out += static_cast<char16_t>(((text[i] - 32 - sum) % 92 + 92) % 92 + 32);
  }
  return out;
}

}  // namespace

TEST(Scramble, TableComesFromTheKeywordAndTheGameNumber) {
  StartUp();
  ASSERT_EQ(String(kKeyword).size(), 59u);
  // (code of keyword[i mod 59] + i + 530) mod 92, worked by hand.
  EXPECT_EQ(QELO_Scramble[0], 55);   // 'M' 77
  EXPECT_EQ(QELO_Scramble[1], 83);   // 'h' 104
  EXPECT_EQ(QELO_Scramble[6], 16);   // ' ' 32: 32 + 6 + 530 = 568
  EXPECT_EQ(QELO_Scramble[59], 22);  // 'M' again: 77 + 59 + 530 = 666
  EXPECT_EQ(QELO_Scramble[63], 65);  // 't' 116: 116 + 63 + 530 = 709
  for (int v : QELO_Scramble) {
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 92);
  }
}

TEST(Scramble, TableStaysWithoutKeywordOrGameNumber) {
  StartUp();
  const std::vector<int32_t> before(QELO_Scramble, QELO_Scramble + kScrambleLen);
  SetScrambleWord(u"");
  EXPECT_EQ(std::vector<int32_t>(QELO_Scramble, QELO_Scramble + kScrambleLen), before);
  SetScrambleWord(kKeyword);
  SetGameNumber(0);
  EXPECT_EQ(std::vector<int32_t>(QELO_Scramble, QELO_Scramble + kScrambleLen), before);
  // A negative number is stored without its sign, so the table equals the one for 530.
  SetGameNumber(-530);
  EXPECT_EQ(QELO_GameNum, 530);
  EXPECT_EQ(std::vector<int32_t>(QELO_Scramble, QELO_Scramble + kScrambleLen), before);
  SetGameNumber(INT32_MIN);
  EXPECT_EQ(QELO_GameNum, INT32_MAX);
}

TEST(Scramble, RunningSumCoversTheWholeText) {
  StartUp();
  const String blanks(130, u' ');
  const String out = Scramble(blanks);
  ASSERT_EQ(out.size(), blanks.size());
  int sum = 0;
  for (int i = 0; i < 130; ++i) {
    sum = (sum + QELO_Scramble[i % 64]) % 92;
    ASSERT_EQ(out[i], sum + 32) << "position " << i;
  }
  // Not reset at position 64: the second lap differs from the first.
  EXPECT_NE(out.substr(64, 64), out.substr(0, 64));

  const String text = u"20261212093015123{Lantern Lou  {0530{0001{0000{120{3{QELO{";
  EXPECT_EQ(Unscramble(Scramble(text)), text);
  // Every output lands in the 32..123 alphabet.
  for (char16_t c : Scramble(text)) {
    EXPECT_GE(c, 32);
    EXPECT_LE(c, 123);
  }
}

TEST(Scramble, CharactersOutsideTheRangeCountAsBlanks) {
  StartUp();
  // Each odd character scrambles like a blank in the same position.
  for (char16_t odd : {u'\x1f', u'|', u'~', u'\u00e9', u'\0', u'\uffff'}) {
    EXPECT_EQ(Scramble(u"ab" + String(1, odd) + u"c"), Scramble(u"ab c")) << int(odd);
  }
  EXPECT_NE(Scramble(u"{"), Scramble(u" ")) << "123 is still in range";
}

// Each output character depends only on its own input and the table's running sum, never on
// earlier text.
TEST(Scramble, TextsDifferingAtOnePositionDifferOnlyThere) {
  StartUp();
  String a(100, u'x');
  for (int i : {0, 63, 64, 99}) {
    String b = a;
    b[i] = u'Q';
    const String sa = Scramble(a), sb = Scramble(b);
    for (int j = 0; j < 100; ++j) {
      if (j != i) {
        ASSERT_EQ(sa[j], sb[j]) << i << " " << j;
      }
    }
    EXPECT_NE(sa[i], sb[i]);
  }
}

// The marker letters run A to M and then P to U, skipping N and O. Text that already looks like a
// marker passes through untouched.
TEST(EscapeMarkers, NineteenCharactersBecomeMarkers) {
  const struct {
    String in, out;
  } cases[] = {
      {u"&\\'`\"/>#^{}<|%?+$, ",
       u"*!A!**!B!**!C!**!D!**!E!**!F!**!G!**!H!**!I!**!J!**!K!**!L!**!M!**!P!**!Q!**!R!**!S!**!T!**!U!*"},
      {u"a b", u"a*!U!*b"},
      {u"{{", u"*!J!**!J!*"},
      {u"*!A!*NO09azAZ[]=;:@()-._!", u"*!A!*NO09azAZ[]=;:@()-._!"},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeMarkers(c.in), c.out);
}

TEST(FourDigits, KeepsTheLastFour) {
  EXPECT_EQ(FourDigits(530), u"0530");
  EXPECT_EQ(FourDigits(1), u"0001");
  EXPECT_EQ(FourDigits(0), u"0000");
  // Only value mod 10000 is kept, zero-padded to four digits.
  EXPECT_EQ(FourDigits(123456), u"3456");
}
