# Independent reading of the refinement program's microstructure listing
# (.mic): the reflection lines after the column-header line, s = 1/d in
# columns 1-10 and beta in columns 71-80, up to the end of the list (a
# blank line or the end of the file); prints "s beta wx wy ax ay" for
# each, with the Williamson-Hall (d*, beta*) and average size-strain
# (beta*/d*^2, (beta*/d*)^2) forms evaluated by numpy in single precision.
# Usage: mic_columns.py file.mic
import sys

import numpy as np

lines = open(sys.argv[1]).read().split("\n")
start = next(i for i, l in enumerate(lines) if l.lstrip().startswith("!    s=1/d")) + 1
rows = []
for l in lines[start:]:
    if not l.strip():
        break
    rows.append((np.float32(l[0:10]), np.float32(l[70:80])))
s = np.array([r[0] for r in rows], dtype=np.float32)
b = np.array([r[1] for r in rows], dtype=np.float32)
ax = b / (s * s)
ay = (b / s) * (b / s)
for i in range(len(s)):
    print("%.9g %.9g %.9g %.9g" % (s[i], b[i], ax[i], ay[i]))
