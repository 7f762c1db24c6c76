// Magnetic moments of the structure view files and the viewer files built
// from a phase's modes and domains: the small moment and vector routines
// shared with the structure writers and the global search, the MATOM and
// SKP records of a magnetic block, the moment form of an operator, the
// structures of the symmetry modes of a phase and one viewer file per
// magnetic domain.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/runtime/array.h"
#include "refinement/end_of_run/viewer_texts.h"

namespace tessaro {

// ---- moment and vector routines (single precision, angles in degrees) ----

// Components along the unit vectors of the axes of a moment of length m,
// azimuth phi and polar angle theta (from the third axis), the first two
// axes at the angle gamma in the plane perpendicular to the third. A gamma
// of 0 or 180 degrees has no such frame: out is then (0, 0, m cos theta).
void moment_spherical_to_crystal_cell(float m, float phi, float theta, float gamma, rt::Vec3<float>& out);
// out_i = s_i * sum_j B(i, j) c_j, c the Cartesian moment of (m, phi,
// theta); with B the Cartesian-to-fractional matrix and s the cell lengths,
// out holds the components along the unit vectors of the crystal axes.
void moment_spherical_to_crystal(float m, float phi, float theta, const rt::Mat3<float>& b, const rt::Vec3<float>& s,
                                 rt::Vec3<float>& out);
// out = R v + n t; out may be v.
void apply_operator(const rt::Mat3<float>& r, const rt::Vec3<float>& v, rt::Vec3<float>& out, const rt::Vec3<float>& t,
                    int n);
// x := transpose(R) (x - o).
void to_local_frame(const rt::Mat3<float>& r, const rt::Vec3<float>& o, rt::Vec3<float>& x);

// ---- magnetic block of a viewer file ----

// The operator that acts on a moment (rotation times the time-reversal
// sign, the sign turned for an improper rotation) in u,v,w notation, into
// text (its declared length is text.size()).
void moment_operator_symbol(const rt::Mat3<int>& rotation, int time_reversal, std::string& text);
// The MATOM and SKP records of the magnetic block of phase p (atoms k0 + 1
// .. k0 + Nat) on the open unit, for the viewer-file mode (-1, -10, or
// q > 0 for a block appended to the file of phase q).
void write_moment_records(int p, int k0, int unit, int mode);

// ---- viewer files of modes and domains ----

// The single-mode or irreducible-representation structures of a phase
// described by symmetry modes (viewer files and listing), and its
// distorted structure (qzf file, listing and summary); the atoms of the
// phase then hold the distorted positions. nat: the phase's Nat.
void write_mode_structures(int p, int nat);
// One viewer file per magnetic domain of phase p (nothing for a twin set).
void write_domain_viewer_files(int p);

}  // namespace tessaro
