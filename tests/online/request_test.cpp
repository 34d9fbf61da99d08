// The score request against the loopback score server: what the server reads from it, when it
// is sent at all, and the completion that allows the next one.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/mygame.h"
#include "core/globals.h"
#include "fixtures/score_server.h"
#include "online/online.h"
#include "platform/headless/headless.h"
#include "platform/http.h"
#include "platform/platform.h"
#include "platform/state_store.h"

namespace {

const char16_t kKeyword[] = u"Mhcdtr lirh Irvrw qyl vij XxxJ.  Usme dwu hXC lb HroXl icg.";

void SetName(const String& name) {
  for (int i = 0; i < kUsernameLen; ++i) QELO_Username[i] = 0;
  for (size_t i = 0; i < name.size() && i < kUsernameLen; ++i) QELO_Username[i] = name[i] - 32;
}

// Pumps like the end of an update until no request is out.
void PumpUntilIdle() {
  testsupport::WaitUntil([] { return platform::PendingHttpRequests() == 0; },
                         [] { UpdateAsyncEvents(); });
  UpdateAsyncEvents();
}

class ScoreRequest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Running());
    setenv("CRUMBLEGUARD_SCORE_HOST", server.Host().c_str(), 1);
    bbInit();
    platform::headless::Reset();
    platform::ClearState();
    bbMain();
    game = TheGame();
    SetGameNumber(530);
    SetScrambleWord(kKeyword);
    QELO_AllowName = 1;
    QELO_UserIDA = 20261212;
    QELO_UserIDB = 93015123;
    const int32_t best[] = {120, 4500, 77777}, tally[] = {3, 41, 509};
    for (int level = 1; level <= 3; ++level) {
      QELO_Score[20 * level] = best[level - 1];
      QELO_Score[20 * level + 10] = tally[level - 1];
      QELO_Score[20 * level + 1] = 999;  // the second best is not sent
    }
  }
  void TearDown() override {
    unsetenv("CRUMBLEGUARD_SCORE_HOST");
    platform::headless::Reset();
  }

  fixtures::ScoreServer server;
  MyGame* game = nullptr;
};

}  // namespace

TEST_F(ScoreRequest, ServerReadsIdentityNameAndBestScores) {
  SetName(u"Lantern Lou");
  game->SendScores(0);
  EXPECT_EQ(QELO_CanSend, 0);
  ASSERT_NE(game->WebRequest, nullptr);

  const auto requests = server.WaitForRequests(1);
  ASSERT_EQ(requests.size(), 1u);
  const std::string& r = requests[0];
  EXPECT_EQ(fixtures::JsonField(r, "game"), "0530");
  EXPECT_EQ(fixtures::JsonField(r, "id"), "20261212093015123");
  EXPECT_EQ(fixtures::JsonField(r, "name"), "Lantern Lou  ");
  EXPECT_EQ(fixtures::JsonField(r, "gamenum"), "0530");
  EXPECT_EQ(fixtures::JsonField(r, "version"), "0001");
  EXPECT_EQ(fixtures::JsonField(r, "mode"), "0000");
  EXPECT_EQ(fixtures::JsonField(r, "scores"), "[[120, 3], [4500, 41], [77777, 509]]");
  EXPECT_EQ(fixtures::JsonField(r, "tag"), "QELO");
  EXPECT_EQ(fixtures::JsonField(r, "separators"), "12");
  const std::string query = fixtures::JsonField(r, "query");
  EXPECT_EQ(query.rfind("Game=0530&Score=", 0), 0u);
  EXPECT_EQ(query.find_first_of(" {}|&", 16), std::string::npos) << "escaped: " << query;
  EXPECT_EQ(fixtures::JsonField(r, "http_version"), "HTTP/1.0");

  PumpUntilIdle();
  EXPECT_EQ(QELO_CanSend, 1);
  EXPECT_EQ(QELO_OnlineBoard, 1);
  EXPECT_EQ(QELO_OnName[20], u"Lantern Lou");
  EXPECT_EQ(QELO_OnScore[20], 4210);
  EXPECT_EQ(QELO_OnName[64], u"Ash");
  EXPECT_EQ(QELO_OnScore[64], 10);
}

TEST_F(ScoreRequest, NothingIsSentWithoutANameOrWhileNotAllowed) {
  SetName(u"Name");
  for (int i = 0; i < 3; ++i) game->SendScores(0);
  EXPECT_EQ(QELO_CanSend, 1) << "no name: sending stays possible";
  EXPECT_EQ(game->WebRequest, nullptr);

  SetName(u"Lou");
  QELO_AllowName = 0;
  game->SendScores(0);
  QELO_AllowName = 1;
  QELO_CanSend = 0;  // a request is out
  game->SendScores(0);
  EXPECT_EQ(game->WebRequest, nullptr);
  EXPECT_EQ(platform::PendingHttpRequests(), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(ScoreRequest, NameOutsideTheCipherRangeTravelsAsBlanks) {
  SetName(u"A\u00e9B|C");
  game->SendScores(0);
  const auto requests = server.WaitForRequests(1);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(fixtures::JsonField(requests[0], "name"), "A B C        ");
}

TEST_F(ScoreRequest, EveryCompletionAllowsTheNextRequest) {
  SetName(u"Lou");
  for (const char* mode : {"error", "close", "garbage", "huge", "ok"}) {
    SCOPED_TRACE(mode);
    server.SetMode(mode);
    QELO_OnScore[20] = -1;
    game->SendScores(0);
    EXPECT_EQ(QELO_CanSend, 0);
    PumpUntilIdle();
    EXPECT_EQ(QELO_CanSend, 1);
    if (std::string(mode) == "ok") {
      EXPECT_EQ(QELO_OnScore[20], 4210);
    } else if (std::string(mode) != "garbage") {
      EXPECT_EQ(QELO_OnScore[20], -1) << "a failed request leaves the tables";
    }
  }
  EXPECT_EQ(server.Requests().size(), 5u);
}

// A request still out when a new one is forced completes on its own, and its answer is used
// although the game's WebRequest now names the newer one.
TEST_F(ScoreRequest, OlderRequestStillCompletesAndIsParsed) {
  SetName(u"Lou");
  game->SendScores(0);
  HttpRequest* first = game->WebRequest;
  server.WaitForRequests(1);
  setenv("CRUMBLEGUARD_SCORE_HOST", "127.0.0.1:9", 1);  // the newer one is refused
  QELO_CanSend = 1;
  game->SendScores(0);
  EXPECT_NE(game->WebRequest, first);
  PumpUntilIdle();
  EXPECT_EQ(QELO_CanSend, 1);
  EXPECT_EQ(QELO_OnName[40], u"Cellar Cat");
}

// The whole game on the headless backend: a new name forces a request at the end of the
// update, and the answer lands in the online tables a few updates later.
TEST_F(ScoreRequest, NewNameForcesARequestInTheGameLoop) {
  platform::headless::Create(game);
  platform::headless::SetRecording(false);
  platform::headless::Turn(game, 2);
  EXPECT_TRUE(server.Requests().empty()) << "no name yet: the start-up request stays home";

  SetName(u"Moth Queen");
  QELO_CanSend = 0;  // even with a request out, the forced send goes
  QELO_ForceSend = 1;
  platform::headless::Turn(game, 1);
  EXPECT_EQ(QELO_ForceSend, 0);
  EXPECT_EQ(QELO_CanSend, 0);
  ASSERT_EQ(server.WaitForRequests(1).size(), 1u);
  testsupport::WaitUntil([] { return QELO_OnlineBoard != 0; },
                         [&] { platform::headless::Turn(game, 1); });
  EXPECT_EQ(QELO_OnlineBoard, 1);
  EXPECT_EQ(QELO_CanSend, 1);
  EXPECT_EQ(QELO_OnName[60], u"Night Owl");
  EXPECT_EQ(fixtures::JsonField(server.Requests()[0], "name"), "Moth Queen   ");
}
