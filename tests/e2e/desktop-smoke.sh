#!/usr/bin/env bash
# Smoke test of the desktop window: runs the game and the renderer's demo scene under Xvfb for a
# fixed number of frames, saves screenshots and checks that they show a picture, not a blank
# frame. Exit 77 (skipped) when Xvfb is not installed.
#
#   desktop-smoke.sh QUILLSTROKE OUT_DIR
set -euo pipefail
exe=$1
out=$2
if ! command -v xvfb-run >/dev/null || ! command -v xauth >/dev/null; then
  echo "desktop-smoke: xvfb-run or xauth missing (scripts/setup desktop installs them); skipped"
  exit 77
fi
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

check() {  # name, then the program's arguments
  local name=$1
  shift
  local log
  log=$(SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" "$exe" --quiet --data "$data" \
        --size 540x960 --frames 90 --screenshot "$out/$name.png" "$@")
  echo "$log"
  local colours
  colours=$(sed -n 's/^screenshot: .* \([0-9][0-9]*\) colours.*/\1/p' <<<"$log")
  if [[ -z "$colours" || "$colours" -lt 16 ]]; then
    echo "desktop-smoke: $name.png looks blank (${colours:-no} colours)" >&2
    exit 1
  fi
}

check desktop-game
check desktop-demo --demo 7
echo "desktop-smoke: screenshots in $out"
