#!/bin/sh
# Writes nacl.inp and nacl.fou as tessarun writes them for examples/nacl
# with Fou 3 (the Fourier input file and its reflections, phases included).
# Run from the top of the tree after a build: sh examples/gdensel/make_data.sh
set -e
work=$(mktemp -d)
cp examples/nacl/nacl.pcr examples/nacl/nacl.dat "$work"
sed -i 's/^   0   0   1   0   4   0   3   0   5   0   0  !-> Patt#: 1/   0   0   1   0   4   0   3   0   5   3   0  !-> Patt#: 1/' "$work/nacl.pcr"
(cd "$work" && "$OLDPWD"/build/bin/tessarun nacl > /dev/null)
cp "$work/nacl.inp" "$work/nacl.fou" examples/gdensel/
rm -rf "$work"
