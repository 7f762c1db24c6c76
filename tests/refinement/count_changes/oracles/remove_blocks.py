#!/usr/bin/python3
"""Expected control files after removing one pattern or phase, made from
the corpus text alone: the lines of the removed block are cut, the counts
and the pattern numbers of the lines behind it are lowered by hand-written
replacements. Writes tests/refinement/count_changes/expected/<name>.pcr.

Run from the top of the tree: /usr/bin/python3 tests/refinement/count_changes/oracles/remove_blocks.py
"""
import pathlib

CORPUS = pathlib.Path("tests/refinement/control_file/corpus")
OUT = pathlib.Path("tests/refinement/count_changes/expected")

# name: (corpus file, line ranges cut (1-based, inclusive), {line: new text})
CASES = {
    "head_tof_energy_resolution_without_pattern_1": (
        "head_tof_energy_resolution",
        [(7, 7), (11, 11), (15, 16), (21, 21), (25, 29), (33, 34), (41, 48), (70, 71)],
        {
            2: "NPATT      1       1 <- Flags for patterns (1:refined, 0: excluded)",
            3: "W_PAT   0.500",
            8: "   1   7   0   0   0   0   0   0   6   0   2   0   0   0  !-> Patt#: 1",
            22: "   0   0   1   0   0   0   1   0   0   0   0  !-> Patt#: 1",
            35: "!      Emin      <Step>       Emax    -> Patt#: 1",
            51: "!    Zero    Code      StE1    Code      StE2    Code    2ThetaBank  -> Patt# 1",
            53: "!   Background coefficients/codes  for Pattern#  1  (Polynomial of 6th degree)",
            62: "!Contributions (0/1) of this phase to the  1 patterns",
            63: " 0",
        },
    ),
    "head_multi_wght_points_table_without_pattern_2": (
        "head_multi_wght_points_table",
        [(8, 8), (12, 12), (15, 15), (22, 22), (29, 33), (38, 39), (52, 55), (118, 121), (127, 129)],
        {
            2: "NPATT      2       1 0 <- Flags for patterns (1:refined, 0: excluded)",
            3: "W_PAT   0.250 0.500",
            9: "   0   7   0   0   0   0   0   0   0   0   0   0   0   1  !-> Patt#: 2",
            23: "   0   0   1   0   0   0   1   0   0   0   0  !-> Patt#: 2",
            136: "!Contributions (0/1) of this phase to the  2 patterns",
            137: " 0 0",
        },
    ),
    "background_models_without_pattern_3": (
        "background_models",
        [(9, 9), (16, 16), (25, 25), (35, 37), (50, 51), (73, 78)],
        {
            2: "NPATT      4       1 1 1 1 <- Flags for patterns (1:refined, 0: excluded)",
            3: "W_PAT   0.200 0.200 0.200 0.200",
            10: "   0   7  -4   0   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 3",
            11: "   0   7  -5   0   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 4",
            26: "   0   0   1   0   0   0   1   0   0   0   0  !-> Patt#: 3",
            27: "   0   0   1   0   0   0   1   0   0   0   0  !-> Patt#: 4",
            38: "! Lambda1  Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR -> Patt# 3",
            41: "! Lambda1  Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR -> Patt# 4",
            52: "!     Thmin       Step       Thmax    PSD    Sent0  -> Patt#: 3",
            54: "!     Thmin       Step       Thmax    PSD    Sent0  -> Patt#: 4",
            79: "!  Zero    Code    SyCos    Code   SySin    Code  Lambda     Code MORE ->Patt# 3",
            82: "!   Background coefficients/codes  for Pattern#  3  (Fourier cosine series, up to 18 coefficients)",
            90: "!  Zero    Code    SyCos    Code   SySin    Code  Lambda     Code MORE ->Patt# 4",
            93: "!   Background coefficients/codes  for Pattern#  4  (Chebychev polynomials, up to 24 coefficients)",
            108: "!Contributions (0/1) of this phase to the  4 patterns",
            109: " 0 0 0 0",
        },
    ),
    "atoms_two_phases_without_phase_1": (
        "atoms_two_phases",
        [(29, 74)],
        {4: "   0   7   1   0   0   0   0   1   0   0   1   0   0   0   0   0   0   0   0"},
    ),
    "phase_symmetry_text_hall_without_phase_1": (
        "phase_symmetry_text_hall",
        [(29, 66)],
        {4: "   0   7   1   0   0   0   0   1   0   0   1   0   0   0   0   0   0   0   0"},
    ),
}


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, (source, cuts, replacements) in CASES.items():
        lines = (CORPUS / f"{source}.pcr").read_text().split("\n")
        cut = {n for a, b in cuts for n in range(a, b + 1)}
        kept = []
        for n, line in enumerate(lines, start=1):
            if n in cut:
                continue
            kept.append(replacements.get(n, line))
        (OUT / f"{name}.pcr").write_text("\n".join(kept))


if __name__ == "__main__":
    main()
