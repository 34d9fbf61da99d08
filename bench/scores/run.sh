#!/usr/bin/env bash
# The score server's benchmark, side by side in one run: the same load (bench/scores/
# scores_load.cpp: 64 clients, a new HTTP/1.0 connection per request as the game makes, 90 %
# requests that repeat a player's known bests and change nothing, 10 % new bests) against
#   - the do-nothing server: the same HTTP front answering a fixed text (the upper limit);
#   - the Python test fixture, tests/fixtures/score_server.py;
#   - crumbleguard-scores on SQLite, empty;
#   - crumbleguard-scores on PostgreSQL, empty;
#   - crumbleguard-scores on SQLite with 1,000,000 players stored (3,000,000 entries), loaded
#     straight into the file in one transaction.
# Prints requests a second, the median and 99th percentile time of a request, and each server's
# peak resident memory (VmHWM), then the goals: SQLite at least half the do-nothing server and 20
# times the fixture; with a million players, p99 within 1.2 times the empty database's and the
# memory under 64 MB. Run by hand, never a test:
#   cmake --build build --target crumbleguard-scores scores_load null_scores_server
#   bash bench/scores/run.sh [BUILD]          (BUILD: default build)
# Settings (environment): CG_BENCH_SECONDS (10) measured seconds per server, CG_BENCH_CLIENTS
# (64), CG_BENCH_PLAYERS (1000000) players stored beforehand, CG_BENCH_SERVER_CPUS (0-3) and
# CG_BENCH_LOAD_CPUS (4-7): the servers and the load run on their own cores (taskset), so the
# load's own work does not eat the server's time. PostgreSQL: the cluster of CG_TEST_PG_URL (a
# fresh database in it), or else a throwaway one (scripts/pg_cluster.sh) for the run.
set -euo pipefail
src="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$src/build}" && pwd)"
seconds=${CG_BENCH_SECONDS:-10}
clients=${CG_BENCH_CLIENTS:-64}
stored=${CG_BENCH_PLAYERS:-1000000}
server_cpus=${CG_BENCH_SERVER_CPUS:-0-3}
load_cpus=${CG_BENCH_LOAD_CPUS:-4-7}
scores="$build/server/crumbleguard-scores"
load="$build/bench/scores/scores_load"
null="$build/bench/scores/null_scores_server"
for program in "$scores" "$load" "$null"; do
  [ -x "$program" ] || { echo "no $program: build it first (see the top of $0)" >&2; exit 1; }
done
for tool in sqlite3 psql taskset python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (bash scripts/setup.sh)" >&2; exit 1; }
done

work="$(mktemp -d /tmp/cg-scores-bench-XXXXXX)"
chmod 755 "$work"  # the PostgreSQL cluster's user passes through it
pid=""
own_cluster=""
pg_admin=""
pg_database="cg_bench_$$"
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  [ -n "$pg_admin" ] && psql -q "$pg_admin" -c "DROP DATABASE IF EXISTS $pg_database WITH (FORCE)" >/dev/null 2>&1
  [ -n "$own_cluster" ] && bash "$src/scripts/pg_cluster.sh" stop "$own_cluster" >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

# Starts a server (its command line after the label) on its cores and waits for its port:
# "listening on HOST:PORT" (ours) or "PORT n" (the fixture). Sets pid and port.
start() {  # label command...
  local label="$1" line=""
  shift
  taskset -c "$server_cpus" "$@" >"$work/out" 2>"$work/err" &
  pid=$!
  for _ in $(seq 600); do
    line="$(head -n1 "$work/out")"
    [ -n "$line" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [[ "$line" =~ ^listening\ on\ .*:([0-9]+)$ ]] || [[ "$line" =~ ^PORT\ ([0-9]+)$ ]]; then
    port="${BASH_REMATCH[1]}"
  else
    echo "$label did not start: '$line' $(cat "$work/err")" >&2
    exit 1
  fi
}

stop() {
  kill -TERM "$pid"
  wait "$pid" || true
  pid=""
}

# Runs the load against the server started last; appends its row to $work/rows.
measure() {  # label
  local result hwm
  result="$(taskset -c "$load_cpus" "$load" --target "127.0.0.1:$port" --clients "$clients" \
    --seconds "$seconds" --label "$1")" || echo "$1: the load saw errors (above)" >&2
  hwm="$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")"
  echo "$result hwm_kb=$hwm" | tee -a "$work/rows" >&2
}

field() {  # row-label key
  grep "^$1 " "$work/rows" | tr ' ' '\n' | sed -n "s/^$2=//p"
}

# ---- the servers -------------------------------------------------------------------------------
start null "$null" --listen 127.0.0.1:0
measure null
stop

start fixture python3 "$src/tests/fixtures/score_server.py" --port 0
measure fixture
stop

start sqlite "$scores" serve --listen 127.0.0.1:0 --db "sqlite:$work/empty.sqlite" --store-rate 0
measure sqlite
stop

if [ -n "${CG_TEST_PG_URL:-}" ]; then
  pg_admin="$CG_TEST_PG_URL"
else
  own_cluster="$work/pg"
  eval "$(bash "$src/scripts/pg_cluster.sh" start "$own_cluster")"
  pg_admin="$CG_TEST_PG_URL"
fi
psql -q "$pg_admin" -c "CREATE DATABASE $pg_database" >/dev/null
pg_url="$pg_admin?dbname=$pg_database"
[[ "$pg_admin" == *\?* ]] && pg_url="$pg_admin&dbname=$pg_database"
start postgresql "$scores" serve --listen 127.0.0.1:0 --db "$pg_url" --store-rate 0
measure postgresql
stop

# The server makes the file and its tables; the players go straight in, in one transaction.
million="$work/million.sqlite"
start schema "$scores" serve --listen 127.0.0.1:0 --db "sqlite:$million" --store-rate 0
stop
echo "storing $stored players ..." >&2
sqlite3 "$million" <<SQL
PRAGMA journal_mode = WAL;
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < $stored - 1)
INSERT INTO players (identity, name) SELECT printf('%017d', 50000000000000000 + i),
  printf('Player %d', i) FROM n;
INSERT INTO entries (identity, difficulty, score, tally, reached)
  SELECT identity, d.difficulty, abs(random() % 99999999) + 1, abs(random() % 1000),
    1700000000 + abs(random() % 100000000)
  FROM players, (SELECT 1 AS difficulty UNION ALL SELECT 2 UNION ALL SELECT 3) d;
COMMIT;
SQL
echo "  $(sqlite3 "$million" 'SELECT count(*) FROM players') players, $(sqlite3 "$million" 'SELECT count(*) FROM entries') entries, $(du -m "$million" | cut -f1) MB" >&2
start sqlite-million "$scores" serve --listen 127.0.0.1:0 --db "sqlite:$million" --store-rate 0
measure sqlite-million
stop

# ---- the table and the goals -------------------------------------------------------------------
echo
printf '%-34s %12s %9s %9s %11s\n' "server ($clients clients, ${seconds} s)" "requests/s" "p50 ms" "p99 ms" "VmHWM MB"
for row in null:"do-nothing server (same front)" fixture:"Python test fixture" \
  sqlite:"crumbleguard-scores, SQLite" postgresql:"crumbleguard-scores, PostgreSQL" \
  sqlite-million:"  SQLite, $stored players"; do
  key="${row%%:*}"
  printf '%-34s %12s %9s %9s %11s\n' "${row#*:}" "$(field "$key" rps)" "$(field "$key" p50_ms)" \
    "$(field "$key" p99_ms)" "$(awk -v k="$(field "$key" hwm_kb)" 'BEGIN { printf "%.1f", k / 1024 }')"
done
echo
awk -v s="$(field sqlite rps)" -v n="$(field null rps)" -v f="$(field fixture rps)" \
  -v e="$(field sqlite p99_ms)" -v m="$(field sqlite-million p99_ms)" \
  -v h="$(field sqlite-million hwm_kb)" 'BEGIN {
  printf "SQLite / do-nothing:   %.2f  (goal at least 0.5)   %s\n", s / n, (s / n >= 0.5 ? "met" : "MISSED")
  printf "SQLite / fixture:      %.1f  (goal at least 20)    %s\n", s / f, (s / f >= 20 ? "met" : "MISSED")
  printf "p99 million / empty:   %.2f  (goal at most 1.2)    %s\n", m / e, (m / e <= 1.2 ? "met" : "MISSED")
  printf "memory, million:       %.1f MB (goal under 64)    %s\n", h / 1024, (h < 65536 ? "met" : "MISSED")
}'
