#!/usr/bin/python3
# The expected peak-export files, written from the files' published layouts
# (field widths, decimals, keyword lines), independently of Curvix's code:
# one file per case of peak_exports_test.cpp, the same fixture (20 peaks,
# profile 1 "run.1.xy", the date 21 June 2013 14:05:09).
import struct

def f32(v):
    return struct.unpack('f', struct.pack('f', v))[0]

def F(v, w, d):
    """Fortran Fw.d: right-aligned, asterisks when too wide; w.0 ends with '.'."""
    s = ('%.*f' % (d, f32(v)))
    if d == 0:
        s += '.'
    if s.startswith('0.') and len(s) > w:
        s = s[1:]
    return '*' * w if len(s) > w else s.rjust(w)

def I(v, w):
    s = str(v)
    return '*' * w if len(s) > w else s.rjust(w)

PEAKS = [(8.0 + 4.137 * i, 12345.678 / i, 100.0 + 2.5 * i) for i in range(1, 21)]
DATE = '21/ 6/2013 at 14: 5: 9'
TITLE = 'Y2O3 test pattern'

def profile(**kw):
    p = dict(dir='/data/exp', file='run.1.xy', instr='XYDATA', title=TITLE, scat='2theta', wave=1.5406,
             peaktype=1, xspace='2theta')
    p.update(kw)
    return p

def free(p):
    out = ['! Data file : ' + p['dir'] + '/' + p['file'], '! Format    : ' + p['instr'],
           '! peak_position   peak_intensity    peak_background']
    out += [F(x, 15, 5) + F(i, 15, 5) + F(b, 15, 5) for x, i, b in PEAKS]
    return out

def dicvol(p, lines=20, itype=None, title=None):
    t = p['peaktype']
    w = {1: p['wave'], 2: 1.54060, 3: 0.70926, 4: 1.78892}.get(t, 1.54060)
    comment = {1: (p['wave'], p['wave'], 1.0), 2: (1.54060, 1.54439, 0.5), 3: (0.70926, 0.71354, 0.5),
               4: (1.78892, 1.79285, 0.5)}.get(t, (0.0, 0.0, 0.0))
    if itype is None:
        itype = 4 if p['scat'] == 'TOF' else 2
    title = p['title'] if title is None else title
    out = ['# Input file for dicvol06', '# created by Curvix:' + DATE, '! DATA FILE: ' + p['file'],
           '! INSTRM: ' + p['instr'], '! WAVE: ' + ''.join(' ' + F(v, 8, 5) for v in comment),
           ' ' + title[:30].rstrip()]
    ints = [min(lines, 20), itype, 1, 1, 1, 1, 0, 0]
    out.append(''.join(' ' + I(v, 3) for v in ints) + ' ' * 22 + '! N,ITYPE,JC,JT,JH,JO,JM,JTR')
    out.append(F(25, 6, 1) * 3 + F(0, 9, 1) + F(2500, 9, 1) + F(90, 6, 1) + F(125, 6, 1) + ' ' * 6 +
               '! AMAX,BMAX,CMAX,VOLMIN,VOLMAX,BEMIN,BEMAX')
    out.append(' ' + F(w, 8, 5) + (' ' + F(0, 8, 3)) * 3 + ' ' * 18 + '! WAVE,POIMOL,DENS,DELDEN')
    out.append(' ' + F(0.03, 8, 3) + ' ' + F(10, 8, 3) + I(0, 4) + I(0, 4) + I(1, 4) + I(0, 4) + I(2, 4) +
               ' ' * 16 + '! EPS,FOM, N_IMP, ZERO_search, ZERO_refinement, DICVOL06_OPTION, ISUP')
    out += [F(x, 14, 5) + F(i, 16, 3) + F(b, 16, 3) for x, i, b in PEAKS]
    return out

def ito(p, wave=None, title=None):
    if wave is None:
        wave = {1: p['wave'], 2: 1.54060, 3: 0.71354, 4: 1.79278}[p['peaktype']]
    title = (p['title'] if title is None else title)[:30].rstrip() or 'ITO input parameters'
    out = [title]
    if wave < 0.001:
        out.append('9')
    else:
        line = '00 4' + I(0, 2) * 3 + F(3.0, 5, 2) + F(4.5, 5, 2) + F(wave, 10, 5) + I(0, 2) + '00' + I(3, 2) + \
               I(6, 2) * 3 + I(0, 2)
        assert len(line) == 44 and line[20:30] == F(wave, 10, 5)
        out.append(line)
    out.append(F(0, 10, 5) + F(4, 10, 5) + F(14, 10, 5) + F(0, 10, 5))
    out += [F(x, 10, 5) for x, _, _ in PEAKS]
    return out + ['0.0 ', 'END']

def treor(p, choice=3, cem=20.0, vol=1500.0, mono=125.0, merit=10.0, title=None):
    wave = {1: p['wave'], 2: 1.54060, 3: 0.70926, 4: 1.78892}[p['peaktype']]
    title = (p['title'] if title is None else title)[:30].rstrip() or 'Treor input parameters'
    out = [title] + [''.join('  ' + F(v, 12, 5) for v in peak) for peak in PEAKS]
    out += [' ', '  CHOICE=%d,' % choice, '  WAVE=' + F(wave, 8, 5) + ',']
    if mono > 0:
        out.append('  MONO=' + F(mono, 6, 2) + ',')
    out.append('  VOL=' + F(vol, 7, 0) + ',')
    out.append('  CEM=' + F(cem if cem > 0.001 else 20.0, 5, 0) + ',')
    if merit > 0.001:
        out.append('  MERIT=' + F(merit, 5, 0) + ',')
    return out + ['  END*']

def wavect(p, output='SHORT-OUTPUT', special=True):
    title = p['title']
    lattice, cell = ' P', '   5.5000  5.5000  6.0000   90.0   90.0   90.0'
    s = title.find('SPGR:')
    if s >= 0:
        lattice = title[s + 5:s + 85]
    c = title.find('CELL:')
    if c >= 0:
        cell = title[c + 5:c + 65] if s < 0 else (title[c + 5:s] if s > c else '')
        title = title[:c].rstrip()
    tol = {'2theta': '  0.300 ', 'TOF': ' 2000.00 '}.get(p['scat'], '')
    wave = F(p['wave'], 14, 5)
    out = ['! Input file for WAVECT', '! created by Curvix:' + DATE, '! Data file : ' + p['dir'] + '/' + p['file'],
           'TITLE ' + title.rstrip(), 'SPGR    ' + lattice.rstrip(), 'CELL    ' + cell.rstrip(), output]
    if special:
        out.append('K_COMMENSURATE')
    if p['scat'] in ('2theta', 'TOF'):
        out.append(('CWTOL ' if p['scat'] == '2theta' else 'TOFTOL ') + wave.rstrip() + '  ' + tol.rstrip())
    out += ['K_RANGE    0.0  0.5    0.0  0.5    0.0  0.5', 'K_DIV         100         100         100',
            '! peak_position  peak_intensity  peak_background']
    key = {'2theta': '2THETA_LIST  ', '----': '2THETA_LIST  ', 'TOF': 'TOF_LIST  ', 'd-space': 'D_LIST  ',
           'q-space': 'Q_LIST  ', 's-space': 'D*_LIST  '}.get(p['xspace'])
    if key:
        out.append(key + I(20, 5))
    out += [F(x, 15, 5) + F(i, 15, 5) + F(b, 15, 5) for x, i, b in PEAKS]
    return out

LONG = 'A title much longer than thirty characters'
CELLT = 'Ho2BaNiO5 magnetic CELL:   3.7540  5.7320 11.2800  90.0 90.0 90.0 SPGR: I m m m'
CASES = {
    'free.aps': free(profile()),
    'dicvol_default.dic': dicvol(profile()),
    'dicvol_lines12.dic': dicvol(profile(), lines=12),
    'dicvol_cobalt.dic': dicvol(profile(peaktype=4)),
    'dicvol_moly.dic': dicvol(profile(peaktype=3)),
    'dicvol_long_title.dic': dicvol(profile(title=LONG)),
    'dicvol_dspacing.dic': dicvol(profile(), itype=3),
    'dicvol_tof.dic': dicvol(profile(scat='TOF', wave=7450.5, xspace='TOF')),
    'ito_default.ito': ito(profile()),
    'ito_wave0.ito': ito(profile(), wave=0.0),
    'ito_moly.ito': ito(profile(peaktype=3)),
    'ito_blank_title.ito': ito(profile(), title=''),
    'treor_default.inp': treor(profile()),
    'treor_limits0.inp': treor(profile(), cem=0.0, mono=0.0, merit=0.0),
    'treor_dspacing.inp': treor(profile(), choice=4),
    'treor_moly.inp': treor(profile(peaktype=3)),
    'treor_blank_title.inp': treor(profile(), title=''),
    'wavect_cell_spgr.sat': wavect(profile(title=CELLT)),
    'wavect_plain.sat': wavect(profile()),
    'wavect_spgr_first.sat': wavect(profile(title='Odd SPGR: P CELL: 4 4 4 90 90 90')),
    'wavect_tof_d.sat': wavect(profile(scat='TOF', wave=7450.5, xspace='d-space')),
    'wavect_long.sat': wavect(profile(), output='LONG-OUTPUT', special=False),
    'wavect_other.sat': wavect(profile(scat='Energy', xspace='Energy')),
}

if __name__ == '__main__':
    import os
    here = os.path.dirname(os.path.abspath(__file__))
    for name, lines in CASES.items():
        with open(os.path.join(here, name), 'w') as f:
            f.write(''.join(l + '\n' for l in lines))
