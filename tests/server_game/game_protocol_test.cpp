// The game's own score request and answer reader against the server's reader and writer: what
// the game sends for a player reads back as that player, and what the server writes lands in the
// game's online tables as the board shows it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fixtures/score_server.h"
#include "online/online.h"
#include "online/protocol.h"
#include "server/answer.h"
#include "server/request.h"
#include "server_game/headless_player.h"

namespace {

using servergame::Player;

class GameAndServer : public testing::Test {
 protected:
  void SetUp() override { game = servergame::StartGame(); }
  void TearDown() override { servergame::StopGame(); }

  // The query of the request the game sends for the player, as the fixture server got it.
  std::string QueryTheGameSends(const Player& p, const fixtures::ScoreServer& server) {
    setenv("CRUMBLEGUARD_SCORE_HOST", server.Host().c_str(), 1);
    servergame::SetPlayer(p);
    const size_t before = server.Requests().size();
    QELO_CanSend = 1;
    game->SendScores(0);
    const auto requests = server.WaitForRequests(before + 1);
    if (requests.size() != before + 1) return "";
    return fixtures::JsonField(requests.back(), "query");
  }

  MyGame* game = nullptr;
};

}  // namespace

TEST_F(GameAndServer, TheGamesRequestsReadBackAsTheirPlayers) {
  fixtures::ScoreServer server;
  ASSERT_TRUE(server.Running());
  const struct {
    Player player;
    const char* identity;
    const char* name;  // as the server reads it: 13 characters, "|", "}" and "~" as blanks
    bool literalRun = false;
  } cases[] = {
      {{u"Lantern Lou", 20261212, 93015123, {120, 4500, 77777}, {3, 41, 509}},
       "20261212093015123", "Lantern Lou  "},
      {{u"{Moth|}~Queen", 20250101, 123, {1, 0, 99999999}, {0, 0, 99999999}},
       "20250101000000123", "{Moth   Queen"},
      {{u"", 19991231, 235959999, {0, 0, 0}, {0, 0, 0}}, "19991231235959999", "             "},
      {{u"!\"#$%&'()*+,-", 20260101, 1, {10, 20, 30}, {1, 2, 3}}, "20260101000000001",
       "!\"#$%&'()*+,-"},
      {{u"./0123456789:", 20260102, 2, {5, 6, 7}, {8, 9, 10}}, "20260102000000002",
       "./0123456789:"},
      {{u";<=>@[\\]^_`{ ", 20260103, 3, {11, 12, 13}, {14, 15, 16}}, "20260103000000003",
       ";<=>@[\\]^_`{ "},
      // Scrambled, this name spells the marker "*!F!*" as it is, alone among its characters:
      // read as the marker, the payload comes out 4 characters short.
      {{u"Az5M<le King", 20261212, 93015123, {120, 4500, 77777}, {3, 41, 509}},
       "20261212093015123", "Az5M<le King ", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.player.name));
    const std::string query = QueryTheGameSends(c.player, server);
    ASSERT_FALSE(query.empty()) << "the game sent no request";
    if (c.literalRun) {
      // Every marker-shaped run read as a marker gives another name.
      std::u16string unescaped;
      ASSERT_TRUE(UnescapeMarkers(platform::FromUtf8(query.substr(query.find("Score=") + 6)),
                                  &unescaped));
      EXPECT_EQ(Unscramble(QELO_Scramble, unescaped).find(platform::FromUtf8(c.name)),
                String::npos);
    }
    const scores::ReadResult read = scores::ReadScoreQuery(query);
    ASSERT_TRUE(read.ok) << read.reason << ": " << query;
    EXPECT_EQ(read.request.identity, c.identity);
    EXPECT_EQ(read.request.name, c.name);
    EXPECT_EQ(read.request.version, QELO_GameVersion);
    EXPECT_TRUE(read.request.Storing());
    for (int level = 1; level <= 3; ++level) {
      EXPECT_EQ(read.request.best[level - 1].score, c.player.best[level - 1]) << level;
      EXPECT_EQ(read.request.best[level - 1].tally, c.player.tally[level - 1]) << level;
    }
  }
}

// The server's answer, read by the game as the HTTP layer hands it over: each rank's name and
// score where the online board shows them, names without their trailing blanks and with "(" for
// "{", an empty rank as an empty name and 0 over whatever the tables held before.
TEST_F(GameAndServer, TheServersAnswerFillsTheOnlineTables) {
  const auto entry = [](const char* name, int64_t score) {
    return scores::BoardEntry{"20261212093015123", name, score, 7, 1700000000};
  };
  scores::Boards boards;
  boards.board[0] = {entry("Lantern Lou  ", 99999999), entry("{Moth{Queen{ ", 4210),
                     entry("A   B        ", 999), entry("             ", 500),
                     entry("!\"#$%&'()*+,-", 0)};
  boards.board[1] = {entry("Cellar Cat   ", 12), entry("Night Owl    ", 11)};
  const struct {
    int level, rank;
    const char16_t* name;
    int32_t score;
  } shown[] = {
      {1, 0, u"Lantern Lou", 99999999}, {1, 1, u"(Moth(Queen(", 4210}, {1, 2, u"A   B", 999},
      {1, 3, u"", 500},                 {1, 4, u"!\"#$%&'()*+,-", 0},  {2, 0, u"Cellar Cat", 12},
      {2, 1, u"Night Owl", 11},         {2, 2, u"", 0},                {2, 4, u"", 0},
      {3, 0, u"", 0},                   {3, 4, u"", 0},
  };
  for (int slot = 0; slot < kOnlineLen; ++slot) {
    QELO_OnName[slot] = u"old";
    QELO_OnScore[slot] = 1234;
  }
  QELO_OnlineBoard = 0;

  game->ManageOnline(platform::FromUtf8(scores::WriteAnswer(boards)));
  EXPECT_EQ(QELO_OnlineBoard, 1);
  for (const auto& s : shown) {
    const int slot = kBoardStride * s.level + s.rank;
    EXPECT_EQ(QELO_OnName[slot], s.name) << "difficulty " << s.level << " rank " << s.rank;
    EXPECT_EQ(QELO_OnScore[slot], s.score) << "difficulty " << s.level << " rank " << s.rank;
  }
}
