#!/usr/bin/env python3
"""Draws the saver's icon, a star with a planet on a tilted orbit, as a Windows .ico file.

Usage: scripts/draw-icon.py OUTPUT.ico

The icon holds 16, 32 and 48 pixel images, each drawn at its own size (not scaled from another)
in 32-bit colour with alpha. The output is the same on every run, so the build can make it.
"""

import math
import struct
import sys

SIZES = (16, 32, 48)
SUBSAMPLES = 8  # per pixel side, for smooth edges at 16 pixels

ORBIT_TILT = math.radians(-18)
PLANET_ANGLE = math.radians(-40)  # where the planet stands on its orbit, in front of the star

STAR_CORE = (255, 246, 200)
STAR_EDGE = (255, 150, 30)
ORBIT = (150, 175, 225)
PLANET_LIT = (140, 205, 255)
PLANET_DARK = (25, 70, 170)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


class Picture:
    """The shapes of the icon at one size, in pixel coordinates with y down."""

    def __init__(self, size):
        self.size = size
        self.centre = size / 2
        self.star_radius = 0.2 * size
        self.orbit_rx = 0.44 * size
        self.orbit_ry = 0.17 * size
        self.orbit_width = max(1.0, size / 28)
        self.planet_radius = max(1.7, 0.105 * size)
        ox = self.orbit_rx * math.cos(PLANET_ANGLE)
        oy = -self.orbit_ry * math.sin(PLANET_ANGLE)
        self.planet = self.from_orbit(ox, oy)

    def from_orbit(self, x, y):
        c, s = math.cos(ORBIT_TILT), math.sin(ORBIT_TILT)
        return (self.centre + x * c - y * s, self.centre + x * s + y * c)

    def to_orbit(self, x, y):
        c, s = math.cos(ORBIT_TILT), math.sin(ORBIT_TILT)
        dx, dy = x - self.centre, y - self.centre
        return (dx * c + dy * s, -dx * s + dy * c)

    def orbit_colour(self, x, y, front):
        """The orbit's line where (x, y) is on it: its front half (nearer the viewer, below the
        star) or its back half."""
        u, v = self.to_orbit(x, y)
        if (v > 0) != front:
            return None
        value = math.hypot(u / self.orbit_rx, v / self.orbit_ry) - 1
        gradient = math.hypot(u / self.orbit_rx**2, v / self.orbit_ry**2)
        radius = math.hypot(u / self.orbit_rx, v / self.orbit_ry)
        if radius == 0:
            return None
        distance = abs(value) / (gradient / radius)
        if distance > self.orbit_width / 2:
            return None
        return ORBIT + (0.85 if front else 0.55,)

    def star_colour(self, x, y):
        r = math.hypot(x - self.centre, y - self.centre) / self.star_radius
        if r <= 1:
            return mix(STAR_CORE, STAR_EDGE, r**1.5) + (1.0,)
        if r <= 1.6:  # the glow around the star
            return STAR_EDGE + ((1.6 - r) / 0.6 * 0.45,)
        return None

    def planet_colour(self, x, y):
        px, py = self.planet
        dx, dy = (x - px) / self.planet_radius, (y - py) / self.planet_radius
        if dx * dx + dy * dy > 1:
            return None
        # Lit from the star's side.
        lx, ly = self.centre - px, self.centre - py
        length = math.hypot(lx, ly)
        light = max(0.0, (dx * lx + dy * ly) / length)
        return mix(PLANET_DARK, PLANET_LIT, 0.25 + 0.75 * light) + (1.0,)

    def sample(self, x, y):
        """Premultiplied colour and alpha at one point, the shapes laid over each other from the
        back: the far half of the orbit, the star, the near half, the planet."""
        out = [0.0, 0.0, 0.0, 0.0]
        for colour in (
            self.orbit_colour(x, y, front=False),
            self.star_colour(x, y),
            self.orbit_colour(x, y, front=True),
            self.planet_colour(x, y),
        ):
            if colour is None:
                continue
            alpha = colour[3]
            for i in range(3):
                out[i] = colour[i] * alpha + out[i] * (1 - alpha)
            out[3] = alpha + out[3] * (1 - alpha)
        return out

    def pixels(self):
        """Rows of (b, g, r, a) bytes, top row first."""
        rows = []
        n = SUBSAMPLES
        for py in range(self.size):
            row = []
            for px in range(self.size):
                total = [0.0, 0.0, 0.0, 0.0]
                for sy in range(n):
                    for sx in range(n):
                        s = self.sample(px + (sx + 0.5) / n, py + (sy + 0.5) / n)
                        for i in range(4):
                            total[i] += s[i]
                alpha = total[3] / (n * n)
                if alpha <= 0:
                    row.append((0, 0, 0, 0))
                    continue
                r, g, b = (round(min(255.0, total[i] / total[3])) for i in range(3))
                row.append((b, g, r, round(alpha * 255)))
            rows.append(row)
        return rows


def icon_image(size):
    """One image of the icon: a bitmap header, the colour rows bottom up, then the 1-bit mask
    (all zero: the alpha channel says what shows)."""
    rows = Picture(size).pixels()
    colour = b"".join(bytes(channel for pixel in row for channel in pixel)
                      for row in reversed(rows))
    mask_stride = (size + 31) // 32 * 4
    mask = bytes(mask_stride * size)
    # The height counts the colour rows and the mask rows together.
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(colour) + len(mask),
                         0, 0, 0, 0)
    return header + colour + mask


def icon_file():
    images = [icon_image(size) for size in SIZES]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries = b""
    for size, image in zip(SIZES, images):
        entries += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return directory + entries + b"".join(images)


def main(argv):
    if len(argv) != 2:
        print("usage: draw-icon.py OUTPUT.ico", file=sys.stderr)
        return 2
    data = icon_file()
    with open(argv[1], "wb") as out:
        out.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
