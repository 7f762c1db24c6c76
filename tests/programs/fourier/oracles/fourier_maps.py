"""Oracles of the fourier program's maps, peaks and binary map file.

make CASE DIR  writes DIR/CASE.inp and DIR/CASE.fou: structure factors of a
               small structure from gemmi's StructureFactorCalculatorX.
centric CODE DIR GROUP  checks DIR/CODE.bin, made from DIR/CODE.fou (h k l A
               B Fo) in a centric GROUP, against the map of the
               centrosymmetric structure and the group's operators.
check CASE DIR reads DIR/CASE.bin with a reader of its own (struct, from the
               file layout), and compares the density with gemmi's
               transform_f_phi_to_map of the same coefficients and with
               numpy.fft of the full Hermitian grid; after a peak search it
               checks the peaks against the atoms and the site occupancy
               factors against the orbits of gemmi's operators; the
               .vts grid (VTK's reader) must hold the map and the .pdb
               file (gemmi's reader) every atom of the cell.
"""
import math
import struct
import sys

import gemmi
import numpy as np

STRUCTURES = {
    # group, cell, Patterson group, atoms (label, element, x, y, z)
    'p212121': ('P 21 21 21', (5, 6, 7, 90, 90, 90), 'P m m m',
                [('C1', 'C', 0.1, 0.2, 0.3), ('O1', 'O', 0.35, 0.05, 0.6)]),
    'p21c': ('P 1 21/c 1', (6, 7, 8, 90, 100, 90), 'P 1 2/m 1',
             [('Fe1', 'Fe', 0.15, 0.22, 0.31), ('O1', 'O', 0.4, 0.1, 0.05)]),
    # special positions: an inversion centre (2a) and a twofold axis (2e)
    'p2c': ('P 1 2/c 1', (6, 7, 8, 90, 95, 90), 'P 1 2/m 1',
            [('Fe1', 'Fe', 0.0, 0.0, 0.0), ('Cu1', 'Cu', 0.0, 0.3, 0.25), ('Zn1', 'Zn', 0.3, 0.12, 0.4)]),
}

# case: structure, synthesis keyword line, column layout, extra input lines
CASES = {
    'fobs': ('p212121', 'four fobs', None, ['f000 30 2.0']),
    'fcal': ('p212121', 'four fcal', None, []),
    'diff': ('p212121', 'four diff', None, []),
    'pattfo': ('p212121', 'four patt fosq', None, []),
    'pattfc': ('p21c', 'four patt fcsq', None, []),
    'aabb': ('p212121', 'four aabb', 'form h k l a b', []),
    'centric': ('p21c', 'four fobs msf', 'form h k l fobs', []),
    'peaks': ('p2c', 'four fcal', None, ['scan 6']),
    # indices up to 1 and a grid of 4: the FFT takes 8 at the least
    'small': ('p212121', 'four fcal', None, ['grid 4 4 4']),
}

# grid of the input and the grid the map must have; resolution
GRIDS = {'small': ((4, 4, 4), (8, 8, 8), 3.6)}

GRID = (16, 16, 16)
DMIN = 1.2


def grid_of(case):
    return GRIDS.get(case, (GRID, GRID, DMIN))


def structure(name):
    group, cell, _, atoms = STRUCTURES[name]
    st = gemmi.SmallStructure()
    st.cell = gemmi.UnitCell(*cell)
    st.spacegroup_hm = group
    for label, el, x, y, z in atoms:
        s = gemmi.SmallStructure.Site()
        s.label, s.type_symbol, s.element = label, el, gemmi.Element(el)
        s.fract = gemmi.Fractional(x, y, z)
        s.occ, s.u_iso = 1.0, 0.02
        st.add_site(s)
    st.setup_cell_images()
    return st


def reflections(name, dmin=DMIN):
    st = structure(name)
    sg = gemmi.SpaceGroup(STRUCTURES[name][0])
    calc = gemmi.StructureFactorCalculatorX(st.cell)
    hkl = gemmi.make_miller_array(st.cell, sg, dmin)
    f = np.array([calc.calculate_sf_from_small_structure(st, list(h)) for h in hkl])
    # a modified Fo, so that the difference map is not zero
    rng = np.random.default_rng(7)
    fo = np.abs(f) * (1.0 + 0.2 * rng.standard_normal(len(f)))
    return st, sg, hkl, f, np.abs(fo)


def make(case, folder):
    sname, four, form, extra = CASES[case]
    st, sg, hkl, f, fo = reflections(sname, grid_of(case)[2])
    group, cell, _, atoms = STRUCTURES[sname]
    lines = ['! a small fixture', 'Reflections of ' + sname, 'h k l Fo Fc phase']
    for h, fc, o in zip(hkl, f, fo):
        phase = math.degrees(np.angle(fc))
        if case == 'aabb':
            lines.append('%4d%4d%4d %12.6f %12.6f' % (h[0], h[1], h[2], fc.real, fc.imag))
        elif case == 'centric':
            sign = 1.0 if abs(phase) < 90 else -1.0
            lines.append('%4d%4d%4d %12.6f %8.3f %8.3f' % (h[0], h[1], h[2], sign * abs(fc), 0.0, 0.0))
        else:
            lines.append('%4d%4d%4d %12.6f %12.6f %10.4f' % (h[0], h[1], h[2], o, abs(fc), phase))
    lines.append('   0   0   0 0 0 0')
    lines.append('   1   1   1 99999 99999 0')
    with open('%s/%s.fou' % (folder, case), 'w') as out:
        out.write('\n'.join(lines) + '\n')
    inp = ['titl %s map' % case, 'cell %g %g %g %g %g %g' % cell, 'spgr ' + group, four,
           'file fou %s.fou' % case, 'file bin'] + extra
    if not any(e.startswith('grid') for e in extra):
        inp.append('grid %d %d %d' % GRID)
    if form:
        inp.append(form)
    for label, _, x, y, z in atoms:
        inp.append('atom %s %g %g %g' % (label, x, y, z))
    with open('%s/%s.inp' % (folder, case), 'w') as out:
        out.write('\n'.join(inp) + '\n')


class Reader:
    def __init__(self, data):
        self.d, self.p = data, 0

    def take(self, fmt):
        v = struct.unpack_from('<' + fmt, self.d, self.p)
        self.p += struct.calcsize('<' + fmt)
        return v

    def text(self, n):
        return self.take('%ds' % n)[0].decode('latin-1')

    def atoms(self):
        n = self.take('i')[0]
        out = []
        for _ in range(n):
            start = self.p
            label = self.text(20).strip()
            self.p = start + 38
            x = self.take('3f')
            self.p = start + 86
            occ = self.take('f')[0]
            self.p = start + 339
            out.append((label, x, occ))
        return out


def read_bin(path):
    r = Reader(open(path, 'rb').read())
    head = {'title': r.text(80), 'version': r.text(5)}
    r.p = 85
    head['cell'] = r.take('6f')
    r.p = 382
    head['number'] = r.take('i')[0]
    r.p = 835
    mult = r.take('i')[0]
    r.take('i')
    r.p += 88 * mult + 24
    for _ in range(r.take('i')[0]):
        n = r.take('i')[0]
        r.p += 40 + 40 * n
    head['atoms'] = r.atoms()
    head['files'] = [r.text(150).strip() for _ in range(4)]
    head['columns'] = r.take('9i')
    head['list_mode'] = r.take('i')[0]
    r.take('3f')
    head['f000'], head['scale'] = r.take('2f')
    head['type'] = r.take('i')[0]
    r.take('3f')
    head['npeaks'] = r.take('i')[0]
    n = r.take('3i')
    head['n'] = n
    head['min'], head['max'] = r.take('2f')
    head['limits'] = r.take('6f')
    head['steps'] = r.take('3f')
    head['mean'], head['sigma'] = r.take('2f')
    head['density_offset'] = r.p
    rho = np.array(r.take('%df' % (n[0] * n[1] * n[2])), dtype=np.float64).reshape(n)  # x slowest, z fastest
    peaks = r.atoms() if head['npeaks'] > 0 else []
    head['rest'] = len(r.d) - r.p
    return head, rho, peaks


def coefficients(case):
    """The structure, the group of the expansion, the indices and the coefficients."""
    sname, four = CASES[case][0], CASES[case][1]
    st, sg, hkl, f, fo = reflections(sname, grid_of(case)[2])
    phase = np.angle(f)
    if four == 'four fobs msf':  # signed factors: the phase rounds to 0 or 180
        return st, sg, hkl, np.abs(f) * np.where(np.abs(np.degrees(phase)) < 90, 1.0, -1.0)
    if four == 'four fobs':
        return st, sg, hkl, fo * np.exp(1j * phase)
    if four in ('four fcal', 'four aabb'):
        return st, sg, hkl, f
    if four == 'four diff':
        return st, sg, hkl, (fo - np.abs(f)) * np.exp(1j * phase)
    # a Patterson function has the symmetry of the Patterson group
    patt = gemmi.SpaceGroup(STRUCTURES[sname][2])
    v = (fo if four.endswith('fosq') else np.abs(f)) ** 2
    return st, patt, hkl, v.astype(complex)


def full_hermitian(cell, sg, hkl, c, n):
    """The coefficient grid over all equivalents and Friedel mates."""
    g = np.zeros(n, dtype=complex)
    ops = sg.operations()
    for h, v in zip(hkl, c):
        for op in ops:
            hr = np.array(op.apply_to_hkl(list(h)))
            # F(hR) = F(h) exp(-2 pi i h.t)
            w = v * np.exp(-2j * math.pi * np.dot(h, np.array(op.tran) / op.DEN))
            g[tuple(np.mod(hr, n))] = w
            g[tuple(np.mod(-hr, n))] = np.conj(w)
    return np.real(np.fft.fftn(g)) / cell.volume


def check(case, folder):
    head, rho, peaks = read_bin('%s/%s.bin' % (folder, case))
    failures = []
    if head['version'] != '04.06':
        failures.append('version %r' % head['version'])
    if head['rest'] != 0:
        failures.append('%d bytes after the last record' % head['rest'])
    grid = grid_of(case)[1]
    if tuple(head['n']) != grid:
        failures.append('grid %s' % (head['n'],))
        print(case + ': ' + '; '.join(failures))
        return 1
    if any(abs(s - 1.0 / g) > 1e-7 for s, g in zip(head['steps'], grid)):
        failures.append('steps %s' % (head['steps'],))
    st, sg, hkl, c = coefficients(case)
    asu = gemmi.ComplexAsuData(st.cell, sg, hkl.astype(np.int32), c.astype(np.complex64))
    ref = np.array(asu.transform_f_phi_to_map(exact_size=list(grid)), copy=False).astype(np.float64)
    second = full_hermitian(st.cell, sg, hkl, c, grid)
    f000, scale = head['f000'], head['scale']
    want = scale * (ref + f000 / st.cell.volume)
    top = np.max(np.abs(want))
    for name, other in (('gemmi', want), ('numpy', scale * (second + f000 / st.cell.volume))):
        err = np.max(np.abs(rho - other))
        if err > 1e-4 * top:
            failures.append('%s: max difference %.3g of %.3g' % (name, err, top))
    if abs(head['max'] - rho.max()) > 1e-4 * top or abs(head['min'] - rho.min()) > 1e-4 * top:
        failures.append('statistics %s %s' % (head['max'], head['min']))
    if case == 'peaks':
        failures += check_peaks(st, sg, rho, peaks, head)
    failures += check_exports(case, folder, st, rho)
    if failures:
        print(case + ': ' + '; '.join(failures))
        return 1
    print(case + ': ok')
    return 0


def check_exports(case, folder, st, rho):
    """The VTK grid holds the map (x fastest); the PDB file every atom of the cell."""
    import vtk
    from vtk.util.numpy_support import vtk_to_numpy
    failures = []
    reader = vtk.vtkXMLStructuredGridReader()
    reader.SetFileName('%s/%s.vts' % (folder, case))
    reader.Update()
    grid = reader.GetOutput()
    dims = grid.GetDimensions()
    values = vtk_to_numpy(grid.GetPointData().GetArray('density'))
    if tuple(dims) != rho.shape or np.max(np.abs(values.reshape(dims[::-1]).transpose(2, 1, 0) - rho)) > 1e-6:
        failures.append('the .vts grid %s does not hold the map' % (dims,))
    pdb = gemmi.read_structure('%s/%s.pdb' % (folder, case))
    sg = gemmi.SpaceGroup(STRUCTURES[CASES[case][0]][0])
    images = []
    for site in st.sites:
        for op in sg.operations():
            x = np.mod(np.array(op.apply_to_xyz([site.fract.x, site.fract.y, site.fract.z])), 1.0)
            if not any(np.all(np.abs((x - y + 0.5) % 1.0 - 0.5) < 1e-3) for y in images):
                images.append(x)
    positions = [pdb.cell.fractionalize(a.pos) for ch in pdb[0] for r in ch for a in r]
    if len(positions) != len(images):
        failures.append('%d atoms in the .pdb file, %d in the cell' % (len(positions), len(images)))
    for f in positions:
        x = np.array([f.x, f.y, f.z])
        if not any(np.all(np.abs((x - y + 0.5) % 1.0 - 0.5) < 2e-3) for y in images):
            failures.append('.pdb atom at %s is no atom of the cell' % x)
    return failures


def check_peaks(st, sg, rho, peaks, head):
    failures = []
    n = np.array(GRID)
    step = max(st.cell.a / n[0], st.cell.b / n[1], st.cell.c / n[2])
    ops = sg.operations()

    def distance(a, b):
        best = 1e9
        for op in ops:
            img = np.array(op.apply_to_xyz(list(b)))
            d = np.array(a) - img
            d -= np.round(d)
            best = min(best, st.cell.orthogonalize(gemmi.Fractional(*d)).length())
        return best

    def orbit_size(x):
        images = []
        for op in ops:
            img = np.mod(np.array(op.apply_to_xyz(list(x))), 1.0)
            if not any(np.all(np.abs(((img - o) + 0.5) % 1.0 - 0.5) < 1e-3) for o in images):
                images.append(img)
        return len(images)

    atoms = [(a.label, (a.fract.x, a.fract.y, a.fract.z)) for a in st.sites]
    pk_list = read_pks()
    if len(pk_list) < len(atoms):
        return ['only %d peaks' % len(pk_list)]
    # the strongest peaks are the atoms
    strongest = pk_list[:len(atoms)]
    for label, xa in atoms:
        d, (x, occ, _) = min(((distance(p[0], xa), p) for p in strongest), key=lambda t: t[0])
        if d > step:
            failures.append('no peak within %.3f A of %s (nearest %.3f A)' % (step, label, d))
            continue
        want = orbit_size(x) / len(ops)
        if abs(occ - want) > 1e-4:
            failures.append('occupancy %.4f at %s, orbit says %.4f' % (occ, x, want))
    if len(peaks) < len(atoms):
        failures.append('the merged list of atoms and peaks holds %d entries' % len(peaks))
    # the same order as the periodic local maxima of |rho| on the grid,
    # symmetry copies dropped
    maxima = local_maxima(np.abs(rho), ops, len(atoms))
    for k, (grid_x, p) in enumerate(zip(maxima, strongest)):
        if distance(p[0], grid_x) > step:
            failures.append('peak %d at %s, local maximum %d at %s' % (k + 1, p[0], k + 1, grid_x))
    return failures


def local_maxima(a, ops, count):
    """The count highest grid points above their 26 periodic neighbours, one per orbit."""
    n = np.array(a.shape)
    higher = np.ones(a.shape, dtype=bool)
    for dx in (-1, 0, 1):
        for dy in (-1, 0, 1):
            for dz in (-1, 0, 1):
                if dx or dy or dz:
                    higher &= a > np.roll(a, (dx, dy, dz), axis=(0, 1, 2))
    points = sorted(zip(*np.nonzero(higher)), key=lambda p: -a[p])
    out = []
    for p in points:
        x = np.array(p) / n
        if any(np.all(np.abs((np.array(op.apply_to_xyz(list(x))) - y + 0.5) % 1.0 - 0.5) < 1e-3)
               for op in ops for y in out):
            continue
        out.append(x)
        if len(out) == count:
            break
    return out


def read_fou(path):
    """The reflections of a file in the layout h k l A B Fo (a head line first)."""
    out = []
    for line in open(path):
        t = line.split()
        try:
            v = [float(x) for x in t]
        except ValueError:
            continue
        if len(v) >= 6:
            out.append((np.array(v[:3], dtype=int), v[3], v[4], v[5]))
    return out


def check_centric_example(folder, code, group):
    """A map of Fo and phases from (A, B) in a centric group: the map of the
    centrosymmetric structure, whose coefficient at h is that of h and of
    its Friedel mate alike (the centre at t/2 of the inversion -x+t),
    expanded over the full sphere by gemmi's operators and summed by
    numpy; and the map itself unchanged by every operator of the group."""
    head, rho, _ = read_bin('%s/%s.bin' % (folder, code))
    sg = gemmi.SpaceGroup(group)
    ops = sg.operations()
    n = tuple(head['n'])
    cell = gemmi.UnitCell(*head['cell'])
    den = gemmi.Op.DEN
    minus = [[-den, 0, 0], [0, -den, 0], [0, 0, -den]]
    inversions = [op for op in ops if op.rot == minus]
    if not inversions:
        print('%s has no inversion' % group)
        return 1
    t_inv = np.array(inversions[0].tran) / den
    g = np.zeros(n, dtype=complex)
    for h, a, b, fo in read_fou('%s/%s.fou' % (folder, code)):
        c = fo * np.exp(1j * math.atan2(b, a))
        c = 0.5 * (c + np.conj(c) * np.exp(2j * math.pi * np.dot(h, t_inv)))
        for op in ops:
            hr = np.array(op.apply_to_hkl(list(h)))
            w = c * np.exp(-2j * math.pi * np.dot(h, np.array(op.tran) / den))
            g[tuple(np.mod(hr, n))] = w
            g[tuple(np.mod(-hr, n))] = np.conj(w)
    want = head['scale'] * (np.real(np.fft.fftn(g)) / cell.volume + head['f000'] / cell.volume)
    failures = []
    top = np.max(np.abs(want))
    err = np.max(np.abs(rho - want))
    if err > 1e-4 * top:
        failures.append('numpy: max difference %.3g of %.3g' % (err, top))
    idx = np.indices(n).reshape(3, -1).T
    for op in ops:
        rot = np.array(op.rot) / den
        tran = np.array(op.tran) / den
        y = (idx / np.array(n)) @ rot.T + tran
        j = np.mod(np.rint(y * np.array(n)).astype(int), n)
        if np.max(np.abs(y * np.array(n) - np.rint(y * np.array(n)))) > 1e-6:
            continue  # an image off the grid
        diff = np.max(np.abs(rho[tuple(j.T)] - rho[tuple(idx.T)]))
        if diff > 1e-4 * top:
            failures.append('operator %s changes the map by %.3g' % (op.triplet(), diff))
            break
    if failures:
        print(code + ': ' + '; '.join(failures))
        return 1
    print(code + ': ok')
    return 0


PKS_PATH = []


def read_pks():
    out = []
    for line in open(PKS_PATH[0]):
        if line.strip().startswith('Pk_'):
            v = [float(t) for t in line.split()[1:]]
            out.append(((v[0], v[1], v[2]), v[3], v[4]))
    return out


def main():
    mode, case, folder = sys.argv[1:4]
    if mode == 'centric':  # case: the code; the group follows
        return check_centric_example(folder, case, sys.argv[4])
    if mode == 'make':
        make(case, folder)
        return 0
    PKS_PATH.append('%s/%s.pks' % (folder, case))
    return check(case, folder)


if __name__ == '__main__':
    sys.exit(main())
