"""Operators as keys for set comparison with gemmi's, shared by the Hall
oracles: twelve integers, the rotation row by row, then the translation in
24ths of the cell edges reduced into 0..23."""
import gemmi

DEN = gemmi.Op.DEN


def key_of(op):
    rot = tuple(v // DEN for row in op.rot for v in row)
    tran = tuple(t % DEN for t in op.tran)
    return rot + tran


def parse_ops(text):
    out = set()
    for item in text.split(";"):
        item = item.strip()
        if item:
            out.add(tuple(int(v) for v in item.split()))
    return out
