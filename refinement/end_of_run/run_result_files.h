// Result files of a finished run that other programs read: the sequential
// results file (.seq), the time-of-flight resolution table
// "TOF_irf_file.irf", the microstructure file (.mic) of a pattern with a
// resolution function, the profile-point contribution file (.spr) and the
// refined structure of a phase with its distance run.
#pragma once

#include <cstdint>
#include <string>

namespace tessaro {

// ---- sequential results file ----

// Appends the block of this run to <code>.seq on unit 35 (Rpa = -3 starts
// a new file and sets Rpa to -2). A file that cannot be opened is reported
// in the listing and the run goes on.
void write_sequential_results();

// ---- time-of-flight resolution table ----

void write_tof_table_header();
void write_tof_bank_header(int u);
// Line of reflection r of phase p in pattern u when it qualifies.
void write_tof_table_line(int u, int p, int r);
// The bank's NPOINTS and END records; after the last bank the file is
// closed.
void close_tof_bank(int u);

// ---- microstructure file ----

// Opens <code><p>[_u].mic through the catalogue, writes the header and
// clears the sums of the phase.
void open_microstructure_file(int u, int p);
// Record of reflection r with its calculated and observed intensities;
// updates the sums and counts of the phase.
void write_microstructure_line(int u, int p, int r, float icalc, float iobs);
// Summary (profile code 7 only) and close.
void close_microstructure_file(int u, int p);

// Sums and counts of the phase being written. The sums are double: the
// spread is the root of a difference of two nearly equal sums, which single
// precision leaves at a few tenths where every direction has the same size.
struct Microstructure_Sums {
  double s1 = 0.0, s2 = 0.0, e1 = 0.0, e2 = 0.0;
  std::int32_t n_size = 0, n_strain = 0;
};
inline Microstructure_Sums microstructure_sums;

// One reflection record; updates the sums, no_size and no_strain are 1 when
// the reflection adds no size, respectively no strain, value.
void write_microstructure_record(int unit, int u, int r, float icalc, float iobs, Microstructure_Sums& sums,
                                 int& no_size, int& no_strain);
void write_microstructure_header(int unit, int p, int u);

// ---- profile-point contribution file ----

// Name of the contribution file: the control file's name, with ".spr"
// added when it holds no point.
std::string profile_point_file_name(const std::string& name);
void write_profile_point_file(int u, int npts);

// ---- refined structure and distance run ----

// <code>_<p>, the base of the phase's qzf, .dis, _dis.cif and _sum.bvs
// files, and KLVR_Restraints_<p>, that of its restraints file.
std::string structure_file_base(int p);
std::string restraints_file_base(int p);
// The closing records of a phase's qzf file on unit q: the distance and
// restraint requests (unless Jdi is 4), DMAX with the limits of the phase's
// bond-valence line and TOL. A limit that fills its F8.4 field (an angle of
// 100) keeps a blank before it, so the two values read back apart.
void write_valsum_instructions(int q, int p);
// The qzf file of phase p (a symmetry-mode phase uses the one already
// written), read back and run through the distance, restraint and
// bond-valence routines of the library.
void write_structure_and_distances(int p);

}  // namespace tessaro
