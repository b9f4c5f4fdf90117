#!/usr/bin/env bash
# A plan written by planner_dump as KML reads back through GDAL's KML driver as one feature with
# the same name, description, a 3-D point and the plan's Data fields; and back through
# planner_dump itself. Usage: planner_dump_kml.sh PLANNER_DUMP OGRINFO SCRATCH_DIR
set -euo pipefail
dump="$1" ogrinfo="$2" dir="$3"
mkdir -p "$dir"
kml="$dir/plan.kml"
"$dump" --lat 46.6189 --lon 12.3025 --alt 2320 --zone Europe/Rome --date 2024-08-12T22:30 \
  --black-pin 46.62,12.31,2400 --name "Tre Cime & stars" --notes "Meteors <after> midnight" --kml "$kml" >/dev/null
info="$("$ogrinfo" -ro -al "$kml")"
fail() { echo "FAIL: $1"; echo "$info"; exit 1; }
grep -q "Feature Count: 1" <<<"$info" || fail "not exactly one feature"
grep -q "Name (String) = Tre Cime & stars" <<<"$info" || fail "name"
grep -q "description (String) = Meteors <after> midnight" <<<"$info" || fail "description"
grep -q "POINT Z (12.3025 46.6189 2320)" <<<"$info" || fail "point"
for field in "date (String) = 2024-08-12T20:30:00Z" "timezone (String) = Europe/Rome" "obsEnabled (String) = 1" \
             "obsLat (String) = 46.62" "horizonAlt (String) = -1" "mapState (String) = 0"; do
  grep -qF "$field" <<<"$info" || fail "field $field"
done
grep -q "mapSettings (String) = {" <<<"$info" || fail "map settings"
# A height that is not known (the look-up's "missing" marker) is left out: a 2-D point, never a
# height of -2147483648.
"$dump" --lat 46.0207 --lon 7.7491 --alt -2147483648 --zone Europe/Zurich --date 2024-08-12T22:30 \
  --name "Zermatt" --kml "$dir/unknown.kml" >/dev/null
unknown="$("$ogrinfo" -ro -al "$dir/unknown.kml")"
grep -q "POINT (7.7491 46.0207)" <<<"$unknown" || { info="$unknown"; fail "point without height"; }
if grep -q "2147483648" <<<"$unknown"; then info="$unknown"; fail "the missing marker written as a height"; fi
back="$("$dump" --open-kml "$kml")"
grep -q 'plan "Tre Cime & stars": red pin 46.6189, 12.3025, date 2024-08-12T20:30:00Z' <<<"$back" || { echo "$back"; exit 1; }
# Without --zone the place's own zone, the offline estimate, and it is printed with the moment as
# given in that zone.
for place in "46.0207 7.7491 Europe/Zurich +01:00" "47.6062 -122.3321 America/Los_Angeles -08:00" \
             "29.65 91.1 Asia/Shanghai +08:00"; do
  read -r lat lon zone offset <<<"$place"
  out="$("$dump" --lat "$lat" --lon "$lon" --date 2026-01-15T12:00)"
  grep -qF "zone $zone, 2026-01-15T12:00:00$offset" <<<"$out" || { echo "no zone $zone at 12:00: $out"; exit 1; }
done
echo "not kml" >"$dir/bad.kml"
out="$("$dump" --open-kml "$dir/bad.kml" || true)"
grep -q "^error: " <<<"$out" || { echo "bad KML accepted: $out"; exit 1; }
out="$("$dump" --open-link "skyvela://planner?mc=91,2&ms=1,1&l=1,2&d=2024-01-01T00:00:00Z" || true)"
grep -q '^error: .*"mc"' <<<"$out" || { echo "bad link accepted: $out"; exit 1; }
echo ok
