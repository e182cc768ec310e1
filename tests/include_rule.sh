#!/usr/bin/env bash
# The dependency rule read from the sources: the folders each folder's quoted includes may name,
# and that the game folders and platform/ take nothing in angle brackets but the standard library.
# The build's include views hold most of this; this also covers headers no source includes and
# third-party headers the compiler finds on the system's own paths.
#
#   include_rule.sh ROOT GAME_FOLDER...   the game folders lowest first; each may include the
#                                          ones before it
set -uo pipefail
root=$1
shift
cd "$root" || exit 2

declare -A allowed=([platform]="platform" [runtime]="platform runtime" [backends]="platform runtime backends")
below=""
for folder in "$@"; do
  allowed[$folder]="platform $below $folder"
  below="$below $folder"
done
allowed[content]="platform runtime $below content"
# The game and its interface may use the standard library only.
std_only="platform $*"

bad=0
report() { echo "$1: $2" >&2; bad=1; }

for folder in "${!allowed[@]}"; do
  [[ -d $folder ]] || continue
  while IFS= read -r -d '' file; do
    while IFS= read -r line; do
      if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
        path=${BASH_REMATCH[1]}
        [[ $path == */* ]] || continue  # beside the including file
        top=${path%%/*}
        [[ " ${allowed[$folder]} " == *" $top "* ]] || report "$file" "includes \"$path\"; $folder/ may include only ${allowed[$folder]// /, }"
      elif [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
        path=${BASH_REMATCH[1]}
        if [[ " $std_only " == *" $folder "* && ! $path =~ ^[a-z_]+$ ]]; then
          report "$file" "includes <$path>; $folder/ may use only the standard library"
        fi
      fi
    done < "$file"
  done < <(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
done

if ((bad)); then
  echo "include rule: see docs/architecture.md for the folder order" >&2
  exit 1
fi
echo "include rule: every include follows the folder order"
