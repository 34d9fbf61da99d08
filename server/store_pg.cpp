// ============================================================================================
// store_pg.cpp — the PostgreSQL engine of the score store (store_sql.h): one libpq connection,
// owned by the store's writer thread, for several server processes (or machines) serving one
// table.
//
// The tables live in the connection's current schema (the first of its search_path), so one
// database can hold several tables apart (the tests make a schema each).
// Other processes: a transaction that changes the scores sends NOTIFY on kChannel with the schema
// as its text; every store LISTENs on its own connection and the store's writer collects the
// notifications between batches (PQconsumeInput never blocks), ignoring its own. A lost
// connection is made again and reported as a change, since notifications may have been missed.
// Conflicts between two servers writing one player (a deadlock, a row inserted by both) end the
// transaction with kRetry and the store runs it again.
// ============================================================================================
#include <libpq-fe.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "server/store_sql.h"

namespace scores {

namespace {

constexpr char kChannel[] = "crumbleguard_scores";
constexpr char kListen[] = "LISTEN crumbleguard_scores";
constexpr char kNotify[] = "SELECT pg_notify('crumbleguard_scores', current_schema())";
// A 200 means committed, whatever the server's default.
constexpr char kSynchronous[] = "SET synchronous_commit TO on";
constexpr char kCurrentSchema[] = "SELECT current_schema()";
// SQLSTATEs after which the same transaction may succeed when run again.
constexpr const char* kRetryStates[] = {"40001", "40P01", "23505"};

std::string FirstLine(const char* message) {
  std::string text = message ? message : "";
  const size_t end = text.find('\n');
  if (end != std::string::npos) text.resize(end);
  return text.empty() ? "unknown error" : text;
}

// CREATE ... IF NOT EXISTS and a ROLLBACK outside a transaction send notices; the server has no
// use for them on its standard error.
void IgnoreNotice(void*, const char*) {}

class PgEngine final : public SqlEngine {
 public:
  explicit PgEngine(PGconn* conn) : conn_(conn) { PQsetNoticeProcessor(conn_, IgnoreNotice, nullptr); }
  ~PgEngine() override { PQfinish(conn_); }
  PgEngine(const PgEngine&) = delete;
  PgEngine& operator=(const PgEngine&) = delete;

  // Once per connection: durable commits, the notification channel, the schema's name.
  bool Setup(std::string* error) {
    if (PQstatus(conn_) != CONNECTION_OK) {
      *error = FirstLine(PQerrorMessage(conn_));
      return false;
    }
    own_pid_ = PQbackendPID(conn_);
    std::vector<SqlRow> rows;
    if (Plain(kSynchronous, nullptr, error) != SqlStatus::kOk ||
        Plain(kListen, nullptr, error) != SqlStatus::kOk ||
        Plain(kCurrentSchema, &rows, error) != SqlStatus::kOk) {
      return false;
    }
    schema_ = rows.empty() ? "" : rows[0][0];
    if (schema_.empty()) {
      *error = "no schema to keep the scores in (the search_path names none that exists)";
      return false;
    }
    return true;
  }

  SqlStatus Run(const char* sql, const std::vector<SqlParam>& params, std::vector<SqlRow>* rows,
                int64_t* changed, std::string* error) override {
    if (PQstatus(conn_) == CONNECTION_BAD && !Reconnect(error)) return SqlStatus::kRetry;
    auto found = prepared_.find(sql);
    if (found == prepared_.end()) {
      const std::string name = "s" + std::to_string(prepared_.size());
      PGresult* made = PQprepare(conn_, name.c_str(), sql, 0, nullptr);
      const SqlStatus status = Check(made, error);
      PQclear(made);
      if (status != SqlStatus::kOk) return status;
      found = prepared_.emplace(sql, name).first;
    }
    std::vector<std::string> texts;
    texts.reserve(params.size());
    for (const SqlParam& p : params) texts.push_back(p.is_text ? p.text : std::to_string(p.number));
    std::vector<const char*> values;
    values.reserve(texts.size());
    for (const std::string& t : texts) values.push_back(t.c_str());
    PGresult* result = PQexecPrepared(conn_, found->second.c_str(), static_cast<int>(values.size()),
                                      values.data(), nullptr, nullptr, 0);
    return Collect(result, rows, changed, error);
  }

  SqlStatus Exec(const std::string& sql, std::string* error) override {
    if (PQstatus(conn_) == CONNECTION_BAD && !Reconnect(error)) return SqlStatus::kRetry;
    return Plain(sql.c_str(), nullptr, error);
  }

  SqlStatus BeginWrite(std::string* error) override { return Exec("BEGIN", error); }

  SqlStatus AnnounceChange(std::string* error) override {
    return Run(kNotify, {}, nullptr, nullptr, error);
  }

  bool OutsideChanged() override {
    if (reconnected_ || PQstatus(conn_) == CONNECTION_BAD || !PQconsumeInput(conn_)) {
      reconnected_ = false;
      return true;  // the next statement connects again; anything may have changed meanwhile
    }
    bool changed = false;
    while (PGnotify* note = PQnotifies(conn_)) {
      if (note->be_pid != own_pid_ && kChannel == std::string(note->relname) &&
          schema_ == note->extra) {
        changed = true;
      }
      PQfreemem(note);
    }
    return changed;
  }

  bool NeedsPeriodicRefresh() const override { return true; }
  bool TakesArrays() const override { return true; }
  const char* TableOptions() const override { return ""; }

 private:
  // A statement without parameters, on the connection as it is.
  SqlStatus Plain(const char* sql, std::vector<SqlRow>* rows, std::string* error) {
    return Collect(PQexec(conn_, sql), rows, nullptr, error);
  }

  // The result's status, rows and count of changed rows; frees it.
  SqlStatus Collect(PGresult* result, std::vector<SqlRow>* rows, int64_t* changed,
                    std::string* error) {
    const SqlStatus status = Check(result, error);
    if (status == SqlStatus::kOk) {
      const int count = PQntuples(result);
      const int columns = PQnfields(result);
      for (int r = 0; rows && r < count; ++r) {
        SqlRow& row = rows->emplace_back();
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) row.emplace_back(PQgetvalue(result, r, c));
      }
      if (changed) *changed = std::strtoll(PQcmdTuples(result), nullptr, 10);
    }
    PQclear(result);
    return status;
  }

  SqlStatus Check(PGresult* result, std::string* error) {
    const ExecStatusType got = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (got == PGRES_COMMAND_OK || got == PGRES_TUPLES_OK) return SqlStatus::kOk;
    *error = FirstLine(result ? PQresultErrorMessage(result) : PQerrorMessage(conn_));
    if (PQstatus(conn_) == CONNECTION_BAD) return SqlStatus::kRetry;
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    for (const char* retry : kRetryStates) {
      if (state && std::string(state) == retry) return SqlStatus::kRetry;
    }
    return SqlStatus::kFailed;
  }

  bool Reconnect(std::string* error) {
    PQreset(conn_);
    prepared_.clear();
    reconnected_ = true;
    return Setup(error);
  }

  PGconn* conn_;
  std::map<const char*, std::string> prepared_;  // statement text's address -> prepared name
  std::string schema_;
  int own_pid_ = 0;           // this connection's server process: its own notifications
  bool reconnected_ = false;  // the connection was made again since the last OutsideChanged
};

}  // namespace

std::unique_ptr<SqlEngine> OpenPgEngine(const std::string& uri, std::string* error) {
  auto engine = std::make_unique<PgEngine>(PQconnectdb(uri.c_str()));
  std::string why;
  if (!engine->Setup(&why)) {
    *error = "cannot open the PostgreSQL database: " + why;
    return nullptr;
  }
  return engine;
}

}  // namespace scores
