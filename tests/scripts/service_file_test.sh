#!/usr/bin/env bash
# The example systemd service file (server/crumbleguard-scores.service) as an operator gets it:
#  - systemd-analyze verify takes it without a word (an unknown or misspelt setting, a bad value
#    or section is reported there, and systemd would ignore it: a hardening line lost unseen);
#  - its ExecStart, with only the address and the database moved to a free port and a temporary
#    folder, starts the real program, which says "listening on".
#   bash service_file_test.sh SERVICE-FILE CRUMBLEGUARD-SCORES
set -uo pipefail
unit="$1"
program="$2"
work="$(mktemp -d /tmp/cg-service-XXXXXX)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

command -v systemd-analyze >/dev/null || fail "systemd-analyze is not installed (scripts/setup.sh)"
[ -x "$program" ] || fail "no program at $program"
exec_start="$(sed -n 's/^ExecStart=//p' "$unit")"
[ "$(grep -c '^ExecStart=' "$unit")" = 1 ] || fail "$unit has not exactly one ExecStart"
binary="${exec_start%% *}"

# The unit as it is, but for where the program lives (verify checks that it can be run).
sed "s#^ExecStart=$binary#ExecStart=$program#" "$unit" >"$work/crumbleguard-scores.service"
out="$(cd "$work" && systemd-analyze verify ./crumbleguard-scores.service 2>&1)"
status=$?
[ $status = 0 ] && [ -z "$out" ] || fail "systemd-analyze verify (status $status): $out"

# The service's own command line, on a free loopback port and a database in the work folder.
read -ra words <<<"${exec_start#"$binary" }"
args=()
for ((i = 0; i < ${#words[@]}; i++)); do
  case "${words[$i]}" in
    --listen) args+=(--listen 127.0.0.1:0); i=$((i + 1)) ;;
    --db) args+=(--db "sqlite:$work/scores.sqlite"); i=$((i + 1)) ;;
    *) args+=("${words[$i]}") ;;
  esac
done
"$program" "${args[@]}" >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 600); do  # up to 60 s, for a loaded machine
  grep -q . "$work/out" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
line="$(head -n1 "$work/out")"
[[ "$line" =~ ^listening\ on\ 127\.0\.0\.1:[0-9]+$ ]] ||
  fail "'$program ${args[*]}' printed '${line}' (standard error: $(cat "$work/err"))"
kill -TERM "$pid"
wait "$pid"
status=$?
pid=""
[ $status = 0 ] || fail "TERM gave status $status"
echo "PASS: the service file verifies clean and its command line serves ($line)"
