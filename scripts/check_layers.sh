#!/usr/bin/env bash
# Checks the includes of the game's own layers (core, world, online, screens, app) and of the
# score server (server); fails on any of the includes below, naming its file and line:
#   - a path with "..", in the game or the server: it steps out of the folder's include root (a
#     quoted include searches the including file's folder first, so "../world/layout.h" would
#     reach a higher layer);
#   - in the game, a header of a library the platform wraps (GLFW, GL, OpenAL, curl, stb): the
#     game reaches them only through platform/platform.h;
#   - in the game, a platform header other than platform/platform.h: the backends' headers bring
#     those libraries in with them;
#   - in the game, a header of the score server: the game knows no server;
#   - in the server, a header of the game's folders other than online/protocol.h: the server
#     shares the protocol's pure functions with the game and knows nothing else of it.
# The platform itself, tools/, tests/ and bench/ are free of these rules.
# A search that cannot be made fails too (exit status 2): a missing folder, an unreadable file, a
# grep without Perl patterns. Read as "no such include", it would pass any tree.
#   bash scripts/check_layers.sh [ROOT]     ROOT: the checkout to check (default: this one)
# Tested by tests/scripts/check_layers_test.sh.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
include='^\s*#\s*include(_next)?\s*'
game="core world online screens app"
# Each rule: the folders it covers | what it names | the pattern.
rules=(
  "$game server|a path with '..'|${include}[<\"]([^>\"]*/)?\.\.(/|[>\"])"
  "$game|a library the platform wraps|${include}[<\"](GLFW|GL|GLES[0-9]*|EGL|KHR|AL|curl|stb)/"
  "$game|a library the platform wraps|${include}[<\"]([^>\"]*/)?stb_[^>\"/]*[>\"]"
  "$game|a platform header other than platform/platform.h|${include}[<\"]platform/(?!platform\.h[>\"])"
  "$game|a score server header in the game|${include}[<\"]server/"
  "server|a game header other than online/protocol.h|${include}[<\"]((core|world|screens|app|platform)/|online/(?!protocol\.h[>\"]))"
)
# The rules need grep's Perl patterns (\s, the look-ahead). A grep without them finds nothing,
# whatever status it gives, so it has to find this include before its silence counts as a pass.
if ! grep -qP "${include}\"platform/(?!platform\.h\")" <<<'#include "platform/gl/batch.h"'; then
  echo "layer check: grep cannot run the rules' Perl patterns (grep -P)," \
    "so no include is checked" >&2
  exit 2
fi
found=0
for rule in "${rules[@]}"; do
  IFS='|' read -r folders what pattern <<<"$rule"
  # grep's status: 0 includes found, 1 none, 2 a search that failed (its message is above).
  status=0
  # shellcheck disable=SC2086  # the folders are words
  hits=$(grep -rnP --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.inc' \
    "$pattern" $folders) || status=$?
  if [ -n "$hits" ]; then
    while IFS= read -r hit; do printf '%s    <- %s\n' "$hit" "$what"; done <<<"$hits"
    found=1
  fi
  if [ "$status" -gt 1 ]; then
    echo "layer check: grep failed (exit status $status) looking for $what in $(pwd)," \
      "so the layers are not all checked" >&2
    exit 2
  fi
done
if [ "$found" = 1 ]; then
  echo "layer check: the includes above break the layers (see scripts/check_layers.sh)"
  exit 1
fi
echo "layer check: the game's and the server's includes keep to their layers"
