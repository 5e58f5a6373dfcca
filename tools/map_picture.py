"""Draws scene maps (the GeoJSON of Tarvel_plot --geojson and Tarvel_network --geojson)
as one SVG picture for the documentation, a panel per map side by side: the graticule,
each track's outline dashed, each scene's footprint (or centre) in the colour of its
component, and a legend of the track and its scenes (date, Bperp to the reference).
Longitude is drawn scaled by the cosine of the panel's middle latitude.

    map_picture.py OUT.svg MAP.geojson [MAP.geojson ...]

Only Python's standard library: the picture comes out the same wherever it is made.
"""

import json
import math
import sys
from xml.sax.saxutils import escape

PALETTE = ["#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#8c564b", "#e377c2", "#17becf", "#bcbd22", "#ff7f0e"]
PANEL_W, MAP_H, LEGEND_LINE = 500, 330, 16
MARGIN = 34


def rings_of(geometry):
    t, c = geometry["type"], geometry["coordinates"]
    if t == "Polygon":
        return [c[0]]
    if t == "MultiPolygon":
        return [p[0] for p in c]
    return []


def points_of(geometry):
    t, c = geometry["type"], geometry["coordinates"]
    if t == "Point":
        return [c]
    if t == "MultiPoint":
        return c
    return [p for r in rings_of(geometry) for p in r]


def panel(features, x0):
    tracks = [f for f in features if f["properties"]["kind"] == "track"]
    scenes = [f for f in features if f["properties"]["kind"] == "scene"]
    points = [p for f in features for p in points_of(f["geometry"])]
    lons, lats = [p[0] for p in points], [p[1] for p in points]
    lat_mid = (min(lats) + max(lats)) / 2
    kx = math.cos(math.radians(lat_mid))
    span_x, span_y = (max(lons) - min(lons)) * kx or 1e-3, (max(lats) - min(lats)) or 1e-3
    scale = min((PANEL_W - 2 * MARGIN) / span_x, (MAP_H - 2 * MARGIN) / span_y) * 0.9
    cx, cy = (max(lons) + min(lons)) / 2, lat_mid

    def xy(p):
        return (x0 + PANEL_W / 2 + (p[0] - cx) * kx * scale, MAP_H / 2 - (p[1] - cy) * scale)

    out = [f'<rect x="{x0 + 8}" y="8" width="{PANEL_W - 16}" height="{MAP_H - 16}" fill="#f7f9fb" stroke="#c8d0d8"/>']
    # The graticule: half, whole, two or five degrees, lines at least 70 pixels apart.
    step = next(s for s in (0.5, 1.0, 2.0, 5.0, 10.0) if s * scale * kx >= 70 and s * scale >= 40)
    lon = math.floor(min(lons) - 2)
    while lon <= max(lons) + 2:
        x, _ = xy((lon, cy))
        if x0 + 10 < x < x0 + PANEL_W - 10:
            out.append(f'<line x1="{x:.1f}" y1="10" x2="{x:.1f}" y2="{MAP_H - 10}" stroke="#dde3ea"/>')
            out.append(f'<text x="{x + 2:.1f}" y="{MAP_H - 13}" font-size="10" fill="#78828c">{lon:g}°</text>')
        lon += step
    lat = math.floor(min(lats) - 2)
    while lat <= max(lats) + 2:
        _, y = xy((cx, lat))
        if 10 < y < MAP_H - 10:
            out.append(f'<line x1="{x0 + 10}" y1="{y:.1f}" x2="{x0 + PANEL_W - 10}" y2="{y:.1f}" stroke="#dde3ea"/>')
            out.append(f'<text x="{x0 + 12}" y="{y - 2:.1f}" font-size="10" fill="#78828c">{lat:g}°</text>')
        lat += step
    for t in tracks:
        for r in rings_of(t["geometry"]):
            d = " ".join(f"{x:.1f},{y:.1f}" for x, y in map(xy, r))
            out.append(f'<polygon points="{d}" fill="none" stroke="#555" stroke-width="1.2" stroke-dasharray="6 4"/>')
    for s in scenes:
        p = s["properties"]
        colour = PALETTE[(p.get("component") or 0) % len(PALETTE)] if p.get("chosen", 1) else "#999"
        for r in rings_of(s["geometry"]):
            d = " ".join(f"{x:.1f},{y:.1f}" for x, y in map(xy, r))
            out.append(f'<polygon points="{d}" fill="{colour}" fill-opacity="0.08" stroke="{colour}" stroke-width="1.1">'
                       f'<title>{escape(p["id"])} {p["date"]}</title></polygon>')
        if s["geometry"]["type"] == "Point":
            x, y = xy(s["geometry"]["coordinates"])
            out.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="4" fill="{colour}"/>')
    # The legend under the map.
    y = MAP_H + 18
    for t in tracks:
        p = t["properties"]
        chosen = f', {p["chosen"]} chosen, {p["components"]} component(s)' if "chosen" in p else ""
        out.append(f'<text x="{x0 + 12}" y="{y}" font-size="13" font-weight="bold">{escape(p["track"])}</text>')
        y += LEGEND_LINE
        out.append(f'<text x="{x0 + 12}" y="{y}" font-size="11">{p["scenes"]} scenes, {p["pairs"]} pairs{chosen}, '
                   f'{p["first"]} to {p["last"]}; outline dashed</text>')
        y += LEGEND_LINE + 2
    for s in scenes:
        p = s["properties"]
        colour = PALETTE[(p.get("component") or 0) % len(PALETTE)] if p.get("chosen", 1) else "#999"
        bperp = "reference" if p["reference"] else ("no baseline" if p["bperp"] is None else f'Bperp {p["bperp"]:+.2f} m')
        shape = "footprint" if p["footprint"] else "centre"
        out.append(f'<rect x="{x0 + 12}" y="{y - 10}" width="12" height="10" fill="{colour}" fill-opacity="0.5" '
                   f'stroke="{colour}"/>')
        out.append(f'<text x="{x0 + 30}" y="{y}" font-size="11">{p["date"]}  {escape(p["id"][:26])}  {bperp} ({shape})</text>')
        y += LEGEND_LINE
    return out, y


def main():
    target, maps = sys.argv[1], sys.argv[2:]
    parts, height = [], 0
    for i, path in enumerate(maps):
        with open(path, encoding="utf-8") as f:
            features = json.load(f)["features"]
        drawn, bottom = panel(features, i * PANEL_W)
        parts += drawn
        height = max(height, bottom)
    width = PANEL_W * len(maps)
    svg = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height + 8}" '
           f'viewBox="0 0 {width} {height + 8}" font-family="DejaVu Sans, Arial, sans-serif">',
           f'<rect width="{width}" height="{height + 8}" fill="white"/>'] + parts + ["</svg>"]
    with open(target, "w", encoding="utf-8") as f:
        f.write("\n".join(svg) + "\n")


if __name__ == "__main__":
    main()
