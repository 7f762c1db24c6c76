"""Magnetic structure factors of one atom with its own magnetisation density,
by a numerical Fourier transform of the density written from its model, for
checking the flipping-ratio kernel.

Reads one JSON document from standard input: a list of cases, each with
  cell     [a, b, c, alpha, beta, gamma]
  cart     the crystal-to-Cartesian matrix (rows), checked against the cell
  group    a space-group symbol; every operator of it is summed over
  x        fractional position, biso, occ (slot 5), scale
  kind     MULT, DIPO, QUAD, HXAP, DISP, OCTU or MPOL
  slots    {"19": value, ...} the atom's form-factor slots
  ns       the six integers of the atom's form-factor record
  jl       MPOL only: four sets (A, a, B, b, C, c, D) of <j0>, <j2>, <j4>, <j6>
  frame    {"angle": deg, "axis": [crystal]} (the local axes are the
           Cartesian ones turned by the angle about the axis) or
           {"axes": 3 x 3, rows = the local x, y, z in Cartesian components}
  hkl      reflections; each is replaced by all its equivalents under the
           group's rotations and the inversion (Friedel)
Prints "fm <case> <h> <k> <l> <re> <im>" per reflection: the full
FM = scale occ exp(-biso s2) 0.2696 sum over the operators of the image's
form factor times exp(2 pi i H (R x + t)).

The density of an image through (R, t) is the atom's density turned by the
Cartesian form of R; its form factor at Q is the atom's at R^T Q, read in the
local frame. The transforms are sums over a spherical product grid of the
density times exp(i q.r); the real harmonics carry the Condon-Shortley sign,
density harmonics are scaled to an absolute angular integral of 2 (1 for
l = 0), radial functions are normalised numerically.
"""

import json
import math
import sys

import gemmi
import numpy as np
from scipy import integrate, optimize, special

A0 = 0.52917725
MAG = 0.2696

# Angular grid: Gauss-Legendre in cos(theta), uniform in phi.
N_T, N_P, N_R = 32, 64, 64


def real_harmonic(l, m, sign, ct, phi):
    """Real harmonic y(l, m, cos or sin part), orthonormal, Condon-Shortley."""
    g = (2 * l + 1) / (4 * math.pi) * math.factorial(l - m) / math.factorial(l + m)
    p = special.lpmv(m, l, ct)  # includes (-1)^m
    if m == 0:
        return math.sqrt(g) * p
    az = np.cos(m * phi) if sign > 0 else np.sin(m * phi)
    return math.sqrt(2 * g) * p * az


class Grid:
    def __init__(self, rmax):
        xt, wt = np.polynomial.legendre.leggauss(N_T)
        phi = (np.arange(N_P) + 0.5) * 2 * math.pi / N_P
        xr, wr = np.polynomial.legendre.leggauss(N_R)
        r = (xr + 1) * rmax / 2
        wr = wr * rmax / 2
        self.r, self.ct, self.phi = np.meshgrid(r, xt, phi, indexing="ij")
        w = np.einsum("i,j->ij", wr * r * r, wt)[:, :, None] * (2 * math.pi / N_P)
        self.w = np.broadcast_to(w, self.r.shape)
        st = np.sqrt(1 - self.ct**2)
        self.xyz = np.stack([self.r * st * np.cos(self.phi), self.r * st * np.sin(self.phi), self.r * self.ct], -1)

    def y(self, l, m, sign):
        return real_harmonic(l, m, sign, self.ct, self.phi)

    @staticmethod
    def angular_abs(l, m):
        """The integral of |y(l, m)| over the sphere (either part): the
        azimuthal factor integrates to 4 for m > 0, the Legendre function
        between its roots."""
        xs = np.linspace(-1, 1, 2001)
        p = lambda x: special.lpmv(m, l, x)
        v = p(xs)
        cuts = [-1.0] + [optimize.brentq(p, xs[i], xs[i + 1]) for i in range(len(xs) - 1)
                         if v[i] * v[i + 1] < 0] + [1.0]
        total = sum(integrate.quad(lambda x: abs(p(x)), a, b, epsabs=1e-14, epsrel=1e-13)[0]
                    for a, b in zip(cuts[:-1], cuts[1:]))
        g = (2 * l + 1) / (4 * math.pi) * math.factorial(l - m) / math.factorial(l + m)
        return math.sqrt(g) * 2 * math.pi * total if m == 0 else math.sqrt(2 * g) * 4 * total

    def d(self, l, m, sign):
        return (2 - (l == 0)) / self.angular_abs(l, m) * self.y(l, m, sign)


def normalise_radial(f, rmax, power):
    """f(r) scaled so that int f(r)^power r^2 dr = 1."""
    xr, wr = np.polynomial.legendre.leggauss(400)
    r = (xr + 1) * rmax / 2
    n = np.sum(wr * rmax / 2 * f(r) ** power * r * r)
    c = n ** (-1.0 / power)
    return lambda rr: c * f(rr)


def slater(n, z):
    return lambda r: r**n * np.exp(-z * r)


def hydrogen(n, l, z):
    e = 2.0 * z / (n * A0)
    lag = special.genlaguerre(n - l - 1, 2 * l + 1)
    return lambda r: (e * r) ** l * np.exp(-e * r / 2.0) * lag(e * r)


def shell_components(l):
    """(m, part) of the shell's components: (l,l,+), (l,l,-), (l,l-1,+),
    ..., (l,1,-), (l,0,+)."""
    out = []
    for m in range(l, 0, -1):
        out += [(m, +1), (m, -1)]
    return out + [(0, +1)]


def density(case):
    """The density on a grid: returns (grid, values), or None for none."""
    kind = case["kind"]
    s = {int(k): v for k, v in case["slots"].items()}
    ns = case["ns"]
    rmax = 12.0
    if kind == "MULT":
        g = Grid(rmax)
        rho = np.zeros(g.r.shape)
        for pop, zed, pw in ((19, 20, ns[0]), (21, 22, ns[1])):
            zeta = s.get(zed, 0.0) / A0
            if zeta > 0:
                rad = normalise_radial(slater(pw, zeta), rmax, 1)
                rho += s.get(pop, 0.0) * g.d(0, 0, 1) * rad(g.r)
        for l, first, zed, pw in ((1, 23, 26, ns[2]), (2, 27, 32, ns[3]), (3, 33, 40, ns[4]), (4, 41, 50, ns[5])):
            zeta = s.get(zed, 0.0) / A0
            if not zeta > 0:
                continue
            rad = normalise_radial(slater(pw, zeta), rmax, 1)(g.r)
            for m in range(-l, l + 1):
                rho += s.get(first + m + l, 0.0) * g.d(l, abs(m), -1 if m < 0 else 1) * rad
        return g, rho
    if kind in ("DIPO", "QUAD", "HXAP"):
        l = {"DIPO": 1, "QUAD": 2, "HXAP": 3}[kind]
        nk = 2 * l + 1
        zeff = s[19 + 2 * nk]
        code = ns[1]
        rad = slater(-code, zeff) if code < 0 else hydrogen(code, l, zeff)
        g = Grid(rmax)
        rad = normalise_radial(rad, rmax, 2)(g.r)
        amps = [s.get(20, 0.0)] + [s.get(21 + 2 * k, 0.0) for k in range(nk - 1)]
        phis = [0.0] + [math.radians(s.get(22 + 2 * k, 0.0)) for k in range(nk - 1)]
        norm = math.sqrt(sum(a * a for a in amps))
        psi = np.zeros(g.r.shape, complex)
        for (m, sign), a, p in zip(shell_components(l), amps, phis):
            psi += a / norm * np.exp(1j * p) * g.y(l, m, sign)
        return g, s[19] * np.abs(psi * rad) ** 2
    if kind == "DISP":
        npw, nsw = abs(ns[0]), abs(ns[1])
        if ns[2] < 0:
            rp, rs = slater(npw, s[27]), slater(nsw, s[28])
        else:
            rp, rs = hydrogen(npw, 1, s[27]), hydrogen(nsw, 0, s[28])
        g = Grid(rmax)
        rp = normalise_radial(rp, rmax, 2)(g.r)
        rs = normalise_radial(rs, rmax, 2)(g.r)
        a, b, c, d = s[20], s[21], s[23], s[25]
        norm = math.sqrt(a * a + b * b + c * c + d * d)
        ph = [math.radians(s.get(k, 0.0)) for k in (22, 24, 26)]
        psi = (a * g.y(1, 1, 1) * rp + b * np.exp(1j * ph[0]) * g.y(1, 1, -1) * rp
               + c * np.exp(1j * ph[1]) * g.y(1, 0, 1) * rp + d * np.exp(1j * ph[2]) * g.y(0, 0, 1) * rs) / norm
        return g, s[19] * np.abs(psi) ** 2
    return None


def rotation(axis, angle):
    n = np.asarray(axis, float)
    n = n / np.linalg.norm(n)
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    k = np.array([[0, -n[2], n[1]], [n[2], 0, -n[0]], [-n[1], n[0], 0]])
    return c * np.eye(3) + s * k + (1 - c) * np.outer(n, n)


def metric(cell):
    a, b, c, al, be, ga = cell
    ca, cb, cg = (math.cos(math.radians(v)) for v in (al, be, ga))
    return np.array([[a * a, a * b * cg, a * c * cb], [a * b * cg, b * b, b * c * ca], [a * c * cb, b * c * ca, c * c]])


def run(case):
    cart = np.array(case["cart"], float)
    if not np.allclose(cart.T @ cart, metric(case["cell"]), atol=1e-4):
        raise SystemExit("the Cartesian matrix does not belong to the cell")
    frame = case["frame"]
    if "axes" in frame:
        to_local = np.array(frame["axes"], float)
    else:
        # The local axes are the Cartesian axes turned: columns of R; the
        # rotation to them has them as rows.
        to_local = rotation(cart @ np.asarray(frame["axis"], float), frame["angle"]).T
    ops = [(np.array(o.rot, float) / 24.0, np.array(o.tran, float) / 24.0)
           for o in gemmi.SpaceGroup(case["group"]).operations()]
    rho = density(case)
    x = np.asarray(case["x"], float)
    recip = np.linalg.inv(cart).T  # H (row) -> Cartesian Q / 2 pi
    rotations = [r for r, _ in ops]
    reflections = []
    for h0 in case["hkl"]:
        for r in rotations:
            for sgn in (1, -1):
                h = sgn * np.asarray(h0, float) @ r
                if not any(np.allclose(h, o) for o in reflections):
                    reflections.append(h)
    rc_t = [(cart @ r @ np.linalg.inv(cart)).T for r, _ in ops]
    # The local scattering vectors of every image of every reflection; the
    # images of equivalent reflections share them, so each distinct one is
    # transformed once.
    qs = np.array([to_local @ rt @ (2 * math.pi * recip @ h) for h in reflections for rt in rc_t])
    keys, where = np.unique(np.round(qs, 9), axis=0, return_inverse=True)
    if rho is not None:
        g, values = rho
        pts = g.xyz.reshape(-1, 3)
        wv = (g.w * values).reshape(-1)
        transform = np.exp(1j * pts @ keys.T).T @ wv
    rows = []
    for n, h in enumerate(reflections):
        q = 2 * math.pi * recip @ h
        s2 = float(q @ q) / (16 * math.pi**2)
        if rho is not None:
            f = transform[where.reshape(-1)[n * len(ops):(n + 1) * len(ops)]]
        elif case["kind"] == "MPOL":
            slots = {int(k): v for k, v in case["slots"].items()}
            fs = 0.0
            for k, (A, a, B, b, C, c, D) in enumerate(case["jl"]):
                j = A * math.exp(-a * s2) + B * math.exp(-b * s2) + C * math.exp(-c * s2) + D
                fs += slots.get(19 + k, 0.0) * j * (s2 if k > 0 else 1.0)
            f = np.full(len(ops), fs, complex)
        else:
            f = np.zeros(len(ops), complex)
        total = 0j
        for (r, t), fi in zip(ops, f):
            total += fi * np.exp(2j * math.pi * (h @ (r @ x + t)))
        total *= case["scale"] * case["occ"] * math.exp(-case["biso"] * s2) * MAG
        rows.append((h, total))
    return rows


def main():
    cases = json.load(sys.stdin)
    for i, case in enumerate(cases):
        for h, f in run(case):
            print("fm %d %d %d %d %.17g %.17g" % (i, round(h[0]), round(h[1]), round(h[2]), f.real, f.imag))


if __name__ == "__main__":
    main()
