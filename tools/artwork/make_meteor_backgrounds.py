#!/usr/bin/env python3
"""Writes the night-sky backgrounds of the meteor screens (the information page's top bar and the
shower detail's header) as SVG into resources/images: a dark gradient sky, a seeded scatter of
stars and a few meteor streaks leaving one radiant. Run from the repository root."""
import math
import random

OUT = "resources/images"


def sky(name, width, height, seed, radiant, streaks):
    rnd = random.Random(seed)
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" viewBox="0 0 {width} {height}">',
             '<defs>',
             '<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
             '<stop offset="0" stop-color="#050a1c"/><stop offset="0.65" stop-color="#122046"/>'
             '<stop offset="1" stop-color="#2b3c66"/></linearGradient>',
             '<linearGradient id="trail" x1="0" y1="0" x2="1" y2="0">'
             '<stop offset="0" stop-color="#ffffff" stop-opacity="0"/>'
             '<stop offset="1" stop-color="#fff6d8" stop-opacity="0.95"/></linearGradient>',
             '</defs>',
             f'<rect width="{width}" height="{height}" fill="url(#sky)"/>']
    for _ in range(width * height // 900):
        x, y = rnd.uniform(0, width), rnd.uniform(0, height * 0.9)
        r = rnd.choice([0.4, 0.5, 0.6, 0.8, 1.1])
        o = rnd.uniform(0.35, 1.0)
        parts.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r}" fill="#ffffff" fill-opacity="{o:.2f}"/>')
    rx, ry = radiant
    for _ in range(streaks):
        angle = rnd.uniform(0, 2 * math.pi)
        start = rnd.uniform(20, 70)
        length = rnd.uniform(40, 110)
        x0, y0 = rx + start * math.cos(angle), ry + start * math.sin(angle)
        deg = math.degrees(angle)
        parts.append(f'<g transform="translate({x0:.1f} {y0:.1f}) rotate({deg:.1f})">'
                     f'<rect x="0" y="-0.9" width="{length:.1f}" height="1.8" rx="0.9" fill="url(#trail)"/></g>')
    # A low horizon of hills.
    parts.append(f'<path d="M0 {height} L0 {height * 0.86:.1f} Q {width * 0.2:.1f} {height * 0.78:.1f} {width * 0.42:.1f} '
                 f'{height * 0.87:.1f} T {width:.1f} {height * 0.84:.1f} L {width} {height} Z" fill="#03050c"/>')
    parts.append('</svg>\n')
    with open(f"{OUT}/{name}.svg", "w") as f:
        f.write("\n".join(parts))


if __name__ == "__main__":
    sky("meteor-showers", 600, 240, 2025, (420, 70), 9)
    sky("meteor-shower-info", 600, 300, 812, (180, 90), 7)
