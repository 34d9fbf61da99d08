// ============================================================================================
// store.cpp — the scores' rules, the schema and the group commit, once for both engines
// (store_sql.h); OpenStore.
//
// [SECTION] Schema        the tables, created when missing, and their version
// [SECTION] Rules         one request applied to a player's state
// [SECTION] SqlStore      the writer thread: batches, commits, Top
// [SECTION] OpenStore
//
// Tables:
//   players(identity PK, name)                    the name an identity sent last
//   entries(identity, difficulty, score, tally, reached, PK(identity, difficulty))
//                                                 its best per difficulty; no row for a 0
//   entries_board(difficulty, score DESC, reached, identity)   the five best, read in order
//   schema_version(version)
//
// Threads: one writer thread per store owns the connection. Submit queues; the writer takes
// every queued request at once, applies them in one transaction, commits once, rebuilds Top if
// the commit changed anything, and only then calls each done. A request whose player the batch
// leaves as stored is answered as soon as the batch has read it: it waits for no flush. A batch
// that changes nothing is rolled back: no commit, no disk flush. Top is a snapshot swapped under
// a small lock.
// ============================================================================================
#include "server/store.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "server/store_sql.h"

namespace scores {

namespace {

// ============================================================================================
// [SECTION] Schema
// ============================================================================================

constexpr int64_t kSchemaVersion = 1;
// A batch that meets another writer (PostgreSQL) runs again, this many times at most.
constexpr int kMaxAttempts = 5;

constexpr char kCreateVersion[] =
    "CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)";
constexpr char kReadVersion[] = "SELECT version FROM schema_version";
constexpr char kWriteVersion[] = "INSERT INTO schema_version (version) VALUES ($1)";
constexpr char kCreatePlayers[] =
    "CREATE TABLE IF NOT EXISTS players (identity TEXT PRIMARY KEY, name TEXT NOT NULL)";
constexpr char kCreateEntries[] =
    "CREATE TABLE IF NOT EXISTS entries ("
    "identity TEXT NOT NULL REFERENCES players (identity) ON DELETE CASCADE, "
    "difficulty INTEGER NOT NULL CHECK (difficulty BETWEEN 1 AND 3), "
    "score BIGINT NOT NULL CHECK (score > 0), tally BIGINT NOT NULL, reached BIGINT NOT NULL, "
    "PRIMARY KEY (identity, difficulty))";
constexpr char kCreateBoardIndex[] =
    "CREATE INDEX IF NOT EXISTS entries_board ON entries (difficulty, score DESC, reached, "
    "identity)";

constexpr char kCommit[] = "COMMIT";
constexpr char kRollback[] = "ROLLBACK";

// Players' names and entries, a row per entry (difficulty 0 for a player without any): one
// player, or (engines with arrays) every player of a batch at once, one round trip.
constexpr char kLoadPlayer[] =
    "SELECT p.identity, p.name, COALESCE(e.difficulty, 0), COALESCE(e.score, 0), "
    "COALESCE(e.tally, 0), COALESCE(e.reached, 0) FROM players p "
    "LEFT JOIN entries e ON e.identity = p.identity WHERE p.identity = $1";
constexpr char kLoadPlayers[] =
    "SELECT p.identity, p.name, COALESCE(e.difficulty, 0), COALESCE(e.score, 0), "
    "COALESCE(e.tally, 0), COALESCE(e.reached, 0) FROM unnest($1::text[]) AS wanted (identity) "
    "JOIN players p ON p.identity = wanted.identity "
    "LEFT JOIN entries e ON e.identity = p.identity";
// Written only when a batch found a change. The entry's condition keeps the rule when another
// process wrote the same row in between (PostgreSQL): the best stays, and an equal score keeps
// the earlier time and its tally. The array forms write every row of a batch in one statement.
#define CG_PLAYER_CONFLICT " ON CONFLICT (identity) DO UPDATE SET name = excluded.name"
#define CG_ENTRY_CONFLICT                                                                   \
  " ON CONFLICT (identity, difficulty) DO UPDATE SET "                                      \
  "score = excluded.score, tally = excluded.tally, reached = excluded.reached "             \
  "WHERE excluded.score > entries.score OR "                                                \
  "(excluded.score = entries.score AND excluded.reached < entries.reached)"
constexpr char kSavePlayer[] =
    "INSERT INTO players (identity, name) VALUES ($1, $2)" CG_PLAYER_CONFLICT;
constexpr char kSavePlayers[] =
    "INSERT INTO players (identity, name) SELECT * FROM unnest($1::text[], $2::text[])"
    CG_PLAYER_CONFLICT;
constexpr char kSaveEntry[] =
    "INSERT INTO entries (identity, difficulty, score, tally, reached) "
    "VALUES ($1, $2, $3, $4, $5)" CG_ENTRY_CONFLICT;
constexpr char kSaveEntries[] =
    "INSERT INTO entries (identity, difficulty, score, tally, reached) SELECT * FROM "
    "unnest($1::text[], $2::integer[], $3::bigint[], $4::bigint[], $5::bigint[])"
    CG_ENTRY_CONFLICT;
#undef CG_PLAYER_CONFLICT
#undef CG_ENTRY_CONFLICT
constexpr char kRemoveEntries[] = "DELETE FROM entries WHERE identity = $1";
constexpr char kRemovePlayer[] = "DELETE FROM players WHERE identity = $1";
// One board, best first, ties to the earlier time, then the identity for a total order.
constexpr char kReadBoard[] =
    "SELECT e.identity, p.name, e.score, e.tally, e.reached FROM entries e "
    "JOIN players p ON p.identity = e.identity WHERE e.difficulty = $1 "
    "ORDER BY e.score DESC, e.reached, e.identity LIMIT $2";

// Column positions of kLoadPlayer(s) and kReadBoard.
constexpr int kLoadIdentity = 0, kLoadName = 1, kLoadDifficulty = 2, kLoadScore = 3,
              kLoadTally = 4, kLoadReached = 5;
constexpr int kBoardIdentity = 0, kBoardName = 1, kBoardScore = 2, kBoardTally = 3,
              kBoardReached = 4;

int64_t ToNumber(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// A text array parameter ({"a","b"}), each element quoted with its quotes and backslashes escaped.
template <class T>
std::string ArrayParam(const std::vector<T>& items) {
  std::string out = "{";
  for (const T& item : items) {
    out += out.size() > 1 ? ",\"" : "\"";
    std::string text;
    if constexpr (std::is_same_v<T, std::string>) {
      text = item;
    } else {
      text = std::to_string(item);
    }
    for (char c : text) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out + "}";
}

// Runs the statements that make a missing schema, in one transaction.
SqlStatus CreateSchema(SqlEngine* db, std::string* error) {
  SqlStatus status = db->BeginWrite(error);
  if (status != SqlStatus::kOk) return status;
  const std::string options = db->TableOptions();
  for (const std::string& sql : {std::string(kCreateVersion), kCreatePlayers + options,
                                 kCreateEntries + options, std::string(kCreateBoardIndex)}) {
    status = db->Exec(sql, error);
    if (status != SqlStatus::kOk) return status;
  }
  std::vector<SqlRow> rows;
  status = db->Run(kReadVersion, {}, &rows, nullptr, error);
  if (status != SqlStatus::kOk) return status;
  if (rows.empty()) {
    status = db->Run(kWriteVersion, {kSchemaVersion}, nullptr, nullptr, error);
    if (status != SqlStatus::kOk) return status;
  } else if (ToNumber(rows[0][0]) > kSchemaVersion) {
    *error = "the database's schema version " + rows[0][0] +
             " is newer than this server's (" + std::to_string(kSchemaVersion) + ")";
    return SqlStatus::kFailed;
  }
  return db->Run(kCommit, {}, nullptr, nullptr, error);
}

// ============================================================================================
// [SECTION] Rules
// ============================================================================================

struct Entry {
  int64_t score = 0;  // 0: no entry
  int64_t tally = 0;
  int64_t reached = 0;
  bool operator==(const Entry& o) const {
    return score == o.score && tally == o.tally && reached == o.reached;
  }
  bool operator!=(const Entry& o) const { return !(*this == o); }
};

struct PlayerState {
  bool exists = false;
  std::string name;
  std::array<Entry, kDifficulties> entries{};
};

// The request, received at `at`, applied to a player: a better score replaces the entry with its
// tally and time; an equal one keeps the earlier time and its tally; a 0 is no entry. The name
// sent last names every entry. An identity that sends only zeros is not stored.
void ApplyRequest(const ScoreRequest& request, int64_t at, PlayerState* player) {
  const bool any = std::any_of(request.best.begin(), request.best.end(),
                               [](const ReportedBest& b) { return b.score > 0; });
  if (!player->exists && !any) return;
  player->exists = true;
  player->name = request.name;
  for (int d = 0; d < kDifficulties; ++d) {
    const ReportedBest& sent = request.best[d];
    Entry& kept = player->entries[d];
    if (sent.score <= 0) continue;
    if (sent.score > kept.score || (sent.score == kept.score && at < kept.reached)) {
      kept = Entry{sent.score, sent.tally, at};
    }
  }
}

bool SameBoards(const Boards& a, const Boards& b) {
  for (int d = 0; d < kDifficulties; ++d) {
    const std::vector<BoardEntry>& x = a.board[d];
    const std::vector<BoardEntry>& y = b.board[d];
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i) {
      if (x[i].identity != y[i].identity || x[i].name != y[i].name || x[i].score != y[i].score ||
          x[i].tally != y[i].tally || x[i].reached != y[i].reached) {
        return false;
      }
    }
  }
  return true;
}

int64_t RealNow() { return static_cast<int64_t>(std::time(nullptr)); }

// ============================================================================================
// [SECTION] SqlStore
// ============================================================================================

struct Job {
  bool remove = false;       // RemovePlayer; else a storing request
  ScoreRequest request;      // storing: the request
  std::string identity;      // remove: whose entries go
  int64_t at = 0;            // storing: when it came, the time its new bests are reached
  std::function<void(bool ok, int64_t removed, const std::string& error)> done;
  bool answered = false;     // done already called (a request that needed no commit)
};

class SqlStore final : public Store {
 public:
  SqlStore(std::unique_ptr<SqlEngine> db, StoreOptions options)
      : db_(std::move(db)), options_(std::move(options)) {
    if (!options_.now) options_.now = RealNow;
  }
  ~SqlStore() override { Close(); }
  SqlStore(const SqlStore&) = delete;
  SqlStore& operator=(const SqlStore&) = delete;

  // Makes the schema, reads Top and starts the writer.
  bool Open(std::string* error) {
    SqlStatus status = SqlStatus::kRetry;
    for (int attempt = 0; attempt < kMaxAttempts && status == SqlStatus::kRetry; ++attempt) {
      status = CreateSchema(db_.get(), error);
      if (status != SqlStatus::kOk) Rollback();
    }
    if (status != SqlStatus::kOk) return false;
    Boards boards;
    if (!ReadBoards(&boards, error)) return false;
    top_ = std::make_shared<const Boards>(std::move(boards));
    writer_ = std::thread([this] { WriterLoop(); });
    return true;
  }

  void Submit(const ScoreRequest& request, std::function<void(bool ok)> done) override {
    Job job;
    job.request = request;
    job.at = options_.now();
    job.done = [done = std::move(done)](bool ok, int64_t, const std::string&) { done(ok); };
    Queue(std::move(job));
  }

  std::shared_ptr<const Boards> Top() override {
    std::lock_guard<std::mutex> lock(top_mutex_);
    return top_;
  }

  bool RemovePlayer(const std::string& identity, int64_t* removed, std::string* error) override {
    struct Outcome {
      bool ok;
      int64_t removed;
      std::string error;
    };
    auto outcome = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> result = outcome->get_future();
    Job job;
    job.remove = true;
    job.identity = identity;
    job.done = [outcome](bool ok, int64_t count, const std::string& why) {
      outcome->set_value(Outcome{ok, count, why});
    };
    Queue(std::move(job));
    Outcome got = result.get();
    if (removed) *removed = got.removed;
    if (!got.ok && error) *error = got.error;
    return got.ok;
  }

  void Close() override {
    {
      std::lock_guard<std::mutex> lock(queue_mutex_);
      closing_ = true;
    }
    queue_cv_.notify_all();
    if (writer_.joinable()) writer_.join();
  }

  StoreStats Stats() const override {
    std::lock_guard<std::mutex> lock(stats_mutex_);
    return stats_;
  }

 private:
  // Queues a job, or fails it at once when the queue is full or the store closed.
  void Queue(Job job) {
    std::unique_lock<std::mutex> lock(queue_mutex_);
    const char* refused = closing_                               ? "the score store is closed"
                          : queue_.size() >= options_.max_queued ? "the score store's queue is full"
                                                                 : nullptr;
    if (refused) {
      lock.unlock();
      Finish(&job, false, 0, refused);
      return;
    }
    queue_.push_back(std::move(job));
    lock.unlock();
    queue_cv_.notify_one();
  }

  void Finish(Job* job, bool ok, int64_t removed, const std::string& error) {
    if (!job->remove) {
      std::lock_guard<std::mutex> lock(stats_mutex_);
      ++stats_.requests;
      if (!ok) ++stats_.failures;
    }
    job->done(ok, removed, error);
  }

  void WriterLoop() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point next_check = Clock::now() + options_.outside_check;
    Clock::time_point next_refresh = Clock::now() + options_.top_refresh;
    std::unique_lock<std::mutex> lock(queue_mutex_);
    for (;;) {
      queue_cv_.wait_until(lock, next_check, [this] { return !queue_.empty() || closing_; });
      std::deque<Job> jobs;
      jobs.swap(queue_);
      const bool closing = closing_;
      lock.unlock();
      RunJobs(&jobs);
      const Clock::time_point now = Clock::now();
      if (now >= next_check) {
        bool refresh = db_->OutsideChanged() || top_stale_;
        if (db_->NeedsPeriodicRefresh() && now >= next_refresh) refresh = true;
        if (refresh) {
          RefreshTop();
          next_refresh = now + options_.top_refresh;
        }
        next_check = now + options_.outside_check;
      }
      lock.lock();
      if (closing && queue_.empty()) return;
    }
  }

  // Runs the queued jobs in order: each run of storing requests as one batch, each removal on
  // its own.
  void RunJobs(std::deque<Job>* jobs) {
    while (!jobs->empty()) {
      if (jobs->front().remove) {
        RunRemoval(&jobs->front());
        jobs->pop_front();
        continue;
      }
      std::vector<Job> batch;
      while (!jobs->empty() && !jobs->front().remove) {
        batch.push_back(std::move(jobs->front()));
        jobs->pop_front();
      }
      RunBatch(&batch);
    }
  }

  void RunBatch(std::vector<Job>* batch) {
    std::string error;
    bool changed = false;
    SqlStatus status = SqlStatus::kRetry;
    for (int attempt = 0; attempt < kMaxAttempts && status == SqlStatus::kRetry; ++attempt) {
      status = ApplyBatch(batch, &changed, &error);
      if (status != SqlStatus::kOk) Rollback();
    }
    const bool ok = status == SqlStatus::kOk;
    if (ok && changed) AfterCommit();
    for (Job& job : *batch) {
      if (!job.answered) Finish(&job, ok, 0, error);
    }
  }

  // A player the batch leaves exactly as stored needs nothing of its commit: the stored state
  // read in the batch's transaction is committed, so on disk, and already holds all that the
  // player's requests ask. They are answered before the commit's flush, which then delays only
  // the requests that change something (most requests repeat a best the server has).
  void AnswerUnchanged(std::vector<Job>* batch,
                       const std::map<std::string, std::pair<PlayerState, PlayerState>>& players) {
    for (Job& job : *batch) {
      if (job.answered) continue;
      if (job.request.Storing()) {
        const auto& [before, after] = players.at(job.request.identity);
        if (before.exists != after.exists || before.name != after.name ||
            before.entries != after.entries) {
          continue;
        }
      }
      Finish(&job, true, 0, std::string());
      job.answered = true;
    }
  }

  // One transaction for the whole batch: read each player once, apply the requests in the order
  // they came, write what differs, commit only when something does.
  SqlStatus ApplyBatch(std::vector<Job>* batch, bool* changed, std::string* error) {
    *changed = false;
    SqlStatus status = db_->BeginWrite(error);
    if (status != SqlStatus::kOk) return status;
    std::map<std::string, std::pair<PlayerState, PlayerState>> players;  // before, after
    for (const Job& job : *batch) {
      if (job.request.Storing()) players[job.request.identity];
    }
    status = LoadPlayers(&players, error);
    if (status != SqlStatus::kOk) return status;
    for (auto& [identity, states] : players) states.second = states.first;
    for (const Job& job : *batch) {
      if (!job.request.Storing()) continue;
      ApplyRequest(job.request, job.at, &players[job.request.identity].second);
    }
    AnswerUnchanged(batch, players);
    // In identity order, so two servers on one database lock rows in the same order.
    Writes writes;
    for (const auto& [identity, states] : players) {
      const PlayerState& before = states.first;
      const PlayerState& after = states.second;
      if (!after.exists) continue;
      if (!before.exists || before.name != after.name) {
        writes.player_ids.push_back(identity);
        writes.names.push_back(after.name);
      }
      for (int d = 0; d < kDifficulties; ++d) {
        const Entry& e = after.entries[d];
        if (e == before.entries[d]) continue;
        writes.entry_ids.push_back(identity);
        writes.difficulties.push_back(d + 1);
        writes.scores.push_back(e.score);
        writes.tallies.push_back(e.tally);
        writes.reached.push_back(e.reached);
      }
    }
    *changed = !writes.player_ids.empty() || !writes.entry_ids.empty();
    status = Save(writes, error);
    if (status != SqlStatus::kOk) return status;
    if (!*changed) return db_->Run(kRollback, {}, nullptr, nullptr, error);
    status = db_->AnnounceChange(error);
    if (status != SqlStatus::kOk) return status;
    return db_->Run(kCommit, {}, nullptr, nullptr, error);
  }

  // The rows a batch writes, column by column: players (renamed or new), then entries.
  struct Writes {
    std::vector<std::string> player_ids, names;
    std::vector<std::string> entry_ids;
    std::vector<int64_t> difficulties, scores, tallies, reached;
  };

  SqlStatus Save(const Writes& w, std::string* error) {
    if (db_->TakesArrays()) {
      SqlStatus status = SqlStatus::kOk;
      if (!w.player_ids.empty()) {
        status = db_->Run(kSavePlayers, {ArrayParam(w.player_ids), ArrayParam(w.names)}, nullptr,
                          nullptr, error);
      }
      if (status != SqlStatus::kOk || w.entry_ids.empty()) return status;
      return db_->Run(kSaveEntries,
                      {ArrayParam(w.entry_ids), ArrayParam(w.difficulties), ArrayParam(w.scores),
                       ArrayParam(w.tallies), ArrayParam(w.reached)},
                      nullptr, nullptr, error);
    }
    for (size_t i = 0; i < w.player_ids.size(); ++i) {
      const SqlStatus status =
          db_->Run(kSavePlayer, {w.player_ids[i], w.names[i]}, nullptr, nullptr, error);
      if (status != SqlStatus::kOk) return status;
    }
    for (size_t i = 0; i < w.entry_ids.size(); ++i) {
      const SqlStatus status = db_->Run(
          kSaveEntry, {w.entry_ids[i], w.difficulties[i], w.scores[i], w.tallies[i], w.reached[i]},
          nullptr, nullptr, error);
      if (status != SqlStatus::kOk) return status;
    }
    return SqlStatus::kOk;
  }

  // Fills in each player's stored state (the first of each pair).
  SqlStatus LoadPlayers(std::map<std::string, std::pair<PlayerState, PlayerState>>* players,
                        std::string* error) {
    std::vector<SqlRow> rows;
    SqlStatus status = SqlStatus::kOk;
    if (db_->TakesArrays()) {
      std::vector<std::string> identities;
      identities.reserve(players->size());
      for (const auto& [identity, states] : *players) identities.push_back(identity);
      status = db_->Run(kLoadPlayers, {ArrayParam(identities)}, &rows, nullptr, error);
    } else {
      for (const auto& [identity, states] : *players) {
        status = db_->Run(kLoadPlayer, {identity}, &rows, nullptr, error);
        if (status != SqlStatus::kOk) break;
      }
    }
    if (status != SqlStatus::kOk) return status;
    for (const SqlRow& row : rows) {
      auto found = players->find(row[kLoadIdentity]);
      if (found == players->end()) continue;
      PlayerState& player = found->second.first;
      player.exists = true;
      player.name = row[kLoadName];
      const int64_t difficulty = ToNumber(row[kLoadDifficulty]);
      if (difficulty < 1 || difficulty > kDifficulties) continue;
      player.entries[difficulty - 1] =
          Entry{ToNumber(row[kLoadScore]), ToNumber(row[kLoadTally]), ToNumber(row[kLoadReached])};
    }
    return SqlStatus::kOk;
  }

  void RunRemoval(Job* job) {
    std::string error;
    int64_t removed = 0;
    SqlStatus status = SqlStatus::kRetry;
    for (int attempt = 0; attempt < kMaxAttempts && status == SqlStatus::kRetry; ++attempt) {
      status = db_->BeginWrite(&error);
      if (status == SqlStatus::kOk) {
        status = db_->Run(kRemoveEntries, {job->identity}, nullptr, &removed, &error);
      }
      int64_t players = 0;
      if (status == SqlStatus::kOk) {
        status = db_->Run(kRemovePlayer, {job->identity}, nullptr, &players, &error);
      }
      if (status == SqlStatus::kOk && removed + players > 0) {
        status = db_->AnnounceChange(&error);
        if (status == SqlStatus::kOk) status = db_->Run(kCommit, {}, nullptr, nullptr, &error);
        if (status == SqlStatus::kOk) AfterCommit();
      } else if (status == SqlStatus::kOk) {
        status = db_->Run(kRollback, {}, nullptr, nullptr, &error);
      }
      if (status != SqlStatus::kOk) Rollback();
    }
    Finish(job, status == SqlStatus::kOk, removed, error);
  }

  void AfterCommit() {
    {
      std::lock_guard<std::mutex> lock(stats_mutex_);
      ++stats_.commits;
    }
    RefreshTop();
  }

  // Ends a failed transaction, if one is open; its own failure changes nothing.
  void Rollback() {
    std::string ignored;
    db_->Run(kRollback, {}, nullptr, nullptr, &ignored);
  }

  bool ReadBoards(Boards* boards, std::string* error) {
    for (int d = 0; d < kDifficulties; ++d) {
      std::vector<SqlRow> rows;
      if (db_->Run(kReadBoard, {d + 1, kBoardRanks}, &rows, nullptr, error) != SqlStatus::kOk) {
        return false;
      }
      for (const SqlRow& row : rows) {
        boards->board[d].push_back(BoardEntry{row[kBoardIdentity], row[kBoardName],
                                              ToNumber(row[kBoardScore]),
                                              ToNumber(row[kBoardTally]),
                                              ToNumber(row[kBoardReached])});
      }
    }
    return true;
  }

  // Reads the boards again and swaps the snapshot when they differ (so a front that caches its
  // answer per snapshot renders it again only then). On failure the old snapshot stays and the
  // next check tries again.
  void RefreshTop() {
    Boards boards;
    std::string error;
    top_stale_ = !ReadBoards(&boards, &error);
    if (top_stale_) return;
    std::lock_guard<std::mutex> lock(top_mutex_);
    if (!SameBoards(*top_, boards)) top_ = std::make_shared<const Boards>(std::move(boards));
  }

  std::unique_ptr<SqlEngine> db_;  // the writer thread's, once it runs
  StoreOptions options_;
  std::thread writer_;
  bool top_stale_ = false;  // the writer thread's: the last rebuild of Top failed

  std::mutex queue_mutex_;
  std::condition_variable queue_cv_;
  std::deque<Job> queue_;
  bool closing_ = false;

  std::mutex top_mutex_;
  std::shared_ptr<const Boards> top_;

  mutable std::mutex stats_mutex_;
  StoreStats stats_;
};

}  // namespace

// ============================================================================================
// [SECTION] OpenStore
// ============================================================================================

std::unique_ptr<Store> OpenStore(const std::string& url, std::string* error) {
  return OpenStore(url, StoreOptions{}, error);
}

std::unique_ptr<Store> OpenStore(const std::string& url, const StoreOptions& options,
                                 std::string* error) {
  constexpr char kSqlitePrefix[] = "sqlite:";
  std::unique_ptr<SqlEngine> db;
  if (url.rfind(kSqlitePrefix, 0) == 0) {
    const std::string path = url.substr(sizeof(kSqlitePrefix) - 1);
    if (path.empty()) {
      *error = "no file in the database URL \"sqlite:\" (sqlite:PATH)";
      return nullptr;
    }
    db = OpenSqliteEngine(path, error);
  } else if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
    db = OpenPgEngine(url, error);
  } else {
    *error = "unknown database URL (sqlite:PATH or postgresql://...)";
    return nullptr;
  }
  if (!db) return nullptr;
  auto store = std::make_unique<SqlStore>(std::move(db), options);
  if (!store->Open(error)) return nullptr;
  return store;
}

}  // namespace scores
