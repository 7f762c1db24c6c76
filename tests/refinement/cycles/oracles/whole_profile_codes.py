#!/usr/bin/python3
"""Calculated profile of a one-pattern, one-phase calculation-only control
file, for the peak shapes other than the Thompson-Cox-Hastings one, written
from the published formulas with numpy, scipy and gemmi only.

    whole_profile_codes.py MODEL.pcr

Prints one line per point of the control file's range: "x ycalc background
slope", x the abscissa (2theta in degrees, time of flight in microseconds or
energy in keV), ycalc the Bragg part, slope its derivative with respect to x
(central difference).  Everything is computed in double precision.

Scope: neutrons (Job 3, -3) or X-rays (Job 2) whose species the control
file lists with f' = f'' = 0, one wavelength, no refined parameters, no texture (Nor 0, Pref1 = Pref2 = 0), no
strain, size or resolution file, polynomial background (Nba 0).

Constant wavelength (Uni 0), per reflection k of multiplicity m_k (Friedel
mates included) and F^2 from gemmi:

  I_k = Scale F^2 m_k L exp(-2 Bov (sin T / lambda)^2),
  L = 1 / (2 sin^2 T cos T) (X-rays: times 1 + Cthm cos^2 2T),
  peak at x_k + Zero + SySin sin x_k + SyCos cos(x_k / 2), x_k = 2T,
  H_G^2 = U tan^2 T + V tan T + W + IG / cos^2 T,
  asymmetry factor A = max(1 - P, 1e-4) below AsyLim, P from the four Asy
  terms with z = delta / H,
  window: nothing where (delta / H_side)^2 > Wdt^2,
  Omega by code:
   0 Gaussian, 1 Lorentzian, 2 Lorentzian squared, 3 Lorentzian^(3/2), all
     area one with FWHM H = H_G;
   4 three pseudo-Voigts of mixing EtaPV at delta and delta +/- s,
     s = SL 57.29578 tan T, weights a = X (at delta + s), m = DL tan T + Y
     (at delta - s), 1 - a - m in the middle;
   5 pseudo-Voigt, eta = EtaPV + X x_k;
   6 Pearson VII of exponent m = MPears + 100 X / x_k + 10000 Y / x_k^2,
     normalised with B(m) = Gamma(m) / Gamma(m - 1/2) interpolated linearly
     in a table at steps of 0.02 in [0.6, 1.62] (nodes from scipy, rounded to
     single precision) and carried up by B(q + 1) = B(q) q / (q - 1/2);
   11 split pseudo-Voigt: left width H_G with Ul, Vl, Wl (+ S / tan^2 T when
     the displaced position is at or below 90 degrees) and eta = EtaPV +
     Xl x_k, right width from Ur, Vr, Wr, IG (+ D / tan^2 T above 90) and
     eta = Etar0 + Xr x_k, each side the half of a pseudo-Voigt of its own
     width and eta, the two scaled together to area one;
   12 pseudo-Voigt of width H_G and eta = EtaPV + X x_k, convoluted below
     AsyLim with the axial-divergence weight of S_L, D_L (the Gaussian of
     each sampled pseudo-Voigt cut beyond 6 H).

Time of flight (Uni 1), d the d-spacing, T = 2 sin(bank / 2):

  I_k = Scale F^2 m_k d^4 T / 2 exp(-2 Bov / (4 d^2)) A, A the absorption of
  model 1, (1 - exp(-2 y)) / (2 y) with y = c41 d T + c42,
  peak at Zero + Dtt1 d + Dtt2 d^2,
  sigma^2 = Sig-0 + Sig-1 d^2 + (Sig-2 + Z1) d^4, gamma = Gam-0 + (Gam-1 +
  LStr) d + Gam-2 d^2, H and eta by Thompson, Cox and Hastings (gamma above
  0.001; otherwise H from sigma^2 alone and no Lorentzian part),
  Omega by code:
   9 back-to-back exponentials, rise alph0 + alph1 / d, decay beta0 +
     beta1 / d^4, convoluted with the pseudo-Voigt (scipy's erfc and E1);
   10 the same shape with the thermal and epithermal branches joined by
     n = erfc(Wcross (Xcross - 1/d)) / 2: peak at n (Zero + Dtt1 d) +
     (1 - n) (Zerot + Dtt1t d - Dtt2t / d), 1/alpha = (alph0t - alph1t / d)
     (1 - n) + (alph0 + alph1 d) n, 1/beta likewise;
   13 moderator shape of rates 0.95 alpha, alpha, 1.05 alpha and beta,
     alpha = 1 / (alph0 + alph1 d T), beta = 1 / beta0, storage share
     exp(-81.799 / (kappa (d T)^2)), kappa = beta1, convoluted likewise;
  every point sums all reflections from the first to the last whose window
  [peak - Wdt (H + ln 4 / alpha), peak + Wdt (H + ln 4 / beta)] covers it
  (ends to the nearest point), H there the reflection's own, and the
  window centred on the peak (Dtt1 d + Zero + Dtt2 d^2; code 10: on its
  peak, the stored position).

Energy dispersive (Uni 2), E_k = Dtt1 / d:

  I_k = Scale F^2 m_k d^2 exp(-2 Bov / (4 d^2)),
  peak at Zero + E_k + Dtt2 / d^2, H^2 = U E_k^2 + V E_k + W + IG,
  window as for constant wavelength, Omega by code: 0 Gaussian, 5
  pseudo-Voigt with eta = EtaPV + X E_k.
"""
import math
import sys

import gemmi
import numpy as np
from scipy import special

LN2 = math.log(2.0)


# ---------------------------------------------------------------- reading

def data_lines(lines, header, count=1):
    """The `count` lines that follow the comment line starting with
    `header`, skipping other comment lines."""
    for i, line in enumerate(lines):
        if line.startswith(header):
            out = []
            for nxt in lines[i + 1:]:
                if nxt.startswith("!") or nxt.startswith("#") or not nxt.strip():
                    continue
                out.append(nxt)
                if len(out) == count:
                    return out
    sys.exit(f"no data after a line starting with {header!r}")


def numbers(line):
    return [float(t) for t in line.split("!")[0].split()]


def read_model(path):
    lines = open(path).read().splitlines()
    m = {}
    job = numbers(data_lines(lines, "!Job")[0])
    m["job"], m["nba"], m["uni"] = int(job[0]), int(job[2]), int(job[10])
    if m["nba"] != 0:
        sys.exit("only the polynomial background (Nba 0)")
    m["npr"] = int(numbers(data_lines(lines, "!Irf Npr")[0])[1])
    if m["uni"] == 0:
        lam = numbers(data_lines(lines, "! Lambda1")[0])
        m["lam"], m["bkpos"], m["wdt"], m["cthm"], m["asylim"] = lam[0], lam[3], lam[4], lam[5], lam[7]
        m["range"] = numbers(data_lines(lines, "!     Thmin")[0])[:3]
        z = numbers(data_lines(lines, "!  Zero")[0])
        m["zero"], m["sycos"], m["sysin"] = z[0], z[2], z[4]
    else:
        bk = numbers(data_lines(lines, "!  Bkpos")[0])
        m["bkpos"], m["wdt"] = bk[0], bk[1]
        m["range"] = numbers(data_lines(lines, "!    TOF-min" if m["uni"] == 1 else "!      Emin")[0])[:3]
        z = numbers(data_lines(lines, "!    Zero")[0])
        m["zero"], m["dtt1"], m["dtt2"], m["bank"] = z[0], z[2], z[4], z[6]
        m["iabscor"] = int(bk[2])
        if m["uni"] == 1 and m["npr"] == 10:
            m["cross"] = numbers(data_lines(lines, "!   Zerot")[0])[:5]
            m["thermal"] = numbers(data_lines(lines, "!     alph0t")[0])[:4]
    m["bg"] = numbers(data_lines(lines, "!   Background")[0])
    m["sg"] = next(l.split("<--")[0].strip() for l in lines if "<--Space group symbol" in l)
    start = next(i for i, l in enumerate(lines) if l.startswith("!Atom"))
    atoms, i = [], start + 1
    while not lines[i].startswith("!"):
        t = lines[i].split()
        atoms.append((t[0], t[1], [float(v) for v in t[2:5]], float(t[5]), float(t[6])))
        i += 2
    m["atoms"] = atoms
    s = numbers(data_lines(lines, "!  Scale")[0])
    m["scale"], m["shape1"], m["bov"] = s[0], s[1], s[2]
    w = numbers(data_lines(lines, "!       U" if m["uni"] != 1 else "!     Sig-2")[0])
    m["u"], m["v"], m["w"], m["x"], m["y"], m["ig"] = w[0:6]
    if m["npr"] == 11 or m["uni"] == 1:
        m["third"] = numbers(data_lines(lines, "!       Ur" if m["uni"] != 1 else "!    Gam-2")[0])[:5]
    m["cell"] = numbers(data_lines(lines, "!     a")[0])[:6]
    pref = numbers(data_lines(lines, "!  Pref1" if m["uni"] != 1 else "!      Pref1")[0])
    if pref[0] != 0.0 or pref[1] != 0.0:
        sys.exit("no texture: Pref1 = Pref2 = 0")
    m["asy"] = pref[2:6]  # time of flight: alph0, beta0, alph1, beta1
    if m["npr"] == 4 or m["npr"] > 7:
        extra = numbers(data_lines(lines, "!Absorption" if m["uni"] == 1 else "!Additional")[0][:36])
        m["p41"], m["p42"] = extra[0], extra[2]
    return m


# ---------------------------------------------------------- reflections

def element_of(typ):
    letters = "".join(c for c in typ if c.isalpha()).capitalize()
    two = gemmi.Element(letters[:2])
    return two if len(letters) > 1 and two.atomic_number > 0 else gemmi.Element(letters[:1])


def squared_structure_factor(m):
    st = gemmi.SmallStructure()
    st.cell = gemmi.UnitCell(*m["cell"])
    st.spacegroup_hm = gemmi.find_spacegroup_by_name(m["sg"]).hm
    for label, typ, xyz, biso, occ in m["atoms"]:
        site = gemmi.SmallStructure.Site()
        site.label, site.element, site.fract, site.occ = label, element_of(typ), gemmi.Fractional(*xyz), occ
        site.u_iso = biso / (8 * math.pi ** 2)
        st.add_site(site)
    st.setup_cell_images()
    if m["job"] in (2, 0):
        calc = gemmi.StructureFactorCalculatorX(st.cell)
        scale = 1.0
    else:
        calc = gemmi.StructureFactorCalculatorN(st.cell)
        scale = 0.1  # fm to 1e-12 cm
    return lambda hkl: abs(calc.calculate_sf_from_small_structure(st, hkl) * scale) ** 2


def reflections(m, dmin):
    """(d, multiplicity, F^2) of the distinct reflections with d >= dmin."""
    cell = gemmi.UnitCell(*m["cell"])
    ops = gemmi.find_spacegroup_by_name(m["sg"]).operations()
    f2 = squared_structure_factor(m)
    lim = [int(cell.parameters[j] / dmin) + 1 for j in range(3)]
    done, out = set(), []
    for h in range(-lim[0], lim[0] + 1):
        for k in range(-lim[1], lim[1] + 1):
            for l in range(-lim[2], lim[2] + 1):
                hkl = [h, k, l]
                if hkl == [0, 0, 0] or ops.is_systematically_absent(hkl):
                    continue
                d = cell.calculate_d(hkl)
                if d < dmin:
                    continue
                eq = {tuple(op.apply_to_hkl(hkl)) for op in ops}
                eq |= {tuple(-i for i in e) for e in eq}
                rep = max(eq)
                if rep in done:
                    continue
                done.add(rep)
                out.append((d, len(eq), 0.5 * (f2(list(rep)) + f2([-i for i in rep]))))
    return out


# ---------------------------------------------------------- peak shapes

def pv(eta, x, h):
    """Area-one pseudo-Voigt of FWHM h at offsets x, no cut."""
    q = (x / h) ** 2
    return ((1 - eta) * 2 * math.sqrt(LN2 / math.pi) * np.exp(-4 * LN2 * q) + eta * 2 / math.pi / (1 + 4 * q)) / h


def pv_cut(eta, x, h):
    q = (x / h) ** 2
    g = np.where(np.abs(x) / h > 6, 0.0, 2 * math.sqrt(LN2 / math.pi) * np.exp(-4 * LN2 * q) / h)
    return (1 - eta) * g + eta * 2 / math.pi * h / (4 * x * x + h * h)


def lorentz_power(x, h, power):
    """Area-one (1 + c (x/h)^2)^-power with FWHM h."""
    c = 4 * (2 ** (1 / power) - 1)
    norm = math.sqrt(c) * special.gamma(power) / (math.sqrt(math.pi) * special.gamma(power - 0.5))
    return norm / (1 + c * (x / h) ** 2) ** power / h


B_NODES = np.float32([special.gamma(0.58 + 0.02 * j) / special.gamma(0.58 + 0.02 * j - 0.5) for j in range(1, 53)])


def pearson_b(mexp):
    n = int(mexp - 0.6)
    u = mexp - n
    j = int((u - 0.6) / 0.02 + 1.0001)
    f = (u - 0.58 - 0.02 * j) / 0.02
    b = B_NODES[j - 1] + (B_NODES[j] - B_NODES[j - 1]) * f
    for i in range(n):
        q = i + u
        b *= q / (q - 0.5)
    return float(b)


def pearson(x, h, mexp):
    if mexp < 0.6:
        sys.exit("Pearson VII exponent below 0.6")
    w2 = 2 ** (1 / mexp) - 1
    return 2 * pearson_b(mexp) * math.sqrt(w2) / math.sqrt(math.pi) / (1 + 4 * w2 * (x / h) ** 2) ** mexp / h


def split_pv(x, hl, eta_l, hr, eta_r):
    """Two half pseudo-Voigts joined at the peak, area one."""
    k = math.sqrt(math.pi / LN2)
    area = 0.25 * ((eta_l * (math.pi - k) + k) * hl + (eta_r * (math.pi - k) + k) * hr)
    left = x <= 0
    h = np.where(left, hl, hr)
    eta = np.where(left, eta_l, eta_r)
    q = (x / h) ** 2
    return (eta / (1 + 4 * q) + (1 - eta) * np.exp(-4 * LN2 * q)) / area


def axial(x, x0, h, eta, s, d):
    """Pseudo-Voigt centred at x0 averaged over the axial-divergence weight
    of sample and detector heights s and d (over the radius): with
    h(2phi) = sqrt(cos^2 2phi / cos^2 2theta0 - 1) and
    W = max(0, min(2s, 2d, s + d - h)), the weight W / (h |cos 2phi|) d2phi,
    which over h is W / ((1 + h^2) |sin 2phi|) dh, summed by composite
    10-point Gauss-Legendre rules in double precision (a panel edge at the
    kink h = |d - s|)."""
    c0 = math.cos(math.radians(x0))
    if c0 == 0.0 or s + d == 0.0:
        return pv_cut(eta, x - x0, h)
    top = min(s + d, math.sqrt(1.0 - c0 * c0) / abs(c0))

    def angle_of(height):
        return math.acos(min(1.0, max(-1.0, c0 * math.sqrt(1.0 + height * height))))

    edges = [0.0, min(abs(d - s), top), top]
    gx, gw = np.polynomial.legendre.leggauss(10)
    hs, ws = [], []
    for a, b in zip(edges[:-1], edges[1:]):
        if b <= a:
            continue
        ext = abs(math.degrees(angle_of(b) - angle_of(a)))
        n = int(math.ceil(8.0 * ext / h)) + 40
        cuts = np.linspace(a, b, n + 1)
        mid = (0.5 * (cuts[1:] + cuts[:-1]))[:, None]
        half = (0.5 * (cuts[1:] - cuts[:-1]))[:, None]
        hs.append((mid + half * gx[None, :]).ravel())
        ws.append((half * gw[None, :]).ravel())
    hh = np.concatenate(hs)
    arg = np.clip(c0 * np.sqrt(1.0 + hh * hh), -1.0, 1.0)
    two_phi = np.arccos(arg)
    wt = np.concatenate(ws) * np.maximum(0.0, np.minimum(2 * min(s, d), s + d - hh)) / (
        (1.0 + hh * hh) * np.abs(np.sin(two_phi)))
    delta = np.degrees(two_phi)
    return (pv_cut(eta, x[:, None] - delta[None, :], h) * wt[None, :]).sum(axis=1) / wt.sum()


# ------------------------------------------------ constant wavelength

def profile_cw(m, x):
    lam, npr = m["lam"], m["npr"]
    yc = np.zeros_like(x)
    for d, mult, f2 in reflections(m, lam / 2 * 1.000001):
        sin2 = (lam / (2 * d)) ** 2
        th = math.asin(math.sqrt(sin2))
        tn, cs = math.tan(th), math.cos(th)
        xk = math.degrees(2 * th)
        lor = 1 / (2 * sin2 * cs)
        if m["job"] in (0, 2):
            lor *= 1 + m["cthm"] * math.cos(2 * th) ** 2
        inten = m["scale"] * f2 * mult * lor * math.exp(-2 * m["bov"] * sin2 / lam ** 2)
        g2 = m["u"] * tn * tn + m["v"] * tn + m["w"] + m["ig"] / cs ** 2
        if npr == 11 and xk + m["sycos"] * math.cos(th) + m["sysin"] * math.sin(2 * th) <= 90:
            g2 += m["p41"] / tn ** 2
        h = math.sqrt(g2)
        peak = xk + m["zero"] + m["sysin"] * math.sin(2 * th) + m["sycos"] * math.cos(th)
        dx = x - peak
        hside = np.full_like(x, h)
        if npr == 11:
            ur, vr, wr, etar0, xr = m["third"]
            r2 = m["ig"] / cs ** 2 + (ur * tn + vr) * tn + wr
            if xk + m["sycos"] * math.cos(th) + m["sysin"] * math.sin(2 * th) > 90:
                r2 += m["p42"] / tn ** 2
            hr = math.sqrt(r2)
            hside = np.where(dx > 0, hr, h)
        near = (dx / hside) ** 2 <= m["wdt"] ** 2
        if not near.any():
            continue
        z = dx[near]
        asym_on = xk <= m["asylim"]
        if npr == 0:
            om = 2 * math.sqrt(LN2 / math.pi) * np.exp(-4 * LN2 * (z / h) ** 2) / h
        elif npr == 1:
            om = 2 / math.pi / (1 + 4 * (z / h) ** 2) / h
        elif npr == 2:
            om = lorentz_power(z, h, 2.0)
        elif npr == 3:
            om = lorentz_power(z, h, 1.5)
        elif npr == 4:
            s = m["p41"] * 57.29578 * tn
            a, mm = m["x"], m["p42"] * tn + m["y"]
            eta = m["shape1"]
            om = a * pv(eta, z + s, h) + (1 - a - mm) * pv(eta, z, h) + mm * pv(eta, z - s, h)
        elif npr == 5:
            om = pv(m["shape1"] + m["x"] * xk, z, h)
        elif npr == 6:
            om = pearson(z, h, m["shape1"] + m["x"] * 100 / xk + m["y"] * 10000 / xk ** 2)
        elif npr == 11:
            om = split_pv(z, h, m["shape1"] + m["x"] * xk, hr, m["third"][3] + m["third"][4] * xk)
        elif npr == 12:
            eta = m["shape1"] + m["x"] * xk
            if asym_on:
                om = axial(x[near], peak, h, eta, m["p41"], m["p42"])
            else:
                om = pv_cut(eta, z, h)
        else:
            sys.exit(f"profile code {npr} is not covered")
        a = 1.0
        if asym_on:
            zz = z / h
            fa = 2 * zz * np.exp(-zz * zz)
            fb = (4 * zz * zz - 3) * fa
            p = (m["asy"][0] * fa + m["asy"][1] * fb) / tn + (m["asy"][2] * fa + m["asy"][3] * fb) / math.tan(2 * th)
            a = np.where(1 - p <= 0, 1e-4, 1 - p)
        yc[near] += inten * a * om
    return yc


def background(m, x):
    t = x / m["bkpos"] - 1
    return sum(b * t ** j for j, b in enumerate(m["bg"]))


# ------------------------------------------------------ time of flight

def exp_e1(z):
    """exp(z) E1(z) for complex z off the negative real axis."""
    if abs(z) > 40:
        term, total = 1 / z, 0j
        for k in range(1, 16):
            total += term
            term *= -k / z
        return total
    return np.exp(z) * special.exp1(z)


def tch(hg, hl):
    h = (hg ** 5 + 2.69269 * hg ** 4 * hl + 2.42843 * hg ** 3 * hl ** 2 + 4.47163 * hg ** 2 * hl ** 3
         + 0.07842 * hg * hl ** 4 + hl ** 5) ** 0.2
    r = hl / h
    return h, max(1.36603 * r - 0.47719 * r * r + 0.11116 * r ** 3, 1e-6)


def exp_erfc(u, y):
    """exp(u) erfc(y) for the arguments of the shape, where u - y^2 stays
    bounded when y is large."""
    pos = y > 0
    return np.where(pos, special.erfcx(np.where(pos, y, 0)) * np.exp(np.where(pos, u - y * y, 0)),
                    special.erfc(np.where(pos, 0, y)) * np.exp(np.where(pos, 0, u)))


def back_to_back_pv(dt, alpha, beta, h, eta, lorentz):
    """Back-to-back exponentials (rise alpha, decay beta) convoluted with the
    area-one pseudo-Voigt of FWHM h and Lorentzian fraction eta."""
    norm = alpha * beta / (2 * (alpha + beta))
    s2 = h * h / (8 * LN2)
    root = math.sqrt(2 * s2)
    y = (alpha * s2 + dt) / root
    z = (beta * s2 - dt) / root
    u = 0.5 * alpha * (alpha * s2 + 2 * dt)
    v = 0.5 * beta * (beta * s2 - 2 * dt)
    gauss = norm * (exp_erfc(u, y) + exp_erfc(v, z))
    if not lorentz:
        return gauss
    lor = np.array([norm * -2 / math.pi * (exp_e1(complex(alpha * t, alpha * h / 2)).imag
                                          + exp_e1(complex(-beta * t, beta * h / 2)).imag) for t in dt])
    return (1 - eta) * gauss + eta * lor


def moderator_pv(dt, d, alpha, beta, h, eta, kappa, bank, lorentz):
    """Moderator pulse (decays 0.95 alpha, alpha, 1.05 alpha standing for the
    slowing-down term, and beta for the storage term in the share R)
    convoluted with the area-one pseudo-Voigt of FWHM h."""
    lam = d * bank
    s2 = h * h / (8 * LN2)
    root = math.sqrt(2 * s2)
    r = math.exp(-81.799 / (kappa * lam * lam))
    lo, hi = 0.95 * alpha, 1.05 * alpha
    terms = ((lo, 1 - r * lo / (lo - beta)), (hi, 1 - r * hi / (hi - beta)),
             (alpha, -2 * (1 - r * alpha / (alpha - beta))),
             (beta, 2 * 0.0025 * r * alpha ** 2 * beta / ((lo - beta) * (alpha - beta) * (hi - beta))))
    norm = 0.249375 * alpha / 0.05 / 0.05
    gauss = sum(c * exp_erfc(0.5 * rate * (rate * s2 - 2 * dt), (rate * s2 - dt) / root) for rate, c in terms)
    if not lorentz:
        return norm * gauss
    lor = np.array([sum(c * -2 / math.pi * exp_e1(complex(-rate * t, rate * h / 2)).imag for rate, c in terms)
                    for t in dt])
    return norm * ((1 - eta) * gauss + eta * lor)


def profile_tof(m, x):
    if m["npr"] not in (9, 10, 13):
        sys.exit("time of flight: only profile codes 9, 10 and 13")
    step = m["range"][1]
    bank = 2 * math.sin(math.radians(m["bank"]) / 2) if m["bank"] > 2 else m["bank"]
    alpha0, beta0, alpha1, beta1 = m["asy"]
    gam2, gam1, gam0, lstr, _ = m["third"]
    c41, c42 = m["p41"], m["p42"]
    dmin = (x[0] - 2000 - m["zero"]) / m["dtt1"]
    peaks = []
    for d, mult, f2 in reflections(m, max(dmin, 0.3)):
        s2 = m["w"] + (m["v"] + (m["u"] + m["ig"]) * d * d) * d * d
        gam = gam0 + gam2 * d * d + (gam1 + lstr) * d
        h, eta = tch(math.sqrt(8 * LN2 * s2), gam) if gam > 0.001 else (math.sqrt(8 * LN2 * s2), 0.0)
        lam = d * bank
        pos = m["zero"] + m["dtt1"] * d + m["dtt2"] * d * d
        stored = m["dtt1"] * d
        if m["npr"] == 9:
            alpha, beta = alpha0 + alpha1 / d, beta0 + beta1 / d ** 4
        elif m["npr"] == 13:
            alpha, beta = 1 / (alpha0 + alpha1 * lam), 1 / beta0
        else:
            # Thermal and epithermal branches, joined by an error function of 1/d.
            ztherm, dtt1t, dtt2t, xcross, wcross = m["cross"]
            alph0t, beta0t, alph1t, beta1t = m["thermal"]
            share = 0.5 * special.erfc(wcross * (xcross - 1 / d))
            stored = pos = (share * (m["zero"] + m["dtt1"] * d)
                            + (1 - share) * (ztherm + dtt1t * d - dtt2t / d))
            alpha = 1 / ((alph0t - alph1t / d) * (1 - share) + (alpha0 + alpha1 * d) * share)
            beta = 1 / ((beta0t - beta1t / d) * (1 - share) + (beta0 + beta1 * d) * share)
        if m["iabscor"] != 1:
            sys.exit("time of flight: only absorption model 1")
        ya = c41 * lam + c42
        absorption = 1 - ya * (1 - 2 * ya / 3) if ya <= 0.001 else (1 - math.exp(-2 * ya)) / (2 * ya)
        inten = m["scale"] * f2 * mult * 0.5 * d ** 4 * bank * math.exp(-2 * m["bov"] / (4 * d * d)) * absorption
        # The windows are centred on the peak, where the stored position
        # holds it whole (code 10) as where it lacks the zero and the
        # quadratic term, and laid from the reflection's own widths.
        centre = pos
        lo = centre - m["wdt"] * (h + 1.3862944 / alpha)
        hi = centre + m["wdt"] * (h + 1.3862944 / beta)
        peaks.append((stored, pos, lo, hi, h, eta, alpha, beta, gam > 0.001, inten, d))
    # Each point takes every reflection from the first to the last whose window
    # covers it, in order of the stored position; window ends go to the nearest point.
    peaks.sort(key=lambda t: t[0])
    n = len(x)
    first, last = np.zeros(n, int), np.zeros(n, int)
    for k, p in enumerate(peaks, start=1):
        b = max(1, min(n, int((p[2] - x[0]) / step + 1.5)))
        c = min(n, int((p[3] - x[0]) / step + 1.5))
        if c < b:
            continue
        last[b - 1:c] = k
        first[b - 1:c] = np.where(first[b - 1:c] == 0, k, first[b - 1:c])
    if (first > 1).any():
        first[np.argmax(first > 1)] = 1
    yc = np.zeros_like(x)
    for k, p in enumerate(peaks, start=1):
        on = (first >= 1) & (first <= k) & (last >= k)
        if on.any():
            if m["npr"] in (9, 10):
                yc[on] += p[9] * back_to_back_pv(x[on] - p[1], p[6], p[7], p[4], p[5], p[8])
            else:
                yc[on] += p[9] * moderator_pv(x[on] - p[1], p[10], p[6], p[7], p[4], p[5], beta1, bank, p[8])
    return yc


# --------------------------------------------------- energy dispersive

def profile_ed(m, x):
    if m["npr"] not in (0, 5):
        sys.exit("energy dispersive: only profile codes 0 and 5")
    yc = np.zeros_like(x)
    dmin = m["dtt1"] / (x[-1] + 5)
    for d, mult, f2 in reflections(m, dmin):
        e = m["dtt1"] / d
        g2 = m["w"] + m["ig"] + m["v"] * e + m["u"] * e * e
        h = math.sqrt(g2)
        peak = m["zero"] + e + m["dtt2"] / d ** 2
        dx = x - peak
        near = (dx / h) ** 2 <= m["wdt"] ** 2
        if not near.any():
            continue
        inten = m["scale"] * f2 * mult * d * d * math.exp(-2 * m["bov"] / (4 * d * d))
        if m["npr"] == 0:
            om = 2 * math.sqrt(LN2 / math.pi) * np.exp(-4 * LN2 * (dx[near] / h) ** 2) / h
        else:
            om = pv(m["shape1"] + m["x"] * e, dx[near], h)
        yc[near] += inten * om
    return yc


def profile(m, x):
    if m["uni"] == 0:
        return profile_cw(m, x)
    if m["uni"] == 1:
        return profile_tof(m, x)
    if m["uni"] == 2:
        return profile_ed(m, x)
    sys.exit(f"abscissa kind {m['uni']} is not covered")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    m = read_model(sys.argv[1])
    x0, step, x1 = m["range"]
    x = x0 + step * np.arange(int(round((x1 - x0) / step)) + 1)
    yc = profile(m, x)
    e = 1e-4 * step / 0.01
    slope = (profile(m, x + e) - profile(m, x - e)) / (2 * e)
    for xi, yi, bi, si in zip(x, yc, background(m, x), slope):
        print(f"{xi:.6f} {yi:.10e} {bi:.10e} {si:.6e}")


if __name__ == "__main__":
    main()
