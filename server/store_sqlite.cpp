// ============================================================================================
// store_sqlite.cpp — the SQLite engine of the score store (store_sql.h): one file, one
// connection, owned by the store's writer thread.
//
// Settings and why:
//   journal_mode=WAL     readers never wait for the writer, and a commit is one append
//   synchronous=FULL     the log is flushed at every commit: a done(true) survives a power cut
//   busy_timeout         another process's write (remove-player beside a running server) is
//                        waited for, not failed at once
//   cache_size           the page cache is bounded, so a table of a million players keeps the
//                        server small; the five-best reads touch a handful of pages
//   foreign_keys=ON      entries belong to a player row
//   checkpoints          never on the writer's path: the writer's connection does not
//                        checkpoint; after a commit that leaves the log at kCheckpointPages or
//                        more, a thread of the engine's own copies it into the database file on
//                        a second connection (a passive checkpoint: neither waits for the other).
//                        In a large file a checkpoint writes pages all over it and flushes it,
//                        and the batch that ran it, and every request waiting on that batch,
//                        would wait for it: with a million players, the benchmark's p99 went
//                        from 7.7 ms (empty) to 13.6 ms with SQLite's own checkpoints, 6.7 ms
//                        without them on the writer's path.
// A change by another connection shows in PRAGMA data_version, which the store polls.
// ============================================================================================
#include <sqlite3.h>

#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/store_sql.h"

namespace scores {

namespace {

constexpr int kBusyTimeoutMs = 5000;        // how long a write waits for another writer
constexpr int kPageCacheKiB = 8192;         // page cache bound (cache_size, negative = KiB)
constexpr int kJournalSizeLimit = 16 << 20; // the log file is cut back to this after a checkpoint

constexpr int kCheckpointPages = 1000;      // log pages that call for a checkpoint (SQLite's own)

constexpr char kBeginImmediate[] = "BEGIN IMMEDIATE";
constexpr char kDataVersion[] = "PRAGMA data_version";

// Copies the log into the database file on its own connection and thread, when asked (Wake)
// and once more as it stops. A checkpoint that fails leaves the log as it is, whole: the next
// one, or SQLite's own when the file is next opened, copies it.
class Checkpointer {
 public:
  Checkpointer() = default;
  ~Checkpointer() {
    if (thread_.joinable()) {
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
      }
      wake_.notify_one();
      thread_.join();
    }
    sqlite3_close(db_);
  }
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

  bool Start(const std::string& path, std::string* error) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK ||
        sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK) {
      *error = db_ ? sqlite3_errmsg(db_) : "out of memory";
      return false;
    }
    thread_ = std::thread([this] { Run(); });
    return true;
  }

  // Any thread; never waits for the checkpoint.
  void Wake() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      wanted_ = true;
    }
    wake_.notify_one();
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return wanted_ || stopping_; });
      const bool last = stopping_;
      wanted_ = false;
      lock.unlock();
      sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      lock.lock();
      if (last) return;
    }
  }

  sqlite3* db_ = nullptr;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool wanted_ = false;
  bool stopping_ = false;
};

class SqliteEngine final : public SqlEngine {
 public:
  explicit SqliteEngine(sqlite3* db) : db_(db) {}
  ~SqliteEngine() override {
    checkpointer_.reset();  // its last checkpoint, before the writer's connection closes
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
  }
  SqliteEngine(const SqliteEngine&) = delete;
  SqliteEngine& operator=(const SqliteEngine&) = delete;

  // The settings above; false with *error when the file is no database or refuses them.
  bool Configure(const std::string& path, std::string* error) {
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    std::vector<SqlRow> mode;
    if (Run("PRAGMA journal_mode=WAL", {}, &mode, nullptr, error) != SqlStatus::kOk) return false;
    if (mode.empty() || mode[0][0] != "wal") {
      *error = "the database refuses write-ahead logging";
      return false;
    }
    const std::string settings =
        "PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON; PRAGMA cache_size=-" +
        std::to_string(kPageCacheKiB) + "; PRAGMA journal_size_limit=" +
        std::to_string(kJournalSizeLimit);
    if (Exec(settings, error) != SqlStatus::kOk) return false;
    if (!ReadDataVersion(&data_version_, error)) return false;
    // The writer's commits no longer checkpoint (this hook replaces SQLite's own); the
    // checkpointer does, on its thread.
    checkpointer_ = std::make_unique<Checkpointer>();
    if (!checkpointer_->Start(path, error)) return false;
    sqlite3_wal_hook(db_, &SqliteEngine::AfterCommit, this);
    return true;
  }

  SqlStatus Run(const char* sql, const std::vector<SqlParam>& params, std::vector<SqlRow>* rows,
                int64_t* changed, std::string* error) override {
    sqlite3_stmt* statement = Prepared(sql, error);
    if (!statement) return SqlStatus::kFailed;
    for (size_t i = 0; i < params.size(); ++i) {
      const std::string name = "$" + std::to_string(i + 1);
      const int index = sqlite3_bind_parameter_index(statement, name.c_str());
      const SqlParam& p = params[i];
      const int bound =
          p.is_text ? sqlite3_bind_text(statement, index, p.text.data(),
                                        static_cast<int>(p.text.size()), SQLITE_TRANSIENT)
                    : sqlite3_bind_int64(statement, index, p.number);
      if (bound != SQLITE_OK) return Failed(statement, error);
    }
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
      if (!rows) continue;
      SqlRow& row = rows->emplace_back();
      const int columns = sqlite3_column_count(statement);
      for (int c = 0; c < columns; ++c) {
        const unsigned char* text = sqlite3_column_text(statement, c);
        row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
      }
    }
    if (step != SQLITE_DONE) return Failed(statement, error);
    if (changed) *changed = sqlite3_changes(db_);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return SqlStatus::kOk;
  }

  SqlStatus Exec(const std::string& sql, std::string* error) override {
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) {
      return SqlStatus::kOk;
    }
    *error = sqlite3_errmsg(db_);
    return SqlStatus::kFailed;
  }

  SqlStatus BeginWrite(std::string* error) override {
    return Run(kBeginImmediate, {}, nullptr, nullptr, error);
  }

  SqlStatus AnnounceChange(std::string*) override { return SqlStatus::kOk; }

  bool OutsideChanged() override {
    int64_t version = 0;
    std::string error;
    if (!ReadDataVersion(&version, &error)) return true;
    const bool changed = version != data_version_;
    data_version_ = version;
    return changed;
  }

  bool NeedsPeriodicRefresh() const override { return false; }
  bool TakesArrays() const override { return false; }
  const char* TableOptions() const override { return " WITHOUT ROWID"; }

 private:
  sqlite3_stmt* Prepared(const char* sql, std::string* error) {
    auto found = statements_.find(sql);
    if (found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK) {
      *error = sqlite3_errmsg(db_);
      return nullptr;
    }
    statements_.emplace(sql, statement);
    return statement;
  }

  SqlStatus Failed(sqlite3_stmt* statement, std::string* error) {
    const int code = sqlite3_extended_errcode(db_) & 0xff;
    *error = sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return code == SQLITE_BUSY || code == SQLITE_LOCKED ? SqlStatus::kRetry : SqlStatus::kFailed;
  }

  bool ReadDataVersion(int64_t* version, std::string* error) {
    std::vector<SqlRow> rows;
    if (Run(kDataVersion, {}, &rows, nullptr, error) != SqlStatus::kOk) return false;
    if (rows.empty()) {
      *error = "no data version";
      return false;
    }
    *version = std::strtoll(rows[0][0].c_str(), nullptr, 10);
    return true;
  }

  // Called by SQLite after each commit with the pages now in the log.
  static int AfterCommit(void* self, sqlite3* /*db*/, const char* /*name*/, int pages) {
    if (pages >= kCheckpointPages) static_cast<SqliteEngine*>(self)->checkpointer_->Wake();
    return SQLITE_OK;
  }

  sqlite3* db_;
  std::unique_ptr<Checkpointer> checkpointer_;
  std::map<const char*, sqlite3_stmt*> statements_;  // keyed by the statement text's address
  int64_t data_version_ = 0;  // PRAGMA data_version at the last look
};

}  // namespace

std::unique_ptr<SqlEngine> OpenSqliteEngine(const std::string& path, std::string* error) {
  sqlite3* db = nullptr;
  const int opened = sqlite3_open_v2(path.c_str(), &db,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE |
                                         SQLITE_OPEN_NOMUTEX, nullptr);
  auto engine = std::make_unique<SqliteEngine>(db);
  std::string why;
  bool ok = opened == SQLITE_OK;
  if (!ok) {
    why = db ? sqlite3_errmsg(db) : "out of memory";
  } else {
    ok = engine->Configure(path, &why);
  }
  if (!ok) {
    *error = "cannot open or create the SQLite database " + path + ": " + why;
    return nullptr;
  }
  return engine;
}

}  // namespace scores
