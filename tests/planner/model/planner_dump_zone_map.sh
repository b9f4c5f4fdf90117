#!/usr/bin/env bash
# A zone map that does not read (a pipe in its place, a missing or damaged file) is named by
# planner_dump, which ends with status 1 at once instead of waiting on the pipe or printing times
# in the nautical zone. Usage: planner_dump_zone_map.sh PLANNER_DUMP RESOURCES SCRATCH_DIR
set -euo pipefail
dump="$1" resources="$2" dir="$3"
rm -rf "$dir" && mkdir -p "$dir/resources"
for entry in "$resources"/*; do
  [ "$(basename "$entry")" = timezones.svtz ] || ln -s "$entry" "$dir/resources/"
done
map="$dir/resources/timezones.svtz"
for problem in "is missing" "is not a regular file" "is damaged"; do
  rm -f "$map"
  case "$problem" in
    "is not a regular file") mkfifo "$map" ;;
    "is damaged") printf 'SVTZ' > "$map" ;;
  esac
  status=0
  out="$(SKYVELA_RESOURCES="$dir/resources" timeout 60 "$dump" --lat 46.02 --lon 7.75 2>&1)" || status=$?
  [ "$status" -eq 1 ] || { echo "FAIL ($problem): status $status"; echo "$out"; exit 1; }
  grep -qF "the zone map $map $problem" <<<"$out" || { echo "FAIL ($problem): $out"; exit 1; }
done
rm -rf "$dir"
