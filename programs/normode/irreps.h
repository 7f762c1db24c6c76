// The irreducible representations of the little group G_k by Zak's
// procedure, and the one record of G_k and its irreps that the rest of
// Normode reads.
//
// G_k is handled as its list of coset representatives over the lattice
// translations; a translation t is represented by exp(+2 pi i k.t). The
// chain of generators g_1 .. g_n makes each subgroup H_{j-1} normal of
// index 2 or 3 in H_j; every irrep of H_{j-1} is either extended (it gives
// p irreps of the same dimension) or induced with its conjugates (one irrep
// of p times the dimension). Inside the construction complex numbers are
// (modulus, phase in 24ths of a turn); in the record phases are fractions
// of a turn.
//
// The capacities (12 irreps per working buffer, matrices of dimension 6, 7
// generators, 45 unknowns of an associated matrix; 48 elements and 24
// irreps in the record) are checked before a write: exceeding one sets the
// group error state (seitz.h) and the construction returns an order of 0.
#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <vector>

#include "platform/runtime/ftext.h"
#include "programs/normode/seitz.h"

namespace normode {

inline constexpr int max_irreps = 24;
inline constexpr int max_irrep_dim = 6;
inline constexpr int max_zak_irreps = 12;
inline constexpr int max_chain = 7;
inline constexpr int max_assoc_unknowns = 45;

// G_k and its irreps: filled by the construction (little_group_irreps) or
// by the reader of a LITTLE_GROUP block, normalised and completed by the
// listing (list_little_group_irreps).
struct Little_Group_Irreps {
  Vec3f kvec;  // the propagation vector, reciprocal-lattice units of the conventional cell
  int n_gk = 0;
  std::array<Mat3i, max_group_order> gk_rot{};
  std::array<Vec3f, max_group_order> gk_trans{};  // lattice units; [0, 1) after the listing
  std::array<rt::FixedText<10>, max_group_order> gk_symbol{};
  int n_irreps = 0;
  std::array<int, max_irreps> irrep_dim{};
  std::vector<float> mat_mod = std::vector<float>(size_t(36) * max_irreps * max_group_order, 0.0f);
  std::vector<float> mat_phase = std::vector<float>(size_t(36) * max_irreps * max_group_order, 0.0f);
  // Written by the listing.
  std::array<float, max_group_order> gk_phase{};
  std::array<std::string, max_group_order> gk_xyz{};
  std::array<std::string, max_group_order> gk_intsym{};
  std::array<std::string, max_group_order> gk_seitz{};
  std::array<int, max_group_order> gk_det{};
  std::vector<double> char_re = std::vector<double>(size_t(max_irreps) * max_group_order, 0.0);
  std::vector<double> char_im = std::vector<double>(size_t(max_irreps) * max_group_order, 0.0);
  // The phase constants of the symbolic table: phase (turns) and symbol.
  std::vector<float> const_phase;
  std::vector<std::string> const_symbol;

  static size_t mat_index(int a, int b, int i, int e) {
    return (((size_t(e) - 1) * max_irreps + size_t(i) - 1) * 6 + size_t(b) - 1) * 6 + size_t(a) - 1;
  }
  float& irrep_mat_mod(int a, int b, int i, int e) { return mat_mod[mat_index(a, b, i, e)]; }
  float& irrep_mat_phase(int a, int b, int i, int e) { return mat_phase[mat_index(a, b, i, e)]; }
  double& irrep_char_re(int i, int e) { return char_re[(size_t(e) - 1) * max_irreps + size_t(i) - 1]; }
  double& irrep_char_im(int i, int e) { return char_im[(size_t(e) - 1) * max_irreps + size_t(i) - 1]; }
};

inline Little_Group_Irreps gk_data;

// Checks the sizes of a little group and its irreps against the record
// before anything is stored (a LITTLE_GROUP block gives them); false, with
// the error state set, when one does not fit.
bool check_little_group_sizes(int n_gk, int n_irreps, const int* dims);
// Names every element "SYMM_K(nn)".
void name_little_group_elements(Little_Group_Irreps& data);

// Working arrays of the construction: two buffers, the irreps of the
// current subgroup and those being built.
struct Zak_Work {
  std::array<int, 2> nirr{};
  int buffer = 1;
  std::vector<int> dim = std::vector<int>(size_t(max_zak_irreps) * 2, 0);
  std::vector<float> char_mod, char_phase, mat_mod, mat_phase;
  void allocate();
  void release();
  bool allocated() const { return !mat_mod.empty(); }
  static size_t mi(int a, int b, int i, int e, int buf) {
    return ((((size_t(buf) - 1) * max_group_order + size_t(e) - 1) * max_zak_irreps + size_t(i) - 1) * 6 + size_t(b) -
            1) *
               6 +
           size_t(a) - 1;
  }
  static size_t ci(int i, int e, int buf) {
    return ((size_t(buf) - 1) * max_group_order + size_t(e) - 1) * max_zak_irreps + size_t(i) - 1;
  }
  int& zdim(int i, int buf) { return dim[(size_t(buf) - 1) * max_zak_irreps + size_t(i) - 1]; }
  float& mmod(int a, int b, int i, int e, int buf) { return mat_mod[mi(a, b, i, e, buf)]; }
  float& mph(int a, int b, int i, int e, int buf) { return mat_phase[mi(a, b, i, e, buf)]; }
  float& cmod(int i, int e, int buf) { return char_mod[ci(i, e, buf)]; }
  float& cph(int i, int e, int buf) { return char_phase[ci(i, e, buf)]; }
};

inline Zak_Work zak;

// Modulus and phase (24ths of a turn) of a single-precision complex number.
void complex_modulus_phase(std::complex<float> z, float& modulus, float& phase);

// Builds the irreps of G_k into zak. gen_pos[0 .. 7] (gen_pos[0] = 1);
// n_gen the chain length used; n_gk_cands the order of G_k; ngen_gk 0 when
// G_k is the translations alone. order receives the order of G_k, 0 on
// failure (error state set).
void build_irreps_zak(const Vec3f& k, const std::array<int, 8>& gen_pos, int n_gen, int n_gk_cands, int ngen_gk,
                      const Seitz_List& gk_ops, int& order);

// The associated matrix U of an extension step: U^-1 D(h) U = D(g^-1 h g)
// on the n_v earlier generators, for irrep r (dimension d, 2 or 3) of
// buffer cur. Returns U as moduli and phases (24ths), the first non-zero
// element (o1, o2) of U^p and its phase cor. False (error state set) when
// the system has no free variable or exceeds 45 unknowns.
bool associated_matrix(int n_v, int d, int r, const std::array<int, 8>& gen_pos, const std::array<int, 48>& conj_index2,
                       int cur, std::array<std::array<float, 3>, 3>& assoc_mod,
                       std::array<std::array<float, 3>, 3>& assoc_phase, int& o1, int& o2, float& cor, int p,
                       const std::array<float, 48>& conj_phase2);

// The listing of G_k and its irreps on the unit, which also reduces the
// translations to [0, 1) with the compensating phase exp(2 pi i k.s) of the
// matrices, and computes the characters and determinants.
void list_little_group_irreps(int unit = 2);
// The Seitz symbol "{R|t}" of an operator from its x,y,z text (fractions
// of the 11 listed ones as letters p .. z), and, when the text of its
// rotation (get_symkov) is given, the oriented symbol.
void seitz_symbol(std::string_view xyz, std::string& plain, const std::string* rotation_text = nullptr,
                  std::string* oriented = nullptr, std::string* element = nullptr);
// The symbolic form of a phase constant: its exponent as a fraction, a
// fraction of a component of k, or a fraction of a component plus a
// listed fraction; blank when none fits.
std::string phase_exponent_text(float phase, const Vec3f& k);

}  // namespace normode
