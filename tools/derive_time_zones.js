#!/usr/bin/env node
// Derives the offline time-zone lookup (resources/timezones.svtz) from the time-zone boundaries of
// timezone-boundary-builder (ODbL) as the npm package geo-tz carries them (its "all" data set: the
// zone of each country by its own name, Europe/Zurich rather than a merged one).
//
// Why geo-tz: it carries the boundary polygons themselves, so the precision of the lookup is ours to
// choose (below). The other package that carries this data, @photostructure/tz-lookup, ships a
// lookup already reduced for size, which by its own account answers another zone than the polygons
// for about one inhabited place in ten (one in twenty by the clock); deriving from it would add our
// loss to its own.
//
//     npm install --prefix tools/time_zones        (once: the pinned geo-tz of package.json)
//     node tools/derive_time_zones.js [--geo-tz DIR] [--out FILE] [--depth N]
//         [--same-clock-depth N] [--coast-depth N] [--clock-year YYYY]
//
// Our own format: a quad-tree of zone indices over the rectangle geo-tz indexes
// (longitude -179.9999..179.9999, latitude -89.9999..89.9999), split in halves at every level.
// Cells that one zone (or open sea) fills wholly are leaves; cells a boundary crosses are split,
// and the zone at the centre of the last cell is taken: borders between zones whose clocks differ
// down to --depth levels (15: cells of about 1.2 by 0.6 km at the equator), borders between zones
// that keep the same clock to --same-clock-depth (13: 4.9 by 2.4 km), and a zone's outline against
// the open sea to --coast-depth (13), where the zone takes the cell. Open sea (no polygon) is a leaf
// of its own; the reader gives it the nautical zone of its longitude.
//
// File layout, little-endian:
//   "SVTZ", u32 version (1), f64 west, south, east, north,
//   u32 zone count, u32 byte length of the names, the names (sorted) each ended by "\n",
//   u32 node count N, u32 leaf count L,
//   the nodes' child bits: ceil(4N / 64) words of 64 bits (as two u32, low first); bit 4i+k is 1
//   when child k of node i (breadth-first order; children south-west, south-east, north-west,
//   north-east) is a node, which is then node 1 + (the number of set bits before it); a clear bit
//   is a leaf, leaf number (the number of clear bits before it),
//   L u16 leaves: the zone's index, 0xFFFF for open sea.
'use strict';
const fs = require('fs');
const path = require('path');

const HERE = __dirname;
const REPO = path.dirname(HERE);

function argument(name, fallback) {
    const i = process.argv.indexOf(name);
    return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

const geoTzDir = argument('--geo-tz', path.join(HERE, 'time_zones', 'node_modules', 'geo-tz'));
const outPath = argument('--out', path.join(REPO, 'resources', 'timezones.svtz'));
const maxDepth = Number(argument('--depth', '15'));
const coastDepth = Number(argument('--coast-depth', '13'));
const sameClockDepth = Number(argument('--same-clock-depth', '13'));
const requireFrom = (name) => require(require.resolve(name, { paths: [geoTzDir, path.dirname(geoTzDir)] }));
const Pbf = requireFrom('pbf');
const geobuf = requireFrom('geobuf');
const geoTzVersion = JSON.parse(fs.readFileSync(path.join(geoTzDir, 'package.json'), 'utf8')).version;

const dataDir = path.join(geoTzDir, 'data');
const index = JSON.parse(fs.readFileSync(path.join(dataDir, 'timezones.geojson.index.json'), 'utf8'));
const featureFile = fs.openSync(path.join(dataDir, 'timezones.geojson.geo.dat'), 'r');
const zoneIndex = new Map(index.timezones.map((name, i) => [name, i]));

const SEA = 0xffff;

// A zone's clock: its offsets on 15 January and 15 July of CLOCK_YEAR (from node's own time-zone
// data). A fixed year, so that the map derived again from the same geo-tz is the same map.
const CLOCK_YEAR = Number(argument('--clock-year', '2026'));
const clocks = new Map();
function clock(zone) {
    if (!clocks.has(zone)) {
        const year = CLOCK_YEAR;
        const offset = (month) => {
            try {
                const at = new Date(Date.UTC(year, month, 15, 12));
                return new Intl.DateTimeFormat('en-US', { timeZone: index.timezones[zone], timeZoneName: 'longOffset' })
                    .formatToParts(at).find((p) => p.type === 'timeZoneName').value;
            } catch (e) {
                return index.timezones[zone];  // unknown here: a clock of its own
            }
        };
        clocks.set(zone, offset(0) + '/' + offset(6));
    }
    return clocks.get(zone);
}

const LEAF = 0x80000000;
const nodes = [];  // each an array of four children: a node's index, or LEAF | zone

// --- the polygons of one quad of geo-tz's index, clipped there to the quad ----------------------

function loadQuad(pos, len) {
    const buf = Buffer.alloc(len);
    fs.readSync(featureFile, buf, 0, len, pos);
    return geobuf.decode(new Pbf(buf)).features;
}

class Quad {
    constructor(features, w, s, e, n) {
        const segs = [];
        this.zones = [];
        features.forEach((f, fi) => {
            this.zones.push(zoneIndex.get(f.properties.tzid));
            const polygons = f.geometry.type === 'Polygon' ? [f.geometry.coordinates] : f.geometry.coordinates;
            for (const polygon of polygons)
                for (const ring of polygon)
                    for (let i = 0; i + 1 < ring.length; ++i)
                        segs.push([ring[i][0], ring[i][1], ring[i + 1][0], ring[i + 1][1], fi]);
        });
        const count = segs.length;
        this.x1 = new Float64Array(count); this.y1 = new Float64Array(count);
        this.x2 = new Float64Array(count); this.y2 = new Float64Array(count);
        this.feature = new Uint16Array(count);
        // Edges along the quad's own border come from the clipping: they close the rings for the
        // point test but are no boundary between zones.
        const eps = 2e-6;
        const onBorder = (a, b, v) => Math.abs(a - v) < eps && Math.abs(b - v) < eps;
        this.crossing = [];
        segs.forEach((sg, i) => {
            [this.x1[i], this.y1[i], this.x2[i], this.y2[i], this.feature[i]] = sg;
            const border = onBorder(sg[0], sg[2], w) || onBorder(sg[0], sg[2], e) ||
                           onBorder(sg[1], sg[3], s) || onBorder(sg[1], sg[3], n);
            if (!border) this.crossing.push(i);
        });
        // Bands of latitude for the point test.
        this.bandCount = 256;
        this.s = s; this.bandHeight = (n - s) / this.bandCount;
        this.bands = Array.from({ length: this.bandCount }, () => []);
        for (let i = 0; i < count; ++i) {
            const lo = this.band(Math.min(this.y1[i], this.y2[i])), hi = this.band(Math.max(this.y1[i], this.y2[i]));
            for (let b = lo; b <= hi; ++b) this.bands[b].push(i);
        }
        this.parity = new Uint8Array(features.length);
    }

    band(y) { return Math.max(0, Math.min(this.bandCount - 1, Math.floor((y - this.s) / this.bandHeight))); }

    // The zone at a point: of the first feature whose rings hold it (even-odd), else open sea.
    zoneAt(x, y) {
        this.parity.fill(0);
        for (const i of this.bands[this.band(y)]) {
            const y1 = this.y1[i], y2 = this.y2[i];
            if ((y1 > y) === (y2 > y)) continue;
            const xi = this.x1[i] + (y - y1) * (this.x2[i] - this.x1[i]) / (y2 - y1);
            if (x < xi) this.parity[this.feature[i]] ^= 1;
        }
        const f = this.parity.indexOf(1);
        return f < 0 || this.zones[f] === undefined ? SEA : this.zones[f];
    }

    // Whether segment i meets the rectangle (Liang-Barsky).
    meets(i, w, s, e, n) {
        const x1 = this.x1[i], y1 = this.y1[i], dx = this.x2[i] - x1, dy = this.y2[i] - y1;
        let t0 = 0, t1 = 1;
        const p = [-dx, dx, -dy, dy], q = [x1 - w, e - x1, y1 - s, n - y1];
        for (let k = 0; k < 4; ++k) {
            if (p[k] === 0) {
                if (q[k] < 0) return false;
            } else {
                const r = q[k] / p[k];
                if (p[k] < 0) { if (r > t1) return false; if (r > t0) t0 = r; }
                else { if (r < t0) return false; if (r < t1) t1 = r; }
            }
        }
        return true;
    }
}

// --- the tree --------------------------------------------------------------------------------------

const leaf = (zone) => (LEAF | zone) >>> 0;

// A node from four children; four equal leaves fold into one.
function node(children) {
    if (children.every((c) => c === children[0]) && (children[0] & LEAF)) return children[0];
    nodes.push(children);
    return nodes.length - 1;
}

// Reserves the root as node 0.
function rootNode(build) {
    nodes.push(null);
    const children = build();
    nodes[0] = children;
}

function quarters(w, s, e, n) {
    const mx = (w + e) / 2, my = (s + n) / 2;
    return [[w, s, mx, my], [mx, s, e, my], [w, my, mx, n], [mx, my, e, n]];
}

function split(quad, w, s, e, n, segments, depth) {
    const inside = segments.filter((i) => quad.meets(i, w, s, e, n));
    if (inside.length === 0 || depth >= maxDepth) return leaf(quad.zoneAt((w + e) / 2, (s + n) / 2));
    // Where only one zone's outline crosses a small cell, that zone meets the open sea there: the
    // zone takes the whole cell (a coast needs no fine outline, a border between zones does).
    if (depth >= coastDepth && inside.every((i) => quad.zones[quad.feature[i]] === quad.zones[quad.feature[inside[0]]]))
        return leaf(quad.zones[quad.feature[inside[0]]]);
    // A border between zones that keep the same clock matters for the zone's name only: a coarser
    // outline does.
    if (depth >= sameClockDepth && inside.every((i) => clock(quad.zones[quad.feature[i]]) === clock(quad.zones[quad.feature[inside[0]]])))
        return leaf(quad.zoneAt((w + e) / 2, (s + n) / 2));
    return node(quarters(w, s, e, n).map(([a, b, c, d]) => split(quad, a, b, c, d, inside, depth + 1)));
}

// geo-tz's letters: a north-east, b north-west, c south-west, d south-east.
const LETTERS = ['c', 'd', 'b', 'a'];

function walk(entry, w, s, e, n, depth) {
    if (!entry) return leaf(SEA);
    if (Array.isArray(entry)) return leaf(entry[0]);
    if (entry.pos !== undefined) {
        const quad = new Quad(loadQuad(entry.pos, entry.len), w, s, e, n);
        return split(quad, w, s, e, n, quad.crossing, depth);
    }
    return node(quarters(w, s, e, n).map(([a, b, c, d], k) => walk(entry[LETTERS[k]], a, b, c, d, depth + 1)));
}

const BOUNDS = [-179.9999, -89.9999, 179.9999, 89.9999];
rootNode(() => quarters(...BOUNDS).map(([a, b, c, d], k) => walk(index.lookup[LETTERS[k]], a, b, c, d, 1)));

// Only the zones in use, renumbered by name.
const used = new Set();
for (const children of nodes) for (const c of children) if ((c & LEAF) && (c & 0xffff) !== SEA) used.add(c & 0xffff);
const names = [...used].map((i) => index.timezones[i]).sort();
const renumber = new Map([...used].map((i) => [i, names.indexOf(index.timezones[i])]));

// Breadth first: bit 4i+k tells whether child k of node i is a node (1) or a leaf (0); the node
// children follow in the order of their bits, so the j-th set bit is node j+1, and the j-th clear
// bit is leaf j.
const bits = new Uint32Array(Math.ceil(nodes.length * 4 / 64) * 2);
const leaves = [];
const order = [0];
for (let at = 0; at < order.length; ++at)
    nodes[order[at]].forEach((c, k) => {
        const pos = at * 4 + k;
        if (c & LEAF) {
            const zone = c & 0xffff;
            leaves.push(zone === SEA ? SEA : renumber.get(zone));
        } else {
            bits[pos >>> 5] |= 1 << (pos & 31);
            order.push(c);
        }
    });

const nameBytes = Buffer.from(names.map((n) => n + '\n').join(''), 'utf8');
const out = Buffer.alloc(4 + 4 + 32 + 4 + 4 + nameBytes.length + 8 + bits.length * 4 + leaves.length * 2);
let at = 0;
out.write('SVTZ', at); at += 4;
out.writeUInt32LE(1, at); at += 4;
for (const v of BOUNDS) { out.writeDoubleLE(v, at); at += 8; }
out.writeUInt32LE(names.length, at); at += 4;
out.writeUInt32LE(nameBytes.length, at); at += 4;
nameBytes.copy(out, at); at += nameBytes.length;
out.writeUInt32LE(nodes.length, at); at += 4;
out.writeUInt32LE(leaves.length, at); at += 4;
for (const word of bits) { out.writeUInt32LE(word >>> 0, at); at += 4; }
for (const zone of leaves) { out.writeUInt16LE(zone, at); at += 2; }
fs.writeFileSync(outPath, out);
console.log(`geo-tz ${geoTzVersion}: ${names.length} zones, ${nodes.length} nodes, ${leaves.length} leaves, depth ${maxDepth}, ${out.length} bytes -> ${outPath}`);
