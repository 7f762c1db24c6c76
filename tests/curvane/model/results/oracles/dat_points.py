# Independent reading of a pattern file of the start-step-end layout (a
# title, then start, step and end, then the counts in free format), as
# the refinement program reads its data file: prints "x count" for every
# point, in single precision as numpy computes it.
# Usage: dat_points.py file.dat
import sys

import numpy as np

lines = open(sys.argv[1]).read().split("\n")
start, step, end = (np.float32(v) for v in lines[1].split()[:3])
counts = np.array(" ".join(lines[2:]).split(), dtype=np.float32)
n = int((end - start) / step + np.float32(1.5))
assert len(counts) >= n, (len(counts), n)
for i in range(n):
    print("%.9g %.9g" % (start + np.float32(i) * step, counts[i]))
