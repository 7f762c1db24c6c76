// Per-pattern values that the pattern data reader writes (point count, the
// constant-step flag, the variance ratio, sample temperature, run number,
// largest intensity) and the values of the instrumental resolution files
// (resolution_tables), with their reset.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "refinement/state/global_state.h"

namespace tessaro {

struct Pattern_Input_State {
  Per_Pattern<std::int32_t> npts{};        // points of the pattern
  Per_Pattern<std::int32_t> const_step{};  // 1: TXV(i) = Thmin + (i - 1) Step
  Per_Pattern<float> cnorm{};              // variance / intensity ratio
  Per_Pattern<float> tsamp{};              // sample temperature (kept until a layout sets it)
  Per_Pattern<std::int32_t> numor{};       // run number (kept until a layout sets it)
  Per_Pattern<float> ymax{};               // largest observed intensity
  // Points left out of the refinement (weight 0): negative counts of a
  // layout of counts, in increasing order.
  Per_Pattern<std::vector<std::int32_t>> left_out{};
};
inline Pattern_Input_State pattern_input;

// Rows of each look-up table of a resolution file.
inline constexpr int resolution_table_rows = 400;

struct Resolution_Tables {
  Per_Pattern<std::string> irf_title;  // 132 characters
  // U .. Z per wavelength: [p - 1][k - 1].
  Per_Pattern<std::array<float, 2>> u_inst{}, v_inst{}, w_inst{}, x_inst{}, y_inst{}, z_inst{};
  Per_Pattern<std::int32_t> tab_count{};
  // Table columns, row i of pattern p at [p - 1][i - 1].
  std::vector<std::array<float, resolution_table_rows>> tab_x, tab_hg, tab_hl, tab_alpha, tab_beta, tab_shift, tab_sl,
      tab_dl;
  Per_Pattern<bool> given_sig_gam{}, given_alf_bet{}, given_shift{}, given_asym{}, given_geom{}, given_cthm{},
      given_range{}, given_rkk{}, given_wave{};
  Per_Pattern<float> dtt1_i{}, dtt2_i{}, zero_i{}, twothetabank{};
  Per_Pattern<float> dtt1t_i{}, dtt2t_i{}, zerot_i{}, xcross_i{}, wcross_i{};
  Per_Pattern<float> sig2_i{}, sig1_i{}, sig0_i{}, gamma2_i{}, gamma1_i{}, gamma0_i{};
  Per_Pattern<float> alpha0_i{}, beta0_i{}, alpha1_i{}, beta1_i{};
  Per_Pattern<float> alpha0t_i{}, beta0t_i{}, alpha1t_i{}, beta1t_i{};
  Per_Pattern<float> tof_range_min{}, tof_range_max{};
  // The resolution file is open on unit 13 and positioned for the next
  // pattern.
  bool irf_file_open = false;

  Resolution_Tables()
      : tab_x(limits::npatt),
        tab_hg(limits::npatt),
        tab_hl(limits::npatt),
        tab_alpha(limits::npatt),
        tab_beta(limits::npatt),
        tab_shift(limits::npatt),
        tab_sl(limits::npatt),
        tab_dl(limits::npatt) {
    irf_title.fill(std::string(132, ' '));
    for (auto* t : {&tab_x, &tab_hg, &tab_hl, &tab_alpha, &tab_beta, &tab_shift, &tab_sl, &tab_dl})
      for (auto& col : *t) col.fill(0.0f);
  }
};
inline Resolution_Tables resolution_tables;

// Puts pattern_input and resolution_tables back into their starting state
// (every value 0, titles blank, irf_file_open false; Cnorm 1 and
// Const_step 1). Called from init_global_state.
void reset_pattern_input_state();

}  // namespace tessaro
