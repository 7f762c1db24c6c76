// State of the phase header, COMMANDS, control lines, symmetry, soft constraints,
// filled by the control-file reader and written back by its writer.
//
// Fields already held in global_state.h and used as they are:
//   phase_control: nat, dis, ang, mom, jbt, isy, str, furth, nvk, more, jvi,
//     jdi, hel, sol, ter, n_domains, nsym, cen, laue, magmat, n_bas;
//     ph_contr (Contr), irf (Irf), job_phase (Jtyp), pm_k (Nvk_negative:
//     'Y' when Nvk was given negative, else 'N'; see nvk_negative() below),
//     n_command_lines (N_commands), magdom_index (Magdom_set).
//   phase_texts: name (Phase_name), command_lines (Command_lines).
//   magdom (per record 1 .. 3): count (Nd), two_components (Chir), pop
//     (Pop), code (Pop_code); the rest of the record is magdom_extra below.
//   phase_space_groups: the record built by set_spacegroup.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace phase_limits {
inline constexpr int command_lines = 20;    // stored COMMANDS lines per phase
inline constexpr int content_species = 16;  // CONTENT pairs
inline constexpr int bvs_names = 16;        // names per bond-valence line
inline constexpr int operators = 48;        // stored operators per phase
inline constexpr int matrices = 8;          // magnetic / displacement matrices per operator
inline constexpr int sym_lines = 960;       // text-form lines per phase
inline constexpr int time_reversal = 49;    // operators of the reduced set and the inversion
inline constexpr int magdom_records = 3;    // magnetic-domain records
inline constexpr int magdom_domains = 24;   // domains of one record
}  // namespace phase_limits

// The part of a magnetic-domain record that magdom (global_state.h) does not
// hold: the twin and translation flags and the domain operators.
struct Magdom_Extra {
  bool twin = false;   // Twin: the domains are twins
  bool trans = false;  // Trans: MAGDOMT, the operators carry translations
  std::array<std::array<std::int32_t, 9>, phase_limits::magdom_domains> dmat{};  // column by column
  std::array<std::array<float, 3>, phase_limits::magdom_domains> dt{};
};

struct Phase_State {
  // ---- phase header and COMMANDS ----
  Per_Phase<bool> content_given{};
  Per_Phase<std::int32_t> layer_axis{};   // 0 none, 1 LAYER_A, 2 LAYER_B, 3 LAYER_C
  Per_Phase<std::int32_t> layer_order{};  // order of the supercell
  Per_Phase<bool> mag_merge{};
  Per_Phase<bool> eff_moment{};
  Per_Phase<bool> save_mag_strf{};
  bool domains_present = false;  // Domains_present: some phase has N_Domains not 0
  // Reflection file named by FILE_HKL, [phase-1][pattern-1], 512 characters.
  std::vector<Per_Pattern<std::string>> hkl_file =
      std::vector<Per_Pattern<std::string>>(limits::npht, blank_patterns(512));
  // CONTENT table (run-wide; the last CONTENT command read wins).
  std::array<rt::FixedText<2>, phase_limits::content_species> content_symbol{};
  std::array<std::int32_t, phase_limits::content_species> content_count{};
  std::array<std::int32_t, phase_limits::content_species> content_z{};
  std::int32_t n_content = 0;
  // Magnetic-domain records 1 .. 3 (the rest of each is magdom[k - 1]).
  std::array<Magdom_Extra, phase_limits::magdom_records> magdom_extra{};

  // ---- control lines ----
  Per_Phase<float> atz{};              // ATZ
  Per_Phase<std::int32_t> mom_more{};  // "Mom" field of the More line
  // Per phase and pattern, [phase-1][pattern-1].
  Per_Phase<Per_Pattern<std::int32_t>> npr{};         // Npr (0: the pattern's)
  Per_Phase<Per_Pattern<std::int32_t>> nsp_ref{};     // Nsp_Ref
  Per_Phase<Per_Pattern<std::int32_t>> ph_shift{};    // Ph_Shift
  Per_Phase<Per_Pattern<std::array<float, 3>>> pr{};  // Pr1, Pr2, Pr3
  Per_Phase<Per_Pattern<float>> brind{};
  Per_Phase<Per_Pattern<float>> rmua{}, rmub{}, rmuc{};
  // Bond-valence lines (Jdi 3 or 4).
  Per_Phase<float> max_dst_dist{}, max_dst_angles{};
  Per_Phase<rt::FixedText<3>> bvs_word{};
  Per_Phase<std::int32_t> n_cations{}, n_anions{};
  Per_Phase<float> tolerance{};
  Per_Phase<std::array<rt::FixedText<4>, phase_limits::bvs_names>> cation_names{}, anion_names{};

  // ---- space group and operators ----
  Per_Phase<rt::FixedText<20>> sg_symbol{};
  Per_Phase<std::int32_t> sg_source{};  // 0 symbol or number, 1 Hall symbol, 2 operators of the file
  Per_Phase<float> sym_factor = filled<float>(1.0f);
  Per_Phase<std::int32_t> sym_factor_sq = filled<std::int32_t>(1);
  Per_Phase<std::int32_t> mag_sym_below{};  // 1: "Mag" tag of a |Jbt| 10/15 phase
  Per_Phase<std::int32_t> n_symlines{};
  // Text-form lines, 256 characters, phase p at [p - 1][i - 1]; sized on use.
  std::vector<std::vector<rt::FixedText<256>>> sym_lines = std::vector<std::vector<rt::FixedText<256>>>(limits::npht);
  Per_Phase<std::array<std::int32_t, phase_limits::operators>> rot_code{};
  Per_Phase<std::array<std::array<float, 3>, phase_limits::operators>> rot_trans{};

  // ---- magnetic and displacement matrices, basis functions, time reversal ----
  Per_Phase<std::int32_t> depmat{};  // DepMat
  Per_Phase<std::array<std::int32_t, 12>> ci_indicator{};
  // [phase-1][operator-1][matrix-1]
  Per_Phase<std::array<std::array<std::int32_t, phase_limits::matrices>, phase_limits::operators>> mag_code{};
  Per_Phase<std::array<std::array<float, phase_limits::matrices>, phase_limits::operators>> mag_phase{};
  Per_Phase<std::array<std::array<std::int32_t, phase_limits::matrices>, phase_limits::operators>> dep_code{};
  Per_Phase<std::array<std::array<float, phase_limits::matrices>, phase_limits::operators>> dep_phase{};
  Per_Phase<std::array<std::int32_t, phase_limits::time_reversal>> time_rev{};
  // Basis functions, run-wide: component c (1..3), function b (1..12),
  // representation g (1..9), operator j (1..48).
  std::vector<float> basis_real = std::vector<float>(3 * 12 * 9 * 48, 0.0f);
  std::vector<float> basis_imag = std::vector<float>(3 * 12 * 9 * 48, 0.0f);
  std::int32_t total_irreps = 0;

  // ---- soft constraints, per phase, at most 500 of each kind ----
  struct Distance {
    std::array<rt::FixedText<4>, 2> labels{};
    std::int32_t op = 0;
    std::array<float, 3> trans{};
    float value = 0.0f, sigma = 0.0f;
    std::array<std::int32_t, 2> atoms{};
  };
  struct Angle {
    std::array<rt::FixedText<4>, 3> labels{};
    std::array<std::int32_t, 2> ops{};
    std::array<float, 6> trans{};
    float value = 0.0f, sigma = 0.0f;
    std::array<std::int32_t, 3> atoms{};
  };
  struct Moment {
    rt::FixedText<2> name{};
    float value = 0.0f, sigma = 0.0f;
  };
  std::vector<std::vector<Distance>> dis = std::vector<std::vector<Distance>>(limits::npht);  // sized on use
  std::vector<std::vector<Angle>> ang = std::vector<std::vector<Angle>>(limits::npht);
  std::vector<std::vector<Moment>> mom = std::vector<std::vector<Moment>>(limits::npht);

  float& basis_r(int c, int b, int g, int j) { return basis_real[basis_at(c, b, g, j)]; }
  float& basis_i(int c, int b, int g, int j) { return basis_imag[basis_at(c, b, g, j)]; }
  static std::size_t basis_at(int c, int b, int g, int j) {
    return static_cast<std::size_t>((c - 1) + 3 * ((b - 1) + 12 * ((g - 1) + 9 * (j - 1))));
  }

  // -- fields added by other sections --
  // Set by symmetry_constraints when it appended -k to the vectors of a
  // phase given Nvk < 0 (Nvk then counts both halves; the writer writes
  // the half).
  Per_Phase<bool> minus_k_completed{};
  // Last phase-pattern slot in use per phase (97 + amplitudes of a symmetry-mode
  // phase); set by the symmetry-mode block of the atom list.
  Per_Phase<std::int32_t> further_last_slot = filled<std::int32_t>(97);
  // Set by the magnetic and modulated atom lists (magnetic_atoms.cpp):
  // per phase, flags over the propagation-vector numbers, indexed by the
  // number itself, [p - 1][k]. kvec_magnetic uses k = 1 .. 48 (1: the
  // vector carries the moment of an atom of the phase); modulation_kvec
  // uses k = 0 .. 48 (k = 0 for every |Jbt| = 15 phase read, else the
  // vectors of displacement waves with a matrix).
  Per_Phase<std::array<std::int32_t, limits::n_eq + 1>> kvec_magnetic{};
  Per_Phase<std::array<std::int32_t, limits::n_eq + 1>> modulation_kvec{};

 private:
  static Per_Pattern<std::string> blank_patterns(int n) {
    Per_Pattern<std::string> a;
    a.fill(rt::ftext(n));
    return a;
  }
  template <class T>
  static Per_Phase<T> filled(T v) {
    Per_Phase<T> a;
    a.fill(v);
    return a;
  }
};

inline Phase_State phase_state;

// Nvk_negative of phase p ('Y' or 'N'), held in phase_control.pm_k.
inline char& nvk_negative(int p) { return phase_control.pm_k(p); }

// True when propagation vector v of phase p carries moments and no
// displacement wave runs along it (nor, in a list that holds the -k
// partners, along its opposite): the atoms are not displaced along it, and
// it leaves the commensurate cell of the modulation alone.
inline bool moments_only_vector(int p, int v) {
  if (v < 1 || v > limits::n_eq || phase_state.kvec_magnetic(p)[static_cast<std::size_t>(v)] == 0) return false;
  const auto& waves = phase_state.modulation_kvec(p);
  const int partner = nvk_negative(p) == 'Y' ? v + phase_control.nvk(p) / 2 : 0;
  return waves[static_cast<std::size_t>(v)] == 0 &&
         !(partner >= 1 && partner <= limits::n_eq && waves[static_cast<std::size_t>(partner)] != 0);
}

// Npr of phase p in pattern n: the phase's own, or the pattern's when the
// phase gives 0.
inline int phase_npr(int p, int n) {
  const int own = phase_state.npr(p)(n);
  return own != 0 ? own : pattern_control.npr(n);
}

// Back to the starting state (called by init_global_state). Clears in
// place: the struct holds several large tables.
inline void reset_phase_state() {
  Phase_State fresh;
  phase_state = std::move(fresh);
}

}  // namespace tessaro
