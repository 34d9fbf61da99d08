// The credits table and the credits screen: timing, fast forward, closing, resuming.
#include <vector>

#include "core/globals.h"
#include "options_fixture.h"
#include "screens/options.h"

namespace overlaytest {
namespace {

class CreditsTest : public OverlayTest {
 protected:
  // Runs updates until the current line changes; returns how many it took (0 if never).
  int UpdatesUntilNextLine(int limit = 2000) {
    const int line = QELO_CredTickB;
    for (int u = 1; u <= limit; ++u) {
      Step();
      if (QELO_CredTickB != line) return u;
    }
    return 0;
  }
};

TEST(CreditTable, StartUpHoldsThirteenLinesAndAnEmptyLast) {
  bbInit();
  DefaultCredits();
  AddCredit(u"", u"", u"", u"", u"");
  ASSERT_EQ(QELO_Creds, 70);
  for (int line = 0; line < 13; ++line) EXPECT_FALSE(QELO_Cred[5 * line].empty()) << "heading of line " << line;
  for (int k = 65; k < 70; ++k) EXPECT_TRUE(QELO_Cred[k].empty());
}

TEST(CreditTable, FullTableTakesNoMoreLines) {
  bbInit();
  for (int i = 0; i < 300; ++i) AddCredit(u"a", u"b", u"c", u"d", u"e");
  EXPECT_EQ(QELO_Creds, 1020);  // 204 whole lines fit into 1024 entries
  AddCredit(u"x", u"", u"", u"", u"");
  EXPECT_EQ(QELO_Creds, 1020);
}

TEST_F(CreditsTest, EachLineLasts360UpdatesOr72FastForwardedAndTheEmptyLastNeverShows) {
  ASSERT_EQ(QELO_Creds, 70);
  Open(2, 0);
  // The very first line starts at phase 0, a quarter of the way in.
  EXPECT_EQ(UpdatesUntilNextLine(), 271);
  std::vector<int> lines = {QELO_CredTickB};
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(UpdatesUntilNextLine(), 360);
    lines.push_back(QELO_CredTickB);
  }
  const std::vector<int> expected = {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 0};
  EXPECT_EQ(lines, expected);

  Hold(kKeyRight);
  EXPECT_EQ(UpdatesUntilNextLine(), 72);
  EXPECT_EQ(UpdatesUntilNextLine(), 72);
  EXPECT_EQ(QELO_OptCred, kOverlayCredits) << "directions fast-forward, they do not close";
}

TEST_F(CreditsTest, ReopeningResumesWhereTheyWereClosed) {
  Open(2, 0);
  Step(500);
  Hold(kKeyZ);
  Step();
  ASSERT_EQ(QELO_OptCred, kOverlayNone);
  EXPECT_EQ(Played(99), 1);
  const int phase = QELO_CredTickA;
  const int line = QELO_CredTickB;
  EXPECT_EQ(line, 5);
  Release(kKeyZ);
  Step(30);  // the title menu runs meanwhile
  EXPECT_EQ(QELO_CredTickA, phase);

  Open(2, 0);
  Step();
  EXPECT_EQ(QELO_CredTickA, phase + 1);
  EXPECT_EQ(QELO_CredTickB, line);
}

TEST_F(CreditsTest, AButtonHeldWhileOpeningDoesNotCloseButTheNextPressOrThePointerDoes) {
  struct Case {
    int key;  // 0: the pointer
  };
  const Case closers[] = {{kKeyZ}, {kKeyX}, {kKeyC}, {kKeyEscape}, {0}};
  for (const Case& c : closers) {
    SCOPED_TRACE(c.key);
    auto hold = [&](bool down) {
      if (c.key == 0) {
        PointAt(400, 300);
        PointerDown(down);
      } else {
        hl::SetKey(c.key, down);
      }
    };
    hold(true);
    Open(2, 0);
    Step(10);
    EXPECT_EQ(QELO_OptCred, kOverlayCredits);
    hold(false);
    Step();
    hold(true);
    Step();
    EXPECT_EQ(QELO_OptCred, kOverlayNone);
    hold(false);
    Step();
  }
}

TEST_F(CreditsTest, CornerShowsThePlayCountAndTheWindowSize) {
  QELO_Set[5] = 12;
  Open(2, 0);
  Step(2);
  // The corner texts end at the right edge: their glyphs are recorded in the committed list.
  int glyphsRight = 0;
  for (int r = 0; r < Bufferup; ++r) {
    const float* rec = &QELO_Buffer[20 * r];
    if (rec[9] == 1 && rec[10] == QELO_Font && rec[11] > jscrw - 200 && rec[12] < 40) ++glyphsRight;
  }
  // "Plays : 12" (8 visible glyphs) and "640:480" (7).
  EXPECT_EQ(glyphsRight, 15);
  EXPECT_EQ(RealW, 640);
  EXPECT_EQ(RealH, 480);
}

}  // namespace
}  // namespace overlaytest
