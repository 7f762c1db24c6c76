// The little group G_k of the propagation vector: the coset representatives
// whose rotation keeps k up to a reciprocal-lattice vector of the centred
// lattice, their chain of generators (each enlarging the subgroup before it
// by an index of 2 or 3), the listing of G_k, and the construction of its
// irreps (irreps.h) copied into the record gk_data.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "programs/normode/irreps.h"
#include "programs/normode/seitz.h"

namespace normode {

inline std::string lattice_symbol = "  ";
inline Seitz_List gk_cands{};
inline int n_gk_cands = 0;
// Flags per candidate: [0] diagonal rotation, [1] trace 0, [2] two-fold
// rotation, [3] still free, [4] proper.
inline std::array<std::array<bool, 5>, max_group_order> gk_cand_flags{};
inline int inv_index = 0;
inline Seitz_List gk_ops{};
inline std::array<int, 8> gen_pos{};  // gen_pos[0] = 1
inline int ngen_gk = 0;

// The acceptance test of a coset representative's rotation: kR - k within
// 1e-4 of an integer vector H that satisfies the parity rule of the
// centring letter (the second character of the upper-case lattice symbol).
bool keeps_k(const Vec3f& k, const Mat3i& rotation, std::string_view lattice);

// Builds the space group, its cosets, G_k with its generators and irreps,
// lists them on the unit and fills gk_data. On an error (see the group
// error state) the listing stops where it was and gk_data keeps its values.
void little_group_irreps(int unit, const Vec3f& kvec, std::string_view kvec_label, std::string_view spg_text,
                         bool gen_given, std::optional<std::string_view> itc_symbol = std::nullopt);

}  // namespace normode
