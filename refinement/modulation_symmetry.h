// The symmetry a modulation keeps under the operators of a phase, given by
// its symbol (Isy 0) or listed. Operator s = {R_s|t_s} carries a
// modulation of vector k onto one of vector k' = k R_s^-1 (row vector);
// the image keeps the symmetry the symbol declares when its modulation is
// advanced by the phase k'.t_s, in cycles: a screw axis or a glide plane
// whose translation k runs along is then a symmetry of the modulated
// structure (the group without internal translations of its own), and
// every image of a reflection scatters alike. The operators listed by hand
// carry the phases their lines give, kept or not.
//
// An operator is kept when it carries k onto k or -k up to a vector of the
// reciprocal lattice, except where k equals its own opposite: such a
// modulation is commensurate and its moment real, so only the phases 0
// and 1/2 keep it, and an operator that needs 1/4 or 3/4 (the 2_1 along c
// of P n m a for k = (0, 0, 1/2); a real moment vanishes there) is kept by
// none. Such an operator gives its image phase 0, as does one that carries
// k onto another arm of its star.
//
// The images of a group with an operator whose phases do not keep k (one
// that no phase keeps, or operators listed by hand with other phases on
// their lines: a screw along k given phase 0) are no orbit of its
// operators, not even of those whose own phases are right (the images of
// the others are theirs too): the reflection generator then merges the
// satellites of k only with their opposites (every structure scatters
// alike at Q and -Q), and under the whole Laue class where every operator
// keeps k.
#pragma once

#include <cstdint>

#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/array.h"

namespace tessaro {

// d is a vector of the reciprocal lattice of the group's centring: integral,
// with an integral product with every centring translation.
bool lattice_vector(const double d[3], const klvr_crystallographic_symmetry::Spg_Type& g);

// Whether k equals its opposite: 2k a vector of the reciprocal lattice of
// the group's centring, each component within 1e-5 of an integer (k within
// 5e-6 of such a point, closer than the file's five decimals). The one
// test of the run: the reflection list merges the satellites of such a k
// with the images of their opposites, and the kernels sum both halves of
// its waves on each; a k off that point by more has two satellites, of
// other intensities, however close they stand.
bool equals_opposite(const rt::Vec3<float>& k, const klvr_crystallographic_symmetry::Spg_Type& g);

// The signed reference rotation of operator s of phase p (its code); the
// zero matrix for a code beyond the 36 reference rotations.
rt::Mat3<std::int32_t> phase_operator_rotation(int p, int s);

// What operator s of phase p does with a modulation of vector k.
struct Operator_Phase {
  bool kept = false;
  bool onto_star = false;  // carries k onto neither k nor -k
  float phase = 0.0f;      // in [0, 1): k'.t_s when kept, else 0
  float needed = 0.0f;     // k'.t_s in [0, 1) (0 when onto_star)
};
Operator_Phase symbol_operator_phase(int p, int s, const rt::Vec3<float>& k);

// A symbol-form phase with a vector: the magnetic phase of every operator
// (its one moment set, Mag_sym_below) and the phase of its displacement
// matrix, both for vector 1; nothing for any other phase.
void set_symbol_operator_phases(int p);

// Whether the operators of phase p give the images of their modulations
// phases: a phase by its symbol of the crystal + magnetic or modulated
// kind (the phases k'.t), and a phase whose operators are listed with
// their magnetic or displacement matrices (the phases of their lines);
// not one by basis functions, whose coefficients carry their phases.
bool operators_carry_phases(int p);

// Whether operator s of phase p keeps the modulation of its vector v (the
// first of its pair, as the generator lists it): the operator carries k
// onto k or -k with a phase that keeps it, and each phase it gives an
// image of k is that one: the phase of the moment set of every atom whose
// moment runs along v (one per operator and set; by the symbol, that of
// vector 1) and of the displacement matrix of every wave along v (by the
// symbol, each wave takes its own vector's). True for every operator of a
// phase whose operators carry no phases.
bool operator_keeps(int p, int s, int v);

// False when an operator of phase p that carries vector v onto itself or
// its opposite does not keep it: the structure then lacks the symmetry
// the merged satellites of v would assume, and they are merged only with
// their opposites.
bool operators_keep_their_images(int p, int v);

}  // namespace tessaro
