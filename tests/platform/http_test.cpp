// HTTP requests against the loopback score server: one completion per Send, delivered only
// inside UpdateAsyncEvents on this thread, an empty answer on every kind of failure, and a pump
// that never waits for the network.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "fixtures/score_server.h"
#include "platform/headless/headless.h"
#include "platform/http.h"
#include "platform/platform.h"

// A request owns its state: a copy would free that state twice, so copying must not compile.
static_assert(!std::is_copy_constructible_v<HttpRequest> && !std::is_copy_assignable_v<HttpRequest>,
              "HttpRequest must not be copyable");

namespace {

// Counts completions; optionally pumps again from inside one (which must do nothing).
struct Recorder : IOnHttpRequestComplete {
  int calls = 0;
  std::vector<HttpRequest*> requests;
  std::vector<std::u16string> texts;
  std::vector<int> statuses;
  std::thread::id thread;
  std::function<void()> onCall;  // runs inside the delivery
  int depth = 0, maxDepth = 0;
  int OnHttpRequestComplete(HttpRequest* request) override {
    ++calls;
    maxDepth = std::max(maxDepth, ++depth);
    requests.push_back(request);
    texts.push_back(request->ResponseText());
    statuses.push_back(request->Status());
    thread = std::this_thread::get_id();
    if (onCall) onCall();
    --depth;
    return 0;
  }
};

// Pumps until `count` completions arrived or `limit` passed (a short limit checks that nothing
// more comes); returns how many pumps it took.
int PumpUntil(const Recorder& r, int count,
              std::chrono::milliseconds limit = testsupport::kPatience) {
  int pumps = 0;
  testsupport::WaitUntil([&] { return r.calls >= count; },
                         [&] {
                           UpdateAsyncEvents();
                           ++pumps;
                         },
                         std::chrono::milliseconds(2), limit);
  return pumps;
}

std::u16string U(const std::string& s) { return platform::FromUtf8(s); }

// One request sent and pumped until its completion; returns the pumps it took.
int Fetch(Recorder& r, const std::string& url, const char16_t* method = u"GET") {
  HttpRequest request;
  request.New(method, U(url), &r);
  request.Send();
  return PumpUntil(r, r.calls + 1);
}

class Http : public testing::Test {
 protected:
  void SetUp() override {
    platform::headless::Reset();
    platform::SetHttpLimits({2000, 1500, 64 * 1024});
  }
  void TearDown() override {
    platform::SetHttpLimits({});
    platform::headless::Reset();
  }
};

}  // namespace

TEST_F(Http, AnswerArrivesOnceInsideThePumpOnThisThread) {
  fixtures::ScoreServer server;
  ASSERT_TRUE(server.Running());
  Recorder r;
  HttpRequest request;
  request.New(u"GET", U(server.Url("/Scores.php?Game=0530&Score=abc")), &r);
  request.Send();
  EXPECT_EQ(request.Status(), -1);
  server.WaitForRequests(1);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(r.calls, 0) << "nothing is delivered outside UpdateAsyncEvents";

  PumpUntil(r, 1);
  ASSERT_EQ(r.calls, 1);
  EXPECT_EQ(r.requests[0], &request);
  EXPECT_EQ(r.thread, std::this_thread::get_id());
  EXPECT_EQ(r.statuses[0], 200);
  EXPECT_EQ(r.texts[0].substr(0, 21), u"OnlineScores{Board 1{");
  EXPECT_EQ(request.ResponseText(), r.texts[0]);
  EXPECT_EQ(platform::PendingHttpRequests(), 0);

  PumpUntil(r, 2, std::chrono::milliseconds(300));
  EXPECT_EQ(r.calls, 1) << "exactly once";

  const std::string logged = server.Requests().at(0);
  EXPECT_EQ(fixtures::JsonField(logged, "http_version"), "HTTP/1.0");
  EXPECT_EQ(fixtures::JsonField(logged, "host_header"), server.Host());
  EXPECT_EQ(fixtures::JsonField(logged, "query"), "Game=0530&Score=abc");
}

TEST_F(Http, EveryFailureCompletesOnceWithAnEmptyAnswer) {
  fixtures::ScoreServer server;
  ASSERT_TRUE(server.Running());
  const struct {
    const char* mode;
    std::string url;
    int status;
  } cases[] = {
      {"ok", "http://127.0.0.1:9/Scores.php", -1},  // refused: nothing listens there
      {"close", server.Url("/Scores.php"), -1},      // connection dropped without an answer
      {"hang", server.Url("/Scores.php"), -1},       // the total time limit
      {"error", server.Url("/Scores.php"), 500},     // an error page that mimics an answer
      {"huge", server.Url("/Scores.php"), -1},       // beyond the size cap
      {"ok", server.Url("/nothing-here"), 404},
      {"ok", "ftp://127.0.0.1/Scores.php", -1},      // only http://
      {"ok", "not a url", -1},
      {"ok", "http://scores.example.invalid/Scores.php", -1},  // headless: loopback only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.url);
    server.SetMode(c.mode);
    Recorder r;
    Fetch(r, c.url);
    ASSERT_EQ(r.calls, 1);
    EXPECT_EQ(r.texts[0], u"");
    EXPECT_EQ(r.statuses[0], c.status);
    PumpUntil(r, 2, std::chrono::milliseconds(100));
    EXPECT_EQ(r.calls, 1);
  }
}

TEST_F(Http, GarbageAnswerIsDeliveredAsLenientText) {
  fixtures::ScoreServer server("garbage");
  ASSERT_TRUE(server.Running());
  Recorder r;
  Fetch(r, server.Url("/Scores.php"));
  ASSERT_EQ(r.calls, 1);
  EXPECT_EQ(r.statuses[0], 200);
  EXPECT_EQ(r.texts[0].substr(0, 13), u"OnlineScores{");
  EXPECT_NE(r.texts[0].find(u'\uFFFD'), std::u16string::npos) << "bad UTF-8 becomes U+FFFD";
}

TEST_F(Http, MethodOtherThanGetFails) {
  fixtures::ScoreServer server;
  Recorder r;
  Fetch(r, server.Url("/Scores.php"), u"POST");
  ASSERT_EQ(r.calls, 1);
  EXPECT_EQ(r.texts[0], u"");
  EXPECT_TRUE(server.Requests().empty());
}

// While the server hangs, the pump keeps returning at once: the game goes on updating.
TEST_F(Http, PumpNeverWaitsForTheNetwork) {
  fixtures::ScoreServer server("hang");
  ASSERT_TRUE(server.Running());
  Recorder r;
  const int pumps = Fetch(r, server.Url("/Scores.php"));
  ASSERT_EQ(r.calls, 1);
  // The answer took the whole 1.5 s limit; at 2 ms a pump, a blocking pump would show as a few.
  EXPECT_GT(pumps, 100);
}

TEST_F(Http, PumpInsideADeliveryDoesNothingAndEachSendCompletes) {
  fixtures::ScoreServer server;
  Recorder r;
  HttpRequest a, b;
  a.New(u"GET", U(server.Url("/Scores.php?a")), &r);
  b.New(u"GET", U(server.Url("/Scores.php?b")), &r);
  a.Send();
  PumpUntil(r, 1);
  ASSERT_EQ(r.calls, 1);

  // Inside the next delivery of a, b's answer is already queued: the nested pump leaves it.
  r.onCall = [&] {
    if (r.calls != 2) return;
    b.Send();
    server.WaitForRequests(3);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    UpdateAsyncEvents();
  };
  a.Send();  // a second Send of the same request completes again
  PumpUntil(r, 3);
  EXPECT_EQ(r.calls, 3);
  EXPECT_EQ(r.maxDepth, 1) << "a pump inside a delivery delivered another";
  ASSERT_EQ(r.requests.size(), 3u);
  EXPECT_EQ(r.requests[1], &a);
  EXPECT_EQ(r.requests[2], &b);
  PumpUntil(r, 4, std::chrono::milliseconds(200));
  EXPECT_EQ(r.calls, 3);
}

TEST_F(Http, RequestsForgottenByResetOrDestroyedNeverComplete) {
  fixtures::ScoreServer server;
  Recorder r;
  {
    HttpRequest gone;
    gone.New(u"GET", U(server.Url("/Scores.php?gone")), &r);
    gone.Send();
  }
  HttpRequest dropped;
  dropped.New(u"GET", U(server.Url("/Scores.php?dropped")), &r);
  dropped.Send();
  platform::headless::Reset();
  server.WaitForRequests(2);
  PumpUntil(r, 1, std::chrono::milliseconds(500));
  EXPECT_EQ(r.calls, 0);
  EXPECT_EQ(platform::PendingHttpRequests(), 0);
}

// Ending the program with a request out is immediate: no worker keeps the process alive or
// trips over the exit.
TEST_F(Http, ExitWithARequestPendingIsImmediate) {
  fixtures::ScoreServer server("hang");
  ASSERT_TRUE(server.Running());
  platform::SetHttpLimits({5000, 15000, 64 * 1024});
  const std::u16string url = U(server.Url("/Scores.php"));
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    static Recorder r;
    auto* request = new HttpRequest();
    request->New(u"GET", url, &r);
    request->Send();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_LT(took, std::chrono::seconds(10)) << "exit waited for the 15 s transfer";
  EXPECT_EQ(server.WaitForRequests(1).size(), 1u) << "the request was really out";
}
