#!/usr/bin/env python3
"""Writes the calculators' reference tables from our CSVs in tools/calculator_tables/:

  resources/exposureValues.plist          sections of light conditions with their EV100 text keys
  resources/timelapseIntervals.plist      scenes with interval and duration (keys and values)
  resources/strings/en/ExposureValues.json, resources/strings/en/TimelapseIntervals.json

Run by hand after editing a CSV. With --check it writes nothing and exits with status 1 when the
shipped files differ from what the CSVs give (the tests run it so). --out DIR writes under DIR.
"""
import argparse
import csv
import io
import json
import os
import sys
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
TABLES = os.path.join(HERE, "calculator_tables")


def rows(name):
    with open(os.path.join(TABLES, name), encoding="utf-8") as f:
        lines = [line for line in f if not line.startswith("#")]
    return list(csv.DictReader(io.StringIO("".join(lines))))


def ev_key(text):
    """A key for an EV text: "ev_" and the text with digits kept, minus signs as "m", the rest "_"."""
    out = []
    for ch in text:
        if ch.isdigit():
            out.append(ch)
        elif ch in "-\u2212":
            out.append("m")
        elif not out or out[-1] != "_":
            out.append("_")
    return "ev_" + "".join(out).strip("_")


def plist(value, indent=0):
    pad = "\t" * indent
    if isinstance(value, list):
        return pad + "<array>\n" + "".join(plist(v, indent + 1) for v in value) + pad + "</array>\n"
    if isinstance(value, dict):
        body = "".join(pad + "\t<key>" + escape(k) + "</key>\n" + plist(v, indent + 1) for k, v in value.items())
        return pad + "<dict>\n" + body + pad + "</dict>\n"
    if isinstance(value, bool):
        return pad + ("<true/>" if value else "<false/>") + "\n"
    if isinstance(value, int):
        return pad + "<integer>%d</integer>\n" % value
    if isinstance(value, float):
        return pad + "<real>%s</real>\n" % repr(value)
    return pad + "<string>" + escape(value) + "</string>\n"


def plist_file(value):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n' + plist(value) + "</plist>\n")


def json_file(strings):
    return json.dumps(strings, ensure_ascii=False, indent=2) + "\n"


def derive():
    files = {}
    sections, strings = [], {}
    for r in rows("exposure_values.csv"):
        if not sections or sections[-1]["SectionName"] != r["section_key"]:
            sections.append({"SectionName": r["section_key"], "Values": []})
            strings[r["section_key"]] = r["section_text"]
        key = ev_key(r["ev_text"])
        if strings.get(key, r["ev_text"]) != r["ev_text"]:
            raise SystemExit("two EV texts give the key " + key)
        strings[r["condition_key"]] = r["condition_text"]
        strings[key] = r["ev_text"]
        sections[-1]["Values"].append({"LightCondition": r["condition_key"], "EV100": key})
    files["resources/exposureValues.plist"] = plist_file(sections)
    files["resources/strings/en/ExposureValues.json"] = json_file(strings)

    scenes, strings = [], {}
    for r in rows("timelapse_intervals.csv"):
        interval = int(r["interval_seconds"])
        if interval <= 0:
            raise SystemExit("interval of %s is not above 0" % r["event_key"])
        k = r["event_key"]
        strings[k] = r["event_text"]
        strings[k + "_interval"] = r["interval_text"]
        strings[k + "_duration"] = r["duration_text"]
        scenes.append({"Event": k, "Interval": k + "_interval", "EventDuration": k + "_duration",
                       "IntervalValue": interval, "EventDurationValue": float(r["duration_hours"])})
    files["resources/timelapseIntervals.plist"] = plist_file(scenes)
    files["resources/strings/en/TimelapseIntervals.json"] = json_file(strings)
    return files


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--out", default=ROOT)
    args = parser.parse_args()
    stale = []
    for path, text in derive().items():
        target = os.path.join(args.out, path)
        if args.check:
            try:
                with open(target, encoding="utf-8") as f:
                    if f.read() != text:
                        stale.append(path)
            except OSError:
                stale.append(path)
            continue
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "w", encoding="utf-8") as f:
            f.write(text)
    if stale:
        print("out of date (run tools/derive_calculator_tables.py): " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
