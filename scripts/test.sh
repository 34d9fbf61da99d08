#!/usr/bin/env bash
# Sets everything up, then builds and runs every test: the normal build (unit, scenario and
# end-to-end tests) and a sanitizer build (address, undefined) of the unit and scenario tests and
# of one end-to-end run of the real program. Warnings in our own code are errors here.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/check_layers.sh  # the game's includes keep to their layers: seconds, so first
bash scripts/setup.sh
jobs=$(nproc)
# A throwaway PostgreSQL cluster for the score server's PostgreSQL tests (CG_TEST_PG_URL), stopped
# and removed at exit; if it cannot start, the test command fails here.
pg_dir=$(mktemp -d /tmp/cg-pg.XXXXXX)
trap 'bash scripts/pg_cluster.sh stop "$pg_dir"' EXIT
pg_env=$(bash scripts/pg_cluster.sh start "$pg_dir")
eval "$pg_env"
export CG_TEST_PG_URL

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCG_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
# Static checks of our own code (.clang-tidy) on the build's compile commands.
bash scripts/tidy.sh
# Unit and scenario tests in parallel; then the end-to-end tests one at a time, since each runs
# the real program on software OpenGL and needs the machine to itself to keep its timing.
(cd build && ctest --output-on-failure -j "$jobs" -E '^e2e_')
(cd build && ctest --output-on-failure -j 1 -R '^e2e_')

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCG_SANITIZE=ON -DCG_BENCH=OFF \
  -DCG_WERROR=ON >/dev/null
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j "$jobs" -E '^e2e_')
# The sanitized program itself, once: loading, the title, a game started, paused and quit, and
# the title's Quit. Any sanitizer report fails it.
(cd build-asan && ctest --output-on-failure -R '^e2e_test_menus$')

# Short libFuzzer runs (20 s each) over the readers of outside input: the saved state, the score
# answer, the WAVE and PNG data files, the score server's request reader. -max_len: a state's
# header, settings, name, identity and first score blocks fit in 2 KB (the blocks after them run
# the same code), score answers go up to the 64 KiB the HTTP layer accepts, and a request's
# query fits in the server's 2 KiB request line. Longer runs by hand: see tests/fuzz/CMakeLists.txt.
cmake -S . -B build-fuzz -G Ninja -DCG_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DCG_BENCH=OFF -DCG_WERROR=ON >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzz_load fuzz_answer fuzz_wav fuzz_image fuzz_request
for run in load:2048 answer:65536 wav:4096 image:4096 request:2048; do
  target=${run%%:*}
  mkdir -p "build-fuzz/corpus-$target"
  if ! "build-fuzz/tests/fuzz/fuzz_$target" -max_total_time=20 -max_len="${run##*:}" \
      -dict="tests/fuzz/$target.dict" -artifact_prefix=build-fuzz/ "build-fuzz/corpus-$target" \
      "tests/fuzz/corpus/$target" >"build-fuzz/fuzz_$target.log" 2>&1; then
    tail -n 40 "build-fuzz/fuzz_$target.log"
    exit 1
  fi
  echo "fuzz_$target: $(grep -E '^Done' "build-fuzz/fuzz_$target.log")"
done
