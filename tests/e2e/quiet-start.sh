#!/usr/bin/env bash
# A normal start says nothing that reads as a fault: the desktop window (under Xvfb, with
# whatever sound hardware the machine has, none on a build server) and the simulator, each on a
# clean data folder, may print informational lines, but none that looks like an error, and at
# most one line each about sound and about the companion library.
#
#   quiet-start.sh QUILLSTROKE QUILLSTROKE_SIM REMOTE_DOCUMENT   (QUILLSTROKE may be "-")
#
# The simulator is given the remote document the game ships with, as the desktop and web builds
# serve it; without --remote it serves none, and its fetch failing is then the truth.
set -euo pipefail
exe=$1
sim=$2
remote=$3
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
status=0

error_words='error|fail|fatal|cannot|can.t|couldn.t|unable|damaged|invalid|unknown|refused|denied|absent|missing|not found|no such|exception|abort'

check() {  # name, file holding the lines printed
  local name=$1 file=$2
  local bad
  bad=$(grep -Eie "$error_words" -e '^ALSA lib' "$file" || true)
  if [[ -n "$bad" ]]; then
    echo "quiet-start: $name printed lines that read as errors:" >&2
    sed 's/^/    /' <<<"$bad" >&2
    status=1
  fi
  for topic in audio companion; do
    local n
    n=$(grep -ci "$topic" "$file" || true)
    if ((n > 1)); then
      echo "quiet-start: $name printed $n lines about $topic, at most one expected" >&2
      status=1
    fi
  done
  echo "quiet-start: $name printed $(wc -l <"$file") lines"
  sed 's/^/    /' "$file"
}

if [[ "$exe" != "-" ]]; then
  if command -v xvfb-run >/dev/null && command -v xauth >/dev/null; then
    # The frame-cost summary at the end of a scripted run is the run's own report, not the start's.
    # Under the sanitizer build the leak report at exit is the desktop smoke test's business
    # (it knows the system libraries' own leaks); here only the start's own lines count.
    ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}" xvfb-run -a -s "-screen 0 1280x1024x24" "$exe" --data "$data/desktop" --frames 120 2>&1 |
      grep -v '^per frame over' >"$data/desktop.txt" || true
    check desktop "$data/desktop.txt"
  else
    echo "quiet-start: xvfb-run or xauth missing; the desktop start is not checked"
  fi
fi

# Two seconds of the game from the splash on: every log line of the start.
printf 'frames 120\n' >"$data/script.txt"
"$sim" --data "$data/sim" --remote "$remote" "$data/script.txt" >"$data/sim.jsonl" 2>"$data/sim.err" || {
  echo "quiet-start: the simulator failed" >&2
  cat "$data/sim.err" >&2
  exit 1
}
{ sed -n 's/.*"kind":"log".*"text":"\(.*\)"}$/\1/p' "$data/sim.jsonl"; cat "$data/sim.err"; } >"$data/sim.txt"
check simulator "$data/sim.txt"

# A real fault still speaks: a damaged preference store is reported, and this check sees it.
mkdir -p "$data/damaged"
printf 'not a store' >"$data/damaged/prefs.bin"
"$sim" --data "$data/damaged" --remote "$remote" "$data/script.txt" >"$data/damaged.jsonl" 2>&1 || true
if ! grep -Eiq "\"text\":\"[^\"]*($error_words)" "$data/damaged.jsonl"; then
  echo "quiet-start: a damaged store was not reported as a fault" >&2
  status=1
fi
exit $status
