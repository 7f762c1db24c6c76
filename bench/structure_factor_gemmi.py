"""Companion of structure_factor_bench: gemmi's small-structure X-ray
calculator on the benchmark's PbSO4 (P n m a, 5 sites, every reflection
h, k, l >= 0 up to sin theta / lambda = 1), timed in the same run as the
C++ kernel.

Usage: structure_factor_gemmi.py <path of the structure_factor_bench executable>
Runs gemmi, then the benchmark, and prints both rates in reflections x
atoms x operators (8) per second."""
import json
import subprocess
import sys
import time

import gemmi

A, B, C = 8.482, 5.398, 6.959
SITES = (("Pb1", "Pb", (0.1879, 0.25, 0.1670), 1.48), ("S1", "S", (0.0654, 0.25, 0.6844), 0.96),
         ("O1", "O", (0.9080, 0.25, 0.5950), 1.72), ("O2", "O", (0.1940, 0.25, 0.5430), 1.67),
         ("O3", "O", (0.0810, 0.0260, 0.8090), 1.38))


def reflections():
    out = []
    for h in range(20):
        for k in range(12):
            for l in range(15):
                if (h, k, l) != (0, 0, 0) and (h / A) ** 2 + (k / B) ** 2 + (l / C) ** 2 <= 4.0:
                    out.append((h, k, l))
    return out


def gemmi_rate():
    st = gemmi.SmallStructure()
    st.cell = gemmi.UnitCell(A, B, C, 90, 90, 90)
    st.spacegroup_hm = "P n m a"
    for label, el, xyz, biso in SITES:
        site = gemmi.SmallStructure.Site()
        site.label, site.type_symbol, site.element = label, el, gemmi.Element(el)
        site.fract = gemmi.Fractional(*xyz)
        site.occ = 1.0
        site.u_iso = biso / (8.0 * 3.141592653589793 ** 2)
        st.add_site(site)
    st.setup_cell_images()
    calc = gemmi.StructureFactorCalculatorX(st.cell)
    hkl = reflections()
    best = None
    for _ in range(5):
        t0 = time.perf_counter()
        for h in hkl:
            calc.calculate_sf_from_small_structure(st, h)
        dt = time.perf_counter() - t0
        best = dt if best is None else min(best, dt)
    return len(hkl), len(hkl) * len(SITES) * 8 / best, best


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    n, rate, seconds = gemmi_rate()
    run = subprocess.run([sys.argv[1], "--benchmark_format=json"], capture_output=True, text=True, check=True)
    report = json.loads(run.stdout)
    print(f"reflections: {n}, atoms: {len(SITES)}, operators: 8")
    print(f"{'gemmi StructureFactorCalculatorX (Python loop)':48s} {seconds * 1e3:10.3f} ms  {rate:12.4g} /s")
    for b in report["benchmarks"]:
        ms = b["real_time"] if b.get("time_unit") == "ms" else b["real_time"] / 1e6
        print(f"{b['name']:48s} {ms:10.3f} ms  {b['sites_x_ops']:12.4g} /s")


if __name__ == "__main__":
    main()
