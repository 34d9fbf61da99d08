// The score displays: the play panel's targets and easing, the menus' local and online boards.
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "core/globals.h"
#include "core/menu_slots.h"
#include "online/online.h"
#include "screens/screens.h"
#include "screens_fixture.h"

using namespace screens_test;

namespace {

class ScoresTest : public ScreensTest {
 protected:
  // The text on line y, in the left column (side -1, x about 272), the right one (1, x about
  // 528) or anywhere (0).
  static std::optional<DrawnText> At(float y, int side) {
    for (const auto& t : Texts()) {
      const bool inSide = side == 0 || (side < 0 ? t.x < 336.0f : t.x > 464.0f);
      if (t.y == y && inSide) return t;
    }
    return std::nullopt;
  }
  static void SetTable(int32_t* table, int base, std::initializer_list<int> v) {
    int k = 0;
    for (int s : v) table[base + k++] = s;
  }
};

TEST_F(ScoresTest, PlayPanelShowsTheNextScoresToBeat) {
  QELO_GameType = 2;
  SetTable(QELO_OnScore, 40, {900, 400, 150, 0, 0});
  for (int k = 0; k < 5; ++k) QELO_OnName[40 + k] = String(1, static_cast<char16_t>(u'A' + k));
  SetTable(QELO_Score, 40, {500, 300, 0, 0, 0});
  struct Case {
    int d;
    const char* online;
    const char* name;
    bool onlineBlue;
    const char* local;
    const char* rank;
    bool localBlue;
  } cases[] = {
      {0, "150", "C", false, "300", "2nd", false},
      {150, "150", "C", false, "300", "2nd", false},  // equal is not beaten yet
      {151, "400", "B", false, "300", "2nd", false},
      {301, "400", "B", false, "500", "1st", false},
      {500, "900", "A", false, "500", "1st", false},
      {501, "900", "A", false, "500", "1st", true},
      {901, "900", "A", true, "500", "1st", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    plr[50] = plr[53] = static_cast<float>(c.d);
    Begin(Nothing());
    ShowScores(1, 1, 0, 0, 0, 0);
    const auto own = At(16.0f, 0);
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->text, std::to_string(c.d));
    const auto online = At(24.0f, -1);
    const auto name = At(8.0f, -1);
    const auto local = At(24.0f, 1);
    const auto rank = At(8.0f, 1);
    ASSERT_TRUE(online && name && local && rank);
    EXPECT_EQ(online->text, c.online);
    EXPECT_EQ(name->text, c.name);
    EXPECT_EQ(local->text, c.local);
    EXPECT_EQ(rank->text, c.rank);
    EXPECT_EQ(online->blue, c.onlineBlue ? 255.0f : 100.0f);
    EXPECT_EQ(local->blue, c.localBlue ? 255.0f : 100.0f);
    EXPECT_EQ(name->green, 180.0f);
  }
}

TEST_F(ScoresTest, PlayPanelWithEmptyTables) {
  QELO_GameType = 1;
  Begin(Nothing());
  ShowScores(1, 1, 0, 0, 0, 0);
  EXPECT_FALSE(At(24.0f, -1).has_value());  // no online column without a server best
  const auto local = At(24.0f, 1);
  ASSERT_TRUE(local.has_value());
  EXPECT_EQ(local->text, "0");
  EXPECT_EQ(local->blue, 255.0f);
  EXPECT_EQ(At(8.0f, 1).value().text, "1st");
}

TEST_F(ScoresTest, ShownScoreEasesAndLandsExactly) {
  QELO_GameType = 1;
  plr[50] = 50;
  plr[53] = 0;
  const float expected[] = {8.3333f, 15.2778f, 21.0648f, 25.8873f};
  for (float e : expected) {
    Begin(Nothing());
    ShowScores(1, 1, 0, 0, 0, 0);
    EXPECT_NEAR(plr[53], e, 1e-3);
  }
  // Screenshot mode hides the panel and holds the count.
  QELO_ScreenshotMode = 1;
  Begin(Nothing());
  ShowScores(1, 1, 0, 0, 0, 0);
  EXPECT_NEAR(plr[53], expected[3], 1e-3);
  EXPECT_TRUE(Records().empty());
  QELO_ScreenshotMode = 0;
  int updates = 0;
  while (plr[53] != 50.0f && updates < 100) {
    Begin(Nothing());
    ShowScores(1, 1, 0, 0, 0, 0);
    ++updates;
    ASSERT_LE(plr[53], 50.0f);
  }
  EXPECT_EQ(plr[53], 50.0f);
  EXPECT_LT(updates, 30);
}

TEST_F(ScoresTest, LocalBoardRowsGraphAndMovingRow) {
  QELO_MenuPos[kMenuListSel] = 1;  // "Normal"
  QELO_MenuPos[kMenuListCount] = 3;
  SetTable(QELO_Score, 40, {123456789, 400, 300, 0, 0, 400, 0, 0, 0, 0});
  platform::headless::SetTime(270);  // the sway: 3 units right, half a unit up
  QELO_LastPlay = 0;
  Begin(Nothing());
  Draw_Scoreboard(600.0f, 410.0f, 0, 0);
  const auto still = Texts();
  ASSERT_EQ(still.size(), 6u);  // "Top 5" and five rows
  EXPECT_EQ(still[0].text, "Top5");
  EXPECT_EQ(still[1].text, "23456789");
  EXPECT_EQ(still[2].text, "400");
  EXPECT_EQ(still[5].text, "0");
  EXPECT_FLOAT_EQ(still[1].y, 410 - 96 + 40);
  EXPECT_FLOAT_EQ(still[2].y, 410 - 96 + 68);
  // The graph: the latest scores as a share of the best, on the line jscrh - 78.
  const auto stars = Images(74);
  ASSERT_EQ(stars.size(), 5u);
  EXPECT_NEAR(stars[0].y, 522.0f - 40.0f * 400.0f / 123456789.0f, 1e-3);
  EXPECT_FLOAT_EQ(stars[1].y, 522.0f);
  EXPECT_FLOAT_EQ(stars[0].red, 255.0f);
  EXPECT_FLOAT_EQ(stars[0].green, 25.5f);
  EXPECT_FLOAT_EQ(stars[4].blue, 255.0f);

  // The last game's row moves.
  QELO_LastPlay = 2;
  QELO_LastRank = 1;
  Begin(Nothing());
  Draw_Scoreboard(600.0f, 410.0f, 0, 0);
  const auto moved = Texts();
  ASSERT_EQ(moved.size(), 6u);
  EXPECT_NEAR(moved[2].x - still[2].x, 3.0f, 1e-3);
  EXPECT_NEAR(moved[2].y - still[2].y, -0.5f, 1e-3);
  EXPECT_FLOAT_EQ(moved[1].x, still[1].x);
}

TEST_F(ScoresTest, BoardsByArgumentsOnlineAnswerAndHighlight) {
  QELO_MenuPos[kMenuListCount] = 3;
  QELO_MenuPos[kMenuListSel] = 0;
  QELO_OnlineBoard = 1;
  SetTable(QELO_OnScore, 20, {700, 0, 0, 0, 0});
  QELO_OnName[20] = u"Ada";
  struct Case {
    int third, fourth, board;
    int local, online;
  } cases[] = {{0, 0, 1, 1, 1}, {1, 0, 1, 1, 0}, {0, 1, 1, 0, 1}, {0, 0, 0, 1, 0}};
  for (const Case& c : cases) {
    QELO_OnlineBoard = c.board;
    Begin(Nothing());
    Draw_Scoreboard(600.0f, 410.0f, c.third, c.fourth);
    EXPECT_EQ(HasText("Top5"), c.local == 1);
    EXPECT_EQ(HasText("Online"), c.online == 1);
    const auto boards = Images(82);
    ASSERT_EQ(static_cast<int>(boards.size()), c.local + c.online);
    if (c.online) {
      EXPECT_FLOAT_EQ(boards.back().x, 200.0f);  // mirrored at jscrw - x
      EXPECT_FLOAT_EQ(boards.back().scaleX, -1.0f);
    }
  }
  // With no local best, every empty online row (score 0) is the one that moves.
  platform::headless::SetTime(270);
  QELO_OnlineBoard = 1;
  Begin(Nothing());
  Draw_Scoreboard(600.0f, 410.0f, 1, 0);
  Begin(Nothing());
  Draw_Scoreboard(600.0f, 410.0f, 0, 1);
  EXPECT_TRUE(HasText("Ada"));
  EXPECT_TRUE(HasText("700"));
  // Row k's score stands 16 below the row's point, y0 + 30 + 38 k; the moving rows half a unit up.
  const float y0 = 410 - 96;
  std::vector<float> empties;
  for (const auto& t : Texts()) {
    if (t.text == "700") {
      EXPECT_FLOAT_EQ(t.y, y0 + 46);  // the server's best is not the player's
    }
    if (t.text == "0") empties.push_back(t.y);
  }
  ASSERT_EQ(empties.size(), 4u);
  for (int k = 1; k <= 4; ++k) EXPECT_FLOAT_EQ(empties[k - 1], y0 + 46 + 38 * k - 0.5f);
}

// On the difficulty list the local board is centred on the right edge and the online board on
// the left one. Names of the widest characters, as the answer reader keeps them, end before the
// list's rows start (a quarter of the screen's width), also while their rows sway right, and no
// name breaks its line into the rows below: the board's text stands on the title's line and the
// five rows' name and score lines, eleven lines in all.
TEST_F(ScoresTest, WidestOnlineNamesEndBeforeTheDifficultyListOnTheirOwnLines) {
  QELO_MenuPos[kMenuListCount] = 3;
  QELO_MenuPos[kMenuListSel] = 0;
  QELO_Score[20] = 500;  // every online row holds the local best: all of them sway
  platform::headless::SetTime(270);  // the sway's right end
  String pairs, buttons, breaks;
  for (int k = 0; k < 100; ++k) {
    pairs += u"\u00acW";  // a control glyph: two characters, one picture, 56 units
    buttons += u"\u009eW";  // a control character that draws a button glyph
    breaks += u"\\nWW";  // a line break before every two letters
  }
  const String names[] = {String(13, u'\u4e2d') + String(100, u'W'), pairs, buttons, breaks,
                          String(100, u'W'), String(100, u'*')};
  constexpr float kHalfFrame = 32 * 0.45f;  // a glyph's frame is 64 units wide, at the name's scale
  for (const String& name : names) {
    String answer = u"OnlineScores{head";
    for (int k = 0; k < 5; ++k) answer += u"{" + name + u"{500{x{y";
    GameOnline().ManageOnline(answer);
    Begin(Nothing());
    Draw_Scoreboard(static_cast<float>(jscrw), static_cast<float>(jscrh - 190), 0, 1);
    float right = 0.0f;
    std::set<float> lines;
    for (const auto& r : Images(QELO_Font)) {
      right = std::max(right, r.x + kHalfFrame);
      lines.insert(r.y);
    }
    EXPECT_GT(right, 128.0f) << "past the board's picture: " << platform::ToUtf8(name);
    EXPECT_LE(right, jscrw * 0.25f) << platform::ToUtf8(name);
    EXPECT_EQ(lines.size(), 11u) << platform::ToUtf8(name);
  }
}

TEST_F(ScoresTest, NoRowsForAHighlightOutsideTheList) {
  QELO_MenuPos[kMenuListCount] = 3;
  QELO_MenuPos[kMenuListSel] = 3;
  QELO_OnlineBoard = 1;
  Begin(Nothing());
  Draw_Scoreboard(600.0f, 410.0f, 0, 0);
  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "Top5");
  EXPECT_EQ(texts[1].text, "Online");
  EXPECT_TRUE(Images(74).empty());
  EXPECT_EQ(Images(82).size(), 2u);
}

}  // namespace
