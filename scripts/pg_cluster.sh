#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the score server's tests: its own folder, its own port on
# 127.0.0.1 and its own socket folder, so it meets no other PostgreSQL on the machine.
#   eval "$(bash scripts/pg_cluster.sh start DIR)"   makes and starts it in DIR (a new or empty
#                                                    folder), prints export CG_TEST_PG_URL=...
#   bash scripts/pg_cluster.sh stop DIR              stops it and removes DIR
# PostgreSQL refuses to run as root, so when run as root the cluster belongs to the postgres user
# (DIR is handed to it; its parent folders must let that user through, as /tmp does). fsync stays
# on: the durability tests run against this cluster. Any failure exits non-zero with the reason
# and the server's log on standard error.
set -euo pipefail

usage() {
  echo "usage: bash scripts/pg_cluster.sh start|stop DIR" >&2
  exit 2
}
[ $# -eq 2 ] || usage
action=$1
dir=$2
database=crumbleguard_test

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  echo "pg_cluster: no PostgreSQL server found in /usr/lib/postgresql (bash scripts/setup.sh)" >&2
  exit 1
fi

# Runs a PostgreSQL program as the cluster's owner.
as_owner() {
  if [ "$(id -u)" = 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

# A port nobody listens on now; the start below tries again with another if it was taken since.
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

start() {
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  if [ -n "$(ls -A "$dir")" ]; then
    echo "pg_cluster: $dir is not empty" >&2
    exit 1
  fi
  mkdir "$dir/data" "$dir/socket"
  [ "$(id -u)" != 0 ] || chown -R postgres: "$dir"
  if ! as_owner "$bindir/initdb" -D "$dir/data" -U postgres -A trust --no-sync \
      >"$dir/initdb.log" 2>&1; then
    cat "$dir/initdb.log" >&2
    echo "pg_cluster: initdb failed" >&2
    exit 1
  fi
  local port started=0
  for _ in 1 2 3 4 5; do
    port=$(free_port)
    if as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $dir/socket -c fsync=on \
            -c synchronous_commit=on -c max_connections=200" start >/dev/null 2>&1; then
      started=1
      break
    fi
  done
  if [ "$started" != 1 ]; then
    cat "$dir/server.log" >&2 || true
    echo "pg_cluster: the server did not start" >&2
    exit 1
  fi
  as_owner "$bindir/createdb" -h 127.0.0.1 -p "$port" -U postgres "$database"
  echo "export CG_TEST_PG_URL=postgresql://postgres@127.0.0.1:$port/$database"
}

stop() {
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
  fi
  rm -rf "$dir"
}

case $action in
  start) start ;;
  stop) stop ;;
  *) usage ;;
esac
