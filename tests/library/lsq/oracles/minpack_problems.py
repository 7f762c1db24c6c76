# The nonlinear least-squares problems of the MINPACK-1 test collection
# (More, Garbow and Hillstrom, "Testing unconstrained optimization
# software", ACM TOMS 7 (1981) 17-41, problems 1 to 18 in the numbering of
# the MINPACK-1 test driver), written from their definitions; and NIST StRD
# nonlinear-regression problems generated from their certified model and
# values (Misra1a, lower difficulty; Misra1c, average; Eckerle4 and Rat43,
# higher). Each from its standard start point x0 and from 10 x0 and 100 x0,
# solved by scipy's MINPACK in double precision: leastsq with and without
# an analytic Jacobian (by complex step) and least_squares(method='lm').
#
# Output, one block per problem and start:
#   problem <number> <n> <m> <factor>
#   data <values>            (the constants the residuals read; maybe none)
#   x0 <n values>
#   fnorm0 <initial residual norm>
#   leastsq <info> <fnorm> <x...>        (with Dfun)
#   leastsq_fd <info> <fnorm> <x...>     (without)
#   lm <status> <fnorm> <x...>           (least_squares)
#   end
# NIST problems have numbers 101 to 104.
import warnings

import numpy as np
from scipy.optimize import least_squares, leastsq

BARD_Y = [0.14, 0.18, 0.22, 0.25, 0.29, 0.32, 0.35, 0.39, 0.37, 0.58, 0.73, 0.96, 1.34, 2.10, 4.39]
KOWALIK_Y = [0.1957, 0.1947, 0.1735, 0.1600, 0.0844, 0.0627, 0.0456, 0.0342, 0.0323, 0.0235, 0.0246]
KOWALIK_U = [4.0, 2.0, 1.0, 0.5, 0.25, 0.167, 0.125, 0.1, 0.0833, 0.0714, 0.0625]
MEYER_Y = [34780.0, 28610.0, 23650.0, 19630.0, 16370.0, 13720.0, 11540.0, 9744.0, 8261.0, 7030.0, 6005.0,
           5147.0, 4427.0, 3820.0, 3307.0, 2872.0]
OSBORNE1_Y = [0.844, 0.908, 0.932, 0.936, 0.925, 0.908, 0.881, 0.850, 0.818, 0.784, 0.751, 0.718, 0.685, 0.658,
              0.628, 0.603, 0.580, 0.558, 0.538, 0.522, 0.506, 0.490, 0.478, 0.467, 0.457, 0.448, 0.438, 0.431,
              0.424, 0.420, 0.414, 0.411, 0.406]
OSBORNE2_Y = [1.366, 1.191, 1.112, 1.013, 0.991, 0.885, 0.831, 0.847, 0.786, 0.725, 0.746, 0.679, 0.608, 0.655,
              0.616, 0.606, 0.602, 0.626, 0.651, 0.724, 0.649, 0.649, 0.694, 0.644, 0.624, 0.661, 0.612, 0.558,
              0.533, 0.495, 0.500, 0.423, 0.395, 0.375, 0.372, 0.391, 0.396, 0.405, 0.428, 0.429, 0.523, 0.562,
              0.607, 0.653, 0.672, 0.708, 0.633, 0.668, 0.645, 0.632, 0.591, 0.559, 0.597, 0.625, 0.739, 0.710,
              0.729, 0.720, 0.636, 0.581, 0.428, 0.292, 0.162, 0.098, 0.054]


def residuals(p, x, m, data):
    """The m residuals of problem p at x (real or complex)."""
    n = len(x)
    i = np.arange(1, m + 1)
    if p == 1:
        s = np.sum(x)
        f = -2.0 * s / m - 1.0 + np.zeros(m, dtype=x.dtype)
        f[:n] += x
        return f
    if p == 2:
        return i * np.sum(np.arange(1, n + 1) * x) - 1.0
    if p == 3:
        s = np.sum(np.arange(2, n) * x[1:n - 1])
        f = (i - 1.0) * s - 1.0
        f[0] = -1.0 + 0 * s
        f[m - 1] = -1.0 + 0 * s
        return f
    if p == 4:
        return np.array([10.0 * (x[1] - x[0] ** 2), 1.0 - x[0]])
    if p == 5:
        th = np.arctan(x[1] / x[0]) / (2.0 * np.pi) if x[0].real != 0 else 0.25 + 0 * x[0]
        if x[0].real < 0:
            th = th + 0.5
        return np.array([10.0 * (x[2] - 10.0 * th), 10.0 * (np.sqrt(x[0] ** 2 + x[1] ** 2) - 1.0), x[2]])
    if p == 6:
        return np.array([x[0] + 10.0 * x[1], np.sqrt(5.0) * (x[2] - x[3]), (x[1] - 2.0 * x[2]) ** 2,
                         np.sqrt(10.0) * (x[0] - x[3]) ** 2])
    if p == 7:
        return np.array([-13.0 + x[0] + ((5.0 - x[1]) * x[1] - 2.0) * x[1],
                         -29.0 + x[0] + ((x[1] + 1.0) * x[1] - 14.0) * x[1]])
    if p == 8:
        u = i.astype(float)
        v = 16.0 - u
        w = np.minimum(u, v)
        return np.asarray(data) - (x[0] + u / (v * x[1] + w * x[2]))
    if p == 9:
        y, u = np.asarray(data[:11]), np.asarray(data[11:])
        return y - x[0] * (u * u + u * x[1]) / (u * u + u * x[2] + x[3])
    if p == 10:
        t = 45.0 + 5.0 * i
        return x[0] * np.exp(x[1] / (t + x[2])) - np.asarray(data)
    if p == 11:
        t = i[:29] / 29.0
        s1 = sum((j - 1) * x[j - 1] * t ** (j - 2) for j in range(2, n + 1))
        s2 = sum(x[j - 1] * t ** (j - 1) for j in range(1, n + 1))
        return np.concatenate([s1 - s2 ** 2 - 1.0, [x[0], x[1] - x[0] ** 2 - 1.0]])
    if p == 12:
        t = 0.1 * i
        return np.exp(-t * x[0]) - np.exp(-t * x[1]) - x[2] * (np.exp(-t) - np.exp(-10.0 * t))
    if p == 13:
        return 2.0 + 2.0 * i - (np.exp(i * x[0]) + np.exp(i * x[1]))
    if p == 14:
        t = i / 5.0
        return (x[0] + t * x[1] - np.exp(t)) ** 2 + (x[2] + x[3] * np.sin(t) - np.cos(t)) ** 2
    if p == 15:
        f = np.zeros(m, dtype=x.dtype)
        for xj in x:
            t1, t2 = 1.0, 2.0 * xj - 1.0
            t = 2.0 * t2
            for k in range(m):
                f[k] += t2
                th = t * t2 - t1
                t1, t2 = t2, th
        f = f / n
        for k in range(m):
            if (k + 1) % 2 == 0:
                f[k] += 1.0 / ((k + 1) ** 2 - 1.0)
        return f
    if p == 16:
        s = np.sum(x)
        f = x + s - (n + 1.0)
        f[n - 1] = np.prod(x) - 1.0
        return f
    if p == 17:
        t = 10.0 * (i - 1)
        return np.asarray(data) - (x[0] + x[1] * np.exp(-t * x[3]) + x[2] * np.exp(-t * x[4]))
    if p == 18:
        t = (i - 1) / 10.0
        return np.asarray(data) - (x[0] * np.exp(-t * x[4]) + x[1] * np.exp(-(t - x[8]) ** 2 * x[5])
                                   + x[2] * np.exp(-(t - x[9]) ** 2 * x[6]) + x[3] * np.exp(-(t - x[10]) ** 2 * x[7]))
    # NIST problems: data holds x then y.
    xs, ys = np.asarray(data[:m]), np.asarray(data[m:])
    if p == 101:
        return x[0] * (1.0 - np.exp(-x[1] * xs)) - ys
    if p == 102:
        return x[0] * (1.0 - (1.0 + 2.0 * x[1] * xs) ** -0.5) - ys
    if p == 103:
        return (x[0] / x[1]) * np.exp(-0.5 * ((xs - x[2]) / x[1]) ** 2) - ys
    if p == 104:
        return x[0] / (1.0 + np.exp(x[1] - x[2] * xs)) ** (1.0 / x[3]) - ys
    raise ValueError(p)


def start(p, n):
    table = {1: [1.0] * n, 2: [1.0] * n, 3: [1.0] * n, 4: [-1.2, 1.0], 5: [-1.0, 0.0, 0.0],
             6: [3.0, -1.0, 0.0, 1.0], 7: [0.5, -2.0], 8: [1.0, 1.0, 1.0], 9: [0.25, 0.39, 0.415, 0.39],
             10: [0.02, 4000.0, 250.0], 11: [0.0] * n, 12: [0.0, 10.0, 20.0], 13: [0.3, 0.4],
             14: [25.0, 5.0, -5.0, -1.0], 15: [(j + 1.0) / (n + 1.0) for j in range(n)], 16: [0.5] * n,
             17: [0.5, 1.5, -1.0, 0.01, 0.02], 18: [1.3, 0.65, 0.65, 0.7, 0.6, 3.0, 5.0, 7.0, 2.0, 4.5, 5.5],
             101: [500.0, 1.0e-4], 102: [500.0, 1.0e-4], 103: [1.0, 10.0, 500.0], 104: [100.0, 10.0, 1.0, 1.0]}
    return np.array(table[p])


def nist_data(p):
    cert = {101: ([2.3894212918e02, 5.5015643181e-04], 14, 77.6, 790.32),
            102: ([6.3642725809e02, 2.0813627256e-04], 14, 77.6, 790.32),
            103: ([1.5543827178e00, 4.0888321754e00, 4.5154121844e02], 35, 400.0, 500.0),
            104: ([6.9964151270e02, 5.2771253025e00, 7.5962938329e-01, 1.2792483859e00], 15, 1.0, 15.0)}
    b, m, lo, hi = cert[p]
    xs = np.linspace(lo, hi, m).astype(np.float32).astype(float)
    ys = residuals(p, np.array(b), m, list(xs) + [0.0] * m).astype(np.float32).astype(float)
    return m, list(xs) + list(ys)


PROBLEMS = [(1, 5, 10, None), (2, 5, 10, None), (3, 5, 10, None), (4, 2, 2, None), (5, 3, 3, None),
            (6, 4, 4, None), (7, 2, 2, None), (8, 3, 15, BARD_Y), (9, 4, 11, KOWALIK_Y + KOWALIK_U),
            (10, 3, 16, MEYER_Y), (11, 6, 31, None), (12, 3, 10, None), (13, 2, 10, None), (14, 4, 20, None),
            (15, 8, 8, None), (16, 10, 10, None), (17, 5, 33, OSBORNE1_Y), (18, 11, 65, OSBORNE2_Y)]


def main():
    warnings.simplefilter("ignore")
    cases = list(PROBLEMS)
    for p in (101, 102, 103, 104):
        m, data = nist_data(p)
        cases.append((p, len(start(p, 0)), m, data))
    for p, n, m, data in cases:
        data = data or []
        for factor in (1.0, 10.0, 100.0):
            x0 = factor * start(p, n) if np.any(start(p, n)) else factor * np.ones(n) - (factor == 1.0) * np.ones(n)
            x0 = x0.astype(np.float32).astype(float)
            f = lambda x: residuals(p, x, m, data)

            def jac(x):
                h = 1e-30
                return np.array([residuals(p, x + 1j * h * np.eye(n)[k], m, data).imag / h for k in range(n)]).T

            print(f"problem {p} {n} {m} {factor!r}")
            print("data" + "".join(f" {v!r}" for v in data))
            print("x0" + "".join(f" {v!r}" for v in x0))
            print(f"fnorm0 {np.linalg.norm(f(x0))!r}")
            for key, run in (("leastsq", lambda: leastsq(f, x0, Dfun=jac, full_output=True)),
                             ("leastsq_fd", lambda: leastsq(f, x0, full_output=True))):
                try:
                    x, _, info, _, ier = run()
                    print(f"{key} {ier} {np.linalg.norm(f(x))!r}" + "".join(f" {v!r}" for v in x))
                except Exception:  # an overflow on the way: no answer
                    print(f"{key} -99 nan")
            try:
                r = least_squares(f, x0, method="lm")
                print(f"lm {r.status} {np.linalg.norm(r.fun)!r}" + "".join(f" {v!r}" for v in r.x))
            except Exception:
                print("lm -99 nan")
            print("end")


if __name__ == "__main__":
    main()
