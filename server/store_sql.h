// ============================================================================================
// store_sql.h — what the store asks of a database engine: one connection that runs statements
// with bound parameters, plus the few things SQLite and PostgreSQL do differently (opening, how a
// write transaction begins, how other processes hear of a change).
//
// The store's rules, its SQL and its group commit live once, in store.cpp, on top of this; an
// engine (store_sqlite.cpp, store_pg.cpp) is used by one thread at a time.
//
// SQL text is shared by both engines: parameters are written $1, $2, ... (PostgreSQL's form;
// SQLite takes them as named parameters), and every statement text is a constant whose address
// keys the engine's cache of prepared statements.
// ============================================================================================
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace scores {

// A bound parameter: a whole number or a text.
struct SqlParam {
  SqlParam(int64_t number) : is_text(false), number(number) {}  // NOLINT: implicit on purpose
  SqlParam(std::string text) : is_text(true), text(std::move(text)) {}  // NOLINT: likewise
  bool is_text;
  int64_t number = 0;
  std::string text;
};

using SqlRow = std::vector<std::string>;  // every column as text; NULL reads as ""

enum class SqlStatus {
  kOk,
  kRetry,   // a conflict with another writer or a lost connection: the transaction may run again
  kFailed,  // anything else; *error says what
};

class SqlEngine {
 public:
  virtual ~SqlEngine() = default;

  // Runs one statement (a constant text, see above) with its parameters. Rows are appended to
  // *rows and the count of rows it changed is put in *changed, each when not null.
  virtual SqlStatus Run(const char* sql, const std::vector<SqlParam>& params,
                        std::vector<SqlRow>* rows, int64_t* changed, std::string* error) = 0;

  // Runs a statement without parameters that is run once (the schema's), not kept prepared.
  virtual SqlStatus Exec(const std::string& sql, std::string* error) = 0;

  // Begins the transaction of a batch of writes. SQLite takes the write lock here, so the rows a
  // batch reads cannot change before it commits.
  virtual SqlStatus BeginWrite(std::string* error) = 0;

  // Called inside a transaction that changes the scores, before its commit: tells the other
  // processes on the same database (PostgreSQL's NOTIFY; nothing for SQLite).
  virtual SqlStatus AnnounceChange(std::string* error) = 0;

  // Whether another process changed the scores since the last call (without blocking). True as
  // well when the engine cannot tell, for instance after its connection was made again.
  virtual bool OutsideChanged() = 0;

  // Whether Top should be rebuilt now and then without any news of a change (PostgreSQL, whose
  // notifications can be lost with a connection).
  virtual bool NeedsPeriodicRefresh() const = 0;

  // Whether a parameter may be an array ({"a","b"}, PostgreSQL), so a batch reads all its players
  // in one statement and writes its rows in one per table, whatever its size; else a statement
  // per row (SQLite, in the same process: as cheap).
  virtual bool TakesArrays() const = 0;

  // Appended to CREATE TABLE (SQLite: WITHOUT ROWID, the rows kept in their primary key's tree).
  virtual const char* TableOptions() const = 0;
};

// Open a connection; nullptr with *error (one line) when they cannot.
std::unique_ptr<SqlEngine> OpenSqliteEngine(const std::string& path, std::string* error);
std::unique_ptr<SqlEngine> OpenPgEngine(const std::string& uri, std::string* error);

}  // namespace scores
