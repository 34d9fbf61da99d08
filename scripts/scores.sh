#!/usr/bin/env bash
# Sets everything up, builds the score server and serves the online table on SQLite. Arguments go
# to `crumbleguard-scores serve`, for example:
#   bash scripts/scores.sh                                  127.0.0.1:8080, this user's data folder
#   bash scripts/scores.sh --listen 0.0.0.0:8080            friends on the LAN too
#   bash scripts/scores.sh --db sqlite:/srv/scores.sqlite
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# The same build as scripts/play.sh, so the two share one build folder.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCG_TESTS=OFF -DCG_BENCH=OFF >/dev/null
cmake --build build --target crumbleguard-scores
exec ./build/server/crumbleguard-scores serve "$@"
