// Solution of the normal equations of a cycle, the shift damping, the
// restraint terms added before the solution and the direct cell with its
// standard deviations taken from the solved matrix.
//
// The normal matrix is rjac (refinement_arrays.h), accumulated in its upper
// triangle (row <= column); the normal vector is vx.
#pragma once

#include <utility>
#include <vector>

#include <cstdint>

#include "platform/runtime/array.h"

namespace tessaro {

// Inverse of a (n x n used) in place, b replaced by the solution of
// a x = b, cond the condition estimate ||A|| ||A^-1|| (row sums). Works in
// double precision with row equilibration and Gauss-Jordan elimination
// with partial pivoting; a pivot below 1e-37 stops the program with
// " Singular Matrix!! ".
void invert_normal_matrix(rt::View2<float> a, rt::View1<float> b, int n, float& cond);

// Matrix listings of the output listing (unit 7) for Mat = 3: which = 1
// before the restraints, 2 before the inversion.
void list_normal_matrix(int which, int cycle, int n_refined);
// The diagonal listing of Mat = 2.
void list_normal_matrix_diagonal(int cycle, int n_refined);
// Copies the upper triangle of rjac into the lower one.
void symmetrise_normal_matrix(int n_refined);
// Reports the first parameter whose diagonal element is below 1e-30 and
// returns true; false when every diagonal element passes.
bool normal_matrix_diagonal_test(int n_refined);
// Halves the shifts in vx that reverse the remembered shift without
// shrinking below three quarters of it; a remembered 0 is no history.
void damp_shifts(int n_refined, rt::View1<float> previous_shift);
// One solution of a cycle after the restraints: Mat = 2/3 listings,
// symmetrisation, diagonal test, inversion, covariance scaling by
// max(1, chi2), the warning for a near-singular matrix, damping.
// Returns false (after the report) when the diagonal test fails.
bool solve_normal_equations(int cycle, float chi2, int n_refined, rt::View1<float> previous_shift);

// Soft distance, angle and moment restraints of every phase, weight
// chi2 / sigma^2.
void soft_restraints(float chi2);
// The linear restraints between refined parameters, weight chi2 / sigma^2.
void linear_restraints(float chi2);

// Direct cell (a, b, c, alpha, beta, gamma) of phase `phase` in pattern p
// from its reciprocal-metric coefficients, and the 6 x 6 covariance of the
// coefficients with the standard deviations of the cell on its diagonal.
void cell_covariance_matrix(int p, rt::View2<float> v, rt::View1<float> cell, int phase);
// Variance of the cell volume of phase `phase` in pattern p, propagated
// from the refined parameters its reciprocal-metric coefficients depend on
// (their numbers and multipliers, the covariance RJAC): g C g with g the
// volume's gradient, so that coefficients tied by the symmetry (a cubic
// A = B = C under one parameter) and correlated ones count as they are.
// 0 for coefficients that describe no cell.
double cell_volume_variance(int p, int phase);
// The gradient of that volume by the refined parameters 1 .. n_refined (at
// [1 .. n_refined]; [0] unused), each coefficient's multiplier applied.
std::vector<double> cell_volume_gradient(int p, int phase, int n_refined);
// g^T C g over the refined parameters 1 .. g.size() - 1, C the covariance
// matrix the solution leaves in RJAC (its upper triangle read).
double covariance_form(const std::vector<double>& g);
// Variance of a value that is a linear combination sum c x(n) of refined
// parameters (pairs n, c; the same number may come more than once), from
// the covariance matrix the solution leaves: c C c, cross terms included.
// Numbers outside 1 .. the refined count add nothing.
double linear_combination_variance(const std::vector<std::pair<int, double>>& terms);

}  // namespace tessaro
