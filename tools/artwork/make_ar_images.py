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


if __name__ == "__main__":
    ruler("dofArRuler", 40, 3)
    ruler("dofArRuleriPad", 30, 2)
    indicators()
    fov_frame()
