// Normode's group arithmetic: integer Seitz matrices, the closure of a group
// by cosets, the phase of k against a difference of translations, and the
// space group of the run with its generators and translational coset
// representatives.
//
// A Seitz matrix is a 4 x 4 integer matrix stored column by column: the
// rotation in rows and columns 1-3, the translation in 24ths of the lattice
// vectors in rows 1-3 of column 4, row 4 = (0, 0, 0, 1). Products are plain
// integer products: translations are never reduced, so an element built by
// products may carry a translation outside [0, 24). Two operators are the
// same element of a point-group list when their rotations are equal.
//
// Lists of operators hold 48 matrices (the largest point-group order),
// element k at [k - 1]; element 1 is the identity.
//
// Errors: the module keeps the program's group error state (err_normode,
// err_normode_mess); a routine that can fail clears it on entry and sets it
// with a message when a capacity would be exceeded or the space group cannot
// be built. Nothing is written past the end of a list.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/error_state.h"

namespace normode {

using Mat3i = klvr_crystallographic_symmetry::Mat3i;
using Vec3f = klvr_crystallographic_symmetry::Vec3f;

inline constexpr int max_group_order = 48;  // elements of a point group
inline constexpr int max_spg_gens = 5;      // space-group generators, the inversion included
inline constexpr int max_gen_texts = 48;    // operators of a user's generator list

struct Seitz {
  std::array<int32_t, 16> m{};
  int32_t& operator()(int r, int c) { return m[(c - 1) * 4 + r - 1]; }
  int32_t operator()(int r, int c) const { return m[(c - 1) * 4 + r - 1]; }
};

using Seitz_List = std::array<Seitz, max_group_order>;
inline Seitz& at(Seitz_List& list, int k) { return list[k - 1]; }
inline const Seitz& at(const Seitz_List& list, int k) { return list[k - 1]; }

// Group error state of the program.
inline bool err_normode = false;
inline std::string err_normode_mess = rt::blank_error_message();
void init_err_normode();

Seitz seitz_identity();
// Rotation and real translation; the translation becomes NINT(24 t), halves
// away from zero.
Seitz seitz_from_operator(const Mat3i& rotation, const Vec3f& translation);
Mat3i seitz_rotation(const Seitz& s);
// The translation in lattice units (the 24ths divided by 24, not reduced).
Vec3f seitz_translation(const Seitz& s);
// a x b, the integer 4 x 4 product.
Seitz seitz_mul(const Seitz& a, const Seitz& b);
// c(ic) = a(ia) x b(ib) for lists.
inline void seitz_product(const Seitz_List& a, int ia, const Seitz_List& b, int ib, Seitz_List& c, int ic) {
  at(c, ic) = seitz_mul(at(a, ia), at(b, ib));
}
// The leading n x n blocks are equal (true for n <= 0).
bool same_rotation(int n, const Seitz& a, const Seitz& b);
// Inverse: the adjugate of R divided by det R, translation -R^-1 t.
Seitz seitz_inverse(const Seitz& g);
// The phase of k against the translation difference of a and b, in 24ths
// of a turn, in [0, 24); a value within 1e-4 below 24 is 0.
float kt_phase24(const Vec3f& k, const Seitz& a, const Seitz& b);
// The x,y,z text of an operator (get_symsymbi) in a text of the length.
std::string seitz_xyz(const Seitz& s, int length);

// Appends the generator at position first (= next on entry, the order of
// the current group H plus 1) and the cosets g H, g^2 H, ... until a power
// of g falls back into the list; next - 1 is then the order of the enlarged
// group. The generator is taken by value, so it may be an element of the
// list. A closure that would need more than 48 elements sets the error
// state and leaves next at the order reached before the step.
void extend_group(Seitz generator, Seitz_List& list, int& next, int first);

// The space group of the run and its closure.
inline klvr_crystallographic_symmetry::Spg_Type normode_spg;
inline std::array<Seitz, max_spg_gens> spg_gens{};
inline int n_spg_gens = 0;
inline Seitz_List coset_ops{};
inline int n_cosets = 0;
inline std::array<int, 8> coset_gen_pos{};  // entry j at [j - 1]
inline std::array<std::string, max_group_order> coset_xyz{};

// The pieces of a generator list between ";", 30 characters each.
std::vector<std::string> split_generators(std::string_view text);

// Builds the space group from a symbol (force-Hall), an International
// Tables symbol (mode "ITC") or a generator list (mode "gen"), writes its
// report and its generators on the unit, and fills spg_gens and
// n_spg_gens. A group the library cannot build sets the error state with
// the symmetry module's message and the text, and writes nothing.
void space_group_generators(int unit, std::string_view spg_text, bool gen_given,
                            std::optional<std::string_view> itc_symbol = std::nullopt);
// The generators closed into the translational coset representatives, with
// their table on the unit.
void coset_representatives(int unit, std::string_view spg_text, bool gen_given,
                           std::optional<std::string_view> itc_symbol = std::nullopt);

}  // namespace normode
