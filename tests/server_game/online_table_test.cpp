// The online table end to end inside one process: the score server (its HTTP front, the online
// table's handler and a store on a fresh database, SQLite or PostgreSQL) on a free loopback port,
// and the headless game sending its own requests to it. One table of requests, in order: the
// game's own, for players with every kind of name, and hand-made ones that break each rule. For
// each: the HTTP status, what the store holds after it, and the boards as the game's own answer
// reader puts them in its online tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "online/online.h"
#include "platform/http.h"
#include "server/answer.h"
#include "server/front.h"
#include "server/http_client.h"
#include "server/scores_handler.h"
#include "server/store.h"
#include "server_e2e/pg_database.h"
#include "server_game/headless_player.h"
#include "support/score_client.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace {

constexpr char kSqlite[] = "sqlite";
constexpr char kPostgres[] = "postgresql";

// The score server as `crumbleguard-scores serve` runs it, on its own thread, with no storing
// rate (the table sends many requests from one address), on a fresh database: an SQLite file in
// a folder of its own, or a database of its own on the test cluster (CG_TEST_PG_URL).
class LiveServer {
 public:
  explicit LiveServer(const std::string& engine) {
    std::string url = "sqlite:" + folder_.path() + "/scores.sqlite";
    if (engine == kPostgres) {
      postgres_ = std::make_unique<servertest::PgDatabase>("online_table");
      error_ = postgres_->Error();
      if (!postgres_->Ok()) return;
      url = postgres_->Url();
    }
    store_ = scores::OpenStore(url, &error_);
    if (store_ == nullptr) return;
    limits_.store_rate = 0;
    handler_ = std::make_unique<scores::ScoresHandler>(*store_, limits_);
    front_ = std::make_unique<scores::Front>(*handler_, limits_);
    if (!front_->Listen("127.0.0.1", 0, &error_)) return;
    runner_ = std::thread([this] { front_->Run(); });
  }
  ~LiveServer() {
    if (runner_.joinable()) {
      front_->Stop();
      runner_.join();
    }
    if (store_ != nullptr) store_->Close();
  }
  LiveServer(const LiveServer&) = delete;
  LiveServer& operator=(const LiveServer&) = delete;

  bool Running() const { return runner_.joinable(); }
  const std::string& error() const { return error_; }
  std::string Address() const { return front_->Address(); }
  uint16_t Port() const {
    const std::string address = Address();
    return static_cast<uint16_t>(std::stoi(address.substr(address.rfind(':') + 1)));
  }
  scores::Store& store() { return *store_; }

 private:
  testsupport::TempDir folder_{"cg-online-table"};
  std::unique_ptr<servertest::PgDatabase> postgres_;  // dropped after the store is closed
  std::string error_;
  scores::FrontLimits limits_;
  std::unique_ptr<scores::Store> store_;
  std::unique_ptr<scores::ScoresHandler> handler_;
  std::unique_ptr<scores::Front> front_;
  std::thread runner_;
};

// What the store holds, board by board: "name=score/tally" best first, names as stored (13
// characters), boards after "|".
std::string Stored(const scores::Boards& boards) {
  std::string out;
  for (int level = 0; level < scores::kDifficulties; ++level) {
    if (level > 0) out += " |";
    for (const scores::BoardEntry& e : boards.board[level]) {
      out += " " + e.name + "=" + std::to_string(e.score) + "/" + std::to_string(e.tally);
    }
  }
  return out;
}

// What the game's online tables say must match the stored boards: each rank's name without its
// trailing blanks and with "(" for "{", and its score; an empty rank "" and 0.
std::string TablesDifferFrom(const scores::Boards& boards) {
  std::string wrong;
  for (int level = 1; level <= scores::kDifficulties; ++level) {
    const auto& board = boards.board[level - 1];
    for (int rank = 0; rank < scores::kBoardRanks; ++rank) {
      std::string name;
      int64_t score = 0;
      if (rank < static_cast<int>(board.size())) {
        name = board[rank].name.substr(0, board[rank].name.find_last_not_of(' ') + 1);
        for (char& c : name) c = c == '{' ? '(' : c;
        score = board[rank].score;
      }
      const int slot = kBoardStride * level + rank;
      if (platform::ToUtf8(QELO_OnName[slot]) != name || QELO_OnScore[slot] != score) {
        wrong += " [" + std::to_string(level) + "." + std::to_string(rank) + ": " +
                 platform::ToUtf8(QELO_OnName[slot]) + " " + std::to_string(QELO_OnScore[slot]) +
                 "]";
      }
    }
  }
  return wrong;
}

using servergame::Player;

// A hand-made request: the report the game would make, its payload changed, or raw bytes.
std::string Get(const std::string& target) { return scores_test::GetRequest(target); }
std::string GetQueryOf(const std::string& payload) {
  return Get("/Scores.php?" + testsupport::ScoreQueryOf(payload));
}
testsupport::PlayerReport Report(const char* name, int64_t score, int mode = 0) {
  return {"20260707070707070", name, 1, mode, {{{score, 1}, {score, 2}, {score, 3}}}};
}
std::string GetReport(const testsupport::PlayerReport& report) {
  return Get(testsupport::ScoreTarget(report));
}

class OnlineTable : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { game = servergame::StartGame(); }
  void TearDown() override { servergame::StopGame(); }

  // The game sends its request for the player and reads the answer, as at the end of an update.
  bool GameSends(const Player& p) {
    servergame::SetPlayer(p);
    QELO_CanSend = 1;
    game->SendScores(0);
    return testsupport::WaitUntil([] { return platform::PendingHttpRequests() == 0; },
                                  [] { UpdateAsyncEvents(); });
  }

  MyGame* game = nullptr;
};

}  // namespace

TEST_P(OnlineTable, RequestsAndWhatTheyStore) {
  LiveServer server(GetParam());
  ASSERT_TRUE(server.Running()) << server.error();
  setenv("CRUMBLEGUARD_SCORE_HOST", server.Address().c_str(), 1);

  const Player first{u"Lantern Lou", 20261212, 93015123, {120, 4500, 0}, {3, 41, 0}};
  const Player braces{u"{Moth|}~Queen", 20250101, 123, {999, 4499, 30}, {7, 40, 2}};
  const Player firstAgain{u"Lou Again", 20261212, 93015123, {100, 4500, 50}, {1, 9, 5}};
  const Player run{u"Az5M<le King", 20240229, 1, {5000, 0, 0}, {9, 0, 0}};
  // The names as stored: 13 characters, "|", "}" and "~" as blanks.
  const std::string lou = "Lantern Lou  ", moth = "{Moth   Queen", again = "Lou Again    ";
  const std::string king = "Az5M<le King ";
  // Each row: the game's player (nullptr: the request below instead) | the request | the status
  // | the boards stored after it, "" for as before.
  const struct {
    const char* what;
    const Player* player;
    std::string request;
    unsigned status;
    std::string stored;
  } rows[] = {
      {"a first player; a 0 is no entry",
       &first, "", 200,
       " " + lou + "=120/3 | " + lou + "=4500/41 |"},
      {"a name of \"{\", \"|\", \"}\" and \"~\"",
       &braces, "", 200,
       " " + moth + "=999/7 " + lou + "=120/3 | " + lou + "=4500/41 " + moth + "=4499/40 | " +
           moth + "=30/2"},
      {"the first player again: a lower score keeps the best, the new name is on every entry",
       &firstAgain, "", 200,
       " " + moth + "=999/7 " + again + "=120/3 | " + again + "=4500/41 " + moth + "=4499/40 | " +
           again + "=50/5 " + moth + "=30/2"},
      {"a name whose scrambled form spells a marker as it is",
       &run, "", 200,
       " " + king + "=5000/9 " + moth + "=999/7 " + again + "=120/3 | " + again + "=4500/41 " +
           moth + "=4499/40 | " + again + "=50/5 " + moth + "=30/2"},
      {"another mode: the boards, nothing stored", nullptr, GetReport(Report("Asker", 7000, 1)),
       200, ""},
      {"the game's default name", nullptr, GetReport(Report("Enter Name", 7000)), 400, ""},
      {"a score past 99,999,999", nullptr, GetReport(Report("Big", 100000000)), 400, ""},
      {"text after the tag", nullptr,
       GetQueryOf(testsupport::ScorePayload(Report("Tail", 7000)) + "x"), 400, ""},
      {"a leading zero", nullptr,
       GetQueryOf("20260707070707070{Zero         {0530{0001{0000{07000{1{0{0{0{0{QELO{"), 400,
       ""},
      {"a percent-escape", nullptr,
       Get("/Scores.php?" + testsupport::ScoreQuery(Report("Pct", 7000)) + "%2A"), 400, ""},
      {"another game", nullptr,
       Get("/Scores.php?Game=0531&" +
           testsupport::ScoreQuery(Report("Other", 7000)).substr(sizeof "Game=0530")),
       400, ""},
      {"no query", nullptr, Get("/Scores.php"), 400, ""},
      {"another path", nullptr, Get("/scores.php?" + testsupport::ScoreQuery(Report("P", 7000))),
       404, ""},
      {"another method", nullptr,
       "POST " + testsupport::ScoreTarget(Report("Poster", 7000)) +
           " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n",
       405, ""},
      {"a request line past 2 KiB", nullptr, Get("/Scores.php?" + std::string(2100, 'a')), 414,
       ""},
      {"headers past 8 KiB", nullptr,
       scores_test::GetRequest(testsupport::ScoreTarget(Report("Head", 7000)),
                               "X-Pad: " + std::string(8300, 'p') + "\r\n"),
       431, ""},
  };
  std::string before = Stored(*server.store().Top());
  EXPECT_EQ(before, " | |") << "a fresh database";
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    for (int slot = 0; slot < kOnlineLen; ++slot) {
      QELO_OnName[slot] = u"-";
      QELO_OnScore[slot] = -1;
    }
    QELO_OnlineBoard = 0;
    if (row.player != nullptr) {
      ASSERT_TRUE(GameSends(*row.player)) << "the game's request never completed";
      EXPECT_EQ(QELO_OnlineBoard, 1) << "the game read no answer";
    } else {
      const testsupport::HttpReply reply = scores_test::Fetch(server.Port(), row.request);
      ASSERT_EQ(reply.status, static_cast<int>(row.status)) << reply.error << reply.body;
      if (row.status == 200) {
        game->ManageOnline(platform::FromUtf8(reply.body));
      } else {
        EXPECT_EQ(reply.body.find('\n'), reply.body.size() - 1) << "a one-line reason";
      }
    }
    const std::shared_ptr<const scores::Boards> top = server.store().Top();
    const std::string stored = Stored(*top);
    EXPECT_EQ(stored, row.stored.empty() ? before : row.stored);
    if (row.status == 200) {
      EXPECT_EQ(TablesDifferFrom(*top), "") << "the game's tables";
    }
    before = stored;
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, OnlineTable, testing::Values(kSqlite, kPostgres),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });
