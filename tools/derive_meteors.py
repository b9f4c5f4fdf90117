#!/usr/bin/env python3
"""Derives the meteor-shower catalogue resources/meteors.json from the raw public tables.

    tools/derive_meteors.py [--data /work/shared/data] [--resources resources]

Run by hand; the build never reads the raw data. Writes:
  resources/meteors.json                 our catalogue (one record per shower, our own keys)
  resources/strings/en/NightSky.json     display names of the showers and constellations
  resources/images/<Constellation>.svg, <Constellation>_big.svg
                                         star figures of the radiants' constellations, drawn here
                                         from the d3-celestial stick figures and star positions

Sources (facts re-keyed, never copied as they are):
  meteors/IMO_Working_Meteor_Shower_List.xml  the IMO working list: activity, peak solar longitude,
                                              radiant, entry speed V, population index r, ZHR
  meteors/RMS_flux_showers.csv                IAU numbers, radiant drift per degree of solar
                                              longitude, activity-profile slopes B+ / B-
  meteors/RMS_established_showers.csv         IAU numbers and drifts of the IAU established list

Stated rules where a source lacks a value:
  id          the IAU MDC number of the shower (from the two tables; IAU_NUMBERS below for the
              showers neither table lists). Fixed forever: plans keep it.
  w           log10(2) * (1/B+ + 1/B-), degrees of solar longitude; when one slope is missing (0)
              the other one is used for both; when neither table gives slopes, B+ = B- = 0.2
              (the flux table's own default for showers without a fitted profile).
  raDrift, decDrift
              the flux table's dRA/dDec, else the established table's, else 0.
  showerClass 1 for QUA, LYR, ETA, PER, ORI, LEO, GEM; 3 where the list's ZHR is empty or 0
              (variable showers, given a nominal "zhr" of 5); 2 for ZHR >= 5; else 4.
  month       the month in which the sun reaches the peak's solar longitude in 2025.
  parent      the established parent body (PARENTS below), else "".
"""
import argparse
import json
import math
import os
import re
import sys
import xml.etree.ElementTree as ET

MAJOR = {"QUA", "LYR", "ETA", "PER", "ORI", "LEO", "GEM"}
VARIABLE_NOMINAL_ZHR = 5.0
DEFAULT_SLOPE = 0.2

# IAU MDC numbers of the working-list showers that neither RMS table lists.
IAU_NUMBERS = {"ACE": 102, "GNO": 118, "PPU": 137, "JBO": 170, "DAU": 224, "PHO": 254, "PUP": 301, "DLM": 32}

# Established parent bodies.
PARENTS = {
    "QUA": "2003 EH1", "LYR": "C/1861 G1 (Thatcher)", "ETA": "1P/Halley", "ORI": "1P/Halley",
    "PER": "109P/Swift-Tuttle", "LEO": "55P/Tempel-Tuttle", "GEM": "(3200) Phaethon",
    "DRA": "21P/Giacobini-Zinner", "URS": "8P/Tuttle", "STA": "2P/Encke", "NTA": "2P/Encke",
    "JBO": "7P/Pons-Winnecke", "AUR": "C/1911 N1 (Kiess)", "PPU": "26P/Grigg-Skjellerup",
    "LMI": "C/1739 K1 (Zanotti)", "ELY": "C/1983 H1 (IRAS-Araki-Alcock)", "OCT": "C/1919 Q2 (Metcalf)",
    "PHO": "289P/Blanpain", "MON": "C/1917 F1 (Mellish)", "CAP": "169P/NEAT",
}

# Constellation of each radiant (the shower's name-giver; QUA radiates from Bootes).
CONSTELLATIONS = {
    "ORI": "Orion", "QUA": "Bootes", "GUM": "UrsaMinor", "ACE": "Centaurus", "GNO": "Norma",
    "LYR": "Lyra", "PPU": "Puppis", "ETA": "Aquarius", "ELY": "Lyra", "ARI": "Aries", "JBO": "Bootes",
    "PAU": "PiscisAustrinus", "SDA": "Aquarius", "CAP": "Capricornus", "PER": "Perseus", "KCG": "Cygnus",
    "AUR": "Auriga", "SPE": "Perseus", "DSX": "Sextans", "OCT": "Camelopardalis", "DRA": "Draco",
    "STA": "Taurus", "DAU": "Auriga", "EGE": "Gemini", "LMI": "LeoMinor", "NTA": "Taurus", "LEO": "Leo",
    "AMO": "Monoceros", "NOO": "Orion", "PHO": "Phoenix", "DPC": "Cassiopeia", "PUP": "Puppis",
    "MON": "Monoceros", "HYD": "Hydra", "GEM": "Gemini", "COM": "ComaBerenices", "DLM": "LeoMinor",
    "URS": "UrsaMinor",
}
# Our constellation keys against the d3-celestial abbreviations.
CONSTELLATION_IDS = {
    "Orion": "Ori", "Bootes": "Boo", "UrsaMinor": "UMi", "Centaurus": "Cen", "Norma": "Nor", "Lyra": "Lyr",
    "Puppis": "Pup", "Aquarius": "Aqr", "Aries": "Ari", "PiscisAustrinus": "PsA", "Capricornus": "Cap",
    "Perseus": "Per", "Cygnus": "Cyg", "Auriga": "Aur", "Sextans": "Sex", "Camelopardalis": "Cam",
    "Draco": "Dra", "Taurus": "Tau", "Gemini": "Gem", "LeoMinor": "LMi", "Leo": "Leo", "Monoceros": "Mon",
    "Phoenix": "Phe", "Cassiopeia": "Cas", "Hydra": "Hya", "ComaBerenices": "Com",
}
MONTHS = {m: i + 1 for i, m in enumerate(
    ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"])}


def solar_longitude(mjd):
    """Solar longitude (J2000.0, degrees) from a short VSOP87 series; good to ~0.01 degree."""
    t = (mjd - 51544.5) / 365250.0
    l0 = [(334166, 4.66927, 6283.07585), (3489, 4.6261, 12566.1517), (350, 2.755, 5753.385),
          (342, 2.829, 3.523), (314, 3.628, 77713.771), (268, 4.418, 7860.419), (234, 6.135, 3930.21)]
    l1 = [(20606, 2.67823, 6283.07585), (430, 2.635, 12566.152)]
    s0 = sum(a * math.cos(b + c * t) for a, b, c in l0)
    s1 = sum(a * math.cos(b + c * t) for a, b, c in l1)
    lon = 4.8950627 + 6283.07585 * t + 1e-7 * (s0 + s1 * t)
    return math.degrees(lon) % 360.0


def peak_month(sl, year=2025):
    mjd0 = 60676.0  # 2025-01-01 0h UT
    for day in range(366):
        a = solar_longitude(mjd0 + day)
        b = solar_longitude(mjd0 + day + 1)
        if (b - a) % 360.0 >= (sl - a) % 360.0:
            mjd = mjd0 + day
            # civil date of the MJD
            jd = mjd + 2400000.5 + 0.5
            z = int(jd)
            alpha = int((z - 1867216.25) / 36524.25)
            a2 = z + 1 + alpha - alpha // 4
            b2 = a2 + 1524
            c2 = int((b2 - 122.1) / 365.25)
            d2 = int(365.25 * c2)
            e2 = int((b2 - d2) / 30.6001)
            return e2 - 1 if e2 < 14 else e2 - 13
    raise ValueError(sl)


def read_table(path):
    rows = {}
    for line in open(path, encoding="utf-8"):
        if line.startswith("#") or not line.strip():
            continue
        parts = [p.strip() for p in line.split("|")]
        if len(parts) < 11:
            continue
        rows.setdefault(parts[1], parts)  # first (annual) row of a code wins over outbursts
    return rows


def number(text):
    try:
        return float(text)
    except (TypeError, ValueError):
        return None


def plural(name):
    return name if name.endswith("s") else name + "s"


def day_month(text):
    month, day = text.split()
    return "%d/%d" % (int(day), MONTHS[month])


def derive(data, resources):
    tree = ET.parse(os.path.join(data, "meteors", "IMO_Working_Meteor_Shower_List.xml"))
    flux = read_table(os.path.join(data, "meteors", "RMS_flux_showers.csv"))
    established = read_table(os.path.join(data, "meteors", "RMS_established_showers.csv"))

    records, names = [], {}
    for shower in tree.getroot().findall("shower"):
        code = shower.findtext("IAU_code").strip()
        f, e = flux.get(code), established.get(code)
        iau = int((f or e)[0]) if (f or e) else IAU_NUMBERS[code]
        zhr_text = (shower.findtext("ZHR") or "").strip()
        zhr = number(zhr_text) or 0.0
        if code in MAJOR:
            shower_class = 1
        elif zhr == 0:
            shower_class, zhr = 3, VARIABLE_NOMINAL_ZHR
        elif zhr >= 5:
            shower_class = 2
        else:
            shower_class = 4

        bp = number(f[15]) if f else None
        bm = number(f[16]) if f else None
        bp = bp if bp else None
        bm = bm if bm else None
        if bp is None and bm is None:
            bp = bm = DEFAULT_SLOPE
        bp = bp or bm
        bm = bm or bp
        w = math.log10(2.0) * (1.0 / bp + 1.0 / bm)

        drift = f or e
        ra_drift = number(drift[7]) if drift else 0.0
        dec_drift = number(drift[9]) if drift else 0.0

        sl = float(shower.findtext("peak"))
        name = plural(shower.findtext("name").strip())
        constellation = CONSTELLATIONS[code]
        records.append({
            "id": iau,
            "name": name,
            "iau": str(iau),
            "imo": code,
            "constellation": constellation,
            "month": peak_month(sl),
            "starts": day_month(shower.findtext("start")),
            "ends": day_month(shower.findtext("end")),
            "sl": sl,
            "showerClass": shower_class,
            "w": round(w, 3),
            "zhr": zhr,
            "ra": float(shower.findtext("RA")),
            "dec": float(shower.findtext("DE")),
            "raDrift": ra_drift or 0.0,
            "decDrift": dec_drift or 0.0,
            "speed": float(shower.findtext("V")),
            "r": float(shower.findtext("r")),
            "parent": PARENTS.get(code, ""),
        })
        names[name] = name

    ids = [r["id"] for r in records]
    if len(ids) != len(set(ids)):
        sys.exit("duplicate shower ids")

    with open(os.path.join(resources, "meteors.json"), "w", encoding="utf-8") as out:
        out.write("[\n" + ",\n".join("  " + json.dumps(r, ensure_ascii=False) for r in records) + "\n]\n")

    constellations = json.load(open(os.path.join(data, "stars", "d3-celestial", "constellations.json"),
                                    encoding="utf-8"))
    display = {f["id"]: f["properties"]["name"] for f in constellations["features"]}
    lines = json.load(open(os.path.join(data, "stars", "d3-celestial", "constellations.lines.json"),
                           encoding="utf-8"))
    figures = {f["id"]: f["geometry"]["coordinates"] for f in lines["features"]}
    for key in sorted(set(CONSTELLATIONS.values())):
        abbreviation = CONSTELLATION_IDS[key]
        names[key] = display[abbreviation]
        for suffix, size in (("", 64), ("_big", 256)):
            svg = figure_svg(figures[abbreviation], size)
            with open(os.path.join(resources, "images", key + suffix + ".svg"), "w", encoding="utf-8") as out:
                out.write(svg)

    with open(os.path.join(resources, "strings", "en", "NightSky.json"), "w", encoding="utf-8") as out:
        json.dump(dict(sorted(names.items())), out, ensure_ascii=False, indent=2)
        out.write("\n")
    print("%d showers, %d constellations" % (len(records), len(set(CONSTELLATIONS.values()))))


def figure_svg(polylines, size):
    """A constellation's stick figure in a gnomonic projection about its centre, north up, east left."""
    points = [p for line in polylines for p in line]
    xs = [math.radians(p[0]) for p in points]
    ys = [math.radians(p[1]) for p in points]
    cx = math.atan2(sum(math.sin(x) * math.cos(y) for x, y in zip(xs, ys)),
                    sum(math.cos(x) * math.cos(y) for x, y in zip(xs, ys)))
    cy = math.atan2(sum(math.sin(y) for y in ys),
                    math.hypot(sum(math.cos(x) * math.cos(y) for x, y in zip(xs, ys)),
                               sum(math.sin(x) * math.cos(y) for x, y in zip(xs, ys))))

    def project(p):
        x, y = math.radians(p[0]), math.radians(p[1])
        c = math.sin(cy) * math.sin(y) + math.cos(cy) * math.cos(y) * math.cos(x - cx)
        u = math.cos(y) * math.sin(x - cx) / c
        v = (math.cos(cy) * math.sin(y) - math.sin(cy) * math.cos(y) * math.cos(x - cx)) / c
        return -u, -v  # east to the left, north up (SVG y grows downwards)

    projected = [[project(p) for p in line] for line in polylines]
    flat = [q for line in projected for q in line]
    minx, maxx = min(q[0] for q in flat), max(q[0] for q in flat)
    miny, maxy = min(q[1] for q in flat), max(q[1] for q in flat)
    span = max(maxx - minx, maxy - miny) or 1.0
    margin = size * 0.08
    scale = (size - 2 * margin) / span
    ox = margin + ((size - 2 * margin) - (maxx - minx) * scale) / 2
    oy = margin + ((size - 2 * margin) - (maxy - miny) * scale) / 2

    def xy(q):
        return (ox + (q[0] - minx) * scale, oy + (q[1] - miny) * scale)

    stroke = max(1.0, size / 96.0)
    radius = max(1.5, size / 48.0)
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
             % (size, size, size, size)]
    for line in projected:
        d = " ".join("%s%.1f %.1f" % ("M" if i == 0 else "L", *xy(q)) for i, q in enumerate(line))
        parts.append('<path d="%s" fill="none" stroke="#ffffff" stroke-opacity="0.7" stroke-width="%.1f" '
                     'stroke-linecap="round" stroke-linejoin="round"/>' % (d, stroke))
    seen = set()
    for q in flat:
        key = tuple(round(c, 1) for c in xy(q))
        if key in seen:
            continue
        seen.add(key)
        parts.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#ffffff"/>' % (key[0], key[1], radius))
    parts.append("</svg>\n")
    return "\n".join(parts)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", default=os.path.join(here, "..", "..", "shared", "data"))
    parser.add_argument("--resources", default=os.path.join(here, "..", "resources"))
    args = parser.parse_args()
    derive(args.data, args.resources)


if __name__ == "__main__":
    main()
