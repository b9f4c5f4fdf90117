#!/usr/bin/env python3
"""Writes the photo contest's artwork as SVG into resources/images: the bar icons, the account
logo, the requirement check mark, the upload results, the share icons and logo, the check box,
the explanatory cards and the what's-new cards, and the cover picture's source
(tools/artwork/awardsCover.svg, rendered to resources/images/awardsCover.jpg by
`skyvela_render_artwork`). Run from the repository root."""
import math
import random

OUT = "resources/images"


def write(name, width, height, body, folder=OUT):
    with open(f"{folder}/{name}.svg", "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                f'viewBox="0 0 {width} {height}">\n{body}\n</svg>\n')


def sky(width, height, seed, stars=True):
    rnd = random.Random(seed)
    parts = ['<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
             '<stop offset="0" stop-color="#071026"/><stop offset="0.6" stop-color="#1b2f5c"/>'
             '<stop offset="1" stop-color="#c9704a"/></linearGradient></defs>',
             f'<rect width="{width}" height="{height}" fill="url(#sky)"/>']
    if stars:
        for _ in range(width * height // 700):
            x, y = rnd.uniform(0, width), rnd.uniform(0, height * 0.6)
            parts.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{rnd.choice([0.5, 0.7, 1.0])}" fill="#fff" '
                         f'fill-opacity="{rnd.uniform(0.4, 1):.2f}"/>')
    return parts


def cover():
    w, h = 1200, 400
    parts = sky(w, h, 7)
    parts.append(f'<circle cx="{w * 0.78:.0f}" cy="{h * 0.42:.0f}" r="46" fill="#fbeeb8"/>')
    parts.append(f'<circle cx="{w * 0.78 + 16:.0f}" cy="{h * 0.42 - 10:.0f}" r="40" fill="#1b2f5c" fill-opacity="0.25"/>')
    parts.append(f'<path d="M0 {h} L0 {h * 0.78:.0f} L{w * 0.15:.0f} {h * 0.62:.0f} L{w * 0.27:.0f} {h * 0.74:.0f} '
                 f'L{w * 0.42:.0f} {h * 0.55:.0f} L{w * 0.6:.0f} {h * 0.76:.0f} L{w * 0.74:.0f} {h * 0.66:.0f} '
                 f'L{w} {h * 0.8:.0f} L{w} {h} Z" fill="#050810"/>')
    parts.append(f'<rect width="{w}" height="{h}" fill="#000" fill-opacity="0.35"/>')
    write("awardsCover", w, h, "\n".join(parts), folder="tools/artwork")


def icons():
    stroke = 'fill="none" stroke="#fff" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"'
    write("tabAwardsLegends", 30, 30,
          f'<path d="M15 4l3.2 6.6 7.3 1-5.3 5.1 1.3 7.2L15 20.5 8.5 23.9l1.3-7.2L4.5 11.6l7.3-1z" {stroke}/>')
    write("tabAwardsSubmit", 30, 30,
          f'<rect x="4" y="9" width="22" height="15" rx="3" {stroke}/><circle cx="15" cy="16.5" r="4.5" {stroke}/>'
          f'<path d="M10.5 9l2-3h5l2 3" {stroke}/>')
    write("tabAwardsInfo", 30, 30,
          f'<circle cx="15" cy="15" r="11" {stroke}/><path d="M15 13.5v7" {stroke}/><circle cx="15" cy="9.5" r="1.4" fill="#fff"/>')
    write("skyvelaIgLogo", 34, 34,
          '<rect x="2" y="2" width="30" height="30" rx="9" fill="none" stroke="#ffd23f" stroke-width="2.5"/>'
          '<circle cx="17" cy="17" r="7" fill="none" stroke="#ffd23f" stroke-width="2.5"/>'
          '<circle cx="25.5" cy="8.5" r="1.8" fill="#ffd23f"/>')
    write("awardsCheckmark", 110, 110,
          '<circle cx="55" cy="55" r="50" fill="none" stroke="#3ec6e0" stroke-width="5"/>'
          '<path d="M32 57l15 15 31-33" fill="none" stroke="#ffd23f" stroke-width="7" stroke-linecap="round" '
          'stroke-linejoin="round"/>')
    write("awardsUploadSucceed", 120, 120,
          '<circle cx="60" cy="60" r="54" fill="#3ec6e0"/>'
          '<path d="M34 62l17 17 36-38" fill="none" stroke="#fff" stroke-width="9" stroke-linecap="round" '
          'stroke-linejoin="round"/>')
    write("awardsUploadError", 120, 120,
          '<circle cx="60" cy="60" r="54" fill="#e0533e"/>'
          '<path d="M40 40l40 40M80 40l-40 40" stroke="#fff" stroke-width="9" stroke-linecap="round"/>')
    write("awardsShareFacebook", 30, 30,
          '<rect x="1" y="1" width="28" height="28" rx="6" fill="#3b5b9a"/>'
          '<path d="M17 25V16h3l.5-3.5H17v-2c0-1 .4-1.7 1.8-1.7h1.8V5.7c-.4 0-1.5-.2-2.7-.2-2.7 0-4.4 1.6-4.4 4.6v2.4h-3V16h3v9z" '
          'fill="#fff"/>')
    write("awardsShareTwitter", 30, 30,
          '<rect x="1" y="1" width="28" height="28" rx="6" fill="#2a9fe0"/>'
          '<path d="M24 10.2c-.6.3-1.3.5-2 .6.7-.4 1.3-1.1 1.5-1.9-.7.4-1.4.7-2.2.8a3.5 3.5 0 0 0-6 3.2 '
          '9.9 9.9 0 0 1-7.2-3.6 3.5 3.5 0 0 0 1.1 4.6c-.6 0-1.1-.2-1.6-.4 0 1.7 1.2 3.1 2.8 3.4-.5.1-1 .2-1.6.1a3.5 3.5 0 0 0 3.3 2.4A7 7 0 0 1 7 21a9.9 9.9 0 0 0 15.2-8.8c.7-.5 1.3-1.1 1.8-1.9z" fill="#fff"/>')
    write("awardsShareImageLogo", 120, 40,
          '<text x="0" y="28" font-family="DejaVu Sans" font-weight="bold" font-size="22" fill="#ffd23f">Skyvela</text>')
    write("checkbox", 26, 26, '<rect x="2" y="2" width="22" height="22" rx="4" fill="none" stroke="#9aa3ad" stroke-width="2"/>')
    write("checkboxCheck", 26, 26,
          '<rect x="2" y="2" width="22" height="22" rx="4" fill="#3ec6e0" stroke="#3ec6e0" stroke-width="2"/>'
          '<path d="M7 13.5l4 4 8-9" fill="none" stroke="#fff" stroke-width="2.6" stroke-linecap="round" stroke-linejoin="round"/>')


def card(name, seed, motif):
    w, h = 300, 300
    parts = sky(w, h, seed)
    parts.append(motif)
    parts.append(f'<path d="M0 {h} L0 240 Q 80 210 150 238 T {w} 232 L {w} {h} Z" fill="#03060e"/>')
    write(name, w, h, "\n".join(parts))


def cards():
    sun = '<circle cx="150" cy="150" r="42" fill="#ffd23f"/>'
    moon = '<circle cx="150" cy="130" r="40" fill="#fbeeb8"/><circle cx="168" cy="118" r="36" fill="#1b2f5c"/>'
    trophy = ('<path d="M120 90h60v30a30 30 0 0 1-60 0z" fill="#ffd23f"/><path d="M150 150v30M130 190h40" '
              'stroke="#ffd23f" stroke-width="8" stroke-linecap="round"/>')
    camera = ('<rect x="100" y="110" width="100" height="70" rx="10" fill="none" stroke="#3ec6e0" stroke-width="6"/>'
              '<circle cx="150" cy="145" r="20" fill="none" stroke="#3ec6e0" stroke-width="6"/>')
    star = ('<path d="M150 80l18 37 41 6-30 29 7 41-36-19-36 19 7-41-30-29 41-6z" fill="#ffd23f"/>')
    milky = '<ellipse cx="150" cy="120" rx="140" ry="26" fill="#fff" fill-opacity="0.22" transform="rotate(-25 150 120)"/>'
    for name, seed, motif in [("awardsLearnQuest", 1, milky + star), ("awardsLearnLegend", 2, trophy),
                              ("awardsLearnSubmit", 3, camera), ("awardsLearnDailyWinners", 4, sun),
                              ("awardsLearnRewards", 5, trophy + star), ("awardsLearnWinner", 6, moon + star),
                              ("update-awards-image1", 8, trophy), ("update-awards-image2", 9, milky + moon),
                              ("update-awards-image3", 10, camera)]:
        card(name, seed, motif)


if __name__ == "__main__":
    cover()
    icons()
    cards()
