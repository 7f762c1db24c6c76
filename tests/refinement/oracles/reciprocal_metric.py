"""The reciprocal-metric coefficients of a cell and the cell of coefficients,
1/d^2 = A h^2 + B k^2 + C l^2 + D kl + E hl + F hk, and the parameters they
are refined by: shared by the cell oracles of the refinement's tests
(cycles, cycle_results), which put this folder on their path."""
import gemmi
import numpy as np


def coefficients(c):
    """A..F of the cell (a, b, c, alpha, beta, gamma), by gemmi's reciprocal cell."""
    rec = gemmi.UnitCell(*c).reciprocal()
    ar, br, cr = rec.parameters[:3]
    alr, ber, gar = np.radians(rec.parameters[3:])
    return np.array([ar * ar, br * br, cr * cr, 2 * br * cr * np.cos(alr), 2 * ar * cr * np.cos(ber),
                     2 * ar * br * np.cos(gar)])


def cell_from(v):
    """(a, b, c, alpha, beta, gamma) of the coefficients A..F, by inverting the metric."""
    gs = np.array([[v[0], v[5] / 2, v[4] / 2], [v[5] / 2, v[1], v[3] / 2], [v[4] / 2, v[3] / 2, v[2]]])
    g = np.linalg.inv(gs)
    a, b, c = np.sqrt(np.diag(g))
    al = np.degrees(np.arccos(g[1, 2] / (b * c)))
    be = np.degrees(np.arccos(g[0, 2] / (a * c)))
    ga = np.degrees(np.arccos(g[0, 1] / (a * b)))
    return np.array([a, b, c, al, be, ga])


def random_covariance(v0, k, seed):
    """A k x k covariance of the parameters, positive definite, of the size
    1e-8 A^2, in single precision."""
    rng = np.random.default_rng(seed)
    m = rng.normal(size=(2 * k, k))
    return ((m.T @ m) * 1e-8 * v0 ** 2).astype(np.float32).astype(np.float64)


def parameter_map(numbers, mult, k):
    """The 6 x k matrix that moves coefficient s by its multiplier when its
    parameter moves: J[s, n - 1] = multiplier of s."""
    jm = np.zeros((6, k))
    for s, n in enumerate(numbers):
        if n:
            jm[s, n - 1] = mult[s]
    return jm
