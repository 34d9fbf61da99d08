// ============================================================================================
// durability.cpp — the score server's promise under fire: a 200 to a storing request means its
// scores are committed, whenever the server dies.
//
//   server_durability BINARY sqlite|postgresql kill|term ROUNDS [SEED]
//
// Each round starts `crumbleguard-scores serve` on the same database, lets several clients send
// storing requests (built the way the game builds them, each player's scores climbing), and
// stops the server at a random moment: after a random number of 200s, while the other clients'
// requests are in flight, by SIGKILL ("kill") or SIGTERM ("term": the program must then finish
// what it took and exit 0). After every stop the database is checked from outside the server:
// SQLite's integrity_check says ok (PostgreSQL: amcheck over the indexes), and for every player
// and difficulty the stored best is at least every score that got a 200, is a score that was
// sent, and carries that score's tally. After the last round the server is started once more
// and its boards must be the five best of the stored rows.
//
// A tool that fails (the server does not start, the database cannot be opened) fails the test.
// ============================================================================================
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "server_e2e/pg_database.h"
#include "server_e2e/server_process.h"
#include "support/score_client.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace {

using servertest::ServerProcess;
using testsupport::HttpGet;
using testsupport::HttpReply;
using testsupport::kReportDifficulties;
using testsupport::PlayerReport;

constexpr int kClients = 8;            // concurrent senders: many requests share a commit
constexpr int kPlayersPerClient = 6;   // each client's own players: it knows what it sent
constexpr int kMostAcksPerRound = 40;  // a round stops after 0 .. this many 200s
constexpr int kMostJitterMicros = 2000;  // and then up to this much later
constexpr int64_t kMostStep = 1000;      // a new best is up to this much above the last one

// The tally the load sends with a score: a function of the score, so a stored tally can be
// checked against the stored score.
int64_t TallyOf(int64_t score) { return score % 9973 + 1; }

using Key = std::pair<std::string, int>;  // identity, difficulty 1 .. 3

struct Stored {
  int64_t score = 0;
  int64_t tally = 0;
  int64_t reached = 0;
  std::string name;
};

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "FAIL: %s\n", message.c_str());
  std::exit(1);
}

// ============================================================================================
// The database, read from outside the server
// ============================================================================================

// Every stored entry with its player's name: the store's tables as it creates them.
constexpr char kStoredSql[] =
    "SELECT e.identity, e.difficulty, e.score, e.tally, e.reached, p.name "
    "FROM entries e JOIN players p ON p.identity = e.identity";

class Database {
 public:
  virtual ~Database() = default;
  virtual std::string Url() const = 0;
  // The engine's own check of its files and indexes; false with *error when it is not clean.
  virtual bool CheckClean(std::string* error) = 0;
  virtual bool ReadStored(std::map<Key, Stored>* out, std::string* error) = 0;
};

class SqliteDatabase : public Database {
 public:
  explicit SqliteDatabase(std::string path) : path_(std::move(path)) {}
  std::string Url() const override { return "sqlite:" + path_; }

  bool CheckClean(std::string* error) override {
    std::vector<std::vector<std::string>> rows;
    if (!Query("PRAGMA integrity_check", &rows, error)) return false;
    if (rows.size() == 1 && rows[0][0] == "ok") return true;
    *error = "integrity_check:";
    for (const auto& row : rows) *error += " " + row[0];
    return false;
  }

  bool ReadStored(std::map<Key, Stored>* out, std::string* error) override {
    std::vector<std::vector<std::string>> rows;
    if (!Query(kStoredSql, &rows, error)) return false;
    return ToStored(rows, out, error);
  }

  static bool ToStored(const std::vector<std::vector<std::string>>& rows,
                       std::map<Key, Stored>* out, std::string* error) {
    out->clear();
    for (const auto& r : rows) {
      if (r.size() != 6) {
        *error = "a stored row has " + std::to_string(r.size()) + " columns";
        return false;
      }
      Stored s;
      s.score = std::atoll(r[2].c_str());
      s.tally = std::atoll(r[3].c_str());
      s.reached = std::atoll(r[4].c_str());
      s.name = r[5];
      (*out)[{r[0], std::atoi(r[1].c_str())}] = s;
    }
    return true;
  }

 private:
  // Opens the file as it is (no creation: a missing file is a failure), runs one statement.
  bool Query(const char* sql, std::vector<std::vector<std::string>>* rows, std::string* error) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    if (opened != SQLITE_OK) {
      *error = "cannot open " + path_ + ": " + (raw ? sqlite3_errmsg(raw) : "no memory");
      return false;
    }
    sqlite3_busy_timeout(db.get(), 60000);
    sqlite3_stmt* raw_stmt = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql, -1, &raw_stmt, nullptr) != SQLITE_OK) {
      *error = std::string(sql) + ": " + sqlite3_errmsg(db.get());
      return false;
    }
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw_stmt, sqlite3_finalize);
    int step;
    while ((step = sqlite3_step(stmt.get())) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(stmt.get()); ++i) {
        const auto* text = sqlite3_column_text(stmt.get(), i);
        row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
      }
      rows->push_back(std::move(row));
    }
    if (step != SQLITE_DONE) {
      *error = std::string(sql) + ": " + sqlite3_errmsg(db.get());
      return false;
    }
    return true;
  }

  std::string path_;
};

class PostgresDatabase : public Database {
 public:
  explicit PostgresDatabase(std::string url) : url_(std::move(url)) {}
  std::string Url() const override { return url_; }

  // amcheck's B-tree check of every index of the database's own tables.
  bool CheckClean(std::string* error) override {
    std::vector<std::vector<std::string>> rows;
    if (!Query("CREATE EXTENSION IF NOT EXISTS amcheck", &rows, error)) return false;
    if (!Query("SELECT c.relname, bt_index_check(c.oid, true) FROM pg_index i "
               "JOIN pg_class c ON c.oid = i.indexrelid JOIN pg_am a ON a.oid = c.relam "
               "JOIN pg_namespace n ON n.oid = c.relnamespace "
               "WHERE a.amname = 'btree' AND n.nspname NOT IN ('pg_catalog', 'information_schema', "
               "'pg_toast')",
               &rows, error)) {
      return false;
    }
    if (rows.empty()) {
      *error = "no index of the store's tables was found to check";
      return false;
    }
    return true;
  }

  bool ReadStored(std::map<Key, Stored>* out, std::string* error) override {
    std::vector<std::vector<std::string>> rows;
    return Query(kStoredSql, &rows, error) && SqliteDatabase::ToStored(rows, out, error);
  }

 private:
  bool Query(const char* sql, std::vector<std::vector<std::string>>* rows, std::string* error) {
    const servertest::PgConn conn(PQconnectdb(url_.c_str()));
    if (PQstatus(conn.get()) != CONNECTION_OK) {
      *error = "cannot connect: " + std::string(PQerrorMessage(conn.get()));
      return false;
    }
    PQsetNoticeProcessor(conn.get(), [](void*, const char*) {}, nullptr);  // "already exists"
    const servertest::PgResult result(PQexec(conn.get(), sql));
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
      *error = std::string(sql) + ": " + PQerrorMessage(conn.get());
      return false;
    }
    for (int r = 0; r < PQntuples(result.get()); ++r) {
      std::vector<std::string> row;
      for (int c = 0; c < PQnfields(result.get()); ++c) row.emplace_back(PQgetvalue(result.get(), r, c));
      rows->push_back(std::move(row));
    }
    return true;
  }

  std::string url_;
};

// ============================================================================================
// The load: clients with their own players, each request a new connection
// ============================================================================================

// What one client sent and what got a 200, per player and difficulty. Kept across rounds.
struct Ledger {
  std::map<Key, std::set<int64_t>> sent;
  std::map<Key, int64_t> acked;  // the highest score that got a 200
  int64_t requests = 0, acknowledged = 0;
};

class Client {
 public:
  Client(int index, uint32_t seed) : rng_(seed) {
    for (int k = 0; k < kPlayersPerClient; ++k) {
      PlayerReport p;
      // 17 digits, one identity per client and player.
      p.identity = std::to_string(10000000000000000LL + index * 1000LL + k);
      p.name = "Kill " + std::to_string(index) + "-" + std::to_string(k);
      // Difficulty 3 stays 0 (no entry) for some players until they first score there.
      for (int d = 0; d < kReportDifficulties; ++d) {
        const bool none = d == 2 && k % 2 == 0;
        p.best[d].score = none ? 0 : 1 + static_cast<int64_t>(rng_() % 100000);
        p.best[d].tally = TallyOf(p.best[d].score);
      }
      players_.push_back(p);
    }
  }

  // Sends storing requests to the port until `stop`; counts each 200 in `acks`. A status other
  // than 200 is a failure (the first is kept in *failure); a connection that fails (the server
  // is gone) is just not acknowledged.
  void Run(int port, const std::atomic<bool>& stop, std::atomic<int>& acks, std::mutex& lock,
           std::string* failure) {
    while (!stop.load()) {
      PlayerReport& p = players_[rng_() % players_.size()];
      for (int d = 0; d < kReportDifficulties; ++d) {
        if (rng_() % 2 == 0) {
          p.best[d].score += 1 + static_cast<int64_t>(rng_() % kMostStep);
          p.best[d].tally = TallyOf(p.best[d].score);
        }
        ledger_.sent[{p.identity, d + 1}].insert(p.best[d].score);
      }
      ++ledger_.requests;
      const HttpReply reply = HttpGet("127.0.0.1", port, testsupport::ScoreTarget(p));
      if (reply.status == 200) {
        for (int d = 0; d < kReportDifficulties; ++d) {
          int64_t& acked = ledger_.acked[{p.identity, d + 1}];
          acked = std::max(acked, p.best[d].score);
        }
        ++ledger_.acknowledged;
        ++acks;
      } else if (reply.status != 0) {
        const std::lock_guard<std::mutex> hold(lock);
        if (failure->empty()) {
          *failure = "a storing request got " + std::to_string(reply.status) + ": " + reply.body;
        }
      } else {
        std::this_thread::yield();  // refused or reset: the server is going
      }
    }
  }

  const Ledger& ledger() const { return ledger_; }

 private:
  std::mt19937 rng_;
  std::vector<PlayerReport> players_;
  Ledger ledger_;
};

// Checks the stored bests against what the clients sent and got a 200 for.
bool CheckStored(const std::map<Key, Stored>& stored, const std::vector<Client>& clients,
                 std::string* error) {
  std::map<Key, std::set<int64_t>> sent;
  std::map<Key, int64_t> acked;
  for (const Client& c : clients) {
    for (const auto& [key, scores] : c.ledger().sent) sent[key].insert(scores.begin(), scores.end());
    for (const auto& [key, score] : c.ledger().acked) acked[key] = score;
  }
  const auto name = [](const Key& k) { return k.first + " difficulty " + std::to_string(k.second); };
  for (const auto& [key, best] : acked) {
    if (best == 0) continue;  // a 0 is no entry
    const auto it = stored.find(key);
    if (it == stored.end()) {
      *error = name(key) + ": acknowledged " + std::to_string(best) + ", nothing stored";
      return false;
    }
    if (it->second.score < best) {
      *error = name(key) + ": acknowledged " + std::to_string(best) + ", stored " +
               std::to_string(it->second.score);
      return false;
    }
  }
  for (const auto& [key, s] : stored) {
    const auto it = sent.find(key);
    if (s.score <= 0 || it == sent.end() || it->second.count(s.score) == 0) {
      *error = name(key) + ": stored " + std::to_string(s.score) + ", which was never sent";
      return false;
    }
    if (s.tally != TallyOf(s.score)) {
      *error = name(key) + ": stored " + std::to_string(s.score) + " with tally " +
               std::to_string(s.tally) + ", sent with " + std::to_string(TallyOf(s.score));
      return false;
    }
  }
  return true;
}

// The five best (score, name) of each difficulty in the stored rows: best score first, ties to
// the earlier time, then to the lower identity. Sorted by score and name for the comparison,
// since the answer carries no identity.
using Top = std::array<std::vector<std::pair<int64_t, std::string>>, kReportDifficulties>;

Top TopOfStored(const std::map<Key, Stored>& stored) {
  std::array<std::vector<std::pair<Key, Stored>>, kReportDifficulties> ranked;
  for (const auto& entry : stored) ranked[entry.first.second - 1].push_back(entry);
  Top top;
  for (int d = 0; d < kReportDifficulties; ++d) {
    auto& r = ranked[d];
    std::sort(r.begin(), r.end(), [](const auto& a, const auto& b) {
      return std::make_tuple(-a.second.score, a.second.reached, a.first.first) <
             std::make_tuple(-b.second.score, b.second.reached, b.first.first);
    });
    for (size_t i = 0; i < r.size() && i < 5; ++i) {
      const std::string& name = r[i].second.name;
      top[d].emplace_back(r[i].second.score, name.substr(0, name.find_last_not_of(' ') + 1));
    }
    top[d].resize(5, {0, ""});
    std::sort(top[d].begin(), top[d].end(), std::greater<>());
  }
  return top;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s BINARY sqlite|postgresql kill|term ROUNDS [SEED]\n", argv[0]);
    return 2;
  }
  const std::string binary = argv[1], engine = argv[2], stop_by = argv[3];
  const int rounds = std::atoi(argv[4]);
  const uint32_t seed = argc > 5 ? static_cast<uint32_t>(std::strtoul(argv[5], nullptr, 10))
                                 : std::random_device{}();
  if ((engine != "sqlite" && engine != "postgresql") || (stop_by != "kill" && stop_by != "term") ||
      rounds < 1) {
    Fail("bad arguments");
  }
  const int signal_number = stop_by == "kill" ? SIGKILL : SIGTERM;
  std::printf("%s %s, %d rounds, seed %u\n", engine.c_str(), stop_by.c_str(), rounds, seed);
  std::fflush(stdout);

  const testsupport::TempDir dir("cg-durability");
  if (dir.path().empty()) Fail("no temporary folder");
  std::unique_ptr<servertest::PgDatabase> pg;
  std::unique_ptr<Database> db;
  if (engine == "sqlite") {
    db = std::make_unique<SqliteDatabase>(dir.path() + "/scores.sqlite");
  } else {
    pg = std::make_unique<servertest::PgDatabase>("cg_durability");
    if (!pg->Ok()) Fail(pg->Error());
    db = std::make_unique<PostgresDatabase>(pg->Url());
  }

  std::mt19937 rng(seed);
  std::vector<Client> clients;
  for (int c = 0; c < kClients; ++c) clients.emplace_back(c, rng());
  int64_t stopped_with_acks = 0;
  const auto started = std::chrono::steady_clock::now();

  for (int round = 1; round <= rounds; ++round) {
    const std::string where = "round " + std::to_string(round) + " (seed " + std::to_string(seed) + ")";
    ServerProcess server(binary, db->Url(), dir.path());
    std::string error;
    if (!server.Start(&error)) Fail(where + ": " + error);

    std::atomic<bool> stop{false};
    std::atomic<int> acks{0};
    std::mutex lock;
    std::string failure;
    std::vector<std::thread> threads;
    for (Client& c : clients) {
      threads.emplace_back([&, port = server.Port()] { c.Run(port, stop, acks, lock, &failure); });
    }
    const int target = static_cast<int>(rng() % (kMostAcksPerRound + 1));
    const bool reached = testsupport::WaitUntil(
        [&] {
          const std::lock_guard<std::mutex> hold(lock);
          return acks.load() >= target || !failure.empty();
        },
        [] {}, std::chrono::milliseconds(1));
    // The stop's moment within the stream of requests in flight.
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % kMostJitterMicros));
    server.Signal(signal_number);
    int status = 0;
    const bool ended = server.WaitExit(testsupport::kPatience, &status);
    stop = true;
    for (std::thread& t : threads) t.join();

    if (!failure.empty()) Fail(where + ": " + failure);
    if (!reached) Fail(where + ": fewer than " + std::to_string(target) + " requests answered 200: " + server.Stderr());
    if (!ended) Fail(where + ": the server still runs " + std::to_string(testsupport::kPatience.count()) + " s after the signal");
    if (signal_number == SIGKILL && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
      Fail(where + ": the server ended by " + ServerProcess::Describe(status) + " before its kill: " + server.Stderr());
    }
    if (signal_number == SIGTERM && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      Fail(where + ": TERM gave " + ServerProcess::Describe(status) + ", wanted exit 0: " + server.Stderr());
    }
    if (acks.load() > 0) ++stopped_with_acks;

    std::map<Key, Stored> stored;
    if (!db->CheckClean(&error)) Fail(where + ": " + error);
    if (!db->ReadStored(&stored, &error)) Fail(where + ": " + error);
    if (!CheckStored(stored, clients, &error)) Fail(where + ": " + error);
  }

  // Once more: the boards a restarted server answers are the five best stored.
  std::map<Key, Stored> stored;
  std::string error;
  if (!db->ReadStored(&stored, &error)) Fail(error);
  ServerProcess server(binary, db->Url(), dir.path());
  if (!server.Start(&error)) Fail("the last start: " + error);
  PlayerReport ask;
  ask.identity = "10000000000000000";
  ask.name = "Reader";
  ask.mode = 1;  // boards only
  const HttpReply reply = HttpGet("127.0.0.1", server.Port(), testsupport::ScoreTarget(ask));
  testsupport::AnswerBoards boards;
  if (reply.status != 200 || !testsupport::ReadAnswerBoards(reply.body, &boards)) {
    Fail("the boards after the last start: " + std::to_string(reply.status) + " " + reply.error + reply.body);
  }
  const Top want = TopOfStored(stored);
  for (int d = 0; d < kReportDifficulties; ++d) {
    std::vector<std::pair<int64_t, std::string>> got;
    for (const auto& e : boards[d]) got.emplace_back(e.score, e.name);
    std::sort(got.begin(), got.end(), std::greater<>());
    if (got != want[d]) {
      Fail("board " + std::to_string(d + 1) + " after the last start is not the five best stored: " + reply.body);
    }
  }
  server.Signal(SIGTERM);
  int status = 0;
  if (!server.WaitExit(testsupport::kPatience, &status) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Fail("TERM after the last start: " + ServerProcess::Describe(status));
  }

  int64_t requests = 0, acknowledged = 0;
  for (const Client& c : clients) {
    requests += c.ledger().requests;
    acknowledged += c.ledger().acknowledged;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("PASS: %d rounds stopped by %s (%lld after some 200s) in %.1f s: %lld storing requests, "
              "%lld answered 200, every one stored; %zu entries, the database clean after each stop\n",
              rounds, stop_by.c_str(), static_cast<long long>(stopped_with_acks), seconds,
              static_cast<long long>(requests), static_cast<long long>(acknowledged), stored.size());
  return 0;
}
