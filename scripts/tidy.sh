#!/usr/bin/env bash
# Runs clang-tidy with the checks in .clang-tidy over the game's and the score server's own
# sources, in parallel; any finding fails the run.
#   bash scripts/tidy.sh          every source file
#   bash scripts/tidy.sh BASE     only the files changed since the git revision BASE
# Needs a configured build folder with compile_commands.json: build/, or the folder in $CG_BUILD.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${CG_BUILD:-build}
sources=('platform/*.cpp' 'core/*.cpp' 'world/*.cpp' 'screens/*.cpp' 'online/*.cpp' 'app/*.cpp'
  'tools/*.cpp' 'server/*.cpp')
if [ $# -gt 0 ]; then
  files=$(git diff --name-only --diff-filter=AMR "$1" -- "${sources[@]}")
else
  files=$(git ls-files -- "${sources[@]}")
fi
if [ -z "$files" ]; then
  echo "clang-tidy: no source file to check"
  exit 0
fi
# clang-tidy's own count of the warnings it filtered out goes to stderr; findings go to stdout.
if ! echo "$files" | xargs -n 2 -P "$(nproc)" clang-tidy -p "$build" --quiet 2>/dev/null; then
  echo "clang-tidy: findings above (checks in .clang-tidy)"
  exit 1
fi
echo "clang-tidy: $(echo "$files" | wc -l) files clean"
