"""A pattern that is linear in its refined parameters, solved by weighted
least squares with numpy.

Quantities (in this order): the scale, six background coefficients, and two
quantities that share one parameter with multipliers 1 and 0.5. Parameters:
1 scale, 2..7 background, 8 the shared one.

Prints, one item per line:
  the nine starting values
  the eight components of the solution of the normal equations (VX)
  the 8 x 8 inverted normal matrix times max(1, chi2), column by column
  the nine values after one cycle from numpy.linalg.lstsq
  the eight standard deviations sqrt(diag(inv(J^T W J)) max(1, chi2))
"""
import numpy as np

rng = np.random.default_rng(11)
n = 60
x = np.linspace(-1.0, 1.0, n)
profile = np.exp(-((x - 0.1) / 0.15) ** 2)
cols = [profile] + [x**j for j in range(6)]
q2_col = np.cos(3.0 * x)
q3_col = np.sin(2.0 * x)
mult = (1.0, 0.5)

q0 = np.array([2.0, 10.0, 1.0, -0.5, 0.2, 0.1, -0.05, 0.3, -0.2])
dq = np.array([0.7, 1.5, -0.4, 0.3, -0.1, 0.05, 0.02])
t = 0.25
q_true = q0.copy()
q_true[:7] += dq
q_true[7] += mult[0] * t
q_true[8] += mult[1] * t


def model(q):
    y = sum(q[i] * cols[i] for i in range(7))
    return y + q[7] * q2_col + q[8] * q3_col


y_true = model(q_true)
var = 1.0 + np.abs(y_true)
y = y_true + rng.normal(size=n) * np.sqrt(var) * 1.4
w = 1.0 / var

jac = np.column_stack(cols + [mult[0] * q2_col + mult[1] * q3_col])
r = y - model(q0)
sw = np.sqrt(w)
delta, *_ = np.linalg.lstsq(jac * sw[:, None], r * sw, rcond=None)
a = jac.T @ (w[:, None] * jac)
b = jac.T @ (w * r)
vx = np.linalg.solve(a, b)
p = jac.shape[1]
chi2 = np.sum(w * (r - jac @ delta) ** 2) / (n - p)
inv = np.linalg.inv(a) * max(1.0, chi2)

final = q0.copy()
final[:7] += delta[:7]
final[7] += mult[0] * delta[7]
final[8] += mult[1] * delta[7]
sigma = np.sqrt(np.diag(inv))

for v in list(q0) + list(vx) + list(inv.T.ravel()) + list(final) + list(sigma):
    print(repr(float(v)))
