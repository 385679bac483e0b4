#!/usr/bin/env python3
"""Writes the about window's backdrop (bwWindowAbout.svg) and renders it and
the application icon (lorvanik.svg) to the committed PNG files.

Needs only Python 3 and rsvg-convert (Debian package librsvg2-bin); the
backdrop's text uses DejaVu Sans (fonts-dejavu-core). Run it again after
changing this script or lorvanik.svg:

    python3 resources/make_pictures.py
"""

import math
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

WIDTH, HEIGHT = 512, 384
# The about window draws its own texts over the right column from here on.
PANEL_X = 322
GREEN = "#00CC00"
RED = "#CC0000"
ICON_SIZES = (48, 128, 256)

# Doubled difficulty/terrain values (2..10) of the combinations drawn red.
MISSING = {(10, 10), (10, 9), (9, 10), (10, 7), (9, 9), (2, 10), (8, 10), (10, 3)}


def fmt(v):
    return f"{v:.1f}".rstrip("0").rstrip(".")


def blob(cx, cy, radius, phases, squash):
    """Closed, hand-drawn looking contour ring around (cx, cy)."""
    points = []
    for i in range(96):
        a = 2 * math.pi * i / 96
        r = radius * (1 + 0.16 * math.sin(2 * a + phases[0])
                      + 0.09 * math.sin(3 * a + phases[1])
                      + 0.04 * math.sin(5 * a + phases[2]))
        points.append((cx + r * math.cos(a), cy + r * math.sin(a) * squash))
    head = "M{:.1f},{:.1f}".format(*points[0])
    rest = " ".join("L{:.1f},{:.1f}".format(*p) for p in points[1:])
    return f'<path d="{head} {rest} Z"/>'


def contours():
    hills = [
        # centre, innermost radius, spacing, rings, phase drift, squash
        ((70, 330), 10, 15, 9, (0.3, 1.1, 2.0), 0.75),
        ((250, 60), 8, 14, 8, (1.7, 0.2, 0.9), 0.65),
        ((430, 250), 12, 16, 10, (2.6, 2.2, 0.4), 0.85),
    ]
    out = []
    for (cx, cy), r0, step, rings, phases, squash in hills:
        for k in range(rings):
            drift = [p + 0.12 * k for p in phases]
            out.append(blob(cx + 1.5 * k, cy - 1.0 * k, r0 + step * k, drift, squash))
    return "\n    ".join(out)


def count_for(d, t):
    """A plausible cache count for a combination: easy ones are common."""
    value = 420 * math.exp(-0.55 * (d - 2) - 0.5 * (t - 2))
    if d % 2 or t % 2:  # half steps are rarer
        value *= 0.45
    return max(1, int(round(value)))


def grid(x0, y0, pitch, cell):
    parts = []
    for row, d in enumerate(range(2, 11)):
        for col, t in enumerate(range(2, 11)):
            x = x0 + col * pitch
            y = y0 + row * pitch
            missing = (d, t) in MISSING
            fill = "url(#red)" if missing else "url(#green)"
            parts.append(f'<rect x="{x}" y="{y}" width="{cell}" height="{cell}" rx="3" fill="{fill}"/>')
            if not missing:
                n = count_for(d, t)
                size = 8 if n < 100 else 7
                parts.append(
                    f'<text x="{x + cell / 2:.1f}" y="{y + cell / 2 + size * 0.36:.1f}" '
                    f'font-size="{size}" class="count">{n}</text>')
    # Axis values: terrain along the top, difficulty down the left side.
    for i, v in enumerate(range(2, 11)):
        label = fmt(v / 2)
        parts.append(f'<text x="{x0 + i * pitch + cell / 2:.1f}" y="{y0 - 5}" class="axis">{label}</text>')
        parts.append(f'<text x="{x0 - 5}" y="{y0 + i * pitch + cell / 2 + 3:.1f}" '
                     f'class="axis side">{label}</text>')
    size = 9 * pitch - (pitch - cell)
    parts.append(f'<text x="{x0 + size / 2:.1f}" y="{y0 - 19}" class="axistitle">TERRAIN</text>')
    parts.append(f'<text transform="translate({x0 - 27},{y0 + size / 2:.1f}) rotate(-90)" '
                 f'class="axistitle">DIFFICULTY</text>')
    # Legend under the grid.
    ly = y0 + size + 19
    lx = x0 + size / 2 - 78
    parts.append(f'<rect x="{lx}" y="{ly - 8}" width="9" height="9" rx="2" fill="url(#green)"/>')
    parts.append(f'<text x="{lx + 14}" y="{ly}" class="legend">found</text>')
    parts.append(f'<rect x="{lx + 64}" y="{ly - 8}" width="9" height="9" rx="2" fill="url(#red)"/>')
    parts.append(f'<text x="{lx + 78}" y="{ly}" class="legend">still to find</text>')
    return "\n    ".join(parts)


def tile(cx, cy, cell, gap):
    """The icon's 3 x 3 tile in small."""
    parts = []
    left = cx - (3 * cell + 2 * gap) / 2
    top = cy - (3 * cell + 2 * gap) / 2
    for row in range(3):
        for col in range(3):
            fill = "url(#red)" if (row, col) == (2, 2) else "url(#green)"
            parts.append(f'<rect x="{left + col * (cell + gap):.1f}" y="{top + row * (cell + gap):.1f}" '
                         f'width="{cell}" height="{cell}" rx="1.5" fill="{fill}"/>')
    return "\n  ".join(parts)


def compass(cx, cy, r):
    """A small compass rose; north points up."""
    s = r * 0.22
    return f'''<g transform="translate({cx},{cy})" opacity="0.55">
    <circle r="{r}" fill="none" stroke="#8fd19e" stroke-width="1"/>
    <circle r="{r - 4}" fill="none" stroke="#8fd19e" stroke-width="0.6" stroke-dasharray="1.5 3"/>
    <path d="M0,{-r + 2} L{s},0 L0,{r - 2} L{-s},0 Z" fill="#8fd19e" opacity="0.5"/>
    <path d="M{-r + 2},0 L0,{s} L{r - 2},0 L0,{-s} Z" fill="#8fd19e" opacity="0.5"/>
    <path d="M0,{-r + 2} L{s},0 L{-s},0 Z" fill="{RED}"/>
    <circle r="2" fill="#e8f5ea"/>
  </g>'''


def caption(y, text):
    cx = PANEL_X + (WIDTH - PANEL_X) / 2 + 2
    return f'<text x="{cx:.1f}" y="{y}" class="caption">{text}</text>'


def rule(y):
    return (f'<line x1="{PANEL_X + 40}" y1="{y}" x2="{WIDTH - 36}" y2="{y}" '
            f'stroke="#8fd19e" stroke-opacity="0.25" stroke-width="1"/>')


def about_svg():
    return f'''<?xml version="1.0" encoding="UTF-8"?>
<!-- Written by make_pictures.py; edit the script, not this file. -->
<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" viewBox="0 0 {WIDTH} {HEIGHT}">
  <defs>
    <linearGradient id="ground" x1="0" y1="0" x2="1" y2="1">
      <stop offset="0" stop-color="#123a2c"/>
      <stop offset="0.55" stop-color="#0d2a2a"/>
      <stop offset="1" stop-color="#0a1a28"/>
    </linearGradient>
    <linearGradient id="green" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#2ee62e"/>
      <stop offset="0.5" stop-color="{GREEN}"/>
      <stop offset="1" stop-color="#00ad00"/>
    </linearGradient>
    <linearGradient id="red" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#e32a2a"/>
      <stop offset="0.5" stop-color="{RED}"/>
      <stop offset="1" stop-color="#a80000"/>
    </linearGradient>
    <linearGradient id="panel" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#06141c" stop-opacity="0.80"/>
      <stop offset="1" stop-color="#040c14" stop-opacity="0.86"/>
    </linearGradient>
    <radialGradient id="glow" cx="0.5" cy="0.5" r="0.5">
      <stop offset="0" stop-color="#3ddc6a" stop-opacity="0.22"/>
      <stop offset="1" stop-color="#3ddc6a" stop-opacity="0"/>
    </radialGradient>
    <style>
      text {{ font-family: "DejaVu Sans", sans-serif; }}
      .title {{ font-size: 40px; font-weight: bold; fill: #ffffff; letter-spacing: 0.5px; }}
      .tagline {{ font-size: 13px; fill: #a8dcb4; letter-spacing: 0.3px; }}
      .axis {{ font-size: 8px; fill: #9cc9a6; text-anchor: middle; }}
      .side {{ text-anchor: end; }}
      .legend {{ font-size: 9px; fill: #9cc9a6; }}
      .axistitle {{ font-size: 8px; font-weight: bold; fill: #7fb58b; letter-spacing: 2px; text-anchor: middle; }}
      .count {{ font-family: "DejaVu Sans Condensed", "DejaVu Sans", sans-serif; font-weight: bold;
                fill: #ffffff; fill-opacity: 0.92; text-anchor: middle; }}
      .caption {{ font-size: 9px; font-weight: bold; fill: #8fd19e; letter-spacing: 2px; text-anchor: middle; }}
    </style>
  </defs>

  <rect width="{WIDTH}" height="{HEIGHT}" fill="url(#ground)"/>
  <g fill="none" stroke="#6fcf8a" stroke-opacity="0.13" stroke-width="1">
    {contours()}
  </g>
  <ellipse cx="178" cy="228" rx="150" ry="130" fill="url(#glow)"/>

  <text x="22" y="56" class="title">Lorvanik</text>
  <text x="24" y="78" class="tagline">Difficulty/Terrain Matrix Tool</text>
  {compass(282, 46, 24)}

  <g>
    {grid(72, 120, 24, 21)}
  </g>

  <!-- Right column: the window writes its texts here. -->
  <rect x="{PANEL_X}" y="0" width="{WIDTH - PANEL_X}" height="{HEIGHT}" fill="url(#panel)"/>
  <line x1="{PANEL_X + 0.5}" y1="0" x2="{PANEL_X + 0.5}" y2="{HEIGHT}" stroke="{GREEN}" stroke-opacity="0.45"/>
  {tile(PANEL_X + (WIDTH - PANEL_X) / 2 + 2, 28, 7, 2)}
  {caption(58, "LICENCE")}
  {rule(112)}
  {caption(143, "SUPPORT")}
  {caption(187, "THANKS TO")}
  {rule(330)}
  {caption(356, "MADE BY BRELLWICK")}
</svg>
'''


def render(svg, png, width, height):
    subprocess.run(["rsvg-convert", "--width", str(width), "--height", str(height),
                    "--output", png, svg], check=True)


def main():
    about = os.path.join(HERE, "bwWindowAbout.svg")
    with open(about, "w", encoding="utf-8") as f:
        f.write(about_svg())
    render(about, os.path.join(HERE, "bwWindowAbout.png"), WIDTH, HEIGHT)

    icon = os.path.join(HERE, "lorvanik.svg")
    for size in ICON_SIZES:
        folder = os.path.join(HERE, "icons", "hicolor", f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        render(icon, os.path.join(folder, "lorvanik.png"), size, size)
    return 0


if __name__ == "__main__":
    sys.exit(main())
