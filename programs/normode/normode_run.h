// The run of the normode program: the input reader and its keyword
// handlers, the sites of the structure as orbits of G_k, the action of G_k
// on a site, the decomposition of its representation, the basis functions
// by projection operators and their listing and control-file blocks.
//
// Everything of one run lives in the program-level record `run`; the group
// of k and its irreps stay in gk_data (irreps.h). The listing is unit 2,
// the block file unit 4, the input is read whole into `run.lines`.
#pragma once

#include <array>
#include <complex>
#include <string>
#include <string_view>
#include <vector>

#include "library/reflections/kvector_group.h"
#include "programs/normode/irreps.h"

namespace normode {

inline constexpr int listing_unit = 2;
inline constexpr int block_unit = 4;
inline constexpr int max_sites = 250;
inline constexpr int max_site_atoms = 48;
inline constexpr int max_split_msgs = 10;
inline constexpr int max_basis = 36;
inline constexpr int max_real_constants = 50;

// A Normode site: one orbit of G_k in the primitive cell.
struct Site {
  int natoms = 0;
  std::array<std::string, max_site_atoms> label;  // up to 8 characters
  std::array<Vec3f, max_site_atoms> xyz{};
  std::array<std::string, max_site_atoms> op_text;  // "(x,y,z) + ..." text of the generating element
  std::array<std::string, max_site_atoms> symop;    // packed x,y,z text of the operator
};

struct Run_State {
  // Input and run state.
  std::string file_code, input_file, listing_file, block_file;
  std::vector<std::string> lines;  // left-adjusted input lines, 130 characters at most
  std::string title, spgr_symbol, gen_text, kvec_label = "  ", lattice_letter = "P";
  Vec3f kvec{0.0f, 0.0f, 0.0f};
  bool spgr_given = false, gens_given = false, little_group_given = false, kvec_given = false;
  bool basir_given = false, atoms_given = false, too_many_sites = false, cell_option = false;
  bool k_equiv_minus_k = false;
  int polar_vectors = 1;
  // The LITTLE_GROUP block as read: the index of its keyword line and the
  // dimensions with their signs (a negative one had a line of phases).
  int little_group_line = -1;
  std::vector<int> little_group_dims;
  klvr_kvector_group::Kvector_Group_Type gk;
  std::vector<std::string> split_msgs;
  // Sites.
  int n_sites = 0;
  std::vector<Site> sites;
  // Action of G_k on the current site.
  std::array<Mat3i, max_group_order> vec_matrix{};
  std::array<float, max_group_order> char_vec{}, char_perm_re{}, char_perm_im{};
  std::array<std::array<int, max_site_atoms>, max_group_order> atom_image{};
  std::array<std::array<Vec3f, max_site_atoms>, max_group_order> return_vec{};
  std::array<std::array<float, max_site_atoms>, max_group_order> return_phase{};
  // Decomposition.
  std::array<int, max_irreps> irrep_count{}, perm_count{};
  // Basis functions of the current irrep: column n, row 3(j-1)+c.
  int n_basis = 0;
  std::vector<std::complex<float>> basis_vectors;  // 144 x 36, column-major
  std::array<bool, max_basis> basis_is_complex{};
  std::vector<float> real_constants;
};

inline Run_State run;

// Raised by a stop of the run with its message already written.
struct Run_Stop {
  int status;
};

// Console output (standard output).
void console(std::string_view text);

// Reader: the lines are in run.lines; writes the head of the listing.
void read_input_file();
// Sites.
void add_atom_site(std::string_view line, int line_number);
void add_sublattice_site(int line_index);
void generate_site_atoms(bool cell_option, std::string_view label, const Vec3f& x, int s);
void check_sublattice(int s);
// The line of atom j (0-based) in the lists of atoms of a site.
std::string atom_list_line(const Site& site, int j);
// Site analysis and decomposition of site s.
void site_analysis(int s);
void decompose_representation();
// The text of a decomposition: " +n Irep_k(i)" terms, the first "+" blank.
std::string decomposition_text(const int* counts, int n);
// Basis functions and their output for site s.
void site_basis_functions(int s);
// Case A/B normalisation of one function of 3N components (exposed for
// tests); constants are collected into the list.
void normalise_function(std::complex<float>* f, int ncomp, std::vector<float>& constants);
// The vector text of three component texts, a common constant factored.
std::string factor_vector_text(const std::array<std::string, 3>& e, bool* refused = nullptr);
// The k line of the explanatory block (one or two records).
std::vector<std::string> k_line_records();
// Main program: code from the argument (empty: ask on the console unless
// the input is no terminal). Returns the exit status.
int normode_main(const std::string& argument);

}  // namespace normode

namespace normode {
inline Vec3f add(const Vec3f& a, const Vec3f& b) { return Vec3f(a(1) + b(1), a(2) + b(2), a(3) + b(3)); }
inline Vec3f sub(const Vec3f& a, const Vec3f& b) { return Vec3f(a(1) - b(1), a(2) - b(2), a(3) - b(3)); }
inline Vec3f apply_op(const Mat3i& r, const Vec3f& x, const Vec3f& t) {
  Vec3f y;
  for (int i = 1; i <= 3; ++i) y(i) = float(r(i, 1)) * x(1) + float(r(i, 2)) * x(2) + float(r(i, 3)) * x(3) + t(i);
  return y;
}
}  // namespace normode
