#!/usr/bin/env bash
# The game installed as a player installs it: `cmake --install` into a prefix, the TGZ unpacked
# and the DEB unpacked (dpkg-deb -x), made once from this build.
# - All three hold the same files: the game, its data folder, the menu entry, the icon at five
#   sizes, the AppStream file and the README, and the score server with its example service
#   file when the build has them. The entry and the AppStream file validate without an error or
#   a warning and name one application id, as the icons and the window's class do. The DEB
#   depends on the packages of GLFW, OpenAL and curl.
# - Each installed game, started from another folder without CRUMBLEGUARD_DATA, finds its data:
#   the title shows its menu's words and nothing is reported on standard error. Its window
#   carries the icon at every size, pixel for pixel, and the menu entry's class; F4 ends it with
#   status 0.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
unset CRUMBLEGUARD_DATA
for tool in cmake cpack dpkg-deb tar desktop-file-validate appstreamcli xprop; do
  command -v "$tool" >/dev/null || e2e_fail "$tool is not installed (scripts/setup.sh)"
done

# Runs a command with its output in a log; the test fails with the log's end when it fails.
logged() {  # what log command args...
  local what="$1" log="$2"
  shift 2
  "$@" >"$log" 2>&1 || e2e_fail "$what failed: $(tail -n 5 "$log")"
}
# The one path a glob names, or the test fails.
only() {  # what glob-result...
  local what="$1"
  shift
  [ $# = 1 ] && [ -e "$1" ] || e2e_fail "wanted one $what, found: $*"
  echo "$1"
}
files_under() { (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }

# ---- The install and the packages ------------------------------------------------------------
# Both write the build's install_manifest.txt, the list of a player's own last install: it is
# put back as it was, whatever they did.
manifest="$E2E_BUILD/install_manifest.txt"
if [ -f "$manifest" ]; then cp -p "$manifest" "$E2E_DIR/manifest.before"; fi
prefix="$E2E_DIR/prefix"
made=none
cmake --install "$E2E_BUILD" --prefix "$prefix" >"$E2E_DIR/install.log" 2>&1 && made=install &&
  cpack --config "$E2E_BUILD/CPackConfig.cmake" -G "TGZ;DEB" -B "$E2E_DIR/packages" \
    >"$E2E_DIR/cpack.log" 2>&1 && made=all
if [ -f "$E2E_DIR/manifest.before" ]; then cp -p "$E2E_DIR/manifest.before" "$manifest"; else rm -f "$manifest"; fi
[ "$made" != none ] || e2e_fail "cmake --install failed: $(tail -n 5 "$E2E_DIR/install.log")"
[ "$made" = all ] || e2e_fail "cpack failed: $(tail -n 5 "$E2E_DIR/cpack.log")"
tgz="$(only "tarball" "$E2E_DIR"/packages/*.tar.gz)"
deb="$(only "Debian package" "$E2E_DIR"/packages/*.deb)"
mkdir -p "$E2E_DIR/tgz" "$E2E_DIR/deb"
logged "unpacking the tarball" "$E2E_DIR/tar.log" tar -xzf "$tgz" -C "$E2E_DIR/tgz"
unpacked="$(only "folder in the tarball" "$E2E_DIR"/tgz/*)"
logged "dpkg-deb -x" "$E2E_DIR/deb.log" dpkg-deb -x "$deb" "$E2E_DIR/deb"

# ---- The files -------------------------------------------------------------------------------
desktop="$(only "menu entry" "$prefix"/share/applications/*.desktop)"
id="$(basename "$desktop" .desktop)"
e2e_log "application id $id"
{
  echo bin/crumbleguard
  (cd "$E2E_BUILD/data" && find . -type f ! -name .stamp | sed 's|^\./|share/crumbleguard/|')
  echo "share/applications/$id.desktop"
  for n in 32 48 64 128 256; do echo "share/icons/hicolor/${n}x$n/apps/$id.png"; done
  echo "share/metainfo/$id.metainfo.xml"
  echo share/doc/crumbleguard/README.md
  if [ -n "$(find "$E2E_BUILD" -maxdepth 2 -type f -name crumbleguard-scores)" ]; then
    echo bin/crumbleguard-scores
  fi
  if [ -f "$E2E_SRC/server/crumbleguard-scores.service" ]; then
    echo share/doc/crumbleguard/crumbleguard-scores.service
  fi
} | LC_ALL=C sort >"$E2E_DIR/want.txt"
files_under "$prefix" >"$E2E_DIR/install.txt"
files_under "$unpacked" >"$E2E_DIR/tgz.txt"
files_under "$E2E_DIR/deb/usr" >"$E2E_DIR/deb.txt"
[ -z "$(find "$E2E_DIR/deb" -mindepth 1 -maxdepth 1 ! -name usr)" ] || e2e_fail "the DEB installs outside /usr"
for list in install tgz deb; do
  diff -u "$E2E_DIR/want.txt" "$E2E_DIR/$list.txt" >"$E2E_DIR/$list.diff" ||
    e2e_fail "the $list's files are not the build's (- wanted, + found):
$(tail -n +3 "$E2E_DIR/$list.diff")"
done
e2e_log "$(wc -l <"$E2E_DIR/want.txt") files in the install, the TGZ and the DEB"
for n in 32 48 64 128 256; do
  cmp -s "$prefix/share/icons/hicolor/${n}x$n/apps/$id.png" "$E2E_BUILD/data/icons/${n}x$n.png" ||
    e2e_fail "the menu's $n-pixel icon is not icons/${n}x$n.png"
done

# ---- The menu entry, the AppStream file, one id ------------------------------------------------
out="$(desktop-file-validate "$desktop" 2>&1)" || e2e_fail "desktop-file-validate failed: $out"
! grep -qE ': (error|warning):' <<<"$out" || e2e_fail "desktop-file-validate: $out"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
out="$(appstreamcli validate --no-net "$metainfo" 2>&1)" || e2e_fail "appstreamcli validate failed: $out"
! grep -qE '^(E|W):' <<<"$out" || e2e_fail "appstreamcli validate: $out"
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Icon)" = "$id" ] || e2e_fail "the menu entry's icon is '$(entry Icon)', wanted $id"
[ "$(entry StartupWMClass)" = "$id" ] || e2e_fail "StartupWMClass is '$(entry StartupWMClass)', wanted $id"
exec_word="$(entry Exec)"
[ -x "$prefix/bin/${exec_word%% *}" ] || e2e_fail "the menu entry starts '$exec_word', not a program in bin/"
for tag in "<id>$id</id>" "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
           "<binary>crumbleguard</binary>"; do
  grep -qF "$tag" "$metainfo" || e2e_fail "the AppStream file has no $tag"
done

depends="$(dpkg-deb -f "$deb" Depends 2>&1)" || e2e_fail "dpkg-deb -f failed: $depends"
for lib in libglfw libopenal libcurl; do
  grep -qE "(^|[ ,])$lib[0-9]" <<<"$depends" || e2e_fail "the DEB's Depends names no $lib package: $depends"
done
e2e_log "Depends: $depends"

# ---- Each installed game -------------------------------------------------------------------------
e2e_start_x
mkdir -p "$E2E_DIR/elsewhere"
cd "$E2E_DIR/elsewhere" || e2e_fail "no working folder"

# The window's icon (_NET_WM_ICON) as xprop reads it, compared with the data folder's icon files;
# prints the sizes it holds.
window_icon_sizes() {  # icons-folder
  xprop -len 4000000 -id "$E2E_WID" -notype -f _NET_WM_ICON 32c '=$0+' _NET_WM_ICON \
    >"$E2E_DIR/icon.txt" 2>&1 || e2e_fail "xprop _NET_WM_ICON failed: $(head -c 300 "$E2E_DIR/icon.txt")"
  python3 - "$E2E_DIR/icon.txt" "$1" <<'PY' || e2e_fail "the window's icon is not the game's"
import subprocess, sys
text = open(sys.argv[1]).read()
if '=' not in text:
    sys.exit('no icon on the window: ' + text[:200])
values = [int(v) for v in text.split('=', 1)[1].replace(',', ' ').split()]
sizes, at = [], 0
while at + 2 <= len(values):
    w, h = values[at], values[at + 1]
    pixels = values[at + 2:at + 2 + w * h]
    at += 2 + w * h
    rgba = subprocess.run(['convert', f'{sys.argv[2]}/{w}x{h}.png', '-depth', '8', 'rgba:-'],
                          check=True, capture_output=True).stdout
    want = [a << 24 | r << 16 | g << 8 | b for r, g, b, a in zip(*[iter(rgba)] * 4)]
    if pixels != want:
        sys.exit(f'the window icon of {w} x {h} differs from {w}x{h}.png')
    sizes.append(str(w))
print(' '.join(sizes))
PY
}

play_installed() {  # what program
  E2E_GAME="$2"
  e2e_start_game
  e2e_wait_window
  e2e_wait_title "title-$1"
  # The menu's words come from the font in the data folder: without it the title is blank.
  above "$(e2e_bright_pixels "$E2E_SHOT" 300x170+150+300)" 1000 ||
    e2e_fail "$1: the title menu has no words: the game found no data"
  local class sizes
  class="$(xprop -id "$E2E_WID" WM_CLASS 2>&1)" || e2e_fail "xprop WM_CLASS failed: $class"
  [[ "$class" == *", \"$id\"" ]] || e2e_fail "$1: the window's class is not $id: $class"
  sizes="$(window_icon_sizes "$E2E_BUILD/data/icons")"
  [ "$sizes" = "32 48 64 128 256" ] || e2e_fail "$1: the window's icons are of $sizes pixels"
  e2e_key F4
  e2e_wait_exit
  [ "$E2E_STATUS" = 0 ] || e2e_fail "$1: F4 gave status $E2E_STATUS, wanted 0"
  ! grep '^crumbleguard: ' "$E2E_DIR/game.err" || e2e_fail "$1: standard error reports a damaged install"
  e2e_log "$1: the title with its words, the icon and the class; F4 ended it"
}
play_installed "install" "$prefix/bin/crumbleguard"
play_installed "TGZ" "$unpacked/bin/crumbleguard"
play_installed "DEB" "$E2E_DIR/deb/usr/bin/crumbleguard"

e2e_pass
