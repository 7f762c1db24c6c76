#!/bin/sh
# Writes the two powder numors of data/ (the bank of 128 tubes, one frame
# each), which `fetcha -fil sum.txt` adds into summed_0001.xys.
set -eu
cd "$(dirname "$0")"
/usr/bin/python3 ../../tests/programs/fetcha/make_numors.py data 2001 pxa 2
