// ============================================================================================
// two_servers.cpp — two `crumbleguard-scores serve` processes on one PostgreSQL database serve
// one table: a score stored through either one shows in the other's answers within a second.
//
//   server_two_processes BINARY        (the database: CG_TEST_PG_URL, see pg_database.h)
//
// Each trial stores a new first place through one server (alternating which) and asks the other
// for its boards every 50 ms, from the moment the storing request got its 200 until the entry
// shows: that time must stay under 1 s (the polls go on up to a generous limit, so a slow
// propagation is measured and named rather than cut off). Then `remove-player` run beside
// both servers takes a player off both boards. The times are printed.
// ============================================================================================
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "server_e2e/pg_database.h"
#include "server_e2e/server_process.h"
#include "support/score_client.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace {

using servertest::ServerProcess;
using testsupport::AnswerBoards;
using testsupport::AnswerEntry;
using testsupport::HttpGet;
using testsupport::HttpReply;
using testsupport::PlayerReport;

constexpr int kTrials = 6;
constexpr std::chrono::milliseconds kPoll{50};
constexpr std::chrono::milliseconds kWithin{1000};    // the promise
constexpr std::chrono::milliseconds kGiveUp{20000};   // the polls' own limit

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "FAIL: %s\n", message.c_str());
  std::exit(1);
}

PlayerReport Player(int n, int64_t score) {
  PlayerReport p;
  p.identity = std::to_string(20000000000000000LL + n);
  p.name = "Share " + std::to_string(n);
  p.best[0] = {score, n};
  return p;
}

// The boards one server answers now (a request that stores nothing).
AnswerBoards BoardsOf(const ServerProcess& server) {
  PlayerReport ask = Player(0, 0);
  ask.mode = 1;
  const HttpReply reply = HttpGet("127.0.0.1", server.Port(), testsupport::ScoreTarget(ask));
  AnswerBoards boards;
  if (reply.status != 200 || !testsupport::ReadAnswerBoards(reply.body, &boards)) {
    Fail("boards request: " + std::to_string(reply.status) + " " + reply.error + reply.body);
  }
  return boards;
}

bool Shows(const ServerProcess& server, const AnswerEntry& entry) {
  const AnswerBoards boards = BoardsOf(server);
  const auto& board = boards[0];
  return std::find(board.begin(), board.end(), entry) != board.end();
}

// Polls `server` every kPoll until `holds` says yes; the time it took, or -1 past kGiveUp.
template <class Holds>
int64_t MillisecondsUntil(Holds holds) {
  const auto start = std::chrono::steady_clock::now();
  const bool seen = testsupport::WaitUntil(holds, [] {}, kPoll, kGiveUp);
  if (!seen) return -1;
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s BINARY\n", argv[0]);
    return 2;
  }
  const std::string binary = argv[1];
  const servertest::PgDatabase db("cg_two_servers");
  if (!db.Ok()) Fail(db.Error());
  const testsupport::TempDir dir_a("cg-two-servers"), dir_b("cg-two-servers");
  ServerProcess a(binary, db.Url(), dir_a.path()), b(binary, db.Url(), dir_b.path());
  std::string error;
  if (!a.Start(&error)) Fail("server A: " + error);
  if (!b.Start(&error)) Fail("server B: " + error);

  std::vector<int64_t> times;
  for (int trial = 1; trial <= kTrials; ++trial) {
    const bool a_to_b = trial % 2 == 1;
    const ServerProcess& from = a_to_b ? a : b;
    const ServerProcess& to = a_to_b ? b : a;
    const PlayerReport p = Player(trial, 1000000 + 1000 * trial);  // a new first place each time
    const AnswerEntry entry{p.name, p.best[0].score};
    const HttpReply stored = HttpGet("127.0.0.1", from.Port(), testsupport::ScoreTarget(p));
    if (stored.status != 200) {
      Fail("storing through " + std::string(a_to_b ? "A" : "B") + ": " +
           std::to_string(stored.status) + " " + stored.error + stored.body);
    }
    // The answer to the storing request is the boards after it.
    AnswerBoards answered;
    if (!testsupport::ReadAnswerBoards(stored.body, &answered) ||
        std::find(answered[0].begin(), answered[0].end(), entry) == answered[0].end()) {
      Fail("the answer to storing " + entry.name + " does not show it: " + stored.body);
    }
    const int64_t ms = MillisecondsUntil([&] { return Shows(to, entry); });
    const std::string path = a_to_b ? "A -> B" : "B -> A";
    if (ms < 0) Fail(path + ": " + entry.name + " never showed within " + std::to_string(kGiveUp.count()) + " ms");
    std::printf("%s: %s shows after %lld ms\n", path.c_str(), entry.name.c_str(),
                static_cast<long long>(ms));
    if (ms >= kWithin.count()) {
      Fail(path + ": " + entry.name + " showed after " + std::to_string(ms) + " ms, not within " +
           std::to_string(kWithin.count()) + " ms");
    }
    times.push_back(ms);
  }

  // The operator's remedy, run beside both servers: the last player leaves both boards.
  const PlayerReport last = Player(kTrials, 1000000 + 1000 * kTrials);
  const std::string command = "'" + binary + "' remove-player " + last.identity + " --db '" +
                              db.Url() + "' >/dev/null";
  const int status = std::system(command.c_str());
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Fail("remove-player " + last.identity + " gave status " + std::to_string(status));
  }
  const AnswerEntry gone{last.name, last.best[0].score};
  for (const ServerProcess* server : {&a, &b}) {
    const int64_t ms = MillisecondsUntil([&] { return !Shows(*server, gone); });
    if (ms < 0) Fail("after remove-player, " + gone.name + " still shows on " + (server == &a ? "A" : "B"));
    std::printf("remove-player: %s off server %s after %lld ms\n", gone.name.c_str(),
                server == &a ? "A" : "B", static_cast<long long>(ms));
  }

  for (ServerProcess* server : {&a, &b}) {
    int exit_status = 0;
    server->Signal(SIGTERM);
    if (!server->WaitExit(testsupport::kPatience, &exit_status) || !WIFEXITED(exit_status) ||
        WEXITSTATUS(exit_status) != 0) {
      Fail("TERM gave " + ServerProcess::Describe(exit_status) + ": " + server->Stderr());
    }
  }
  std::printf("PASS: a new first place showed in the other process after at most %lld ms (%d trials)\n",
              static_cast<long long>(*std::max_element(times.begin(), times.end())), kTrials);
  return 0;
}
