# Matrices for the QR and damped least-squares kernels, with numpy's and
# scipy's answers: the column permutation and R of scipy.linalg.qr with
# pivoting, the column norms, and numpy.linalg.lstsq of the stacked system
# [A; D] x = [b; 0].
#
# Output, one block per case:
#   case <m> <n> <rank>
#   a <m*n values, column by column>      (float32)
#   b <m values>
#   d <n values>                          (D's diagonal; some zero)
#   perm <n values, 1-based>
#   r <n*n values, column by column>      (|R|, upper triangle; min(m,n) rows)
#   norms <n values>
#   x <n values>                          (lstsq of [A; D])
#   end
import numpy as np
import scipy.linalg


def emit(a, b, d):
    a = a.astype(np.float32).astype(float)
    b = b.astype(np.float32).astype(float)
    d = d.astype(np.float32).astype(float)
    m, n = a.shape
    q, r, p = scipy.linalg.qr(a, pivoting=True)
    rank = np.linalg.matrix_rank(a)
    rr = np.zeros((n, n))
    k = min(m, n)
    rr[:k, :] = np.abs(np.triu(r[:k, :]))
    x = np.linalg.lstsq(np.vstack([a, np.diag(d)]), np.concatenate([b, np.zeros(n)]), rcond=None)[0]
    print(f"case {m} {n} {rank}")
    for key, v in (("a", a.flatten(order="F")), ("b", b), ("d", d), ("perm", p + 1),
                   ("r", rr.flatten(order="F")), ("norms", np.linalg.norm(a, axis=0)), ("x", x)):
        print(key + "".join(f" {float(t)!r}" for t in v))
    print("end")


def main():
    rng = np.random.default_rng(314159)
    for m, n in ((8, 5), (6, 6), (12, 4), (3, 3)):
        emit(rng.normal(size=(m, n)) * rng.uniform(0.1, 10.0, size=n), rng.normal(size=m),
             rng.uniform(0.5, 2.0, size=n))
    # Rank-deficient: a column that is the sum of two others, and a zero
    # column; D with a zero element.
    a = rng.normal(size=(9, 5))
    a[:, 2] = a[:, 0] + a[:, 1]
    a[:, 4] = 0.0
    emit(a, rng.normal(size=9), np.array([1.0, 0.0, 1.5, 0.7, 1.2]))
    a = rng.normal(size=(7, 4))
    a[:, 3] = 2.0 * a[:, 1]
    emit(a, rng.normal(size=7), rng.uniform(0.5, 2.0, size=4))


if __name__ == "__main__":
    main()
