#!/usr/bin/env bash
# The crumbleguard-scores program as an operator meets it: --help; usage errors (exit 2, one line
# on standard error); a database that cannot be opened and a port already in use (exit 1, one
# line); serve's "listening on HOST:PORT" line, its answers, TERM and INT (exit 0); boards and
# remove-player on a fresh database.
#   bash program_test.sh PROGRAM
# Every wait polls for its condition with a generous limit; a tool that fails fails the test.
set -euo pipefail
program=${1:?usage: program_test.sh PROGRAM}
[ -x "$program" ] || { echo "FAIL: no program at $program"; exit 1; }
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
# Whatever goes wrong, the user's own data folder is never touched.
export HOME="$work/home"
unset XDG_DATA_HOME
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run NAME EXPECTED_STATUS ARGS...: runs the program; checks its exit status, and for a failure
# that standard error is exactly one line and standard output empty. A program still running
# after 60 s (a serve that should have refused to start) is ended, and fails the check.
run() {
  local name=$1 expected=$2
  shift 2
  local status=0
  timeout 60 "$program" "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
  if [ "$status" != "$expected" ]; then
    fail "$name: exit status $status, not $expected (stderr: $(cat "$work/err"))"
    return
  fi
  if [ "$expected" != 0 ]; then
    local lines
    lines=$(wc -l <"$work/err")
    if [ "$lines" != 1 ] || ! grep -q '^crumbleguard-scores: ' "$work/err"; then
      fail "$name: standard error is not one line: $(cat "$work/err")"
    fi
    [ -s "$work/out" ] && fail "$name: wrote to standard output: $(cat "$work/out")"
  fi
  return 0
}

# ---- --help and usage errors --------------------------------------------------------------
run "--help" 0 --help
for word in serve boards remove-player --listen --db --store-rate --behind-proxy; do
  grep -q -- "$word" "$work/out" || fail "--help does not mention $word"
done
run "no command" 2
run "an unknown command" 2 frobnicate
run "an unknown option" 2 serve --frobnicate
run "an option without its value" 2 serve --db
run "--listen without a port" 2 serve --listen 127.0.0.1
run "--listen with a port out of range" 2 serve --listen 127.0.0.1:65536
run "--listen with IPv6 out of brackets" 2 serve --listen ::1:8080
run "--store-rate not a number" 2 serve --store-rate fast
run "--store-rate below 0" 2 serve --store-rate -1
run "--behind-proxy with a value" 2 serve --behind-proxy=yes
run "serve with an operand" 2 serve now
run "boards with a serve option" 2 boards --store-rate 5
run "remove-player without an identity" 2 remove-player
run "remove-player with a short identity" 2 remove-player 1234
run "remove-player with a letter in the identity" 2 remove-player 1234567890123456x

# ---- databases that cannot be opened -------------------------------------------------------
touch "$work/a-file"
echo "these are not the scores you are looking for" >"$work/junk"
run "serve on a database in a missing folder" 1 serve --listen 127.0.0.1:0 \
  --db "sqlite:$work/missing/scores.sqlite"
run "boards on a database in a missing folder" 1 boards --db "sqlite:$work/missing/scores.sqlite"
run "serve on a file that is no database" 1 serve --listen 127.0.0.1:0 --db "sqlite:$work/junk"
XDG_DATA_HOME="$work/a-file" run "the default database under a file" 1 serve \
  --listen 127.0.0.1:0
[ -e "$work/missing" ] && fail "a database folder was made where none was asked for"

# ---- serve ---------------------------------------------------------------------------------
# start_serve NAME ARGS...: starts serve in the background; sets pid and port once its first
# line says where it listens.
start_serve() {
  local name=$1
  shift
  "$program" serve "$@" >"$work/$name.out" 2>"$work/$name.err" </dev/null &
  pid=$!
  pids+=("$pid")
  local tries=0
  until [ "$(wc -l <"$work/$name.out")" -ge 1 ]; do  # a whole first line
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "FAIL: $name: serve ended before listening: $(cat "$work/$name.err")"
      exit 1
    fi
    tries=$((tries + 1))
    if [ "$tries" -gt 3000 ]; then
      echo "FAIL: $name: no line from serve within 30 s"
      exit 1
    fi
    sleep 0.01
  done
  local line
  line=$(head -n 1 "$work/$name.out")
  if [[ ! "$line" =~ ^listening\ on\ 127\.0\.0\.1:([0-9]+)$ ]]; then
    echo "FAIL: $name: first line is \"$line\", not \"listening on 127.0.0.1:PORT\""
    exit 1
  fi
  port=${BASH_REMATCH[1]}
  [ "$port" != 0 ] || { echo "FAIL: $name: listening on port 0"; exit 1; }
}

# status_of PORT REQUEST: the status code of the server's answer to the raw request.
status_of() {
  local answer
  exec 3<>"/dev/tcp/127.0.0.1/$1"
  printf '%b' "$2" >&3
  answer=$(cat <&3)
  exec 3<&-
  local status=${answer:9:3}
  [[ "$status" =~ ^[0-9]{3}$ ]] || { echo "no status line in: $answer" >&2; return 1; }
  echo "$status"
}

# stop_serve SIGNAL: stops the server with the signal and checks it ends with status 0.
stop_serve() {
  local name=$1 signal=$2 status=0 tries=0
  kill "-$signal" "$pid"
  # Ended: gone, or a zombie (state Z) waiting for the wait below.
  local state
  while state=$(cut -d' ' -f3 "/proc/$pid/stat" 2>/dev/null) && [ "$state" != Z ]; do
    tries=$((tries + 1))
    [ "$tries" -gt 3000 ] && { fail "$name: still running 30 s after $signal"; return; }
    sleep 0.01
  done
  wait "$pid" || status=$?
  [ "$status" = 0 ] || fail "$name: exit status $status after $signal, not 0"
}

db="sqlite:$work/scores.sqlite"
start_serve first --listen 127.0.0.1:0 --db "$db"
first_pid=$pid first_port=$port
[ "$(status_of "$port" 'GET /nowhere HTTP/1.0\r\n\r\n')" = 404 ] || fail "no 404 from serve"
[ "$(status_of "$port" 'GET /Scores.php?Game=0530 HTTP/1.0\r\n\r\n')" = 400 ] ||
  fail "no 400 from serve"
[ "$(status_of "$port" 'DELETE /Scores.php HTTP/1.0\r\n\r\n')" = 405 ] || fail "no 405 from serve"

# The same port again: in use.
run "serve on a port in use" 1 serve --listen "127.0.0.1:$first_port" \
  --db "sqlite:$work/other.sqlite"
grep -q "127.0.0.1:$first_port" "$work/err" ||
  fail "the port in use is not named: $(cat "$work/err")"

pid=$first_pid
stop_serve first TERM
start_serve second --listen 127.0.0.1:0 --db "$db"
[ "$(status_of "$port" 'GET /nowhere HTTP/1.0\r\n\r\n')" = 404 ] || fail "no 404 after a restart"
stop_serve second INT

# The default database lives in the user's data folder, made when missing.
XDG_DATA_HOME="$work/data" start_serve default --listen 127.0.0.1:0
stop_serve default TERM
[ -f "$work/data/crumbleguard/scores.sqlite" ] || fail "no database in \$XDG_DATA_HOME/crumbleguard"
# Without XDG_DATA_HOME: ~/.local/share.
start_serve home --listen 127.0.0.1:0
stop_serve home TERM
[ -f "$HOME/.local/share/crumbleguard/scores.sqlite" ] ||
  fail "no database in ~/.local/share/crumbleguard"

# ---- boards and remove-player on the database serve made ------------------------------------
run "boards" 0 boards --db "$db"
for level in 1 2 3; do
  grep -qx "board $level" "$work/out" || fail "boards shows no board $level: $(cat "$work/out")"
done
[ "$(grep -cx '  [1-5]  -' "$work/out")" = 15 ] || fail "a fresh database's boards are not empty"
run "remove-player" 0 remove-player 12345678901234567 --db "$db"
grep -qx "removed 0 entries of player 12345678901234567" "$work/out" ||
  fail "remove-player says: $(cat "$work/out")"

if [ "$failures" != 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "crumbleguard-scores: every check passed"
