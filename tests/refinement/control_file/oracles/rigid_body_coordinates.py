"""Coordinate conversions of rigid-body entries, computed with numpy in
single precision.

Each input line: KIND DEG t1 t2 t3 (a conversion request, the angle unit
flag: > 0 degrees, 0 radians, < 0 radians that end as degrees). Each output
line: the triple after reading.
"""
import sys

import numpy as np

f32 = np.float32


def spher_to_cart(r, th, ph):
    return np.array([r * np.sin(th) * np.cos(ph), r * np.sin(th) * np.sin(ph), r * np.cos(th)], dtype=f32)


def cart_to_spher(v):
    r = np.sqrt(np.sum(v * v, dtype=f32), dtype=f32)
    th = np.arccos(np.clip(v[2] / r, f32(-1), f32(1)))
    ph = np.arctan2(v[1], v[0])
    return np.array([r, th, ph], dtype=f32)


def cyl_to_cart(rho, ph, z):
    return np.array([rho * np.cos(ph), rho * np.sin(ph), z], dtype=f32)


def cart_to_cyl(v):
    return np.array([np.hypot(v[0], v[1]), np.arctan2(v[1], v[0]), v[2]], dtype=f32)


def main():
    for line in sys.stdin:
        if not line.strip():
            continue
        w = line.split()
        kind, deg = int(w[0]), int(w[1])
        t = np.array([float(x) for x in w[2:5]], dtype=f32)
        rad = np.deg2rad if deg > 0 else (lambda x: x)
        back = np.rad2deg if deg > 0 else (lambda x: x)
        # Angles of the input triple to radians.
        if kind in (-1, -2):
            v = spher_to_cart(t[0], f32(rad(t[1])), f32(rad(t[2])))
        elif kind in (-20, -21):
            v = cyl_to_cart(t[0], f32(rad(t[1])), t[2])
        else:
            v = t
        if kind in (-1, -21):
            out = v
        elif kind in (-10, -20):
            s = cart_to_spher(v)
            out = np.array([s[0], back(s[1]), back(s[2])], dtype=f32)
        else:  # -2, -12
            c = cart_to_cyl(v)
            out = np.array([c[0], back(c[1]), c[2]], dtype=f32)
        out = np.array(out, dtype=np.float64)
        # Radians given for degrees: the angles end in degrees.
        if deg < 0:
            if kind in (-10, -20):
                out[1:3] = np.rad2deg(out[1:3])
            elif kind in (-2, -12):
                out[1] = np.rad2deg(out[1])
        print(" ".join("%.9g" % x for x in out))


if __name__ == "__main__":
    main()
