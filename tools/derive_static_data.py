#!/usr/bin/env python3
"""Derives the static store's sources (resources/static/*.csv) from the raw public data.

    tools/derive_static_data.py [--data /work/shared/data] [--out resources/static] [--only cameras]

Our own selection and format, re-keyed for the static store:
  cameras.csv         preset cameras: the sensor database (brands normalised, duplicates dropped,
                      megapixels from the pixel counts) plus current models from
                      tools/static_sources/current_cameras.csv (published data sheets), plus the
                      newer interchangeable-lens, compact and drone cameras of the newer sensor
                      list (cameras/aliceVision_cameraSensors.db; phones left out): it gives the
                      sensor width only, so the height comes from the sensor's aspect (3:2 or
                      4:3 by the sensor's size, unless the body's crop factor in lensfun's camera
                      list, Debian package liblensfun-data-v1, points clearly to the other) and
                      the pixel count stays empty (unknown) for these; spellings of one body
                      are joined and Sony's E-mount bodies named "A7R IV (ILCE-7RM4)" in every
                      list, a renamed camera keeping its cameraId; bodies with a fixed lens carry
                      its focal length and f-number from the data sheet (current_cameras.csv), and
                      drones the lists name by their camera's code carry the drone's name from the
                      source cited beside it (tools/static_sources/drone_names.csv): "Air 2S (FC3411)"
  eclipses_solar.csv  solar eclipses 1900-2200: Besselian elements joined with the catalogue's
                      type and central duration
  eclipses_lunar.csv  lunar eclipses 1900-2200: elements computed here from the catalogue
                      (contact times from the shadow geometry, the moon's right ascension and
                      declination polynomials, sidereal time and parallax from a lunar series);
                      then run skyvela_lunar_eclipse_contacts (tools/LunarEclipseContacts.cpp) on
                      it, which recomputes greatest eclipse, the magnitudes, the type and the
                      contacts from the core's ephemeris in Danjon's shadow (the catalogue gives
                      times to the whole minute only, magnitudes from a larger shadow) and gives
                      the records of the years to come the catalogue's delta T forecast
  poi_categories.csv  categories numbered 0, 1, 2, ... without gaps
  pois.csv            peaks, natural features, parks and places; populated places carry their
                      time zone (column "timezone"): the zone the application's own zone map
                      (resources/timezones.svtz, made by tools/derive_time_zones.js) gives the
                      place, the same look-up the application makes. The 50m places are joined
                      by the large border cities of the 10m list (ne_10m_populated_places_simple.7z,
                      opened with Debian's 7zip) that would otherwise be named after a shipped
                      place across a zone border (BORDER_CITY_* below). The summits of SUMMITS,
                      the most photographed of the list, are checked against coordinates
                      published for their highest point, each with its source; one that Natural
                      Earth puts more than 500 m away is moved there and keeps its pid

Numbers that users keep (cameraId in settings, pid of points) are stable: identifiers already in
the output files are kept and new rows are numbered after them.

    tools/derive_static_data.py --only pois      # one output (cameras, eclipses or pois)
"""
import argparse
import csv
import json
import math
import os
import re
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)

# --- helpers -------------------------------------------------------------------------------------


def write_csv(path, header, rows):
    with open(path, "w", newline="", encoding="utf-8") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(header)
        w.writerows(rows)


def read_existing(path, key_fn, id_column):
    """Maps key -> id for the rows of an earlier output file (empty when none)."""
    ids = {}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for row in csv.DictReader(f):
                ids[key_fn(row)] = int(row[id_column])
    return ids


def stable_ids(keys, existing):
    """Keeps known identifiers, numbers new keys after the largest one."""
    next_id = max(existing.values(), default=0) + 1
    out = {}
    for k in keys:
        if k in existing:
            out[k] = existing[k]
        else:
            out[k] = next_id
            next_id += 1
    return out


def num(x, digits=10):
    return ("%.*g" % (digits, x)) if x is not None else ""


# --- cameras -------------------------------------------------------------------------------------

BRANDS = {"Konica-Minolta": "Konica Minolta", "GE": "GE", "HP": "HP", "RaspberryPi": "Raspberry Pi"}


# Rows of the sensor database that are known to be wrong, replaced by the maker's published
# data sheet: (brand, model) -> (sensor width mm, sensor height mm, width px, height px).
# FC6310: the camera of a quadcopter with a 1-inch 3:2 sensor; the database lists it as a
# 1/2.3-inch 6.17 x 4.62 mm sensor, which makes every drone altitude 2.1 times too high.
SENSOR_CORRECTIONS = {
    ("dji", "fc6310"): (13.2, 8.8, 5472, 3648),
}


# Drones that the lists name only by their camera's code ("FC3411"), under the name of the drone a
# cited source gives for that code (tools/static_sources/drone_names.csv, each row with its
# source): (brand, code lower case) -> the name the list shows, "Air 2S (FC3411)".
def read_drone_names():
    names = {}
    with open(os.path.join(HERE, "static_sources", "drone_names.csv"), encoding="utf-8") as f:
        for r in csv.DictReader(f):
            if not r["source"].strip():
                raise SystemExit("drone_names.csv: " + r["model"] + " has no source")
            names[(r["brand"].lower(), r["model"].lower())] = r["listedAs"]
    return names


DRONE_NAMES = read_drone_names()
# The codes again, by the name shown: a renamed drone keeps its cameraId through its code.
DRONE_CODES = {(brand, shown.lower()): code for (brand, code), shown in DRONE_NAMES.items()}


# The newer sensor list: the makers of cameras it is read for (its spellings, lower case) and the
# brand each goes under. Phone makers are not among them.
NEWER_MAKERS = {
    "canon": "Canon", "nikon": "Nikon", "nikon corporation": "Nikon", "sony": "Sony", "fujifilm": "Fujifilm",
    "olympus": "Olympus", "olympus imaging corp.": "Olympus", "olympus corporation": "Olympus",
    "olympus optical co.,ltd": "Olympus", "olympus_imaging_corp.": "Olympus", "om system": "OM System",
    "panasonic": "Panasonic", "pentax": "Pentax", "ricoh": "Ricoh", "leica": "Leica", "sigma": "Sigma",
    "hasselblad": "Hasselblad", "dji": "DJI", "phase one": "Phase One", "samsung": "Samsung", "kodak": "Kodak",
    "casio": "Casio", "parrot": "Parrot", "yuneec": "Yuneec", "skydio": "Skydio", "mamiya": "Mamiya",
    "leaf": "Leaf", "konica minolta": "Konica Minolta", "konica-minolta": "Konica Minolta", "minolta": "Minolta",
}
# Models of those makers that are phones (or not cameras a photographer takes out).
NOT_CAMERAS = re.compile(r"galaxy|xperia|^sm-|phone|leitz|^gt-|lumia|nexus|^test|_|pre.?production|prototype|"
                         r"sgh-|^h\d{4}$|^imx\d|^wi-fi$|\d\.\d+\.\d", re.I)
# Pieces at the start of names that differ between the lists for one camera (letters and digits
# only): the maker repeated, a series name or a code prefix. "Exilim EX-N10" is the EX-N10,
# "Cyber-shot DSC-W830" the "Cybershot DSC W830", "EOS 600D" the 600D of "EOS Rebel T3i / 600D".
NAME_PREFIXES = ("cybershot", "stylus", "mju", "evolt", "camedia", "pentax", "pen", "exilim", "hizoom", "zoom", "card",
                 "finepix", "coolpix", "optio", "alpha", "lumix", "omd", "dmc", "dsc", "dc", "olympus", "fujifilm",
                 "fuji", "eos", "konica", "minolta")
# Bodies a list files under another maker's name: Pentax under Ricoh, OM System under Olympus.
OTHER_MAKERS = {("Ricoh", "pentax"): "Pentax", ("Olympus", "om system"): "OM System"}
ROMAN = ["", "", "II", "III", "IV", "V", "VI", "VII", "VIII"]
FULL_FRAME_DIAGONAL = math.hypot(36, 24)
MAX_LIST_BYTES = 8 << 20  # a sensor list or a lensfun file larger than this is not one


def sony_alpha(model):
    """Sony's E-mount bodies under the names photographers use and their codes:
    ("A7R IV (ILCE-7RM4)", "a7riv") for "ILCE-7RM4", "Sony a7R IV", "Alpha 7R IV" or "A7RM4", and
    ("A6000 (ILCE-6000)", "a6000") for "Alpha a6000" or "ILCE 6000"."""
    m = re.match(r"^(?:sony\s+)?(?:alpha\s*)?(?:ilce[-\s]*)?a?\s*(\d{1,4})\s*([rsc])?\s*(?:m(\d)|(ii|iii|iv|v|vi))?\s*(a)?"
                 r"(?:\s*\(ilce-[^)]*\))?$",
                 model.strip(), re.I)
    if not m:
        return None
    number, letter, mark, roman, revised = m.groups()
    if len(number) not in (1, 4):
        return None
    letter = (letter or "").upper()
    generation = int(mark) if mark else (ROMAN.index(roman.upper()) if roman else 1)
    if generation >= len(ROMAN):
        return None
    suffix = "A" if revised else ""
    name = "A" + number + letter + ((" " + ROMAN[generation]) if generation > 1 else "") + suffix
    code = "ILCE-" + number + letter + (("M%d" % generation) if generation > 1 else "") + suffix
    return name + " (" + code + ")", re.sub(r"[^a-z0-9]", "", name.lower())


def nikon_z(model):
    """Nikon's Z bodies as Nikon writes them: "Z 6", "Z 6II"."""
    m = re.match(r"^(?:nikon\s+)?z\s*(\d+|f|fc)\s*(ii|iii)?$", model.strip(), re.I)
    if not m:
        return None
    body = m.group(1).lower() if m.group(1).isalpha() else m.group(1)
    return "Z " + body + (m.group(2).upper() if m.group(2) else "")


def camera_key(brand, model):
    """One key for the spellings of one camera in the lists (case, spaces, "Mark", prefixes)."""
    code = DRONE_CODES.get((brand.lower(), model.lower()))
    if code:
        model = code
    if brand == "Sony":
        alpha = sony_alpha(model)
        if alpha:
            return (brand.lower(), alpha[1])
        # The A-mount bodies: "SLT Alpha 33", "Alpha SLT-A33" and "SLT-A33V" are the SLT-A33,
        # "Alpha 100" the DSLR-A100, "ILCA-77M2" the "Alpha ILCA-A77 II".
        a = re.match(r"^(?:sony\s+)?(?:alpha\s+)?(?:slt|ilca|dslr)?[-\s]*(?:alpha\s*)?a?-?(\d{2,3})\s*(ii|m2)?\s*v?$",
                     model.strip(), re.I)
        if a:
            return (brand.lower(), "a" + a.group(1) + ("ii" if a.group(2) else ""))
    m = display_name(brand, model).lower()
    if brand == "Canon":
        # "EOS 350D DIGITAL", "Digital IXUS 120 IS", "EOS Digital Rebel XS": the word is no part
        # of what tells Canon's bodies apart.
        m = re.sub(r"\bdigital\b", "", m)
    if brand == "Olympus":
        m = re.sub(r"\s+ihs$", "", m)  # "XZ-2 iHS" is the (Stylus) XZ-2
    m = re.sub(r"[^a-z0-9]", "", re.sub(r"\b(mark|mk)\s*", "", m))
    # "DC-GH5M2", "DMC-GX7MK2", "DSC-RX100M4": the makers' codes for Mark II, IV.
    m = re.sub(r"(\d)mk?([2-8])$", lambda g: g.group(1) + ROMAN[int(g.group(2))].lower(), m)
    stripped = True
    while stripped:
        stripped = False
        for prefix in NAME_PREFIXES:
            if m.startswith(prefix) and len(m) > len(prefix):
                m, stripped = m[len(prefix):], True
    return (brand.lower(), m)


def display_name(brand, model):
    """The model as the list shows it: without the maker, with the name photographers use."""
    if brand == "Sony":
        alpha = sony_alpha(model)
        if alpha:
            return alpha[0]
    if brand == "Nikon":
        z = nikon_z(model)
        if z:
            return z
    stripped = True
    while stripped:
        stripped = False
        for prefix in (brand, "Konica-Minolta", "Fujifilm", "Olympus"):
            if model.lower().startswith(prefix.lower() + " "):
                model, stripped = model[len(prefix) + 1:].strip(), True
    if brand == "DJI":
        if model.isupper() and "-" in model:  # "MAVIC2-ENTERPRISE-ADVANCED"
            model = " ".join(w.capitalize() for w in model.split("-"))
        model = re.sub(r"^(Mavic|Mini|Air|Avata)(\d)", r"\1 \2", model)
    if brand == "Canon":
        # "EOS M50m2" is the EOS M50 Mark II.
        model = re.sub(r"^(EOS M\d+)m([2-8])$", lambda g: g.group(1) + " Mark " + ROMAN[int(g.group(2))], model)
    # "mk III" as the makers write it; a word in capitals as a word ("DIGITAL IXUS" is Digital IXUS).
    model = re.sub(r"\bmk\s*(?=[IV]+\b)", "Mark ", model, flags=re.I)
    model = re.sub(r"\bDIGITAL\b", "Digital", model)
    return model.strip()


def sony_name(brand, model):
    """Sony's E-mount bodies of any list under one name ("A7 III (ILCE-7M3)"); other names as they are."""
    alpha = sony_alpha(model) if brand == "Sony" else None
    return alpha[0] if alpha else model


def read_small(path):
    if os.path.getsize(path) > MAX_LIST_BYTES:
        raise SystemExit(path + " is larger than a camera list can be")
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def lensfun_crop_factors(folder):
    """(brand, key) -> crop factor of the bodies lensfun lists."""
    if not os.path.isdir(folder):
        raise SystemExit("lensfun's camera list is missing (" + folder + "): apt-get install liblensfun-data-v1")
    crops = {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".xml"):
            continue
        root = ET.fromstring(read_small(os.path.join(folder, name)))
        for cam in root.iter("camera"):
            maker = next((e.text for e in cam.findall("maker") if "lang" not in e.attrib), None)
            model = next((e.text for e in cam.findall("model") if "lang" not in e.attrib), None)
            crop = cam.findtext("cropfactor")
            brand = NEWER_MAKERS.get((maker or "").strip().lower())
            if not brand or not model or not crop:
                continue
            try:
                crops[camera_key(brand, model.strip())] = float(crop)
            except ValueError:
                continue
    return crops


def sensor_height(width, crop):
    """The height of a sensor of this width: 3:2 from 13 mm (1-inch) up, 4:3 for Four Thirds,
    medium format and smaller sensors, unless the body's crop factor points clearly (within 2 %)
    to the other aspect. A crop factor has two or three figures and a width is rounded, so a
    looser match says little: lensfun's 2.66 for the RX100 VI (13.2 x 8.8 mm) would make it 4:3."""
    four_thirds = 17.0 <= width <= 17.6
    aspect = 4 / 3 if four_thirds or width >= 40 or width < 13 else 3 / 2
    if crop:
        diagonal = FULL_FRAME_DIAGONAL / crop
        if diagonal > width:
            measured = width / math.sqrt(diagonal * diagonal - width * width)
            for other in (3 / 2, 4 / 3):
                if abs(math.log(other / measured)) <= math.log(1.02):
                    aspect = other
    return round(width / aspect, 1)


def spelling(model):
    """The letters and digits of a name: "Cyber-shot DSC-P72" is the "Cybershot DSC P72"."""
    return re.sub(r"[^a-z0-9]", "", model.lower())


def same_camera(width, model, other_width, other_model):
    """Two rows whose names meet (one key) are one camera when they are spelt alike or give one
    sensor width (within a tenth): "Lumix DC-S5" (35.6 mm) is not the "Lumix DMC-S5" compact
    (6.08 mm)."""
    return spelling(model) == spelling(other_model) or abs(width - other_width) <= 0.1 * max(width, other_width)


def newer_cameras(data, lensfun, known):
    """Cameras of the newer sensor list that the other lists lack: key -> [brand, model, w, h, None].
    `known`: key -> the (sensor width, name) of each row the other lists give for it."""
    crops = lensfun_crop_factors(lensfun)
    found = {}  # key -> [brand, name, width, how many lists vouch for the width]
    for line in read_small(os.path.join(data, "cameras", "aliceVision_cameraSensors.db")).splitlines():
        parts = line.split(";")
        if len(parts) != 4:
            continue
        maker, model, width, sources = (p.strip().strip('"').strip() for p in parts)
        brand = NEWER_MAKERS.get(maker.lower())
        for (lister, prefix), other in OTHER_MAKERS.items():
            if brand == lister and model.lower().startswith(prefix + " "):
                brand, model = other, model[len(prefix) + 1:]
        # Bodies only the phone site lists are phones.
        if not brand or not model or set(sources.split(",")) == {"devicespecifications"} or NOT_CAMERAS.search(model):
            continue
        try:
            w = float(width)
        except ValueError:
            continue
        if not 1 <= w <= 60:
            continue
        key = camera_key(brand, model)
        if brand == "Nikon" and 12.5 <= w <= 13.5 and re.fullmatch(r"(?:nikon\s+)?(?:j|s|v|aw)\d", model, re.I):
            model = "1 " + model.split()[-1]  # "Nikon S1" with a 1-inch sensor is the Nikon 1 S1
        name = display_name(brand, model)
        if NOT_CAMERAS.search(name) or any(same_camera(w, name, *k) for k in known.get(key, ())):
            continue
        if key in found and not same_camera(w, name, found[key][2], found[key][1]):
            key = key + ("%g" % w,)  # another body whose name meets this one's
        # Of several spellings the fullest name ("EOS R6 Mark II" over "EOS R6 II"); the width the
        # most lists give (a user's contribution counts for none).
        vouched = len(set(sources.split(",")) - {"usercontribution", ""})
        if key not in found:
            found[key] = [brand, name, w, vouched]
            continue
        row = found[key]
        if len(name) > len(row[1]):
            row[1] = name
        if vouched > row[3]:
            row[2], row[3] = w, vouched
    return {key: [brand, name, w, sensor_height(w, crops.get(key[:2])), None]
            for key, (brand, name, w, _) in found.items()}


def cameras(data, out, lensfun):
    rows = {}
    with open(os.path.join(data, "cameras", "openMVG_sensor_database_detailed.csv"), encoding="utf-8", errors="replace") as f:
        for r in csv.DictReader(f):
            brand = BRANDS.get(r["CameraMaker"].strip(), r["CameraMaker"].strip())
            model = r["CameraModel"].strip()
            try:
                w, h = float(r["SensorWidth(mm)"]), float(r["SensorHeight(mm)"])
                px = int(r["SensorWidth(pixels)"] or 0) * int(r["SensorHeight(pixels)"] or 0)
            except ValueError:
                continue  # a row without a complete sensor size
            if w <= 0 or h <= 0 or not model:
                continue
            mp = round(px / 1e6, 1) if px else None
            model = sony_name(brand, model)
            rows[(brand.lower(), model.lower())] = [brand, model, w, h, mp]
    current = []
    fixed_lens = {}  # key -> (focal length mm, f-number) of a body with a fixed lens
    with open(os.path.join(HERE, "static_sources", "current_cameras.csv"), encoding="utf-8") as f:
        for r in csv.DictReader(f):
            model = sony_name(r["brand"], r["model"])
            key = (r["brand"].lower(), model.lower())
            rows[key] = [r["brand"], model, float(r["sensorWidth"]), float(r["sensorHeight"]), float(r["megapixels"])]
            current.append(key)
            if (r.get("focalLength") or "").strip() or (r.get("aperture") or "").strip():
                fixed_lens[key] = (float(r["focalLength"]), float(r["aperture"]))
    # A row of the older list may name a body by several names ("EOS Rebel T2i / Kiss X4 / 550D"),
    # and its rows without a complete size are not cameras of the list.
    known = {}
    for b, m, w, *_ in rows.values():
        for name in m.split(" / "):
            known.setdefault(camera_key(b, name), []).append((w, name))
    for key, row in newer_cameras(data, lensfun, known).items():
        # A name the other lists give to another body stays theirs ("PowerShot S200").
        rows.setdefault((row[0].lower(), row[1].lower()), row)
    # The corrections win over every list.
    for (brand, model), row in rows.items():
        fix = SENSOR_CORRECTIONS.get((brand, model))
        if fix:
            row[2], row[3], row[4] = fix[0], fix[1], round(fix[2] * fix[3] / 1e6, 1)
    # Drones listed by their camera's code carry the drone's name too.
    for key in [k for k in rows if k in DRONE_NAMES]:
        row = rows.pop(key)
        row[1] = DRONE_NAMES[key]
        rows[(row[0].lower(), row[1].lower())] = row
    path = os.path.join(out, "cameras.csv")
    existing = read_existing(path, lambda r: (r["brand"].lower(), r["model"].lower()), "cameraId")
    # A camera whose name is now written otherwise ("Alpha 7 III" is "A7 III (ILCE-7M3)") keeps its
    # number, the oldest of its spellings': the settings and the recent cameras name presets by it.
    numbers_of_key = {}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for r in csv.DictReader(f):
                numbers_of_key.setdefault(camera_key(r["brand"], r["model"]), []).append(int(r["cameraId"]))
    kept_names = {existing[k] for k in rows if k in existing}
    taken = set()
    for k in sorted(rows, key=lambda k: existing.get(k, 1 << 30)):
        row = rows[k]
        numbers = [existing[k]] if k in existing else []
        numbers += [n for n in numbers_of_key.get(camera_key(row[0], row[1]), ()) if n not in kept_names]
        numbers = [n for n in numbers if n not in taken]
        if numbers:
            existing[k] = min(numbers)
            taken.add(existing[k])
        else:
            existing.pop(k, None)
    # Current models first: the first camera of the store is the application's starting camera.
    keys = current + sorted(k for k in rows if k not in set(current))
    ids = stable_ids(keys, existing)
    table = []
    for k in sorted(keys, key=lambda k: ids[k]):
        brand, model, w, h, mp = rows[k]
        focal, aperture = fixed_lens.get(k, (None, None))
        table.append([ids[k], brand, model, num(w, 6), num(h, 6), num(mp, 6), num(aperture, 6), num(focal, 6), ""])
    write_csv(path, ["cameraId", "brand", "model", "sensorWidth", "sensorHeight", "megapixels", "aperture",
                     "focalLength", "film"], table)
    return len(table)


# --- time and the moon -----------------------------------------------------------------------------

MONTHS = {m: i + 1 for i, m in enumerate("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split())}


def julian_day(y, m, d, hours=0.0):
    if m <= 2:
        y, m = y - 1, m + 12
    a = y // 100
    b = 2 - a + a // 4
    return math.floor(365.25 * (y + 4716)) + math.floor(30.6001 * (m + 1)) + d + b - 1524.5 + hours / 24.0


def delta_t(year):
    """Delta T in seconds (polynomial expressions of Espenak and Meeus), 1900-2200."""
    y = year
    if y < 1920:
        t = y - 1900
        return -2.79 + 1.494119 * t - 0.0598939 * t ** 2 + 0.0061966 * t ** 3 - 0.000197 * t ** 4
    if y < 1941:
        t = y - 1920
        return 21.20 + 0.84493 * t - 0.076100 * t ** 2 + 0.0020936 * t ** 3
    if y < 1961:
        t = y - 1950
        return 29.07 + 0.407 * t - t ** 2 / 233 + t ** 3 / 2547
    if y < 1986:
        t = y - 1975
        return 45.45 + 1.067 * t - t ** 2 / 260 - t ** 3 / 718
    if y < 2005:
        t = y - 2000
        return 63.86 + 0.3345 * t - 0.060374 * t ** 2 + 0.0017275 * t ** 3 + 0.000651814 * t ** 4 + 0.00002373599 * t ** 5
    if y < 2050:
        t = y - 2000
        return 62.92 + 0.32217 * t + 0.005589 * t ** 2
    if y < 2150:
        return -20 + 32 * ((y - 1820) / 100) ** 2 - 0.5628 * (2150 - y)
    return -20 + 32 * ((y - 1820) / 100) ** 2


def gmst_hours(jd_ut):
    t = (jd_ut - 2451545.0) / 36525
    theta = 280.46061837 + 360.98564736629 * (jd_ut - 2451545.0) + 0.000387933 * t * t - t ** 3 / 38710000
    return (theta % 360) / 15


# Periodic terms of the moon's longitude, distance and latitude (the largest of the lunar series
# in Meeus, Astronomical Algorithms, chapter 47): D, M, M', F, longitude (1e-6 deg), distance (m).
LR = [(0, 0, 1, 0, 6288774, -20905355), (2, 0, -1, 0, 1274027, -3699111), (2, 0, 0, 0, 658314, -2955968),
      (0, 0, 2, 0, 213618, -569925), (0, 1, 0, 0, -185116, 48888), (0, 0, 0, 2, -114332, -3149),
      (2, 0, -2, 0, 58793, 246158), (2, -1, -1, 0, 57066, -152138), (2, 0, 1, 0, 53322, -170733),
      (2, -1, 0, 0, 45758, -204586), (0, 1, -1, 0, -40923, -129620), (1, 0, 0, 0, -34720, 108743),
      (0, 1, 1, 0, -30383, 104755), (2, 0, 0, -2, 15327, 10321), (0, 0, 1, 2, -12528, 0),
      (0, 0, 1, -2, 10980, 79661), (4, 0, -1, 0, 10675, -34782), (0, 0, 3, 0, 10034, -23210),
      (4, 0, -2, 0, 8548, -21636), (2, 1, -1, 0, -7888, 24208), (2, 1, 0, 0, -6766, 30824),
      (1, 0, -1, 0, -5163, -8379), (1, 1, 0, 0, 4987, -16675), (2, -1, 1, 0, 4036, -12831),
      (2, 0, 2, 0, 3994, -10445), (4, 0, 0, 0, 3861, -11650), (2, 0, -3, 0, 3665, 14403),
      (0, 1, -2, 0, -2689, -7003), (2, 0, -1, 2, -2602, 0), (2, -1, -2, 0, 2390, 10056),
      (1, 0, 1, 0, -2348, 6322), (2, -2, 0, 0, 2236, -9884)]
B = [(0, 0, 0, 1, 5128122), (0, 0, 1, 1, 280602), (0, 0, 1, -1, 277693), (2, 0, 0, -1, 173237),
     (2, 0, -1, 1, 55413), (2, 0, -1, -1, 46271), (2, 0, 0, 1, 32573), (0, 0, 2, 1, 17198),
     (2, 0, 1, -1, 9266), (0, 0, 2, -1, 8822), (2, -1, 0, -1, 8216), (2, 0, -2, -1, 4324),
     (2, 0, 1, 1, 4200), (2, 1, 0, -1, -3359), (2, -1, -1, 1, 2463), (2, -1, 0, 1, 2211),
     (2, -1, -1, -1, 2065), (0, 1, -1, -1, -1870), (4, 0, -1, -1, 1828), (0, 1, 0, 1, -1794)]


def moon(jde):
    """Geocentric right ascension, declination (degrees) and distance (km) of the moon."""
    t = (jde - 2451545.0) / 36525
    r = math.radians
    lp = 218.3164477 + 481267.88123421 * t
    d = 297.8501921 + 445267.1114034 * t
    m = 357.5291092 + 35999.0502909 * t
    mp = 134.9633964 + 477198.8675055 * t
    f = 93.2720950 + 483202.0175233 * t
    e = 1 - 0.002516 * t
    a1, a2, a3 = 119.75 + 131.849 * t, 53.09 + 479264.290 * t, 313.45 + 481266.484 * t
    sl = sr = sb = 0.0
    for cd, cm, cmp, cf, l, dist in LR:
        arg = r(cd * d + cm * m + cmp * mp + cf * f)
        k = e ** abs(cm)
        sl += l * k * math.sin(arg)
        sr += dist * k * math.cos(arg)
    for cd, cm, cmp, cf, b in B:
        sb += b * e ** abs(cm) * math.sin(r(cd * d + cm * m + cmp * mp + cf * f))
    sl += 3958 * math.sin(r(a1)) + 1962 * math.sin(r(lp - f)) + 318 * math.sin(r(a2))
    sb += (-2235 * math.sin(r(lp)) + 382 * math.sin(r(a3)) + 175 * math.sin(r(a1 - f)) + 175 * math.sin(r(a1 + f))
           + 127 * math.sin(r(lp - mp)) - 115 * math.sin(r(lp + mp)))
    lam, beta = r(lp + sl / 1e6), r(sb / 1e6)
    dist = 385000.56 + sr / 1000
    eps = r(23.4392911 - 0.0130042 * t)
    ra = math.degrees(math.atan2(math.sin(lam) * math.cos(eps) - math.tan(beta) * math.sin(eps), math.cos(lam))) % 360
    dec = math.degrees(math.asin(math.sin(beta) * math.cos(eps) + math.cos(beta) * math.sin(eps) * math.sin(lam)))
    return ra, dec, dist


def moon_mean_anomaly(jde):
    t = (jde - 2451545.0) / 36525
    return 134.9633964 + 477198.8675055 * t


# --- eclipses --------------------------------------------------------------------------------------

SOLAR_TYPES = {"T": 0, "H": 1, "A": 2, "P": 3}
LUNAR_TYPES = {"T": 0, "P": 1, "N": 2}  # stored type: 0 total, 1 partial, 2 penumbral
LUNAR_ELEMENT_TYPE = {"T": 1, "P": 2, "N": 3}

SOLAR_KEYS = ["t0", "dummy1", "dummy2", "deltaT", "deltaT2", "n0_x", "n1_x", "n2_x", "n3_x", "n0_y", "n1_y", "n2_y",
              "n3_y", "n0_d", "n1_d", "n2_d", "n0_u", "n1_u", "n2_u", "n0_l1", "n1_l1", "n2_l1", "n0_l2", "n1_l2",
              "n2_l2", "tanf1", "tanf2"]
LUNAR_KEYS = ["i1", "i2", "i3", "i4", "i5", "i6", "i7", "i8", "p1", "u1", "u2", "mid", "u3", "u4", "p4", "i16", "i17",
              "i18", "i19", "i20", "i21"]


def eclipse_name(prefix, y, m, d, letter):
    return "%s%04d%s%02d%s" % (prefix, y, list(MONTHS)[m - 1], d, letter)


def solar_eclipses(data, out):
    catalogue = {}
    with open(os.path.join(data, "eclipse", "nasa_solar_eclipse_catalog_1701-2200.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            p = line.split()
            y, mon, d = int(p[1]), MONTHS[p[2]], int(p[3])
            # cat. no., date (3), TD of greatest, delta T, lunation, saros, type, gamma, magnitude,
            # latitude, longitude, sun altitude, azimuth, then path width and central duration
            duration = p[16] if len(p) > 16 else ""
            catalogue[(y, mon, d)] = (p[8], duration)
    rows = []
    with open(os.path.join(data, "eclipse", "besselian_1900_2200.csv"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            v = [x.strip() for x in line.split(",") if x.strip()]
            y, mon, d = int(v[0]), int(v[1]), int(v[2])
            jd, t0, dt = float(v[3]), float(v[4]), float(v[5])
            c = [float(x) for x in v[6:]]  # x0..x3 y0..y3 d0..d2 mu0..mu2 l1_0..2 l2_0..2 tanf1 tanf2
            kind, duration = catalogue[(y, mon, d)]
            letter = kind[0]
            name = eclipse_name("SE", y, mon, d, letter)
            elements = [t0, None, None, dt, dt] + c
            rows.append([name, SOLAR_TYPES[letter], num(jd, 12), name, duration] + [num(x) for x in elements])
    write_csv(os.path.join(out, "eclipses_solar.csv"), ["name", "type", "jd", "filename", "duration"] + SOLAR_KEYS, rows)
    return len(rows)


def lunar_eclipses(data, out):
    rows = []
    worst = {"ra": 0.0, "dec": 0.0, "partial": 0.0}
    with open(os.path.join(data, "eclipse", "nasa_lunar_eclipse_catalog_1701-2200.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            p = line.split()
            y, mon, d = int(p[0]), MONTHS[p[1]], int(p[2])
            if y < 1900:
                continue
            hh, mm = (int(x) for x in p[3].split(":"))
            letter = p[4][0]
            gamma, pen_mag, umb_mag = float(p[6]), float(p[7]), float(p[8])
            sd_partial = float(p[9].rstrip("m")) if p[9] != "-" else None
            sd_total = float(p[10].rstrip("m")) if p[10] != "-" else None
            cat_ra_h, cat_dec = float(p[12]), float(p[13])

            dt = delta_t(y + (mon - 0.5) / 12)
            ut = hh + mm / 60.0
            td = ut + dt / 3600.0
            jd_td = julian_day(y, mon, d, td)
            t0 = min(23, max(0, round(td)))
            mid = td - t0
            jd0 = julian_day(y, mon, d, 0)  # 0h of the day (the UT and TD days agree here)

            # Shadow geometry (Meeus, chapter 54): u from the catalogue's umbral magnitude and gamma,
            # the moon's hourly motion from its mean anomaly.
            u = 1.0128 - abs(gamma) - 0.5450 * umb_mag
            n = 0.5458 + 0.0400 * math.cos(math.radians(moon_mean_anomaly(jd_td)))

            def semi(radius):
                return 60 / n * math.sqrt(radius ** 2 - gamma ** 2) if radius > abs(gamma) else None

            if sd_partial is not None:
                worst["partial"] = max(worst["partial"], abs(semi(1.0128 - u) - sd_partial))
                # The catalogue's partial phase gives the moon's motion more closely.
                n = 60 * math.sqrt((1.0128 - u) ** 2 - gamma ** 2) / sd_partial
            sd_pen = semi(1.5573 + u)
            if sd_partial is None and letter in "TP":
                sd_partial = semi(1.0128 - u)
            if sd_total is None and letter == "T":
                sd_total = semi(0.4678 - u)

            # The moon's place around the maximum: quadratic polynomials through t0-3 h, t0, t0+3 h.
            samples = [moon(jd0 + (t0 + h) / 24.0) for h in (-3, 0, 3)]
            ras = [s[0] for s in samples]
            for i in (0, 2):  # keep the right ascension continuous across 0/360
                if ras[i] - ras[1] > 180:
                    ras[i] -= 360
                elif ras[i] - ras[1] < -180:
                    ras[i] += 360
            decs = [s[1] for s in samples]

            def quadratic(v):
                a0 = v[1]
                a1 = (v[2] - v[0]) / 6
                a2 = (v[2] - 2 * v[1] + v[0]) / 18
                return a0, a1, a2

            ra_poly, dec_poly = quadratic(ras), quadratic(decs)
            ra_mid = (ra_poly[0] + ra_poly[1] * mid + ra_poly[2] * mid ** 2) % 360
            dec_mid = dec_poly[0] + dec_poly[1] * mid + dec_poly[2] * mid ** 2
            worst["ra"] = max(worst["ra"], abs(((ra_mid - cat_ra_h * 15 + 180) % 360) - 180))
            worst["dec"] = max(worst["dec"], abs(dec_mid - cat_dec))

            parallax = math.degrees(math.asin(6378.14 / samples[1][2]))
            semidiameter = math.degrees(math.asin(0.272481 * math.sin(math.radians(parallax))))
            gst = gmst_hours(jd0 + (t0 - dt / 3600.0) / 24.0)  # sidereal time at hour t0 on the UT clock

            def contact(sd, sign):
                return mid + sign * sd / 60 if sd is not None else None

            elements = [t0, dt, pen_mag, umb_mag, LUNAR_ELEMENT_TYPE[letter], gst, parallax, -semidiameter,
                        contact(sd_pen, -1), contact(sd_partial, -1), contact(sd_total, -1), mid,
                        contact(sd_total, 1), contact(sd_partial, 1), contact(sd_pen, 1)] + list(ra_poly) + list(dec_poly)
            name = eclipse_name("LE", y, mon, d, letter)
            rows.append([name, LUNAR_TYPES[letter], "%.6f" % jd_td, name] + [num(x, 9) for x in elements])
    write_csv(os.path.join(out, "eclipses_lunar.csv"), ["name", "type", "jd", "filename"] + LUNAR_KEYS, rows)
    # Checks against the catalogue's own figures (rounded there to 0.01 h, 0.1 degree and 1 minute).
    print("lunar: worst RA %.3f deg, declination %.3f deg, partial semi-duration %.2f min" %
          (worst["ra"], worst["dec"], worst["partial"]))
    if worst["ra"] > 0.3 or worst["dec"] > 0.3 or worst["partial"] > 3:
        sys.exit("lunar elements disagree with the catalogue")
    return len(rows)


# --- points of interest --------------------------------------------------------------------------------

CATEGORIES = ["mountain", "nature", "park", "city", "other"]
NATURE = {"depression", "cape", "island", "island group", "waterfall", "plain", "pole"}
MOUNTAIN = {"mountain", "spot elevation", "pass", "plateau"}


ZONE_MAP = os.path.join(REPO, "resources", "timezones.svtz")


class ZoneLookup:
    """Reads resources/timezones.svtz (tools/derive_time_zones.js) and looks zones up in it."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        if data[:4] != b"SVTZ" or struct.unpack_from("<I", data, 4)[0] != 1:
            raise ValueError("not a time-zone lookup: " + path)
        self.west, self.south, self.east, self.north = struct.unpack_from("<4d", data, 8)
        count, length = struct.unpack_from("<II", data, 40)
        self.names = data[48:48 + length].decode("utf-8").split("\n")[:count]
        at = 48 + length
        nodes, leaves = struct.unpack_from("<II", data, at)
        at += 8
        words = (nodes * 4 + 63) // 64
        self.bits = [struct.unpack_from("<Q", data, at + 8 * i)[0] for i in range(words)]
        at += 8 * words
        self.leaves = struct.unpack_from("<%dH" % leaves, data, at)
        self.ranks, total = [], 0
        for w in self.bits:
            self.ranks.append(total)
            total += bin(w).count("1")

    def zone(self, lat, lon):
        """The zone's name at a place: its polygon's zone, else the nautical zone (Etc/GMT-1 is UTC+1)."""
        y = min(max(lat, self.south), self.north)
        x = min(max(lon, self.west), self.east)
        w, s, e, n, node = self.west, self.south, self.east, self.north, 0
        while True:
            mx, my = (w + e) / 2, (s + n) / 2
            k = (2 if y >= my else 0) + (1 if x >= mx else 0)
            w, e = (mx, e) if x >= mx else (w, mx)
            s, n = (my, n) if y >= my else (s, my)
            pos = node * 4 + k
            word, bit = pos >> 6, pos & 63
            ones = self.ranks[word] + bin(self.bits[word] & ((1 << bit) - 1)).count("1")
            if self.bits[word] >> bit & 1:
                node = ones + 1
                continue
            zone = self.leaves[pos - ones]
            if zone != 0xFFFF:
                return self.names[zone]
            hours = int(math.floor(abs(lon) / 15.0 + 0.5)) * (1 if lon > 0 else -1)
            return "Etc/GMT" if hours == 0 else "Etc/GMT%+d" % -hours


# The summits most photographed, checked against coordinates published for their highest point:
# Natural Earth's name -> (latitude, longitude, source). Natural Earth's elevation points are
# often the massif's label point (its "Matterhorn" is the Klein Matterhorn, 7 km away); a point
# more than SUMMIT_TOLERANCE from the summit is moved to it. Sources: Wikipedia's articles (the
# language edition named) and the surveys they quote, read in 2025.
SUMMIT_TOLERANCE = 500.0  # metres
SUMMIT_SAME_MOUNTAIN = 50000.0  # metres: a point of the name farther away is another mountain
SUMMITS = {
    "Mt. Everest": (27.98806, 86.92528, "2020 survey of China and Nepal, 27°59′17″N 86°55′31″E (Wikipedia de, Mount Everest)"),
    "K2": (35.88250, 76.51333, "35°52′57″N 76°30′48″E (Wikipedia af, K2)"),
    "Kanchenjunga": (27.70250, 88.14667, "27°42′09″N 88°08′48″E (Wikipedia en, Kangchenjunga)"),
    "Dhaulagiri": (28.69833, 83.48750, "28°41′54″N 83°29′15″E (Wikipedia en, Dhaulagiri)"),
    "Nanga Parbat": (35.23917, 74.59000, "35°14′21″N 74°35′24″E (Wikipedia de, Nanga Parbat)"),
    "Matterhorn": (45.97639, 7.65861, "45°58′35″N 7°39′31″E, swisstopo 617049/91670 (Wikipedia de, Matterhorn)"),
    "Mt. Blanc": (45.83250, 6.86444, "45°49′57″N 6°51′52″E (Wikipedia de, Mont Blanc)"),
    "Monte Rosa": (45.93683, 7.86706, "Dufourspitze 45°56′12.6″N 7°52′01.4″E (Wikipedia en, Dufourspitze)"),
    "Grossglockner": (47.07487, 12.69525, "47°04′29.52″N 12°41′42.9″E (Wikipedia en, Grossglockner)"),
    "Zugspitze": (47.42139, 10.98472, "47°25′17″N 10°59′05″E (irmer.org, Irmerscharte page)"),
    "Triglav": (46.37833, 13.83667, "46°22′42″N 13°50′12″E (Wikipedia de, Triglav)"),
    "Ben Nevis": (56.79685, -5.00351, "56°47′48.66″N 5°00′12.63″W (Wikipedia pl, Ben Nevis)"),
    "Snowdon": (53.06850, -4.07623, "53°4′6.59″N 4°4′34.43″W (Wikipedia simple, Snowdon)"),
    "Gora Elbrus": (43.35250, 42.43778, "west summit 43°21′9″N 42°26′16″E (Wikipedia de, Elbrus)"),
    "Pico del Teide": (28.27306, -16.63944, "28°16′23″N 16°38′22″W (Wikipedia sco, Teide)"),
    "Mt. Olympus": (40.08556, 22.35861, "Mytikas 40°05′08″N 22°21′31″E (Wikipedia en, Mount Olympus)"),
    "Fuji": (35.36083, 138.72750, "35°21′39″N 138°43′39″E (Wikipedia en, Mount Fuji)"),
    "Mt. Kilimanjaro": (-3.07583, 37.35333, "Uhuru Peak 3°04′33″S 37°21′12″E (Wikipedia en, as quoted by uhurupoint.com)"),
    "Jebel Toubkal": (31.06194, -7.91611, "31°3′43″N 7°54′58″W (Wikipedia de, Jbel Toubkal)"),
    "Mount Ararat": (39.70194, 44.29722, "39°42′7″N 44°17′50″E (Wikipedia de, Ararat)"),
    "Mt. Damavand": (35.95111, 52.10889, "35°57′04″N 52°06′32″E (Wikipedia en, Mount Damavand)"),
    "Denali": (63.06944, -151.00722, "63°4′10″N 151°0′26″W (Wikipedia ro, Denali)"),
    "Mount Rainier": (46.85278, -121.76028, "46°51′10″N 121°45′37″W (Wikipedia en, Mount Rainier)"),
    "Mt. Hood": (45.37351, -121.69592, "NGS data sheet, 45°22′25″N 121°41′45″W (Wikipedia en, Mount Hood)"),
    "Mt. Shasta": (41.40920, -122.19489, "NGS data sheet, 41°24′33″N 122°11′42″W (Wikipedia en, Mount Shasta)"),
    "Mt. Whitney": (36.57858, -118.29199, "NGS data sheet, 36°34′43″N 118°17′31″W (Wikipedia en, Mount Whitney)"),
    "Grand Teton": (43.74121, -110.80241, "NGS data sheet, 43°44′28″N 110°48′09″W (Wikipedia en, Grand Teton)"),
    "Longs Pk.": (40.25500, -105.61500, "40°15′18″N 105°36′54″W (Wikipedia de, Longs Peak)"),
    "Mt. Baker": (48.77667, -121.81444, "48°46′36″N 121°48′52″W (Wikipedia en, Mount Baker)"),
    "Mt. Robson": (53.11056, -119.15639, "CGNDB, 53°06′38″N 119°09′23″W (Wikipedia en, Mount Robson)"),
    "Aoraki/Mt. Cook": (-43.59500, 170.14194, "LINZ NZ Topo, 43°35′42″S 170°8′31″E (Wikipedia en, Aoraki / Mount Cook)"),
    "Mt. Taranaki": (-39.29639, 174.06472, "39°17′47″S 174°03′53″E (Wikipedia en, Mount Taranaki)"),
    "Mt. Ruapehu": (-39.28944, 175.56244, "Tahurangi, GPS on the summit 39.28944°S 175.56244°E (P. Bjørstad, ii.uib.no)"),
    "Mt. Kosciuszko": (-36.45583, 148.26361, "36°27′21″S 148°15′49″E (Wikipedia simple, Mount Kosciuszko)"),
    "Cerro Aconcagua": (-32.65333, -70.01167, "32°39′12″S 70°0′42″W (Wikipedia de, Aconcagua)"),
    "Monte Fitz Roy": (-49.27128, -73.04322, "49°16′16.6″S 73°02′35.6″W (Wikipedia en, Monte Fitz Roy)"),
    "Chimborazo": (-1.46944, -78.81694, "1°28′10″S 78°49′1″W (Wikipedia de, Chimborazo)"),
    "Nevado Huascarán": (-9.12111, -77.60472, "Huascarán Sur 9°7′16″S 77°36′17″W (Wikipedia de, Nevado Huascarán)"),
    "Volcán Popocatépetl": (19.02268, -98.62773, "19.02268°N 98.62773°W (aroundus.com, Popocatépetl)"),
    "Pico de Orizaba": (19.03000, -97.27000, "19°01′48″N 97°16′12″W (Wikipedia en, Pico de Orizaba)"),
}

# Border cities: a populated place of the 10m list that the 50m list lacks joins the shipped
# places when it has at least BORDER_CITY_POPULATION inhabitants and no shipped place of its own
# zone lies within BORDER_CITY_DISTANCE while one across the zone border does (the distance at
# which the application names a point after a place): Ciudad Juárez, otherwise named El Paso.
BORDER_CITY_POPULATION = 100000
BORDER_CITY_DISTANCE = 30000.0  # metres


def distance_m(lat1, lon1, lat2, lon2):
    """Great-circle distance on a sphere of 6371 km."""
    p1, p2 = math.radians(lat1), math.radians(lat2)
    h = math.sin((p2 - p1) / 2) ** 2 + math.cos(p1) * math.cos(p2) * math.sin(math.radians(lon2 - lon1) / 2) ** 2
    return 2 * 6371000.0 * math.asin(math.sqrt(h))


def load_7z_json(archive):
    """The features of the one JSON file in a 7-zip archive (Debian's 7zip: 7zz, else 7z)."""
    with tempfile.TemporaryDirectory() as tmp:
        for tool in ("7zz", "7z"):
            try:
                subprocess.run([tool, "x", "-y", "-o" + tmp, archive], check=True, stdout=subprocess.DEVNULL)
                break
            except (OSError, subprocess.CalledProcessError):
                continue
        else:
            raise SystemExit("derive_static_data: 7zip (7zz or 7z) is needed to open " + archive)
        for name in sorted(os.listdir(tmp)):
            if name.endswith(".json") or name.endswith(".geojson"):
                with open(os.path.join(tmp, name), encoding="utf-8") as f:
                    return json.load(f)["features"]
    raise SystemExit("derive_static_data: no JSON file in " + archive)


def pois(data, out):
    base = os.path.join(data, "poi_naturalearth_v4.0.0")
    points = []
    zones = ZoneLookup(ZONE_MAP)
    moved = {}  # (cid, name, corrected lat, lon) -> (cid, name, source lat, lon): the pid stays

    def load(name):
        with open(os.path.join(base, name), encoding="utf-8") as f:
            return json.load(f)["features"]

    def coords(feature):
        lon, lat = feature["geometry"]["coordinates"][:2]
        return round(lat, 6), round(lon, 6)

    checked = set()
    for ft in load("ne_10m_geography_regions_elevation_points.json") + load("ne_10m_geography_regions_points.json"):
        pr = ft["properties"]
        kind = (pr.get("featurecla") or "").lower()
        if not pr.get("name") or (kind not in MOUNTAIN and kind not in NATURE):
            continue
        cid = CATEGORIES.index("mountain" if kind in MOUNTAIN else "nature")
        name = pr["name"].strip()
        country = pr.get("nation1") or pr.get("subregion") or pr.get("region") or ""
        notes = kind.capitalize()
        if pr.get("elevation"):
            notes += ", %d m" % round(pr["elevation"])
        lat, lon = coords(ft)
        if cid == CATEGORIES.index("mountain") and name in SUMMITS and \
                distance_m(lat, lon, SUMMITS[name][0], SUMMITS[name][1]) < SUMMIT_SAME_MOUNTAIN:
            checked.add(name)
            ref_lat, ref_lon, _source = SUMMITS[name]
            if distance_m(lat, lon, ref_lat, ref_lon) > SUMMIT_TOLERANCE:
                moved[(cid, name, ref_lat, ref_lon)] = (cid, name, lat, lon)
                lat, lon = ref_lat, ref_lon
        points.append((cid, name, country, lat, lon, notes))
    missing = sorted(set(SUMMITS) - checked)
    if missing:
        raise SystemExit("derive_static_data: summits to check not in the source: " + ", ".join(missing))
    for ft in load("ne_10m_parks_and_protected_lands_point.json"):
        pr = ft["properties"]
        name = pr.get("unit_name") or pr.get("name")
        if name:
            points.append((CATEGORIES.index("park"), name.strip(), "United States", *coords(ft), pr.get("unit_type") or ""))

    def place(ft):
        pr = ft["properties"]
        kind = pr.get("featurecla") or ""
        cid = CATEGORIES.index("other" if kind in ("Scientific station", "Historic place") else "city")
        notes = kind
        if pr.get("pop_max"):
            notes += ", population %d" % pr["pop_max"]
        lat, lon = coords(ft)
        return (cid, pr["name"].strip(), pr.get("adm0name") or "", lat, lon, notes, zones.zone(lat, lon))

    shipped = [place(ft) for ft in load("ne_50m_populated_places_simple.json")]
    points += shipped
    cities = [p for p in shipped if p[0] == CATEGORIES.index("city")]
    known = {ft["properties"].get("geonameid") for ft in load("ne_50m_populated_places_simple.json")}
    known.discard(None)
    known.discard(-1)
    for ft in load_7z_json(os.path.join(base, "ne_10m_populated_places_simple.7z")):
        pr = ft["properties"]
        if (pr.get("pop_max") or 0) < BORDER_CITY_POPULATION or pr.get("geonameid") in known or not pr.get("name"):
            continue
        city = place(ft)
        if city[0] != CATEGORIES.index("city"):
            continue
        near = [c for c in cities if abs(c[3] - city[3]) < 0.5 and distance_m(city[3], city[4], c[3], c[4]) <= BORDER_CITY_DISTANCE]
        if near and not any(c[6] == city[6] for c in near):
            points.append(city)

    unique = {}
    for p in points:
        unique.setdefault((p[0], p[1], p[3], p[4]), p)
    path = os.path.join(out, "pois.csv")

    def existing_key(r):
        key = (int(r["cid"]), r["name"], float(r["latitude"]), float(r["longitude"]))
        return moved.get(key, key)

    existing = read_existing(path, existing_key, "pid")
    source_key = {k: moved.get(k, k) for k in unique}
    ids = stable_ids(sorted(source_key.values(), key=lambda k: (k[0], k[1], k[2], k[3])), existing)
    rows = [[ids[source_key[k]], k[0], p[1], p[2], "%.6f" % p[3], "%.6f" % p[4], "", p[5], p[6] if len(p) > 6 else ""]
            for k, p in sorted(unique.items(), key=lambda kv: ids[source_key[kv[0]]])]
    write_csv(path, ["pid", "cid", "name", "country", "latitude", "longitude", "link", "notes", "timezone"], rows)
    write_csv(os.path.join(out, "poi_categories.csv"), ["cid", "name"], [[i, n] for i, n in enumerate(CATEGORIES)])
    for (cid, name, lat, lon), (_c, _n, from_lat, from_lon) in sorted(moved.items(), key=lambda kv: kv[0][1]):
        print("  %s moved %.0f m to its summit" % (name, distance_m(from_lat, from_lon, lat, lon)))
    return len(rows)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--data", default="/work/shared/data")
    ap.add_argument("--out", default=os.path.join(REPO, "resources", "static"))
    ap.add_argument("--lensfun", default="/usr/share/lensfun/version_1",
                    help="lensfun's camera list (Debian package liblensfun-data-v1)")
    ap.add_argument("--only", choices=["cameras", "eclipses", "pois"], help="derive this output alone")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    if args.only in (None, "cameras"):
        print("cameras:", cameras(args.data, args.out, args.lensfun))
    if args.only in (None, "eclipses"):
        print("solar eclipses:", solar_eclipses(args.data, args.out))
        print("lunar eclipses:", lunar_eclipses(args.data, args.out))
    if args.only in (None, "pois"):
        print("points of interest:", pois(args.data, args.out))


if __name__ == "__main__":
    main()
