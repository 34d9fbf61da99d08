#!/usr/bin/env bash
# Sets everything up, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCG_TESTS=OFF -DCG_BENCH=OFF >/dev/null
cmake --build build --target crumbleguard
exec ./build/crumbleguard
