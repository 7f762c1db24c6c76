// The symmetry a modulation keeps under the operators of a phase whose
// symmetry comes from its symbol (Isy 0). Operator s = {R_s|t_s} carries a
// modulation of vector k onto one of vector k' = k R_s^-1 (row vector);
// the image keeps the symmetry the symbol declares when its modulation is
// advanced by the phase k'.t_s, in cycles: a screw axis or a glide plane
// whose translation k runs along is then a symmetry of the modulated
// structure (the group without internal translations of its own), and
// every image of a reflection scatters alike. The operators listed by hand
// carry the phases their lines give.
//
// An operator is kept when it carries k onto k or -k up to a vector of the
// reciprocal lattice, except where k equals its own opposite: such a
// modulation is commensurate and its moment real, so only the phases 0
// and 1/2 keep it, and an operator that needs 1/4 or 3/4 (the 2_1 along c
// of P n m a for k = (0, 0, 1/2); a real moment vanishes there) is kept by
// none. Such an operator gives its image phase 0, as does one that carries
// k onto another arm of its star. The images of a group with an operator
// that no phase keeps are then no orbit of any of its operators: the
// reflection generator merges the satellites of such a vector only with
// their opposites (every structure scatters alike at Q and -Q), and under
// the kept operators otherwise.
#pragma once

#include <cstdint>

#include "platform/runtime/array.h"

namespace tessaro {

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

// False when an operator of phase p carries vector k onto k or -k and no
// phase keeps it (k its own opposite): the satellites of k are then merged
// under no operator. True for a phase whose operators are listed by hand.
bool symbol_operators_keep_their_images(int p, const rt::Vec3<float>& k);

// Whether the moments and waves of phase p carried by operator s keep
// vector k (the first of its pair, as the generator lists it): the
// operator keeps k, and a phase with moments has the phase k needs (the
// moments carry one phase per operator, that of vector 1). True for every
// operator of a phase whose operators are listed by hand.
bool symbol_operator_keeps(int p, int s, const rt::Vec3<float>& k);

}  // namespace tessaro
