#!/usr/bin/env bash
# Smoke test of the desktop window: runs the game and the renderer's demo scene under Xvfb for a
# fixed number of frames, saves screenshots and checks that they show a picture, not a blank
# frame, with the expected number of tubes drawn. The game runs past its splash onto the
# tutorial figure: each of its tubes is drawn once as the figure and at most once more as the
# line the tutorial hand draws. The demo scene draws its four. Exit 77 (skipped) when Xvfb is
# not installed.
#
# Under the sanitizer build, leaks are checked too; those of system libraries are listed in
# tests/support/lsan-system.supp. Libraries the window unloads would leave unreadable leak
# reports, so there dlclose is made to keep them loaded.
#
#   desktop-smoke.sh QUILLSTROKE OUT_DIR
set -euo pipefail
exe=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
if ! command -v xvfb-run >/dev/null || ! command -v xauth >/dev/null; then
  echo "desktop-smoke: xvfb-run or xauth missing (scripts/setup desktop installs them); skipped"
  exit 77
fi
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

env_vars=(SDL_AUDIODRIVER=dummy)
if ldd "$exe" 2>/dev/null | grep -q libasan; then
  printf 'extern "C" int dlclose(void*) { return 0; }\n' >"$data/keep.cpp"
  c++ -shared -fPIC -O1 "$data/keep.cpp" -o "$data/libkeep.so"
  env_vars+=(LD_PRELOAD="$data/libkeep.so"
             ASAN_OPTIONS="verify_asan_link_order=0:${ASAN_OPTIONS:-}"
             LSAN_OPTIONS="suppressions=$source_dir/tests/support/lsan-system.supp:${LSAN_OPTIONS:-}")
fi

tutorial_tubes=$(grep -c '"kind"' "$source_dir/content/levels/level00.json")

check() {  # name, fewest and most tubes drawn, frames, then the program's arguments
  local name=$1 fewest=$2 most=$3 frames=$4
  shift 4
  local log
  # A data folder that does not exist yet: the game makes it, with its parents.
  local folder="$data/$name/data"
  log=$(env "${env_vars[@]}" xvfb-run -a -s "-screen 0 1280x1024x24" "$exe" --quiet --data "$folder" \
        --size 540x960 --frames "$frames" --screenshot "$out/$name.png" "$@")
  echo "$log"
  if [[ ! -d "$folder" ]]; then
    echo "desktop-smoke: $name did not make its data folder $folder" >&2
    exit 1
  fi
  local colours drawn
  colours=$(sed -n 's/^screenshot: .* \([0-9][0-9]*\) colours.*/\1/p' <<<"$log")
  drawn=$(sed -n 's/^screenshot: .* \([0-9][0-9]*\) tubes.*/\1/p' <<<"$log")
  if [[ -z "$colours" || "$colours" -lt 16 ]]; then
    echo "desktop-smoke: $name.png looks blank (${colours:-no} colours)" >&2
    exit 1
  fi
  if [[ -z "$drawn" || "$drawn" -lt "$fewest" || "$drawn" -gt "$most" ]]; then
    echo "desktop-smoke: $name drew ${drawn:-no} tubes, expected $fewest to $most" >&2
    exit 1
  fi
}

# The splash hands over to the level after about three seconds at 60 frames per second.
check desktop-game "$tutorial_tubes" $((2 * tutorial_tubes)) 240
check desktop-demo 4 4 90 --demo 7
echo "desktop-smoke: screenshots in $out"
