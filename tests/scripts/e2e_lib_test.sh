#!/usr/bin/env bash
# The end-to-end scripts' picture comparisons (tests/e2e/lib.sh) on small pictures made here:
#   - pictures of one size: the number of pixels that differ, in the whole or in an area, and
#     whether they differ by more than a share;
#   - pictures of other sizes (20 x 20 against 30 x 20), which compare alone would answer by
#     finding the smaller inside the larger, "0 pixels differ": the test that asked fails, naming
#     both pictures and their sizes;
#   - a picture that is not there: the test that asked fails too, never reading as "alike".
#   bash tests/scripts/e2e_lib_test.sh [LIB]   LIB: the helpers to test (default: this checkout's
#                                              tests/e2e/lib.sh)
set -uo pipefail
export LC_ALL=C
lib=$(realpath "${1:-$(dirname "$0")/../e2e/lib.sh}")
work=$(mktemp -d /tmp/cg-e2e-lib-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $1"
  sed 's/^/    | /' "$work/err"
  failures=$((failures + 1))
}

# The pictures: black squares, one with a white 5 x 5 corner (25 pixels), and a wider black one.
# A missing ImageMagick fails here, like any other tool that cannot do its part.
convert -size 20x20 xc:black "$work/black.png" &&
  convert -size 20x20 xc:black -fill white -draw 'rectangle 0,0 4,4' "$work/corner.png" &&
  convert -size 30x20 xc:black "$work/wide.png" || {
  echo "FAIL: the test pictures could not be made (ImageMagick's convert)"
  exit 1
}

# Runs one helper of the library in a shell of its own, as a test script would: its output in
# $work/out and $work/err; prints its status.
run_helper() {
  # (the shell that sees a helper end the test by its signal says so: not wanted here)
  (cd "$work" && bash -c 'source "$0"; "$@"' "$lib" "$@" >"$work/out" 2>"$work/err") 2>/dev/null
  echo $?
}

# Each case: the helper and its arguments | what it must do: "prints N" (and succeeds), "true",
# "false", or "fails: TEXT" (the test that asked fails, its message holding TEXT).
cases=(
  "e2e_differing_pixels black.png black.png|prints 0"
  "e2e_differing_pixels black.png corner.png|prints 25"
  "e2e_differing_pixels black.png corner.png 10x10+0+0|prints 25"
  "e2e_differing_pixels black.png corner.png 10x10+10+10|prints 0"
  "e2e_differs black.png corner.png 0.05|true"
  "e2e_differs black.png black.png 0.05|false"
  "e2e_differing_pixels black.png wide.png|fails: black.png is 20x20, wide.png is 30x20"
  "e2e_differing_pixels wide.png black.png 10x10+0+0 10%|fails: wide.png is 30x20, black.png is"
  "e2e_differs corner.png wide.png 0.05|fails: corner.png is 20x20, wide.png is 30x20"
  "e2e_differing_pixels black.png none.png|fails: none.png"
  "e2e_differs none.png black.png 0.05|fails: none.png"
)
for case in "${cases[@]}"; do
  call=${case%%|*}
  want=${case#*|}
  read -ra words <<<"$call"
  status=$(run_helper "${words[@]}")
  out=$(cat "$work/out")
  case $want in
    "prints "*)
      [ "$status" = 0 ] && [ "$out" = "${want#prints }" ] ||
        fail "$call: status $status, printed '$out'; wanted status 0 and ${want#prints }"
      ;;
    true | false)
      expected=$([ "$want" = true ] && echo 0 || echo 1)
      [ "$status" = "$expected" ] && ! grep -q "FAIL:" "$work/err" ||
        fail "$call: status $status; wanted $want ($expected) without a failure"
      ;;
    "fails: "*)
      # A failure ends the test's own shell: no status of a plain answer, no figure printed.
      if [ "$status" = 0 ] || [ "$status" = 1 ] || [ -n "$out" ] ||
        ! grep "FAIL:" "$work/err" | grep -qF "${want#fails: }"; then
        fail "$call: status $status, printed '$out'; wanted a failed test saying '${want#fails: }'"
      fi
      ;;
  esac
done

echo "$(( ${#cases[@]} - failures )) passed, $failures failed"
[ "$failures" = 0 ]
