#!/usr/bin/env python3
"""Draws the toolbar and window-bar pictures of the main window (32 x 32 PNG).

Run once from this folder; the PNG files it writes are the project's own artwork and are
kept beside it. Each toolbar picture comes in two forms: OFF, the quiet one shown normally,
and ON, the vivid one shown under the pointer. Only the standard library is used.
"""
import colorsys
import math
import struct
import zlib

SIZE = 32
SAMPLES = 4  # per side, for smooth edges


# Shapes: functions (x, y) -> bool in picture coordinates (0..32).
def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def rrect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def line(x0, y0, x1, y1, w):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (w / 2) ** 2
    return inside


def poly(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def hexrgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def quiet(colour):
    """The OFF form of a colour: less saturated and a little lighter."""
    r, g, b = (c / 255 for c in colour)
    h, l, s = colorsys.rgb_to_hls(r, g, b)
    r, g, b = colorsys.hls_to_rgb(h, min(1.0, l * 0.85 + 0.15), s * 0.35)
    return tuple(round(c * 255) for c in (r, g, b))


def render(layers, vivid):
    pixels = []
    step = 1 / SAMPLES
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) * step
                    y = py + (sy + 0.5) * step
                    colour = None
                    for shape, c in layers:
                        if shape(x, y):
                            colour = c
                    if colour is not None:
                        c = hexrgb(colour) if vivid else quiet(hexrgb(colour))
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 1
            n = SAMPLES * SAMPLES
            if acc[3]:
                row.append((round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]),
                            round(255 * acc[3] / n)))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    return pixels


def write_png(path, pixels):
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


DARK = "#3a3a3a"


def box(x0, y0, x1, y1, colour):
    return [(rect(x0, y0, x1, y1), "#6b4a1e"), (rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1), colour),
            (rect(x0 + 1, y0 + (y1 - y0) // 2 - 1, x1 - 1, y0 + (y1 - y0) // 2), "#8a6428")]


def arrow_down(cx, top, bottom, colour):
    return [(rect(cx - 3, top, cx + 3, bottom - 6), colour),
            (poly([(cx - 8, bottom - 7), (cx + 8, bottom - 7), (cx, bottom)]), colour)]


def arrow_up(cx, top, bottom, colour):
    return [(rect(cx - 3, top + 6, cx + 3, bottom), colour),
            (poly([(cx - 8, top + 7), (cx + 8, top + 7), (cx, top)]), colour)]


ICONS = {
    # Exit: an open door and an arrow leaving it.
    "ESCI": [(rect(4, 3, 19, 29), "#5a3a1a"), (rect(6, 5, 17, 29), "#b5793a"),
             (circle(15, 17, 1.3), "#f0d060"),
             (rect(17, 14, 25, 19), "#d03030"), (poly([(24, 10), (31, 16.5), (24, 23)]), "#d03030")],
    # Printer set-up: body, paper in and out.
    "STAMPA": [(rect(9, 3, 23, 13), "#ffffff"), (rect(9, 3, 23, 4), DARK),
               (rrect(3, 11, 29, 24, 3), "#55606e"), (rect(5, 13, 27, 15), "#7d8896"),
               (circle(25, 19, 1.5), "#40d040"),
               (rect(9, 20, 23, 30), "#ffffff"), (rect(11, 23, 21, 24), "#8090a0"),
               (rect(11, 26, 19, 27), "#8090a0")],
    # Tables: a grid with a coloured heading.
    "COSTANTI": [(rect(3, 5, 29, 27), DARK), (rect(4, 6, 28, 26), "#ffffff"),
                 (rect(4, 6, 28, 11), "#3070c0"),
                 (rect(4, 15, 28, 16), "#909090"), (rect(4, 20, 28, 21), "#909090"),
                 (rect(12, 11, 13, 26), "#909090"), (rect(20, 11, 21, 26), "#909090")],
    # Search: a magnifying glass.
    "CERCA": [(circle(13, 13, 8), "#cfe8ff"), (ring(13, 13, 8, 10.5), "#2a5a9a"),
              (line(20, 20, 28, 28, 5), "#7a4a1a")],
    # Subjects: two people.
    "SOGGETTI": [(circle(20, 10, 4.5), "#e0a070"), (ellipse(20, 25, 8, 7), "#2f8a4a"),
                 (circle(11, 12, 5), "#f0b080"), (ellipse(11, 28, 9, 8), "#2a60b0")],
    # Articles: a parcel.
    "ALIMENTI": [(poly([(4, 10), (16, 4), (28, 10), (16, 16)]), "#e8b060"),
                 (poly([(4, 10), (16, 16), (16, 30), (4, 24)]), "#c08030"),
                 (poly([(28, 10), (16, 16), (16, 30), (28, 24)]), "#a06820"),
                 (line(10, 7, 22, 13, 2), "#f5e0b0")],
    # Invoices: a page with lines and a total.
    "FATTURE": [(poly([(6, 2), (21, 2), (27, 8), (27, 30), (6, 30)]), DARK),
                (poly([(7, 3), (20, 3), (26, 9), (26, 29), (7, 29)]), "#ffffff"),
                (poly([(20, 3), (26, 9), (20, 9)]), "#c0c0c0"),
                (rect(10, 12, 23, 13), "#707070"), (rect(10, 16, 23, 17), "#707070"),
                (rect(10, 20, 19, 21), "#707070"), (rect(15, 24, 24, 27), "#20a040")],
    # Deadlines: a calendar page.
    "RICEVIMENTI": [(rrect(3, 6, 29, 29, 2), DARK), (rect(4, 7, 28, 28), "#ffffff"),
                    (rect(4, 7, 28, 12), "#c03030"),
                    (rect(8, 3, 11, 10), "#606060"), (rect(21, 3, 24, 10), "#606060"),
                    (rect(7, 15, 10, 18), "#8090a0"), (rect(14, 15, 17, 18), "#8090a0"),
                    (rect(21, 15, 24, 18), "#8090a0"), (rect(7, 21, 10, 24), "#8090a0"),
                    (rect(14, 21, 17, 24), "#e07020"), (rect(21, 21, 24, 24), "#8090a0")],
    # Stock movements: two opposite arrows.
    "MAGAZZINO_MOVIMENTI": [(rect(4, 8, 20, 12), "#2a70c0"), (poly([(19, 3), (28, 10), (19, 17)]), "#2a70c0"),
                            (rect(12, 20, 28, 24), "#e08020"), (poly([(13, 15), (4, 22), (13, 29)]), "#e08020")],
    # Stock situation: a bar chart.
    "MAGAZZINO_SITUAZIONE": [(rect(3, 28, 29, 30), DARK), (rect(3, 4, 5, 30), DARK),
                             (rect(7, 16, 12, 28), "#3080d0"), (rect(14, 9, 19, 28), "#30a050"),
                             (rect(21, 19, 26, 28), "#e0a020")],
    # Stock load: a parcel with an arrow going in.
    "MAGAZZINO_CARICA": box(5, 16, 27, 30, "#d8a050") + arrow_down(16, 1, 16, "#20a040"),
    # Stock unload: a parcel with an arrow coming out.
    "MAGAZZINO_SCARICA": box(5, 16, 27, 30, "#d8a050") + arrow_up(16, 1, 15, "#d03030"),
    # Under-stock: an almost empty shelf and a warning sign.
    "MAGAZZINO_SOTTOSCORTA": [(rect(2, 27, 30, 30), "#6b4a1e"), (rect(4, 21, 11, 27), "#d8a050"),
                              (poly([(21, 4), (31, 24), (11, 24)]), "#e0b000"),
                              (poly([(21, 7), (28.5, 22.5), (13.5, 22.5)]), "#ffe060"),
                              (rect(20, 11, 22, 18), DARK), (rect(20, 19.5, 22, 21.5), DARK)],
}

# Window bar: open windows, and the picture of a child window without one of its own.
PLAIN = {
    "LISTA": [(rect(9, 3, 30, 19), DARK), (rect(10, 7, 29, 18), "#ffffff"), (rect(10, 4, 29, 6), "#3070c0"),
              (rect(2, 12, 23, 29), DARK), (rect(3, 16, 22, 28), "#ffffff"), (rect(3, 13, 22, 15), "#3070c0")],
    "FINESTRA": [(rect(3, 5, 29, 27), DARK), (rect(4, 10, 28, 26), "#ffffff"), (rect(4, 6, 28, 9), "#3070c0"),
                 (rect(7, 14, 20, 15), "#909090"), (rect(7, 18, 24, 19), "#909090")],
}

if __name__ == "__main__":
    for name, layers in ICONS.items():
        # The tables' pair is named the other way round: its ON picture is the quiet one.
        swapped = name == "COSTANTI"
        write_png(f"TMAIN32_{name}OFF.png", render(layers, vivid=swapped))
        write_png(f"TMAIN32_{name}ON.png", render(layers, vivid=not swapped))
    for name, layers in PLAIN.items():
        write_png(f"{name}.png", render(layers, vivid=True))
