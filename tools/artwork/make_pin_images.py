#!/usr/bin/env python3
"""Writes the map pin artwork (resting, lifted, three landing frames per colour, drone) as SVG
into resources/images. Run from the repository root."""
import os

OUT = "resources/images"
COLOURS = {
    "Red": "#e8452c", "Gray": "#4a4a4a", "Yellow": "#f5c518", "Blue": "#2f7de1",
    "DarkYellow": "#b38b00", "DarkBlue": "#1c4f99",
}

def head(fill, squash=1.0, shadow=True):
    # A 40 x 50 pin: round head, needle down to the point at (20, 46).
    sy = 46 - 36 * squash
    r = 11
    cy = sy + r
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="40" height="50" viewBox="0 0 40 50">']
    if shadow:
        parts.append('<ellipse cx="20" cy="46" rx="7" ry="2.5" fill="#000" fill-opacity="0.3"/>')
    parts.append(f'<rect x="18.8" y="{cy:.1f}" width="2.4" height="{46 - cy:.1f}" rx="1.2" fill="#8a8a8a"/>')
    parts.append(f'<circle cx="20" cy="{cy:.1f}" r="{r}" fill="{fill}" stroke="#fff" stroke-width="2"/>')
    parts.append(f'<circle cx="16.5" cy="{cy - 3.5:.1f}" r="3" fill="#fff" fill-opacity="0.45"/>')
    parts.append('</svg>\n')
    return "\n".join(parts)

def floating(fill):
    # The lifted pin: the head higher, the shadow left on the ground, smaller.
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="40" height="50" viewBox="0 0 40 50">\n'
            '<ellipse cx="20" cy="46" rx="4" ry="1.5" fill="#000" fill-opacity="0.2"/>\n'
            f'<rect x="18.8" y="15" width="2.4" height="26" rx="1.2" fill="#8a8a8a"/>\n'
            f'<circle cx="20" cy="13" r="11" fill="{fill}" stroke="#fff" stroke-width="2"/>\n'
            '<circle cx="16.5" cy="9.5" r="3" fill="#fff" fill-opacity="0.45"/>\n</svg>\n')

def drone():
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="0 0 40 40">\n'
            '<circle cx="20" cy="20" r="8" fill="#e8452c" stroke="#fff" stroke-width="2"/>\n'
            + "".join(f'<circle cx="{x}" cy="{y}" r="6" fill="none" stroke="#fff" stroke-width="2"/>\n'
                      for x, y in ((8, 8), (32, 8), (8, 32), (32, 32)))
            + '<path d="M12 12 L28 28 M28 12 L12 28" stroke="#fff" stroke-width="2"/>\n</svg>\n')

def write(name, text):
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(text)

for word, fill in COLOURS.items():
    write("pin" + word, head(fill))
    if word.startswith("Dark"):
        continue
    write("pinFloating" + word, floating(fill))
    for i, squash in enumerate((0.75, 0.9, 1.05), start=1):
        write(f"pinDown{i}{word}", head(fill, squash))
write("pinDrone", drone())
