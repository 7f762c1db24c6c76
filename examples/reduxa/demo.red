TITLE Monoclinic crystal, P 21/c: equivalents merged, absences rejected
INPFIL demo.hkl
OUTFIL demo
HKL_T 4
SPGR P 21/c
CELL 5.1 7.3 8.2 90 104 90
WAVE 0.84
WARN 0.25
