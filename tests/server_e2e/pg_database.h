// ============================================================================================
// pg_database.h — a database of its own for one test on the test command's PostgreSQL cluster
// (CG_TEST_PG_URL, from scripts/pg_cluster.sh): made at the start, dropped at the end, so tests
// running side by side never see each other's scores.
// ============================================================================================
#pragma once

#include <libpq-fe.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace servertest {

struct PgConnClose {
  void operator()(PGconn* c) const { PQfinish(c); }
};
using PgConn = std::unique_ptr<PGconn, PgConnClose>;

struct PgResultClear {
  void operator()(PGresult* r) const { PQclear(r); }
};
using PgResult = std::unique_ptr<PGresult, PgResultClear>;

// A libpq URI with the database name replaced (a query parameter overrides the path's).
inline std::string PgUrlWithDatabase(const std::string& url, const std::string& database) {
  return url + (url.find('?') == std::string::npos ? "?" : "&") + "dbname=" + database;
}

// Runs one statement of constant text; false with *error naming it.
inline bool PgRun(PGconn* conn, const std::string& sql, std::string* error) {
  const PgResult result(PQexec(conn, sql.c_str()));
  const ExecStatusType status = PQresultStatus(result.get());
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return true;
  *error = sql + ": " + PQerrorMessage(conn);
  return false;
}

class PgDatabase {
 public:
  // Makes the database "<prefix>_<pid>_<clock>" on the cluster of CG_TEST_PG_URL. Ok() is false
  // with Error() saying why (no CG_TEST_PG_URL: how to start the cluster).
  explicit PgDatabase(const std::string& prefix) {
    const char* url = std::getenv("CG_TEST_PG_URL");
    if (url == nullptr || *url == '\0') {
      error_ = "CG_TEST_PG_URL is not set: run the test command (bash scripts/test.sh), or start "
               "a cluster with eval \"$(bash scripts/pg_cluster.sh start /tmp/pg-$USER)\"";
      return;
    }
    admin_url_ = url;
    name_ = prefix + "_" + std::to_string(getpid()) + "_" +
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000);
    const PgConn admin(PQconnectdb(admin_url_.c_str()));
    if (PQstatus(admin.get()) != CONNECTION_OK) {
      error_ = "cannot connect to CG_TEST_PG_URL: " + std::string(PQerrorMessage(admin.get()));
      return;
    }
    if (!PgRun(admin.get(), "CREATE DATABASE " + name_, &error_)) return;
    url_ = PgUrlWithDatabase(admin_url_, name_);
  }
  ~PgDatabase() {
    if (url_.empty()) return;
    const PgConn admin(PQconnectdb(admin_url_.c_str()));
    std::string ignored;
    PgRun(admin.get(), "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)", &ignored);
  }
  PgDatabase(const PgDatabase&) = delete;
  PgDatabase& operator=(const PgDatabase&) = delete;

  bool Ok() const { return !url_.empty(); }
  const std::string& Error() const { return error_; }
  // The database's own libpq URI, for --db.
  const std::string& Url() const { return url_; }

 private:
  std::string admin_url_, name_, url_, error_;
};

}  // namespace servertest
