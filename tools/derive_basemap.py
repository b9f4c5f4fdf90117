#!/usr/bin/env python3
"""Derives the offline vector base map (resources/basemap.svbm) from Natural Earth GeoJSON.

Usage: tools/derive_basemap.py <natural-earth folder> <output file>

Layers (kind, level): land, lakes, coastlines and land borders at the coarse level (110m) and,
where the folder has them, the detailed level (50m; the land borders come from the shared edges
of the 50m countries, whose archive is opened with Debian's 7zip). The output is our own compact format:

  header   "SVBM" u8 version(1) u8 layerCount
  layer    u8 kind (0 land, 1 lake, 2 coastline, 3 border) u8 level (0 coarse, 1 detailed)
           u8 closed (1 polygon rings, 0 lines) varuint featureCount
  feature  varuint partCount, then per part varuint pointCount and the points as zigzag varint
           deltas of longitude and latitude in units of 1e-5 degree (the first from 0, 0)

For polygon features the first part is the outer ring and the rest are holes.
"""
import io
import json
import os
import subprocess
import sys
import tempfile

SCALE = 100000


def varuint(out, v):
    while True:
        b = v & 0x7F
        v >>= 7
        if v:
            out.write(bytes([b | 0x80]))
        else:
            out.write(bytes([b]))
            return


def zigzag(v):
    return (v << 1) if v >= 0 else ((-v << 1) - 1)


def quantise(ring):
    pts = []
    for p in ring:
        q = (int(round(p[0] * SCALE)), int(round(p[1] * SCALE)))
        if not pts or pts[-1] != q:
            pts.append(q)
    return pts


def polygons_of(geometry):
    t = geometry["type"]
    if t == "Polygon":
        return [geometry["coordinates"]]
    if t == "MultiPolygon":
        return geometry["coordinates"]
    return []


def lines_of(geometry):
    t = geometry["type"]
    if t == "LineString":
        return [geometry["coordinates"]]
    if t == "MultiLineString":
        return geometry["coordinates"]
    return []


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)["features"]


def polygon_layer(features):
    out = []
    for f in features:
        for poly in polygons_of(f["geometry"]):
            rings = [quantise(r) for r in poly]
            rings = [r for r in rings if len(r) >= 3]
            if rings:
                out.append(rings)
    return out


def line_layer(features):
    out = []
    for f in features:
        for line in lines_of(f["geometry"]):
            q = quantise(line)
            if len(q) >= 2:
                out.append([q])
    return out


def shared_edges(features):
    """Land borders: edges that two countries' rings share, joined into lines."""
    count = {}
    rings = []
    for f in features:
        for poly in polygons_of(f["geometry"]):
            for r in poly:
                q = quantise(r)
                rings.append(q)
                for a, b in zip(q, q[1:]):
                    k = (a, b) if a <= b else (b, a)
                    count[k] = count.get(k, 0) + 1
    lines = []
    used = set()
    for q in rings:
        current = []
        for a, b in zip(q, q[1:]):
            k = (a, b) if a <= b else (b, a)
            if count.get(k, 0) >= 2 and k not in used:
                used.add(k)
                if current and current[-1] == a:
                    current.append(b)
                else:
                    if len(current) >= 2:
                        lines.append([current])
                    current = [a, b]
            else:
                if len(current) >= 2:
                    lines.append([current])
                current = []
        if len(current) >= 2:
            lines.append([current])
    return lines


def write_layer(out, kind, level, closed, features):
    out.write(bytes([kind, level, 1 if closed else 0]))
    varuint(out, len(features))
    for parts in features:
        varuint(out, len(parts))
        for pts in parts:
            varuint(out, len(pts))
            px = py = 0
            for x, y in pts:
                varuint(out, zigzag(x - px))
                varuint(out, zigzag(y - py))
                px, py = x, y


def countries_50m(src):
    archive = os.path.join(src, "ne_50m_admin_0_countries.7z")
    if not os.path.exists(archive):
        return None
    with tempfile.TemporaryDirectory() as tmp:
        for tool in ("7zz", "7z"):
            try:
                subprocess.run([tool, "x", "-y", "-o" + tmp, archive], check=True, stdout=subprocess.DEVNULL)
                break
            except (OSError, subprocess.CalledProcessError):
                continue
        else:
            print("derive_basemap: 7zip is missing; 50m borders left out", file=sys.stderr)
            return None
        for name in os.listdir(tmp):
            if name.endswith(".json") or name.endswith(".geojson"):
                return load(os.path.join(tmp, name))
    return None


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    src, dst = sys.argv[1], sys.argv[2]
    layers = [
        (0, 0, True, polygon_layer(load(os.path.join(src, "ne_110m_land.json")))),
        (1, 0, True, polygon_layer(load(os.path.join(src, "ne_110m_lakes.json")))),
        (2, 0, False, line_layer(load(os.path.join(src, "ne_110m_coastline.json")))),
        (3, 0, False, line_layer(load(os.path.join(src, "ne_110m_admin_0_boundary_lines_land.json")))),
    ]
    land50 = os.path.join(src, "ne_50m_land.json")
    if os.path.exists(land50):
        layers.append((0, 1, True, polygon_layer(load(land50))))
    coast50 = os.path.join(src, "ne_50m_coastline.json")
    if os.path.exists(coast50):
        layers.append((2, 1, False, line_layer(load(coast50))))
    countries = countries_50m(src)
    if countries:
        layers.append((3, 1, False, shared_edges(countries)))
    out = io.BytesIO()
    out.write(b"SVBM")
    out.write(bytes([1, len(layers)]))
    for kind, level, closed, feats in layers:
        write_layer(out, kind, level, closed, feats)
    with open(dst, "wb") as f:
        f.write(out.getvalue())
    for kind, level, closed, feats in layers:
        n = sum(len(p) for parts in feats for p in parts)
        print(f"layer kind={kind} level={level} features={len(feats)} points={n}")
    print(f"{dst}: {len(out.getvalue())} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
