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

// ---- texts of the viewer records, shared by the writers above ----
namespace viewer_texts {
// 1-based column of key in t, 0 when absent.
std::size_t column(std::string_view t, std::string_view key);
// t(i:j), 1-based and inclusive; empty when j < i.
std::string part(std::string_view t, std::size_t i, std::size_t j);
// The display text of a viewer text w: w(h+1:e-1), h the column of its
// "#" (0 when none) and e that of the first of the instructions cuts found
// (tried in their order), else w(h+1:80); 132 characters.
std::string display_text(std::string_view w, std::initializer_list<const char*> cuts);
// A display text holding "COLOR": from the first colour name found on
// (tried from GOLD down to BLACK, each blank-padded to nine characters),
// the name is replaced by its red, green, blue and 1.0 in F5.2.
std::string with_colour(const std::string& d);
// Element text of a magnetic atom: characters 2 and 3 of the species and
// two blanks, cut to one character when the second is a digit.
std::string magnetic_element(std::string_view species);
// Fw.d of a number the viewer reads back: a value that fills its field is
// written after one blank, so that numbers never touch.
std::string number(int w, int d, float v);
std::string integer(int w, int v);
// The CELL record and the BOX record that follows it, from the phase's
// cell a, b, c, alpha, beta, gamma and its cell-line comment.
void cell_and_box(int unit, const float* cell, std::string_view comment);
}  // namespace viewer_texts

// Fills the entries write_moment_records, moment_operator_symbol,
// write_mode_structures and write_domain_viewer_files of
// end_of_run_writers.
void install_magnetic_viewer();

}  // namespace tessaro
