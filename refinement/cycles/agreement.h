// Agreement factors of powder patterns: the point sums of one pattern
// after a cycle, the statistics derived from them, the correlated-residuals
// factor Scor at the end of the cycles, and their listings (screen, output
// listing unit 7, summary unit 8, parameter file unit 2).
//
// Every quantity exists for two sets of points: all points outside the
// excluded regions (set A, `all`) and those of them with a Bragg
// contribution (set B, `bragg`: KR neither 0 nor MaxREFLX).
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/array.h"
#include "refinement/state/global_state.h"

namespace tessaro {

struct Agreement_Set {
  // Sums over the points of the set.
  float sum_ydif = 0.0f;      // sum |yo - yc|
  float sum_yobs = 0.0f;      // sum yo
  float sum_ycal = 0.0f;      // sum yc
  float sum_wyobs_sq = 0.0f;  // sum yo^2 / var
  float residual = 0.0f;      // sum (yo - yc)^2 / var
  float sum_ynet = 0.0f;      // sum (yo - bg)
  float sum_wynet_sq = 0.0f;  // sum (yo - bg)^2 / var
  float deviance_sum = 0.0f;  // sum yo ln|yo/yc| - (yo - yc)
  float inverse_sum = 0.0f;   // sum 1/yc; after the sums E = that / 6
  float dw_numerator = 0.0f;  // Durbin-Watson numerator
  // Results.
  float rp = 0.0f, rwp = 0.0f, crp = 0.0f, crwp = 0.0f;
  float deviance = 0.0f, dev_star = 0.0f, dw_stat = 0.0f;
  float rexp = 0.0f, crexp = 0.0f, chi2 = 0.0f, cchi2 = 0.0f, dw_exp = 0.0f;
  float df = 0.0f;         // |N - P|
  std::int32_t n_p_c = 0;  // N - P as listed
  float n_sigma = 0.0f;
};

struct Pattern_Agreement_Type {
  Agreement_Set all;    // set A
  Agreement_Set bragg;  // set B
  float scor = 0.0f;    // correlated-residuals factor (set B), final pass
};

// The record of each pattern (pattern p at [p - 1]).
inline Per_Pattern<Pattern_Agreement_Type> pattern_agreement{};
// cRexp of set A of each pattern, for the CIF writer.
inline Per_Pattern<float> conventional_rexp{};

// Filled by the cycle driver before the agreement routines run: the points
// of each pattern in the fit (N_A) and those with Bragg contributions
// (N_B), and the condition value of the normal matrix of the cycle.
inline Per_Pattern<std::int32_t> fit_points_all{};
inline Per_Pattern<std::int32_t> fit_points_bragg{};
inline float normal_matrix_condition = 0.0f;

// The point sums and profile R-factors of one pattern; Scor and its lines
// when cycle is NCY or end_flag is 123.
void pattern_agreement_sums(int pattern, int cycle, int end_flag);
// Rexp, Chi2, Dev*, DW-exp and N-sigma of both sets.
void pattern_fit_statistics(int pattern);
// The listings of one pattern; the lowest bit of to_listing and to_summary
// enables the lines of units 7 and 8; labels holds one four-character
// refinement label per pattern ("L.S.", "M.L.").
void pattern_agreement_factors(int pattern, std::int32_t to_listing, std::int32_t to_summary, int cycle,
                               rt::View1<const std::string> labels);

}  // namespace tessaro
