// ============================================================================================
// front_test.cpp — the HTTP front with the online table's handler, started in-process on a
// free loopback port over a store kept in memory, driven by raw sockets: the status of every
// kind of request and what it stored, every limit (line, headers, body, storing rate, request
// deadline, connection bound), an answer that waits for the store's commit, and the stop.
// ============================================================================================
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "server/answer.h"
#include "server/front.h"
#include "server/scores_handler.h"
#include "server/store.h"
#include "http_client.h"

namespace {

using scores::Boards;
using scores::FrontLimits;
using scores::ScoreRequest;
using scores_test::Fetch;
using scores_test::GetRequest;
using scores_test::RawClient;
using scores_test::WaitFor;
using testsupport::HttpReply;
using testsupport::PlayerReport;

// A store in memory. Each committed request's nonzero bests go on their boards in the order
// they came (no ranking: these tests look at what was stored, not at the order). Held, it
// keeps each request uncommitted until the test commits it; failing, it refuses every one.
class MemoryStore : public scores::Store {
 public:
  enum class Mode { kCommit, kHold, kFail };

  void set_mode(Mode mode) {
    const std::lock_guard<std::mutex> lock(mutex_);
    mode_ = mode;
  }

  void Submit(const ScoreRequest& request, std::function<void(bool ok)> done) override {
    std::unique_lock<std::mutex> lock(mutex_);
    const Mode mode = mode_;
    if (mode != Mode::kFail) held_.emplace_back(request, std::move(done));
    changed_.notify_all();
    lock.unlock();
    if (mode == Mode::kFail) done(false);
    if (mode == Mode::kCommit) CommitHeld();
  }

  // Stores every held request, then tells each it is done, from this thread.
  void CommitHeld() {
    std::vector<std::pair<ScoreRequest, std::function<void(bool)>>> held;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      held.swap(held_);
      auto boards = std::make_shared<Boards>(*top_);
      for (const auto& [request, done] : held) {
        for (int level = 0; level < scores::kDifficulties; ++level) {
          const scores::ReportedBest& best = request.best[level];
          if (best.score > 0 && boards->board[level].size() < scores::kBoardRanks) {
            boards->board[level].push_back({request.identity, request.name, best.score,
                                            best.tally, 0});
          }
        }
        stored_.push_back(request);
      }
      top_ = std::move(boards);
    }
    for (auto& entry : held) entry.second(true);
  }

  bool WaitHeld(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, scores_test::kPatience,
                             [&] { return held_.size() >= count; });
  }

  std::vector<ScoreRequest> stored() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return stored_;
  }

  std::shared_ptr<const Boards> Top() override {
    const std::lock_guard<std::mutex> lock(mutex_);
    return top_;
  }

  bool RemovePlayer(const std::string&, int64_t*, std::string* error) override {
    *error = "not kept here";
    return false;
  }

  void Close() override {}

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  Mode mode_ = Mode::kCommit;
  std::vector<std::pair<ScoreRequest, std::function<void(bool)>>> held_;
  std::vector<ScoreRequest> stored_;
  std::shared_ptr<const Boards> top_ = std::make_shared<Boards>();
};

// The front with the online table's handler over a store (its own MemoryStore unless given
// one), serving on its own thread from construction to destruction.
class ScoresServer {
 public:
  explicit ScoresServer(const FrontLimits& limits = FrontLimits{})
      : ScoresServer(nullptr, limits) {}
  ScoresServer(scores::Store* store, const FrontLimits& limits)
      : handler_(store ? *store : memory_, limits), front_(handler_, limits) {
    std::string error;
    const bool listening = front_.Listen("127.0.0.1", 0, &error);
    EXPECT_TRUE(listening) << error;
    const std::string address = front_.Address();
    port_ = static_cast<uint16_t>(std::stoi(address.substr(address.rfind(':') + 1)));
    runner_ = std::thread([this] {
      front_.Run();
      returned_ = true;
    });
  }
  ~ScoresServer() {
    front_.Stop();
    runner_.join();
  }
  ScoresServer(const ScoresServer&) = delete;
  ScoresServer& operator=(const ScoresServer&) = delete;

  uint16_t port() const { return port_; }
  MemoryStore& store() { return memory_; }
  scores::Front& front() { return front_; }
  bool returned() const { return returned_; }

 private:
  MemoryStore memory_;
  scores::ScoresHandler handler_;
  scores::Front front_;
  uint16_t port_ = 0;
  std::atomic<bool> returned_{false};
  std::thread runner_;
};

constexpr char kIdentity[] = "12345678901234567";

// Ada's bests (4200 on the first board, 7 on the third) as the game sends them.
std::string Storing(const std::string& identity = kIdentity) {
  return testsupport::ScoreTarget(PlayerReport{identity, "Ada Lovelace", 1, 0,
                                               {{{4200, 3}, {0, 0}, {7, 1}}}});
}

// Another mode: only the boards asked for.
std::string NotStoringQuery() {
  return testsupport::ScoreQuery(PlayerReport{kIdentity, "Ada Lovelace", 1, 1, {}});
}
std::string NotStoring() { return "/Scores.php?" + NotStoringQuery(); }

// A request line of exactly size bytes, for the path given (padded with a query).
std::string LineOf(std::size_t size, const std::string& path) {
  const std::string frame = "GET " + path + "? HTTP/1.0";
  return "GET " + path + "?" + std::string(size - frame.size(), 'a') + " HTTP/1.0\r\n";
}

// Header lines of exactly size bytes, CRLFs included.
std::string HeadersOf(std::size_t size) {
  const std::string frame = "X-Pad: \r\n";
  return "X-Pad: " + std::string(size - frame.size(), 'b') + "\r\n";
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// ---- every kind of request: status, what the answer says, what was stored ------------------

TEST(ScoresFrontTest, AnswersEachKindOfRequest) {
  const FrontLimits limits;
  const std::string storing_answer = [] {
    Boards boards;
    boards.board[0].push_back({kIdentity, "Ada Lovelace ", 4200, 3, 0});
    boards.board[2].push_back({kIdentity, "Ada Lovelace ", 7, 1, 0});
    return scores::WriteAnswer(boards);
  }();
  const std::string empty_answer = scores::WriteAnswer(Boards{});
  struct Case {
    const char* what;
    std::string request;
    int status;
    std::string body;  // the whole body; for a refusal, a part of its one line
    std::size_t stored;
  };
  const std::vector<Case> cases = {
      {"a storing request", GetRequest(Storing()), 200, storing_answer, 1},
      {"another mode: the boards, nothing stored", GetRequest(NotStoring()), 200, empty_answer, 0},
      {"HTTP/1.1 and a zero Content-Length",
       "GET " + NotStoring() + " HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", 200,
       empty_answer, 0},
      {"a query the reader refuses", GetRequest("/Scores.php?Game=0531&Score=x"), 400, "", 0},
      {"no query", GetRequest("/Scores.php"), 400, "", 0},
      {"another path", GetRequest("/scores.php?" + NotStoringQuery()), 404,
       "no such page", 0},
      {"POST", "POST " + Storing() + " HTTP/1.0\r\nContent-Length: 0\r\n\r\n", 405, "only GET", 0},
      {"HEAD", "HEAD " + Storing() + " HTTP/1.0\r\n\r\n", 405, "only GET", 0},
      {"a body", "GET " + Storing() + " HTTP/1.0\r\nContent-Length: 5\r\n\r\nhello", 413,
       "no body", 0},
      {"a chunked body",
       "GET " + Storing() + " HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 413,
       "no body", 0},
      {"no HTTP at all", "HELLO\r\n\r\n", 400, "malformed", 0},
      {"an unknown HTTP version", "GET " + Storing() + " HTTP/9\r\n\r\n", 400, "malformed", 0},
      {"a request line of the limit", LineOf(limits.max_request_line, "/x") + "\r\n", 404,
       "no such page", 0},
      {"a request line a byte over", LineOf(limits.max_request_line + 1, "/x") + "\r\n", 414,
       "request line longer than 2048 bytes", 0},
      {"a line far over, still arriving as the answer goes",
       LineOf(20000, "/Scores.php") + "\r\n", 414, "request line", 0},
      {"headers of the limit", "GET " + NotStoring() + " HTTP/1.0\r\n" +
       HeadersOf(limits.max_header_bytes) + "\r\n", 200, empty_answer, 0},
      {"headers a byte over", "GET " + Storing() + " HTTP/1.0\r\n" +
       HeadersOf(limits.max_header_bytes + 1) + "\r\n", 431, "headers longer than 8192 bytes", 0},
      {"headers far over", "GET " + Storing() + " HTTP/1.0\r\n" + HeadersOf(40000) + "\r\n", 431,
       "headers longer", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScoresServer server(limits);
    const HttpReply reply = Fetch(server.port(), c.request);
    EXPECT_EQ(reply.status, c.status) << reply.head << "\n" << reply.body;
    EXPECT_TRUE(Has(reply.head, "\r\nConnection: close")) << reply.head;
    EXPECT_TRUE(Has(reply.head, "\r\nContent-Type: text/plain")) << reply.head;
    if (c.status == 200) {
      EXPECT_EQ(reply.body, c.body);
    } else {
      EXPECT_TRUE(Has(reply.body, c.body)) << reply.body;
      // One line: the reason and its line end.
      EXPECT_EQ(reply.body.find('\n'), reply.body.size() - 1) << reply.body;
    }
    if (c.status == 405) {
      EXPECT_TRUE(Has(reply.head, "\r\nAllow: GET")) << reply.head;
    }
    EXPECT_EQ(server.store().stored().size(), c.stored);
  }
}

// A refused request still arriving is read to its end after the answer: the client that reads
// the answer and the server's end of sending can still send the rest of its request, where a
// server that closed at once would reset the connection under it (and a client that sends its
// whole request before reading would lose the answer).
TEST(ScoresFrontTest, ARefusedRequestStillArrivingIsReadToItsEnd) {
  FrontLimits limits;
  limits.linger = scores_test::kPatience;  // the client's sends below are never too late
  ScoresServer server(limits);
  RawClient client(server.port());
  ASSERT_TRUE(client.Send("GET /" + std::string(limits.max_request_line + 100, 'a')));
  ASSERT_TRUE(client.ReadToClose());
  EXPECT_EQ(scores_test::ParseReply(client.received()).status, 414);
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(client.Send(std::string(1024, 'a'))) << i;
  EXPECT_TRUE(client.Send(" HTTP/1.0\r\n\r\n"));
}

TEST(ScoresFrontTest, AnswersInTheRequestsHttpVersion) {
  ScoresServer server;
  EXPECT_EQ(Fetch(server.port(), GetRequest(NotStoring())).head.rfind("HTTP/1.0 200 OK", 0), 0u);
  const std::string http11 = "GET " + NotStoring() + " HTTP/1.1\r\nHost: x\r\n\r\n";
  EXPECT_EQ(Fetch(server.port(), http11).head.rfind("HTTP/1.1 200 OK", 0), 0u);
}

// ---- the storing rate -----------------------------------------------------------------------

TEST(ScoresFrontTest, StoringRateIsCountedPerClientAddress) {
  ScoresServer server;  // 30 storing requests a minute
  for (int i = 0; i < 30; ++i) {
    const std::string identity = "100000000000000" + std::to_string(10 + i);
    ASSERT_EQ(Fetch(server.port(), GetRequest(Storing(identity))).status, 200) << i;
  }
  const std::string next = GetRequest(Storing("19999999999999999"));
  const HttpReply refused = Fetch(server.port(), next);
  EXPECT_EQ(refused.status, 429);
  EXPECT_TRUE(Has(refused.body, "more than 30 storing requests a minute")) << refused.body;
  // Not behind a proxy, X-Forwarded-For is the client's own word and changes nothing.
  EXPECT_EQ(Fetch(server.port(), GetRequest(Storing("19999999999999999"),
                                            "X-Forwarded-For: 198.51.100.7\r\n"))
                .status,
            429);
  EXPECT_EQ(server.store().stored().size(), 30u);
  // The boards are still there for the same address; another address still stores.
  EXPECT_EQ(Fetch(server.port(), GetRequest(NotStoring())).status, 200);
  EXPECT_EQ(Fetch(server.port(), next, "127.0.0.2").status, 200);
  EXPECT_EQ(server.store().stored().size(), 31u);
}

TEST(ScoresFrontTest, BehindAProxyTheLastForwardedAddressIsTheClient) {
  FrontLimits limits;
  limits.behind_proxy = true;
  limits.store_rate = 2;
  ScoresServer server(limits);
  struct Case {
    const char* forwarded_for;  // "" sends none
    int status;
  };
  const Case cases[] = {
      {"198.51.100.7", 200},
      {"203.0.113.1, 203.0.113.2, 198.51.100.7", 200},
      {"198.51.100.7", 429},                // its third
      {"198.51.100.8, 198.51.100.7", 429},  // an earlier hop is only what the client said
      {"198.51.100.7, 198.51.100.8", 200},  // the proxy says 198.51.100.8
      {"", 200},                            // no header: the peer, 127.0.0.1
      {"not an address", 200},              // the peer's second
      {"", 429},
  };
  std::size_t stored = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.forwarded_for);
    const std::string header =
        *c.forwarded_for ? "X-Forwarded-For: " + std::string(c.forwarded_for) + "\r\n" : "";
    EXPECT_EQ(Fetch(server.port(), GetRequest(Storing(), header)).status, c.status);
    if (c.status == 200) ++stored;
    EXPECT_EQ(server.store().stored().size(), stored);
  }
}

// ---- the store's commit and failure ---------------------------------------------------------

TEST(ScoresFrontTest, StoringAnswerWaitsForTheCommit) {
  ScoresServer server;
  // The boards as they stand before: empty.
  EXPECT_EQ(Fetch(server.port(), GetRequest(NotStoring())).body, scores::WriteAnswer(Boards{}));
  server.store().set_mode(MemoryStore::Mode::kHold);
  RawClient client(server.port());
  ASSERT_TRUE(client.Send(GetRequest(Storing())));
  ASSERT_TRUE(server.store().WaitHeld(1));
  // Held in the store: nothing may come back yet.
  EXPECT_FALSE(client.Stirs(std::chrono::milliseconds(300)));
  server.store().CommitHeld();
  ASSERT_TRUE(client.ReadToClose());
  const HttpReply reply = scores_test::ParseReply(client.received());
  EXPECT_EQ(reply.status, 200);
  // The answer shows the boards after the commit, the new entry on them.
  EXPECT_EQ(reply.body, scores::WriteAnswer(*server.store().Top()));
  EXPECT_TRUE(Has(reply.body, "{Ada Lovelace{4200{")) << reply.body;
}

TEST(ScoresFrontTest, StoreFailureIsA503AndNothingStored) {
  ScoresServer server;
  server.store().set_mode(MemoryStore::Mode::kFail);
  const HttpReply reply = Fetch(server.port(), GetRequest(Storing()));
  EXPECT_EQ(reply.status, 503);
  EXPECT_TRUE(Has(reply.body, "could not be stored")) << reply.body;
  EXPECT_TRUE(server.store().stored().empty());
  // The boards are still served.
  EXPECT_EQ(Fetch(server.port(), GetRequest(NotStoring())).status, 200);
}

// The whole way down on the real SQLite store: the answer to a storing request already shows
// the score, as the game reads it, and the score is there when the file is opened again.
TEST(ScoresFrontTest, OnSqliteTheAnswerShowsTheScoreJustStored) {
  char folder[] = "/tmp/front-test-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string url = "sqlite:" + std::string(folder) + "/scores.sqlite";
  std::string error;
  std::unique_ptr<scores::Store> store = scores::OpenStore(url, &error);
  ASSERT_TRUE(store) << error;
  {
    ScoresServer server(store.get(), FrontLimits{});
    const HttpReply reply = testsupport::HttpGet("127.0.0.1", server.port(), Storing());
    ASSERT_EQ(reply.status, 200) << reply.error << reply.body;
    testsupport::AnswerBoards boards;
    ASSERT_TRUE(testsupport::ReadAnswerBoards(reply.body, &boards)) << reply.body;
    const testsupport::AnswerEntry ada{"Ada Lovelace", 4200}, ada_hard{"Ada Lovelace", 7}, none{};
    EXPECT_EQ(boards[0][0], ada);
    EXPECT_EQ(boards[1][0], none);
    EXPECT_EQ(boards[2][0], ada_hard);
  }
  store->Close();
  store = scores::OpenStore(url, &error);
  ASSERT_TRUE(store) << error;
  const std::shared_ptr<const Boards> kept = store->Top();
  ASSERT_EQ(kept->board[0].size(), 1u);
  EXPECT_EQ(kept->board[0][0].identity, kIdentity);
  EXPECT_EQ(kept->board[0][0].score, 4200);
  store->Close();
  std::filesystem::remove_all(folder);
}

// ---- the request deadline and the connection bound ------------------------------------------

TEST(ScoresFrontTest, SlowClientIsClosedAtTheDeadlineWhileOthersAreServed) {
  const FrontLimits limits;
  ScoresServer server(limits);
  RawClient slow(server.port());
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(slow.Send("GET " + NotStoring() + " HTTP/1.0\r\nX-Slow: "));
  // A byte of its header every 200 ms: it never ends its request, but it is never quiet long.
  bool closed = false;
  int served = 0;
  while (!closed && std::chrono::steady_clock::now() - start < scores_test::kPatience * 2) {
    closed = slow.Stirs(std::chrono::milliseconds(200));
    if (closed) break;
    slow.Send("a");
    if (Fetch(server.port(), GetRequest(NotStoring())).status == 200) ++served;
  }
  ASSERT_TRUE(closed) << "the slow client was never closed";
  EXPECT_TRUE(slow.ReadToClose());
  EXPECT_EQ(slow.received(), "") << "closed without an answer";
  EXPECT_GE(std::chrono::steady_clock::now() - start, limits.request_deadline);
  EXPECT_GT(served, 0);
  EXPECT_EQ(Fetch(server.port(), GetRequest(NotStoring())).status, 200);
}

TEST(ScoresFrontTest, ConnectionsPastTheBoundAreRefusedAndOthersServedAfter) {
  FrontLimits limits;
  limits.max_connections = 3;
  limits.request_deadline = scores_test::kPatience * 4;  // the held connections stay meanwhile
  ScoresServer server(limits);
  std::vector<std::unique_ptr<RawClient>> idle;
  for (int i = 0; i < limits.max_connections; ++i) {
    idle.push_back(std::make_unique<RawClient>(server.port()));
    ASSERT_TRUE(idle.back()->ok()) << idle.back()->error();
    ASSERT_TRUE(idle.back()->Send("GET /Scores.php"));  // half a request line
  }
  ASSERT_TRUE(WaitFor([&] { return server.front().OpenConnections() == 3; }));
  const HttpReply refused = Fetch(server.port(), GetRequest(Storing()));
  EXPECT_EQ(refused.status, 503) << refused.head;
  EXPECT_EQ(refused.body, "too many connections; try again later\n");
  EXPECT_TRUE(server.store().stored().empty());
  // The held connections are still being served: one ends its request and gets its answer.
  ASSERT_TRUE(idle[0]->Send("?" + NotStoringQuery() + " HTTP/1.0\r\n\r\n"));
  ASSERT_TRUE(idle[0]->ReadToClose());
  EXPECT_EQ(scores_test::ParseReply(idle[0]->received()).status, 200);
  idle[0].reset();
  ASSERT_TRUE(WaitFor([&] { return server.front().OpenConnections() < 3; }));
  EXPECT_EQ(Fetch(server.port(), GetRequest(Storing())).status, 200);
  EXPECT_EQ(server.store().stored().size(), 1u);
}

// ---- stopping -------------------------------------------------------------------------------

TEST(ScoresFrontTest, StopFinishesTheRequestsInFlight) {
  ScoresServer server;
  server.store().set_mode(MemoryStore::Mode::kHold);
  RawClient client(server.port());
  ASSERT_TRUE(client.Send(GetRequest(Storing())));
  ASSERT_TRUE(server.store().WaitHeld(1));
  server.front().Stop();
  // No new connection is taken...
  ASSERT_TRUE(WaitFor([&] { return !RawClient(server.port()).ok(); }));
  // ...but the one in flight is answered before Run returns.
  EXPECT_FALSE(server.returned());
  server.store().CommitHeld();
  ASSERT_TRUE(client.ReadToClose());
  EXPECT_EQ(scores_test::ParseReply(client.received()).status, 200);
  EXPECT_TRUE(WaitFor([&] { return server.returned(); }));
  EXPECT_EQ(server.store().stored().size(), 1u);
}

}  // namespace
