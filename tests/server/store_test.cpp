// The score store on both engines: one table of request sequences -> boards and stored rows, then
// the group commit, the bounded queue, done after commit, another process's change reaching Top,
// two stores writing one database, and the refusals of OpenStore.
//
// SQLite runs in a temporary folder; PostgreSQL at CG_TEST_PG_URL (the throwaway cluster the test
// command starts), in a schema of its own per database. Stored rows are read straight from the
// database with the engine's own client library, not through the store.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/store.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace scores {
namespace {

constexpr char kSqlite[] = "sqlite";
constexpr char kPostgres[] = "postgresql";
constexpr char kNoCluster[] =
    "CG_TEST_PG_URL is not set: the PostgreSQL store needs the test cluster. Start one with\n"
    "  eval \"$(bash scripts/pg_cluster.sh start /tmp/pg-$USER-x)\"\n"
    "(bash scripts/pg_cluster.sh stop /tmp/pg-$USER-x when done), or run bash scripts/test.sh.";

// Every player's rows, one line each, in identity and difficulty order: "#N name d score tally
// @reached" (a player without entries: "#N name -").
constexpr char kAllRows[] =
    "SELECT p.identity, p.name, e.difficulty, e.score, e.tally, e.reached FROM players p "
    "LEFT JOIN entries e ON e.identity = p.identity ORDER BY p.identity, e.difficulty";

// The identities the tests make: "2026" and the number in 13 digits; "#N" in the texts below.
constexpr char kIdentityHead[] = "2026";
std::string Identity(int n) {
  const std::string number = std::to_string(n);
  const size_t head = sizeof(kIdentityHead) - 1;
  return kIdentityHead + std::string(kIdentityDigits - head - number.size(), '0') + number;
}
std::string Short(const std::string& identity) {
  return "#" + std::to_string(std::stoll(identity.substr(sizeof(kIdentityHead) - 1)));
}

std::string Trimmed(const std::string& name) {
  return name.substr(0, name.find_last_not_of(' ') + 1);
}

std::string RowText(const std::vector<std::string>& row) {
  std::string text = Short(row[0]) + " " + Trimmed(row[1]);
  if (row[2].empty()) return text + " -";
  return text + " " + row[2] + " " + row[3] + " " + row[4] + " @" + row[5];
}

// "L1: #3 Bob 900 t4 @100; #1 Ann 500 t3 @100 / L2: - / L3: -"
std::string BoardsText(const Boards& boards) {
  std::string text;
  for (int d = 0; d < kDifficulties; ++d) {
    text += (d ? " / L" : "L") + std::to_string(d + 1) + ":";
    if (boards.board[d].empty()) text += " -";
    for (size_t i = 0; i < boards.board[d].size(); ++i) {
      const BoardEntry& e = boards.board[d][i];
      text += (i ? "; " : " ") + Short(e.identity) + " " + Trimmed(e.name) + " " +
              std::to_string(e.score) + " t" + std::to_string(e.tally) + " @" +
              std::to_string(e.reached);
    }
  }
  return text;
}

// ---- the databases ---------------------------------------------------------------------------

using Rows = std::vector<std::vector<std::string>>;

// Every row of kAllRows; false with *error when the engine's client fails.
bool ReadSqliteRows(const std::string& path, Rows* out, std::string* error) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
  sqlite3_stmt* statement = nullptr;
  ok = ok && sqlite3_prepare_v2(db, kAllRows, -1, &statement, nullptr) == SQLITE_OK;
  int step = SQLITE_ROW;
  while (ok && (step = sqlite3_step(statement)) == SQLITE_ROW) {
    std::vector<std::string>& row = out->emplace_back();
    for (int c = 0; c < sqlite3_column_count(statement); ++c) {
      const unsigned char* text = sqlite3_column_text(statement, c);
      row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
  }
  ok = ok && step == SQLITE_DONE;
  if (!ok) *error = db ? sqlite3_errmsg(db) : "no memory";
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return ok;
}

// Runs sql on a fresh connection to uri; its rows go in *out when not null.
bool RunPg(const std::string& uri, const std::string& sql, Rows* out, std::string* error) {
  PGconn* conn = PQconnectdb(uri.c_str());
  PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);  // DROP ... CASCADE's notes
  PGresult* result = PQexec(conn, sql.c_str());
  const ExecStatusType status = PQresultStatus(result);
  const bool ok = status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
  if (!ok) *error = PQerrorMessage(conn);
  for (int r = 0; ok && out && r < PQntuples(result); ++r) {
    std::vector<std::string>& row = out->emplace_back();
    row.reserve(PQnfields(result));
    for (int c = 0; c < PQnfields(result); ++c) row.emplace_back(PQgetvalue(result, r, c));
  }
  PQclear(result);
  PQfinish(conn);
  return ok;
}

// Fresh databases of one engine for one test: files in a temporary folder, or schemas of the
// test cluster's database, dropped at the end.
class Databases {
 public:
  explicit Databases(std::string engine) : engine_(std::move(engine)) {}
  ~Databases() {
    std::string ignored;
    for (const std::string& schema : schemas_) {
      RunPg(cluster_, "DROP SCHEMA " + schema + " CASCADE", nullptr, &ignored);
    }
  }
  Databases(const Databases&) = delete;
  Databases& operator=(const Databases&) = delete;

  // A new empty database's URL; false with *error when it cannot be had.
  bool Make(std::string* url, std::string* error) {
    const int n = made_++;
    if (engine_ == kSqlite) {
      if (folder_.path().empty()) {
        *error = "no temporary folder";
        return false;
      }
      *url = "sqlite:" + folder_.path() + "/scores" + std::to_string(n) + ".sqlite";
      return true;
    }
    const char* cluster = std::getenv("CG_TEST_PG_URL");
    if (!cluster || !*cluster) {
      *error = kNoCluster;
      return false;
    }
    cluster_ = cluster;
    const std::string schema = "store_test_" + std::to_string(getpid()) + "_" + std::to_string(n);
    if (!RunPg(cluster_, "CREATE SCHEMA " + schema, nullptr, error)) return false;
    schemas_.push_back(schema);
    *url = cluster_ + (cluster_.find('?') == std::string::npos ? "?" : "&") +
           "options=-csearch_path%3D" + schema;
    return true;
  }

  // Every stored row of the database at url, read without the store, joined by " | ".
  bool StoredRows(const std::string& url, std::string* out, std::string* error) const {
    Rows rows;
    const bool ok = engine_ == kSqlite
                        ? ReadSqliteRows(url.substr(sizeof("sqlite:") - 1), &rows, error)
                        : RunPg(url, kAllRows, &rows, error);
    out->clear();
    for (const std::vector<std::string>& row : rows) {
      *out += (out->empty() ? "" : " | ") + RowText(row);
    }
    return ok;
  }

  // Runs a statement on the database at url, without the store.
  bool Exec(const std::string& url, const std::string& sql, std::string* error) const {
    if (engine_ != kSqlite) return RunPg(url, sql, nullptr, error);
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(url.substr(sizeof("sqlite:") - 1).c_str(), &db) == SQLITE_OK;
    ok = ok && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) *error = db ? sqlite3_errmsg(db) : "no memory";
    sqlite3_close(db);
    return ok;
  }

 private:
  std::string engine_;
  testsupport::TempDir folder_{"cg-store"};
  std::string cluster_;
  std::vector<std::string> schemas_;
  int made_ = 0;
};

// ---- requests ----------------------------------------------------------------------------------

ScoreRequest Request(int id, const std::string& name, std::array<ReportedBest, 3> best,
                     int mode = 0) {
  ScoreRequest r;
  r.identity = Identity(id);
  r.name = name + std::string(kNameChars - name.size(), ' ');
  r.version = 1;
  r.mode = mode;
  r.best = best;
  return r;
}

// Submits and waits for done; its ok, or false after the patience limit.
bool SubmitAndWait(Store* store, const ScoreRequest& request) {
  auto done = std::make_shared<std::promise<bool>>();
  std::future<bool> ok = done->get_future();
  store->Submit(request, [done](bool result) { done->set_value(result); });
  return ok.wait_for(testsupport::kPatience) == std::future_status::ready && ok.get();
}

class StoreTest : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    const char* cluster = std::getenv("CG_TEST_PG_URL");
    if (GetParam() == kPostgres && (!cluster || !*cluster)) GTEST_FAIL() << kNoCluster;
  }

  // A new database and a store on it with the test's clock.
  std::unique_ptr<Store> OpenFresh(std::string* url, StoreOptions options = {}) {
    std::string error;
    if (!databases_.Make(url, &error)) {
      ADD_FAILURE() << error;
      return nullptr;
    }
    return Open(*url, std::move(options));
  }

  std::unique_ptr<Store> Open(const std::string& url, StoreOptions options = {}) {
    options.now = [this] { return now_.load(); };
    std::string error;
    std::unique_ptr<Store> store = OpenStore(url, options, &error);
    if (!store) ADD_FAILURE() << "OpenStore(" << url << "): " << error;
    return store;
  }

  std::string StoredRows(const std::string& url) {
    std::string rows, error;
    if (!databases_.StoredRows(url, &rows, &error)) ADD_FAILURE() << "reading rows: " << error;
    return rows;
  }

  Databases databases_{GetParam()};
  std::atomic<int64_t> now_{1000};
};

// ---- the table ---------------------------------------------------------------------------------

struct Step {
  int64_t at = 0;      // the clock when it is sent
  int id = 0;
  std::string name;    // a request's name; empty for a removal
  std::array<ReportedBest, 3> best{};
  int mode = 0;
  int64_t removed = 0;  // a removal: the rows it must report
};

Step Send(int64_t at, int id, const std::string& name, std::array<ReportedBest, 3> best,
          int mode = 0) {
  return Step{at, id, name, best, mode, 0};
}
Step Remove(int id, int64_t removed) { return Step{0, id, "", {}, 0, removed}; }

struct Case {
  const char* what;
  std::vector<Step> steps;
  const char* boards;
  const char* rows;  // every stored row; nullptr: not checked
};

const Case kCases[] = {
    {"a first request stores an entry per difficulty with a score; a 0 is no entry",
     {Send(100, 1, "Ann", {{{500, 3}, {0, 0}, {70, 1}}})},
     "L1: #1 Ann 500 t3 @100 / L2: - / L3: #1 Ann 70 t1 @100",
     "#1 Ann 1 500 3 @100 | #1 Ann 3 70 1 @100"},
    {"a better score replaces score, tally and time; a worse one changes nothing",
     {Send(100, 1, "Ann", {{{500, 3}, {400, 2}, {0, 0}}}),
      Send(200, 1, "Ann", {{{600, 5}, {300, 9}, {0, 0}}})},
     "L1: #1 Ann 600 t5 @200 / L2: #1 Ann 400 t2 @100 / L3: -", nullptr},
    {"an equal score keeps the earlier time and its tally",
     {Send(100, 1, "Ann", {{{500, 3}, {0, 0}, {0, 0}}}),
      Send(200, 1, "Ann", {{{500, 8}, {0, 0}, {0, 0}}})},
     "L1: #1 Ann 500 t3 @100 / L2: - / L3: -", nullptr},
    {"the name sent last names every entry, even when its scores change nothing",
     {Send(100, 1, "Ann", {{{500, 3}, {400, 2}, {300, 1}}}),
      Send(200, 1, "Annie", {{{10, 1}, {0, 0}, {0, 0}}})},
     "L1: #1 Annie 500 t3 @100 / L2: #1 Annie 400 t2 @100 / L3: #1 Annie 300 t1 @100", nullptr},
    {"an identity that sends only zeros is not stored; a stored one is renamed by them",
     {Send(100, 1, "Ann", {{{0, 0}, {0, 0}, {0, 0}}}),
      Send(100, 2, "Bob", {{{50, 1}, {0, 0}, {0, 0}}}),
      Send(200, 2, "Bobby", {{{0, 0}, {0, 0}, {0, 0}}})},
     "L1: #2 Bobby 50 t1 @100 / L2: - / L3: -", "#2 Bobby 1 50 1 @100"},
    {"a request of another mode stores nothing",
     {Send(100, 1, "Ann", {{{500, 3}, {0, 0}, {0, 0}}}, 1)}, "L1: - / L2: - / L3: -", ""},
    {"ties go to the earlier time, then to the identity",
     {Send(300, 5, "Eve", {{{500, 1}, {0, 0}, {0, 0}}}),
      Send(100, 7, "Gus", {{{500, 2}, {0, 0}, {0, 0}}}),
      Send(100, 6, "Fay", {{{500, 3}, {0, 0}, {0, 0}}}),
      Send(200, 4, "Dan", {{{500, 4}, {0, 0}, {0, 0}}})},
     "L1: #6 Fay 500 t3 @100; #7 Gus 500 t2 @100; #4 Dan 500 t4 @200; #5 Eve 500 t1 @300 / L2: - "
     "/ L3: -",
     nullptr},
    {"a board holds the five best of different identities; the others are kept below it",
     {Send(100, 1, "A", {{{0, 0}, {100, 1}, {0, 0}}}),
      Send(100, 2, "B", {{{0, 0}, {800, 1}, {0, 0}}}),
      Send(100, 3, "C", {{{0, 0}, {300, 1}, {0, 0}}}),
      Send(100, 4, "D", {{{0, 0}, {700, 1}, {0, 0}}}),
      Send(100, 5, "E", {{{0, 0}, {200, 1}, {0, 0}}}),
      Send(100, 6, "F", {{{0, 0}, {600, 1}, {0, 0}}}),
      Send(100, 7, "G", {{{0, 0}, {400, 1}, {0, 0}}}),
      Send(150, 2, "B", {{{0, 0}, {900, 2}, {0, 0}}}),
      Send(160, 5, "E", {{{0, 0}, {250, 3}, {0, 0}}}), Remove(4, 1)},
     "L1: - / L2: #2 B 900 t2 @150; #6 F 600 t1 @100; #7 G 400 t1 @100; #3 C 300 t1 @100; "
     "#5 E 250 t3 @160 / L3: -",
     nullptr},
    {"removing a player takes all its entries; an unknown identity removes nothing",
     {Send(100, 1, "Ann", {{{500, 1}, {500, 1}, {500, 1}}}),
      Send(100, 2, "Bob", {{{400, 1}, {0, 0}, {0, 0}}}), Remove(1, 3), Remove(9, 0),
      Send(200, 1, "Ann", {{{10, 1}, {0, 0}, {0, 0}}})},
     "L1: #2 Bob 400 t1 @100; #1 Ann 10 t1 @200 / L2: - / L3: -",
     "#1 Ann 1 10 1 @200 | #2 Bob 1 400 1 @100"},
    {"the largest score and a name with braces and blanks are kept as sent",
     {Send(100, 1, "A{b c}~", {{{99999999, 99999999}, {0, 0}, {0, 0}}})},
     "L1: #1 A{b c}~ 99999999 t99999999 @100 / L2: - / L3: -", nullptr},
};

TEST_P(StoreTest, KeepsTheBestOfEachPlayerAndRanksTheBoards) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::string url;
    std::unique_ptr<Store> store = OpenFresh(&url);
    ASSERT_NE(store, nullptr);
    for (const Step& step : c.steps) {
      if (step.name.empty()) {
        int64_t removed = -1;
        std::string error;
        ASSERT_TRUE(store->RemovePlayer(Identity(step.id), &removed, &error)) << error;
        EXPECT_EQ(removed, step.removed) << "removing #" << step.id;
        continue;
      }
      now_ = step.at;
      ASSERT_TRUE(SubmitAndWait(store.get(), Request(step.id, step.name, step.best, step.mode)));
    }
    EXPECT_EQ(BoardsText(*store->Top()), c.boards);
    if (c.rows) {
      EXPECT_EQ(StoredRows(url), c.rows);
    }
    // What another store reads from the database is what this one keeps in memory.
    store->Close();
    store = Open(url);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(BoardsText(*store->Top()), c.boards) << "after opening the database again";
  }
}

// ---- group commit, the queue, durability -------------------------------------------------------

// Holds the store's writer inside the first request's done call until released, so the requests
// submitted meanwhile wait in the queue together.
class HeldWriter {
 public:
  explicit HeldWriter(Store* store) {
    auto inside = std::make_shared<std::promise<void>>();
    std::future<void> entered = inside->get_future();
    std::shared_future<void> release = release_.get_future().share();
    store->Submit(Request(99, "Holder", {{{1, 1}, {0, 0}, {0, 0}}}), [inside, release](bool) {
      inside->set_value();
      release.wait();
    });
    held_ = entered.wait_for(testsupport::kPatience) == std::future_status::ready;
  }
  ~HeldWriter() { release_.set_value(); }
  HeldWriter(const HeldWriter&) = delete;
  HeldWriter& operator=(const HeldWriter&) = delete;

  bool held() const { return held_; }

 private:
  std::promise<void> release_;
  bool held_ = false;
};

TEST_P(StoreTest, RequestsQueuedTogetherShareOneCommitAndUnchangedOnesNone) {
  constexpr int kRequests = 40;
  std::string url;
  std::unique_ptr<Store> store = OpenFresh(&url);
  ASSERT_NE(store, nullptr);
  std::vector<std::future<bool>> results;
  auto submit_all = [&] {
    for (int i = 0; i < kRequests; ++i) {
      auto done = std::make_shared<std::promise<bool>>();
      results.push_back(done->get_future());
      store->Submit(Request(i, "P" + std::to_string(i), {{{100 + i, 1}, {0, 0}, {0, 0}}}),
                    [done](bool ok) { done->set_value(ok); });
    }
  };
  {
    HeldWriter writer(store.get());
    ASSERT_TRUE(writer.held());
    submit_all();
  }
  for (std::future<bool>& r : results) {
    ASSERT_EQ(r.wait_for(testsupport::kPatience), std::future_status::ready);
    EXPECT_TRUE(r.get());
  }
  // The holder's commit, then one for the forty.
  EXPECT_EQ(store->Stats().commits, 2);
  EXPECT_EQ(BoardsText(*store->Top()),
            "L1: #39 P39 139 t1 @1000; #38 P38 138 t1 @1000; #37 P37 137 t1 @1000; "
            "#36 P36 136 t1 @1000; #35 P35 135 t1 @1000 / L2: - / L3: -");
  // The same scores again change nothing: answered, and no commit.
  results.clear();
  submit_all();
  for (std::future<bool>& r : results) {
    ASSERT_EQ(r.wait_for(testsupport::kPatience), std::future_status::ready);
    EXPECT_TRUE(r.get());
  }
  EXPECT_EQ(store->Stats().commits, 2);
  EXPECT_EQ(store->Stats().requests, 2 * kRequests + 1);
}

TEST_P(StoreTest, AFullQueueRefusesAtOnce) {
  StoreOptions options;
  options.max_queued = 3;
  std::string url;
  std::unique_ptr<Store> store = OpenFresh(&url, options);
  ASSERT_NE(store, nullptr);
  std::vector<std::future<bool>> results;
  {
    HeldWriter writer(store.get());
    ASSERT_TRUE(writer.held());
    for (int i = 0; i < 4; ++i) {
      auto done = std::make_shared<std::promise<bool>>();
      results.push_back(done->get_future());
      store->Submit(Request(i, "Q", {{{10, 1}, {0, 0}, {0, 0}}}),
                    [done](bool ok) { done->set_value(ok); });
    }
    // The fourth is answered while the writer is still held: refused on the spot.
    ASSERT_EQ(results[3].wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_FALSE(results[3].get());
  }
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(results[i].wait_for(testsupport::kPatience), std::future_status::ready);
    EXPECT_TRUE(results[i].get()) << i;
  }
  EXPECT_EQ(store->Stats().failures, 1);
}

TEST_P(StoreTest, DoneComesOnlyOnceTheScoreIsCommitted) {
  std::string url;
  std::unique_ptr<Store> store = OpenFresh(&url);
  ASSERT_NE(store, nullptr);
  // Read by another connection from inside done: a score not yet committed cannot show.
  auto seen = std::make_shared<std::promise<std::string>>();
  std::future<std::string> rows = seen->get_future();
  store->Submit(Request(1, "Ann", {{{500, 3}, {0, 0}, {0, 0}}}),
                [this, seen, url](bool) { seen->set_value(StoredRows(url)); });
  ASSERT_EQ(rows.wait_for(testsupport::kPatience), std::future_status::ready);
  EXPECT_EQ(rows.get(), "#1 Ann 1 500 3 @1000");
}

TEST_P(StoreTest, ARepeatedBestIsAnsweredWithoutWaitingForTheBatchsCommit) {
  std::string url;
  std::unique_ptr<Store> store = OpenFresh(&url);
  ASSERT_NE(store, nullptr);
  auto first = std::make_shared<std::promise<bool>>();
  std::future<bool> stored = first->get_future();
  store->Submit(Request(1, "Ann", {{{100, 2}, {0, 0}, {0, 0}}}),
                [first](bool ok) { first->set_value(ok); });
  ASSERT_EQ(stored.wait_for(testsupport::kPatience), std::future_status::ready);
  ASSERT_TRUE(stored.get());

  // One batch: Bob's new best, then Ann's best again. Ann's answer comes while Bob's score is
  // still uncommitted (another connection cannot see it yet), and Bob's only once it is.
  auto repeat = std::make_shared<std::promise<std::string>>();
  auto fresh = std::make_shared<std::promise<std::string>>();
  std::future<std::string> at_repeat = repeat->get_future();
  std::future<std::string> at_fresh = fresh->get_future();
  {
    HeldWriter writer(store.get());
    ASSERT_TRUE(writer.held());
    store->Submit(Request(2, "Bob", {{{300, 4}, {0, 0}, {0, 0}}}),
                  [this, fresh, url](bool ok) { fresh->set_value(ok ? StoredRows(url) : "failed"); });
    store->Submit(Request(1, "Ann", {{{100, 2}, {0, 0}, {0, 0}}}),
                  [this, repeat, url](bool ok) { repeat->set_value(ok ? StoredRows(url) : "failed"); });
  }
  ASSERT_EQ(at_repeat.wait_for(testsupport::kPatience), std::future_status::ready);
  ASSERT_EQ(at_fresh.wait_for(testsupport::kPatience), std::future_status::ready);
  EXPECT_EQ(at_repeat.get(), "#1 Ann 1 100 2 @1000 | #99 Holder 1 1 1 @1000");
  EXPECT_EQ(at_fresh.get(), "#1 Ann 1 100 2 @1000 | #2 Bob 1 300 4 @1000 | #99 Holder 1 1 1 @1000");
}

// ---- two stores on one database ----------------------------------------------------------------

// Waits until store's boards read `want`; the time it took goes in the failure message.
void ExpectBoardsSoon(Store* store, const std::string& want, const char* what) {
  constexpr std::chrono::seconds kLimit{10};
  const auto start = std::chrono::steady_clock::now();
  const bool seen = testsupport::WaitUntil([&] { return BoardsText(*store->Top()) == want; },
                                           [] {}, std::chrono::milliseconds(10), kLimit);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  EXPECT_TRUE(seen) << what << ": not seen after " << took.count() << " ms; boards read "
                    << BoardsText(*store->Top());
}

TEST_P(StoreTest, AChangeThroughAnotherStoreReachesTop) {
  // No periodic rebuild: only the news of a change (notification, data version) can bring it.
  StoreOptions options;
  options.top_refresh = std::chrono::hours(1);
  std::string url;
  std::unique_ptr<Store> first = OpenFresh(&url, options);
  ASSERT_NE(first, nullptr);
  std::unique_ptr<Store> second = Open(url, options);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(SubmitAndWait(first.get(), Request(1, "Ann", {{{500, 3}, {0, 0}, {0, 0}}})));
  ExpectBoardsSoon(second.get(), "L1: #1 Ann 500 t3 @1000 / L2: - / L3: -", "a new score");
  int64_t removed = 0;
  std::string error;
  ASSERT_TRUE(second->RemovePlayer(Identity(1), &removed, &error)) << error;
  ExpectBoardsSoon(first.get(), "L1: - / L2: - / L3: -", "a removal");
}

TEST_P(StoreTest, TwoStoresWritingOnePlayerKeepTheBest) {
  constexpr int kPlayers = 100;
  constexpr int kRounds = 5;
  std::string url;
  std::unique_ptr<Store> stores[2];
  stores[0] = OpenFresh(&url);
  ASSERT_NE(stores[0], nullptr);
  stores[1] = Open(url);
  ASSERT_NE(stores[1], nullptr);
  // Both stores start at once with their best for every player, then send lower ones: the first
  // round is a race between two writers of one row that the second (tally 2) must win however it
  // runs, and nothing after it may undo that.
  std::promise<void> go;
  std::shared_future<void> start = go.get_future().share();
  std::atomic<int> failed{0};
  std::vector<std::thread> senders;
  senders.reserve(2);
  for (int s = 0; s < 2; ++s) {
    senders.emplace_back([&, s] {
      start.wait();
      for (int round = 0; round < kRounds; ++round) {
        std::vector<std::future<bool>> results;
        for (int p = 0; p < kPlayers; ++p) {
          auto done = std::make_shared<std::promise<bool>>();
          results.push_back(done->get_future());
          const int64_t score = 1000 * (kRounds - round) + s;
          stores[s]->Submit(Request(p, "P", {{{score, s + 1}, {0, 0}, {0, 0}}}),
                            [done](bool ok) { done->set_value(ok); });
        }
        for (std::future<bool>& r : results) {
          if (r.wait_for(testsupport::kPatience) != std::future_status::ready || !r.get()) {
            ++failed;
          }
        }
      }
    });
  }
  go.set_value();
  for (std::thread& t : senders) t.join();
  EXPECT_EQ(failed.load(), 0);
  std::string want;
  for (int p = 0; p < kPlayers; ++p) {
    want += (p ? " | " : "") + Short(Identity(p)) + " P 1 " + std::to_string(1000 * kRounds + 1) +
            " 2 @1000";
  }
  EXPECT_EQ(StoredRows(url), want);
}

TEST_P(StoreTest, RefusesASchemaNewerThanItsOwn) {
  std::string url;
  std::unique_ptr<Store> store = OpenFresh(&url);
  ASSERT_NE(store, nullptr);
  store.reset();
  std::string error;
  ASSERT_TRUE(databases_.Exec(url, "UPDATE schema_version SET version = 99", &error)) << error;
  EXPECT_EQ(OpenStore(url, &error), nullptr);
  EXPECT_NE(error.find("schema version 99 is newer"), std::string::npos) << error;
}

// ---- PostgreSQL alone --------------------------------------------------------------------------

class PgStoreTest : public StoreTest {
 protected:
  // A store on a new database (*url, for the test's own connections) whose connection carries
  // an application name of its own, so the test can find it among the cluster's connections.
  std::unique_ptr<Store> OpenNamed(std::string* url, std::string* name) {
    std::string error;
    if (!databases_.Make(url, &error)) {
      ADD_FAILURE() << error;
      return nullptr;
    }
    *name = "store_test_" + std::to_string(getpid());
    return Open(*url + "&application_name=" + *name);
  }

  // How many of the store's connections match `where` (on pg_stat_activity), -1 on failure.
  int64_t Connections(const std::string& url, const std::string& name, const std::string& where) {
    Rows rows;
    std::string error;
    if (!RunPg(url,
               // OFFSET 0 keeps the name's test first: `where` may end a connection.
               "SELECT count(*) FROM (SELECT * FROM pg_stat_activity WHERE application_name = '" +
                   name + "' OFFSET 0) AS store WHERE " + where,
               &rows, &error)) {
      ADD_FAILURE() << error;
      return -1;
    }
    return std::stoll(rows.at(0).at(0));
  }
};

// A server restarted or a connection cut: the store connects again and the request goes through.
TEST_P(PgStoreTest, ALostConnectionIsMadeAgain) {
  std::string url, name;
  std::unique_ptr<Store> store = OpenNamed(&url, &name);
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(Connections(url, name, "pg_terminate_backend(pid)"), 1)
      << "the store's connection was not found";
  EXPECT_TRUE(SubmitAndWait(store.get(), Request(1, "Ann", {{{500, 3}, {0, 0}, {0, 0}}})));
  EXPECT_EQ(BoardsText(*store->Top()), "L1: #1 Ann 500 t3 @1000 / L2: - / L3: -");
}

// Another server writes a higher score for the same player after this store read it and before
// this store writes its lower one: the higher one stays. The other server is a transaction held
// open here, which the store's write waits for.
TEST_P(PgStoreTest, AHigherScoreWrittenMeanwhileByAnotherServerStays) {
  std::string url, name;
  std::unique_ptr<Store> store = OpenNamed(&url, &name);
  ASSERT_NE(store, nullptr);
  std::unique_ptr<PGconn, void (*)(PGconn*)> other(PQconnectdb(url.c_str()), PQfinish);
  const std::string id = Identity(1);
  for (const std::string& sql :
       {std::string("BEGIN"), "INSERT INTO players VALUES ('" + id + "', 'Other')",
        "INSERT INTO entries VALUES ('" + id + "', 1, 900, 9, 50)"}) {
    std::unique_ptr<PGresult, void (*)(PGresult*)> result(PQexec(other.get(), sql.c_str()),
                                                          PQclear);
    ASSERT_EQ(PQresultStatus(result.get()), PGRES_COMMAND_OK) << PQerrorMessage(other.get());
  }
  auto done = std::make_shared<std::promise<bool>>();
  std::future<bool> ok = done->get_future();
  store->Submit(Request(1, "Ann", {{{500, 3}, {0, 0}, {0, 0}}}),
                [done](bool result) { done->set_value(result); });
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] { return Connections(url, name, "wait_event_type = 'Lock'") != 0; }, [] {},
      std::chrono::milliseconds(10)))
      << "the store's write never waited for the other transaction";
  std::unique_ptr<PGresult, void (*)(PGresult*)> commit(PQexec(other.get(), "COMMIT"), PQclear);
  ASSERT_EQ(PQresultStatus(commit.get()), PGRES_COMMAND_OK) << PQerrorMessage(other.get());
  ASSERT_EQ(ok.wait_for(testsupport::kPatience), std::future_status::ready);
  EXPECT_TRUE(ok.get());
  EXPECT_EQ(StoredRows(url), "#1 Ann 1 900 9 @50");
}

std::string EngineName(const testing::TestParamInfo<std::string>& info) { return info.param; }
INSTANTIATE_TEST_SUITE_P(Engines, StoreTest, testing::Values(kSqlite, kPostgres), EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, PgStoreTest, testing::Values(kPostgres), EngineName);

// ---- OpenStore's refusals ----------------------------------------------------------------------

TEST(OpenStoreTest, RefusesWhatItCannotOpenWithOneLine) {
  testsupport::TempDir folder("cg-store-open");
  ASSERT_FALSE(folder.path().empty());
  const std::string not_a_database = folder.path() + "/notes.txt";
  std::ofstream(not_a_database) << "These are not the scores you are looking for.\n"
                                << std::string(4096, 'x');
  const struct {
    std::string url;
    const char* says;
  } cases[] = {
      {"sqlite:", "no file"},
      {"sqlite:" + folder.path() + "/missing/scores.sqlite", "cannot open or create"},
      {"sqlite:" + folder.path(), "cannot open or create"},
      {"sqlite:" + not_a_database, "cannot open or create"},
      {"mysql://localhost/scores", "unknown database URL"},
      {"postgresql://127.0.0.1:1/scores?connect_timeout=5", "cannot open the PostgreSQL"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(OpenStore(c.url, &error), nullptr) << c.url;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.url << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.url << ": " << error;
  }
}

}  // namespace
}  // namespace scores
