#!/usr/bin/env bash
# The layer check (scripts/check_layers.sh) on small trees made here, never on the checkout:
#   - a clean tree, with the includes a layer of the game or the score server may have, passes;
#   - each of its rules, planted once in a copy of the clean tree, fails the check, which names
#     the planted file and line and the rule;
#   - a search that cannot be made (a layer folder missing, a grep without Perl patterns) fails
#     the check, with or without a bad include in sight, instead of reading as "no such include".
#   bash tests/scripts/check_layers_test.sh [SCRIPT]   SCRIPT: the check to test (default: this
#                                                      checkout's scripts/check_layers.sh)
set -uo pipefail
export LC_ALL=C  # grep's own messages, which the output is searched for, in English
script=$(realpath "${1:-$(dirname "$0")/../../scripts/check_layers.sh}")
work=$(mktemp -d /tmp/cg-layers-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $1"
  sed 's/^/    | /' "$work/out"
  failures=$((failures + 1))
}

# Runs the check on tree $1 (extra words: the environment), output in $work/out; prints its status.
run_check() {
  local tree=$1
  shift
  env "$@" bash "$script" "$tree" >"$work/out" 2>&1
  echo $?
}

# ---- the clean tree ---------------------------------------------------------------------------
# Every layer holds a header and a source with what a layer may include: the standard library,
# its own and lower layers' headers, platform/platform.h. Beside them, lines the rules must let
# be: an include commented out, a ".." and "stb_" outside an include, and the folders that are
# free of the rules (the platform and the tests include GLFW, GL and stb themselves).
clean=$work/clean
for layer in core world online screens app; do
  mkdir -p "$clean/$layer"
  cat >"$clean/$layer/$layer.h" <<EOF
#pragma once
#include <cstdint>
#include "platform/platform.h"
int ${layer}Value();
EOF
  cat >"$clean/$layer/$layer.cpp" <<EOF
#include "$layer/$layer.h"
#include "core/core.h"
#include <vector>
// #include "../world/world.h" would step out of the layer's include root
static const char* kStepUp = "../"; // a ".." in a string is no include
static const char* kPrefix = "stb_";
int ${layer}Value() { return kStepUp[0] + kPrefix[0]; }
EOF
done
# The score server includes its own headers, its libraries' and the game's protocol alone.
mkdir -p "$clean/server"
cat >"$clean/server/server.h" <<'EOF'
#pragma once
#include <boost/beast/http.hpp>
#include <sqlite3.h>
#include "online/protocol.h"
EOF
cat >"$clean/server/server.cpp" <<'EOF'
#include "server/server.h"
#include <libpq-fe.h>
// #include "core/globals.h" is the game's state, which the server never sees
static const char* kOnline = "online/online.h"; // a path in a string is no include
EOF
mkdir -p "$clean/platform/gl" "$clean/tests"
printf '#include <GLFW/glfw3.h>\n#include "platform/gl/batch.h"\n#include "../platform.h"\n' \
  >"$clean/platform/gl/batch.cpp"
printf '#include "stb_image_write.h"\n#include <AL/al.h>\n#include "core/globals.h"\n' \
  >"$clean/tests/image_test.cpp"

status=$(run_check "$clean")
if [ "$status" != 0 ] || ! grep -q "includes keep to their layers" "$work/out"; then
  fail "the clean tree: status $status, wanted 0 and the pass message"
fi

# ---- one planted include per rule -------------------------------------------------------------
# Each case: the layer file the include goes to (new or existing) | the include | the rule the
# check must name for it. Each kind of layer file the check reads (.h, .hpp, .cpp, .inc) is in.
dots="a path with '..'"
wrapped="a library the platform wraps"
backend="a platform header other than platform/platform.h"
server="a score server header in the game"
game="a game header other than online/protocol.h"
planted=(
  "core/core.cpp|#include \"../world/world.h\"|$dots"
  "screens/menu.hpp|#include <core/../app/app.h>|$dots"
  "world/world.h|  #  include <GLFW/glfw3.h>|$wrapped"
  "online/online.cpp|#include <curl/curl.h>|$wrapped"
  "app/app.h|#include_next <AL/al.h>|$wrapped"
  "screens/screens.cpp|#include <GL/gl.h>|$wrapped"
  "app/pictures.inc|#include \"stb_image.h\"|$wrapped"
  "core/core.h|#include <stb/stb_image.h>|$wrapped"
  "world/world.cpp|#include \"platform/gl/batch.h\"|$backend"
  "online/online.h|#include <platform/glfw/window_glfw.h>|$backend"
  "app/app.cpp|#include \"server/request.h\"|$server"
  "online/online.cpp|#include <server/answer.h>|$server"
  "server/server.cpp|#include \"../online/online.h\"|$dots"
  "server/front.cpp|#include \"core/globals.h\"|$game"
  "server/server.h|#include <platform/platform.h>|$game"
  "server/store.hpp|#include \"online/online.h\"|$game"
  "server/server.cpp|#include \"online/protocol.hpp\"|$game"
  "server/answer.inc|#  include \"screens/widgets.h\"|$game"
  "server/server.h|#include <world/level.h>|$game"
  "server/server.h|#include \"app/mygame.h\"|$game"
)
n=0
for case in "${planted[@]}"; do
  IFS='|' read -r file include rule <<<"$case"
  n=$((n + 1))
  tree=$work/planted$n
  cp -r "$clean" "$tree"
  echo "$include" >>"$tree/$file"
  line=$(wc -l <"$tree/$file")
  status=$(run_check "$tree")
  if [ "$status" = 0 ]; then
    fail "'$include' in $file passed the check"
  elif ! grep -F "$file:$line:" "$work/out" | grep -qF "<- $rule"; then
    fail "'$include' in $file: status $status, but no '$file:$line:' named as $rule"
  fi
done

# ---- a search that cannot be made -------------------------------------------------------------
# Each case: what goes wrong | the layer folder taken away (- none) | whether a bad include is
# planted in core (a failed search must not pass it, nor a tree it could not see whole) | the
# status and message of a grep put first on PATH in place of the real one (- the real grep) |
# words the output must hold, naming the failure.
no_perl="grep: Perl matching not supported in a --disable-perl-regexp build"  # GNU grep's words
errors=(
  "a layer folder missing, a bad include in another|app|planted|-|app: No such file or directory"
  "a layer folder missing, the others clean|world|-|-|world: No such file or directory"
  "the server's folder missing|server|planted|-|server: No such file or directory"
  "a grep without Perl patterns|-|planted|2 $no_perl|Perl matching not supported"
  "a grep rejecting -P with no match's status|-|planted|1 grep: invalid option -- 'P'|Perl patterns"
)
for case in "${errors[@]}"; do
  IFS='|' read -r what folder plant fake words <<<"$case"
  n=$((n + 1))
  tree=$work/error$n
  cp -r "$clean" "$tree"
  [ "$plant" = - ] || echo '#include "../world/world.h"' >>"$tree/core/core.cpp"
  [ "$folder" = - ] || rm -r "${tree:?}/$folder"
  path=$PATH
  if [ "$fake" != - ]; then
    mkdir -p "$tree.bin"
    printf '#!/bin/sh\necho "%s" >&2\nexit %s\n' "${fake#* }" "${fake%% *}" >"$tree.bin/grep"
    chmod +x "$tree.bin/grep"
    path=$tree.bin:$PATH
  fi
  status=$(run_check "$tree" PATH="$path")
  if [ "$status" = 0 ] || grep -q "keep to their layers" "$work/out"; then
    fail "$what: status $status, the check passed"
  elif ! grep -qF -- "$words" "$work/out"; then
    fail "$what: status $status, but the output does not say '$words'"
  fi
done

if [ "$failures" -gt 0 ]; then
  echo "check_layers_test: $failures failures over the clean tree and $n cases ($script)"
  exit 1
fi
echo "check_layers_test: the clean tree and $n cases as expected ($script)"
