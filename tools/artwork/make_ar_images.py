#!/usr/bin/env python3
"""Writes the pictures of the camera views into resources/images: the depth-of-field ruler (a
phone and a tablet variant) and its four distance markers, the field-of-view frame border, the
meteor radiant, the crosshair and the night-sky star. Run from the repository root."""

OUT = "resources/images"


def write(name, width, height, body):
    with open(f"{OUT}/{name}.svg", "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                f'viewBox="0 0 {width} {height}">\n{body}\n</svg>\n')


def ruler(name, unit, stroke):
    # The first image-width (at the bottom) lies behind the user; above it ten graduations of
    # one unit each, then a tenth of a unit of margin at the top.
    width = unit
    length = 10.1 * unit
    height = round(width + length)
    zero = height - width
    parts = [f'<rect x="{unit * 0.3:.1f}" y="0" width="{unit * 0.4:.1f}" height="{zero}" fill="#ffffff" fill-opacity="0.85"/>',
             f'<path d="M{unit * 0.5:.1f} {zero + unit * 0.1:.1f} L{unit * 0.85:.1f} {height - 2} '
             f'L{unit * 0.15:.1f} {height - 2} Z" fill="#ffffff" fill-opacity="0.6"/>']
    for k in range(11):
        y = zero - k * unit
        half = 0.5 if k % 5 == 0 else 0.3
        parts.append(f'<rect x="{unit * (0.5 - half):.1f}" y="{max(0, y - stroke / 2):.1f}" '
                     f'width="{unit * 2 * half:.1f}" height="{stroke}" fill="#111111"/>')
        if k < 10:
            for j in range(1, 2):
                ym = y - unit * j / 2
                parts.append(f'<rect x="{unit * 0.38:.1f}" y="{ym - stroke / 4:.1f}" width="{unit * 0.24:.1f}" '
                             f'height="{stroke / 2}" fill="#333333"/>')
    write(name, width, height, "\n".join(parts))


def indicators():
    # Four icons side by side, each 100 x 110 points: the icon above, a white text box
    # 28 points high at 72 points from the top, and a pointer down to the ground.
    icons = [
        # 0 subject: a red target
        '<circle cx="50" cy="36" r="26" fill="#fa4f10"/><circle cx="50" cy="36" r="16" fill="#ffffff"/>'
        '<circle cx="50" cy="36" r="8" fill="#fa4f10"/>',
        # 1 near limit: a flower (close-up)
        '<circle cx="50" cy="36" r="28" fill="#3a3a3a"/>'
        + "".join(f'<circle cx="{50 + 11 * c:.1f}" cy="{32 + 11 * s:.1f}" r="7" fill="#ffd34d"/>'
                  for c, s in [(1, 0), (0.31, 0.95), (-0.81, 0.59), (-0.81, -0.59), (0.31, -0.95)])
        + '<circle cx="50" cy="32" r="6" fill="#fa4f10"/><rect x="48" y="44" width="4" height="16" fill="#5cc85c"/>',
        # 2 far limit: mountains
        '<circle cx="50" cy="36" r="28" fill="#3a3a3a"/>'
        '<path d="M26 52 L42 26 L52 40 L60 30 L75 52 Z" fill="#e6e6e6"/><path d="M42 26 L47 34 L38 34 Z" fill="#ffffff"/>',
        # 3 hyperfocal: a blue badge with an infinity loop
        '<circle cx="50" cy="36" r="28" fill="#3fc5e2"/>'
        '<path d="M50 36 C44 26 30 26 30 36 C30 46 44 46 50 36 C56 26 70 26 70 36 C70 46 56 46 50 36 Z" '
        'fill="none" stroke="#ffffff" stroke-width="5"/>',
    ]
    parts = []
    for i, icon in enumerate(icons):
        parts.append(f'<g transform="translate({100 * i} 0)">{icon}'
                     '<rect x="3" y="72" width="94" height="28" rx="6" fill="#ffffff" fill-opacity="0.92"/>'
                     '<path d="M42 100 L58 100 L50 110 Z" fill="#ffffff" fill-opacity="0.92"/></g>')
    write("dofArIndicators", 400, 110, "\n".join(parts))


def fov_frame():
    # The border profile across v (bottom row: the outer edge, top row: the inner edge), the
    # same along u so that it repeats around the four sides.
    body = ('<defs><linearGradient id="b" x1="0" y1="1" x2="0" y2="0">'
            '<stop offset="0" stop-color="#202020"/><stop offset="0.18" stop-color="#202020"/>'
            '<stop offset="0.22" stop-color="#ffd21f"/><stop offset="0.78" stop-color="#ffd21f"/>'
            '<stop offset="0.82" stop-color="#202020"/><stop offset="1" stop-color="#202020"/>'
            '</linearGradient></defs><rect width="8" height="32" fill="url(#b)"/>')
    write("fovARFrame", 8, 32, body)


def milky_way(seed=1729):
    """The band panorama: u (x) runs along the band from the Galactic Centre round to it again,
    v (y) across it. A soft glow across the band, the bright bulge at both ends (the centre),
    seeded star clouds, and a dark rift along the middle of the first quarter."""
    import random
    rnd = random.Random(seed)
    width, height = 1024, 128
    parts = ['<defs>',
             '<linearGradient id="across" x1="0" y1="0" x2="0" y2="1">'
             '<stop offset="0" stop-color="#c8d2ff" stop-opacity="0"/>'
             '<stop offset="0.3" stop-color="#d6dcff" stop-opacity="0.16"/>'
             '<stop offset="0.5" stop-color="#eef0ff" stop-opacity="0.3"/>'
             '<stop offset="0.7" stop-color="#d6dcff" stop-opacity="0.16"/>'
             '<stop offset="1" stop-color="#c8d2ff" stop-opacity="0"/></linearGradient>',
             '<radialGradient id="bulge" cx="0.5" cy="0.5" r="0.5">'
             '<stop offset="0" stop-color="#fff1d6" stop-opacity="0.75"/>'
             '<stop offset="0.45" stop-color="#ffe6c0" stop-opacity="0.35"/>'
             '<stop offset="1" stop-color="#ffe6c0" stop-opacity="0"/></radialGradient>',
             '<radialGradient id="cloud" cx="0.5" cy="0.5" r="0.5">'
             '<stop offset="0" stop-color="#f4f2ff" stop-opacity="0.28"/>'
             '<stop offset="1" stop-color="#f4f2ff" stop-opacity="0"/></radialGradient>',
             '<linearGradient id="rift" x1="0" y1="0" x2="1" y2="0">'
             '<stop offset="0" stop-color="#05060c" stop-opacity="0"/>'
             '<stop offset="0.2" stop-color="#05060c" stop-opacity="0.3"/>'
             '<stop offset="0.8" stop-color="#05060c" stop-opacity="0.2"/>'
             '<stop offset="1" stop-color="#05060c" stop-opacity="0"/></linearGradient>',
             '</defs>',
             f'<rect width="{width}" height="{height}" fill="url(#across)"/>']
    # Star clouds, denser towards the centre (both ends of u).
    for _ in range(140):
        u = rnd.random()
        near = min(u, 1 - u)
        if rnd.random() < near * 1.2:
            continue
        x = u * width
        y = height / 2 + rnd.gauss(0, height * 0.12)
        rx = rnd.uniform(10, 34)
        ry = rnd.uniform(6, 18)
        parts.append(f'<ellipse cx="{x:.1f}" cy="{y:.1f}" rx="{rx:.1f}" ry="{ry:.1f}" fill="url(#cloud)"/>')
    for cx in (0, width):
        parts.append(f'<ellipse cx="{cx}" cy="{height / 2}" rx="150" ry="{height * 0.46:.1f}" fill="url(#bulge)"/>')
    # The rift: a dark lane from the centre along the first quarter, wavering a little.
    path = []
    for i in range(0, 33):
        x = i * width * 0.27 / 32
        y = height / 2 + 6 * __import__("math").sin(i / 4.0)
        path.append((x, y))
    top = " ".join(f"L{x:.1f} {y - 3 - 2 * (1 - i / 32):.1f}" for i, (x, y) in enumerate(path))
    bottom = " ".join(f"L{x:.1f} {y + 3 + 2 * (1 - i / 32):.1f}" for i, (x, y) in reversed(list(enumerate(path))))
    parts.append(f'<path d="M0 {height / 2 - 5} {top} {bottom} Z" fill="url(#rift)"/>')
    # A sprinkle of single stars.
    for _ in range(500):
        x, y = rnd.uniform(0, width), height / 2 + rnd.gauss(0, height * 0.16)
        parts.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{rnd.choice([0.5, 0.6, 0.8])}" fill="#ffffff" '
                     f'fill-opacity="{rnd.uniform(0.2, 0.7):.2f}"/>')
    write("milkyWay", width, height, "\n".join(parts))


def night_star():
    # Two sprites stacked: the ordinary star above, the southern pole's marker below.
    body = ('<defs><radialGradient id="s" cx="0.5" cy="0.5" r="0.5">'
            '<stop offset="0" stop-color="#ffffff" stop-opacity="1"/>'
            '<stop offset="0.25" stop-color="#f2f6ff" stop-opacity="0.85"/>'
            '<stop offset="0.6" stop-color="#c8d8ff" stop-opacity="0.2"/>'
            '<stop offset="1" stop-color="#c8d8ff" stop-opacity="0"/></radialGradient></defs>'
            '<circle cx="32" cy="32" r="32" fill="url(#s)"/>'
            '<path d="M32 4 L35 29 L60 32 L35 35 L32 60 L29 35 L4 32 L29 29 Z" fill="#ffffff" fill-opacity="0.6"/>'
            '<circle cx="32" cy="96" r="22" fill="none" stroke="#ff6f4f" stroke-width="4"/>'
            '<path d="M32 74 L32 118 M10 96 L54 96" stroke="#ff6f4f" stroke-width="3"/>'
            '<circle cx="32" cy="96" r="5" fill="#ffffff"/>')
    write("nightArStar", 64, 128, body)


def radiant():
    # The radiant of a meteor shower: a bright point with short streaks leaving it.
    import math
    parts = ['<defs><radialGradient id="g" cx="0.5" cy="0.5" r="0.5">'
             '<stop offset="0" stop-color="#ffffff" stop-opacity="1"/>'
             '<stop offset="0.3" stop-color="#ffe9a8" stop-opacity="0.7"/>'
             '<stop offset="1" stop-color="#ffb84d" stop-opacity="0"/></radialGradient></defs>',
             '<circle cx="64" cy="64" r="40" fill="url(#g)"/>']
    for k in range(8):
        a = k * math.pi / 4 + math.pi / 8
        x0, y0 = 64 + 18 * math.cos(a), 64 + 18 * math.sin(a)
        x1, y1 = 64 + 60 * math.cos(a), 64 + 60 * math.sin(a)
        parts.append(f'<path d="M{x0:.1f} {y0:.1f} L{x1:.1f} {y1:.1f}" stroke="#fff3c4" stroke-width="4" '
                     f'stroke-linecap="round" stroke-opacity="0.85"/>')
    parts.append('<circle cx="64" cy="64" r="9" fill="#ffffff"/>')
    write("radiantAR", 128, 128, "\n".join(parts))


def crosshair():
    # The middle of the picture for the spot-stars finder.
    body = ('<circle cx="32" cy="32" r="14" fill="none" stroke="#ffd21f" stroke-width="2"/>'
            '<path d="M32 2 L32 22 M32 42 L32 62 M2 32 L22 32 M42 32 L62 32" stroke="#ffd21f" stroke-width="2"/>'
            '<circle cx="32" cy="32" r="1.5" fill="#ffd21f"/>')
    write("crosshair", 64, 64, body)


def radiant():
    # The radiant of a meteor shower: a bright point with short streaks leaving it.
    import math
    parts = ['<defs><radialGradient id="g" cx="0.5" cy="0.5" r="0.5">'
             '<stop offset="0" stop-color="#ffffff" stop-opacity="1"/>'
             '<stop offset="0.3" stop-color="#ffe9a8" stop-opacity="0.7"/>'
             '<stop offset="1" stop-color="#ffb84d" stop-opacity="0"/></radialGradient></defs>',
             '<circle cx="64" cy="64" r="40" fill="url(#g)"/>']
    for k in range(8):
        a = k * math.pi / 4 + math.pi / 8
        x0, y0 = 64 + 18 * math.cos(a), 64 + 18 * math.sin(a)
        x1, y1 = 64 + 60 * math.cos(a), 64 + 60 * math.sin(a)
        parts.append(f'<path d="M{x0:.1f} {y0:.1f} L{x1:.1f} {y1:.1f}" stroke="#fff3c4" stroke-width="4" '
                     f'stroke-linecap="round" stroke-opacity="0.85"/>')
    parts.append('<circle cx="64" cy="64" r="9" fill="#ffffff"/>')
    write("radiantAR", 128, 128, "\n".join(parts))


def crosshair():
    # The middle of the picture for the spot-stars finder.
    body = ('<circle cx="32" cy="32" r="14" fill="none" stroke="#ffd21f" stroke-width="2"/>'
            '<path d="M32 2 L32 22 M32 42 L32 62 M2 32 L22 32 M42 32 L62 32" stroke="#ffd21f" stroke-width="2"/>'
            '<circle cx="32" cy="32" r="1.5" fill="#ffd21f"/>')
    write("crosshair", 64, 64, body)


if __name__ == "__main__":
    radiant()
    crosshair()
    radiant()
    crosshair()
    milky_way()
    night_star()
    ruler("dofArRuler", 40, 3)
    ruler("dofArRuleriPad", 30, 2)
    indicators()
    fov_frame()
