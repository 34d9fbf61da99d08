// The score answer into the online tables.
#include <gtest/gtest.h>

#include <vector>

#include "app/mygame.h"
#include "core/globals.h"
#include "core/kit_numbers.h"
#include "core/state.h"
#include "platform/platform.h"

namespace {

// An answer in the server's format: the tag, then 22 pieces per board (a header; name, score
// and two more per rank; a closing piece). boards[L - 1][k] = {name, score text}.
String Answer(const std::vector<std::vector<std::pair<String, String>>>& boards) {
  String text = u"OnlineScores";
  for (const auto& board : boards) {
    text += u"{head";
    for (int k = 0; k < 5; ++k) {
      const auto& entry = board[k];
      text += u"{" + entry.first + u"{" + entry.second + u"{x{y";
    }
    text += u"{end";
  }
  return text + u"{";
}

std::vector<std::pair<String, String>> Board(const String& prefix, int base) {
  std::vector<std::pair<String, String>> board;
  for (int k = 0; k < 5; ++k) board.push_back({prefix + NumberText(k), NumberText(base - k)});
  return board;
}

class ScoreAnswer : public testing::Test {
 protected:
  void SetUp() override {
    bbInit();
    bbMain();
    game = TheGame();
    QELO_CanSend = 0;
  }
  // Slots outside the boards' five ranks must never change.
  static void ExpectOnlyBoardSlotsWritten() {
    for (int slot = 0; slot < kOnlineLen; ++slot) {
      const bool board = slot % 20 < 5 && slot >= 20 && slot < 80;
      if (board) continue;
      ASSERT_EQ(QELO_OnScore[slot], 0) << slot;
      ASSERT_TRUE(QELO_OnName[slot].empty()) << slot;
    }
  }
  MyGame* game = nullptr;
};

}  // namespace

TEST_F(ScoreAnswer, CompleteAnswerFillsTheThreeBoards) {
  game->ManageOnline(Answer({Board(u"a", 500), Board(u"b", 600), Board(u"c", 700)}));
  EXPECT_EQ(QELO_CanSend, 1);
  EXPECT_EQ(QELO_OnlineBoard, 1);
  for (int level = 1; level <= 3; ++level) {
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(QELO_OnName[20 * level + k], String(1, u"abc"[level - 1]) + NumberText(k));
      EXPECT_EQ(QELO_OnScore[20 * level + k], 400 + 100 * level - k);
    }
  }
  EXPECT_EQ(QELO_OnScore[65], 0);
  ExpectOnlyBoardSlotsWritten();
}

TEST_F(ScoreAnswer, LaterShorterAnswerKeepsTheOtherBoards) {
  game->ManageOnline(Answer({Board(u"a", 500), Board(u"b", 600), Board(u"c", 700)}));
  game->ManageOnline(Answer({Board(u"z", 90)}));
  EXPECT_EQ(QELO_OnName[20], u"z0");
  EXPECT_EQ(QELO_OnScore[24], 86);
  EXPECT_EQ(QELO_OnName[40], u"b0");
  EXPECT_EQ(QELO_OnScore[64], 696);

  // Cut between a name and its score: the name is taken, the score keeps its value.
  game->ManageOnline(u"OnlineScores{head{new name");
  EXPECT_EQ(QELO_OnName[20], u"new name");
  EXPECT_EQ(QELO_OnScore[20], 90);
  ExpectOnlyBoardSlotsWritten();
}

TEST_F(ScoreAnswer, TagAloneOrTagWithTextBehindIt) {
  game->ManageOnline(u"OnlineScores");
  EXPECT_EQ(QELO_OnlineBoard, 1);
  EXPECT_EQ(QELO_CanSend, 1);
  ExpectOnlyBoardSlotsWritten();
  EXPECT_TRUE(QELO_OnName[20].empty());

  game->ManageOnline(Answer({Board(u"a", 500)}));
  game->ManageOnline(u"OnlineScoresX{head{evil{666");
  EXPECT_EQ(QELO_OnlineBoard, 0);
  EXPECT_EQ(QELO_OnName[20], u"a0") << "tables unchanged";
  EXPECT_EQ(QELO_OnScore[20], 500);
}

// Score pieces are read by the atoi rule. A score the board cannot show whole (negative, or more
// digits than its rows hold) reads as 0, an empty entry, like a piece without a number; the row's
// name is read all the same.
TEST_F(ScoreAnswer, ScorePiecesReadByTheAtoiRuleWithinWhatTheBoardShows) {
  const struct {
    String piece;
    int32_t score;
  } cases[] = {
      {u"120abc", 120}, {u"", 0}, {u"abc", 0}, {u" 7", 7}, {u"+5", 5},
      {u"99999999", 99999999}, {u"0000000099999999", 99999999},
      {u"100000000", 0}, {u"99999999999", 0},
      {u"-45", 0}, {u"-2147483648", 0}, {u"-0", 0},
  };
  for (const auto& c : cases) {
    QELO_OnScore[20] = 77;
    QELO_OnName[20].clear();
    game->ManageOnline(u"OnlineScores{head{n{" + c.piece + u"{");
    EXPECT_EQ(QELO_OnScore[20], c.score) << platform::ToUtf8(c.piece);
    EXPECT_EQ(QELO_OnName[20], u"n") << platform::ToUtf8(c.piece);
  }
}

// Names keep what the font draws on one line, up to the length the board has room for: the
// blank to the tilde, without a backslash-n line break. Anything else can only come from a
// broken or hostile server.
TEST_F(ScoreAnswer, NamesKeepWhatTheBoardShows) {
  const String odd = u" \u00e9\u4e2d\uFFFD\u00acx\u00a0~";
  const String controls = String(u"\0\x01\t\n\r\x1b\x1f\x7f\x80\x8e\x9b\x9f", 12);
  const struct {
    String name, kept;
  } cases[] = {
      {odd, u" x~"},
      {u"THIRTEENCHARS", u"THIRTEENCHARS"},
      {u"Fourteen chars", u"Fourteen chars"},
      {u"Fifteen letters", u"Fifteen letter"},
      {u"A" + controls + u"da", u"Ada"},
      {controls + u"Fourteen" + controls + u" chars" + controls + u"!", u"Fourteen chars"},
      {odd + String(5000, u'w'), u" x~" + String(11, u'w')},
      {String(3000, u'\u4e2d'), u""},
      {String(13, u'\u4e2d') + u"Flint", u"Flint"},
      {controls, u""},
      // Line breaks go whole, also one that dropping another brings together; a backslash
      // before anything else and an "n" after anything else stay.
      {u"\\nWW\\nWW\\nWW", u"WWWWWW"},
      {u"a\\\\nnb", u"ab"},
      {u"\\\u00acnn", u"n"},
      {u"\\Ann\\", u"\\Ann\\"},
      {String(14, u'W') + u"\\n", String(14, u'W')},
      {String(13, u'W') + u"\\nX", String(13, u'W') + u"X"},
  };
  for (const auto& c : cases) {
    game->ManageOnline(u"OnlineScores{head{" + c.name + u"{5{x{y{" + c.name + u"{6{");
    EXPECT_EQ(QELO_OnName[20], c.kept) << platform::ToUtf8(c.name);
    EXPECT_EQ(QELO_OnName[21], c.kept) << "every rank";
    EXPECT_EQ(QELO_OnScore[21], 6) << "the pieces after a long name are read as before";
  }
}
