// G(r) of the super-cell: the distinct pair distances of every pair kind,
// their widths and multiplicities, and the sum of their Gaussian peaks.
#pragma once

#include <cmath>
#include <map>
#include <vector>

#include "programs/gofar/pdf_state.h"

namespace gofar {

// The distance table of one pair kind: rows in the order found.
struct Kind_Rows {
  std::vector<float> dist;
  std::vector<float> fwhm;
  std::vector<int32_t> mult;
};

// Fills YCALC of the pattern (which must hold zeros) and pair_list. The
// translation lists of pair_list receive -n .. n along each axis, so that
// the record serves PDF_RECALC. A second call releases PAIR_IJ and RECALC
// of the first.
void PDF_CALC(const Cell_Type& cell, const Cell_Atom_List& cell_atoms, int32_t n_indices, const rt::Array2<float>& LTR,
              PDF_Pairs& pair_list);

// Adds, for every kind k and row m, mult * AMP(k) times a unit-area
// Gaussian of width fwhm centred on dist into YCALC of the run's pattern.
// A width of 0 adds its whole weight at the nearest grid point.
void add_pair_gaussians(const std::vector<Kind_Rows>& rows, const rt::Array1<float>& AMP);
// The same into Y on the grid R of the given step.
void add_pair_gaussians(const std::vector<Kind_Rows>& rows, const rt::Array1<float>& AMP, rt::View1<const float> R,
                        float step, rt::View1<float> Y);

// (0.93943727 / h) exp(-(2.7725887 / h^2) x^2) for every offset x.
std::vector<float> GAUSS_VAL(const std::vector<float>& x, float h);

// What the G(r) routines share.

// RECALC all true, PAIR_IJ natoms x natoms of zeros (the old ones released),
// the kinds of pair_list and its translation lists -h .. h along each axis.
void start_pair_tables(int32_t natoms, const int32_t h[3], PDF_Pairs& pair_list);

// The window of squared distances and the tolerance of a match, from the
// grid of the run's pattern.
struct Pair_Limits {
  float lower = 0.0f;  // max((pair_floor() - 1)^2, 0.1)
  float upper = 0.0f;  // (pair_reach() + 1)^2
  float half = 0.0f;   // half a grid step
};
Pair_Limits pair_limits();

// The range of pair distances the profile needs: rmin to rmax, and with a
// termination at qmax from 0 to beyond rmax, as far as its kernel reaches.
float pair_floor();
float pair_reach();

// Cr_Orth_cel of a cell, for squared lengths of fractional vectors.
struct Orth_Matrix {
  float O[3][3];
  explicit Orth_Matrix(const Cell_Type& cell) {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) O[r][c] = cell.Cr_Orth_cel(r + 1, c + 1);
  }
  float length2(const float f[3]) const {
    float c[3];
    for (int r = 0; r < 3; ++r) c[r] = O[r][0] * f[0] + O[r][1] * f[1] + O[r][2] * f[2];
    return c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
  }
};

// u' U u for the six components 11 22 33 12 13 23 of U.
float project_tensor(const float U[6], const float u[3]);

// The rows of every kind while pairs are enumerated. A distance joins the
// row of the smallest stored distance within half a step (the first of
// equal ones) or starts a row; the tables grow as needed.
class Distance_Table {
 public:
  Distance_Table(int32_t nkinds, float half);
  // The row (from 1) of kind k that d joins, 0 when none.
  int32_t match(int32_t k, float d) const;
  void add_to(int32_t k, int32_t row, int32_t weight) { rows_[idx(k)].mult[std::size_t(row - 1)] += weight; }
  void new_row(int32_t k, float d, int32_t weight, float q);
  // A pair of kind k at the fractional difference f: inside the limits its
  // distance joins a row, or starts one with the projection of U on it.
  void add_translation(const Orth_Matrix& orth, const Pair_Limits& lim, int32_t k, const float f[3], int32_t weight,
                       const float U[6]) {
    const float s = orth.length2(f);
    if (s < lim.lower || s > lim.upper) return;
    const float d = std::sqrt(s);
    if (const int32_t row = match(k, d); row > 0) {
      add_to(k, row, weight);
      return;
    }
    const float u[3] = {f[0] / d, f[1] / d, f[2] / d};
    new_row(k, d, weight, project_tensor(U, u));
  }
  std::vector<Kind_Rows>& rows() { return rows_; }

 private:
  static std::size_t idx(int32_t k) { return static_cast<std::size_t>(k - 1); }
  float half_;
  std::vector<Kind_Rows> rows_;
  std::vector<std::multimap<float, int32_t>> sorted_;
};

// From the projections to the profile: widths with their corrections (and
// the warning on negative factors), the peaks, the normalisation by the
// number of atoms (the sum of the occupancies of the atoms whose pairs were
// summed), the density line, the damping and the termination at qmax.
void finish_profile(std::vector<Kind_Rows>& rows, float atoms);

// Every kind's rows sorted by distance into pair_list, each kind's arrays
// made as long as its count.
void store_kind_rows(std::vector<Kind_Rows>& rows, PDF_Pairs& pair_list);

// The debug start and end of a G(r) routine: the announcement, the debug
// file opened (replaced) and closed, the processor time.
float debug_start(std::string_view announcement);
void debug_end(std::string_view text, float tini);

}  // namespace gofar
