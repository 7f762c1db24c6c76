// The microstructure models of one reflection of one phase in one pattern:
// anisotropic strain broadening (Gaussian, squared width), anisotropic size
// broadening (Lorentzian width) and hkl-dependent peak shifts, each with its
// derivatives with respect to the parameters of the selected model.
//
// Laue codes of the models: 1 -1; 2 2/m (b unique); -2 2/m (c unique);
// 3 mmm; 4 4/m; 5 4/mmm; 6 -3 R; 7 -3m R; 8 -3 H; 9 -3m1; 10 -31m; 11 6/m;
// 12 6/mmm; 13 m3; 14 m3m.
//
// Common arguments: pattern and phase numbers (from 1); the reflection's
// number in the pattern's list; h, k, l (real: satellites); q = 1/d^2 of
// the reflection; Q the quadratic form of 1/d^2 of the phase in the
// pattern, of which only Q(i, j) with j >= i is read, the off-diagonal
// entries stored doubled (q = sum over i <= j of Q(i,j) h_i h_j); deriv, when
// given, 21 entries, entry i the derivative with respect to the i-th
// parameter of the model (all 21 are written, unused ones 0).
#pragma once

#include <array>
#include <optional>

#include "platform/runtime/array.h"

namespace tessaro {

namespace cycle_rows {
struct Row;
}

using Microstructure_Derivatives = std::array<float, 21>;

// Strain term of the squared Gaussian FWHM, without the angular or time
// factor of the reflection. A reflection number above MaxREFLX stops the
// run ("  Too many reflections passed to STRAIN!").
void strain_broadening_laue(int pattern, int reflection, float h, float k, float l, int phase, float& value, float q,
                            const rt::Mat3<float>& qf, std::optional<rt::View1<float>> deriv = std::nullopt);

// Size term of the Lorentzian width (times cos theta for a 2theta pattern)
// for wavelength component w (1 or 2).
void anisotropic_size_broadening(int pattern, int reflection, int w, float h, float k, float l, int phase, float& value,
                                 float q, const rt::Mat3<float>& qf,
                                 std::optional<rt::View1<float>> deriv = std::nullopt);

// hkl-dependent shift of the peak position; x is tan theta for a 2theta
// pattern, the conversion value of the time-of-flight and energy branches
// otherwise.
void anisotropic_peak_shift(int pattern, int reflection, int w, float h, float k, float l, int phase, float x,
                            float& value, float q, const rt::Mat3<float>& qf,
                            std::optional<rt::View1<float>> deriv = std::nullopt);

// The phase-pattern slot of entry i (1 .. 21) of the derivative vector that
// anisotropic_peak_shift leaves for shift model `mods`: Shift1 (38) for the
// models 1, -1 and 2; 63 + i for condition row i; for the forms of a Laue
// class the quadratic coefficients from 64 and the quartic ones, which
// follow them in the vector, from 70; 0 for an entry of no parameter.
int peak_shift_slot(int mods, int entry);

// Adds c times each entry of the shift derivatives `deriv` (21 entries, as
// anisotropic_peak_shift leaves them for the row's phase) to the row of the
// entry's slot.
void add_peak_shift_rows(const cycle_rows::Row& row, float c, const float* deriv);

// The quadratic form of 1/d^2 of a phase in a pattern, in the layout the
// routines above read, from the refined metric coefficients A .. F of the
// phase (slots 6 to 11: Q11, Q22, Q33, Q23, Q13, Q12).
rt::Mat3<float> reciprocal_quadratic_form(int phase, int pattern);

// The quartic hkl monomials of the quadratic-and-quartic forms of Laue code
// `laue` (the strain S_HKL parameters, the shift D4 parameters), in slot
// order into t (up to 15); returns their number, 0 for a code without a
// form.
int laue_quartic_monomials(int laue, float h, float k, float l, float* t);

// Harmonic values shared by the strain and size models, for a unit vector
// (x, y, z) with the polar axis z, and the set of them that makes the
// broadening of each Laue class.
namespace microstructure_harmonics {
struct Unit_Vector {
  float x = 0.0f, y = 0.0f, z = 1.0f;
};
// Unit vector of (h, k, l) in the Cartesian frame of the phase's cell.
Unit_Vector cartesian_unit_vector(int phase, float h, float k, float l, float q);
// The vector at which the harmonics of Laue code `laue` are taken: the
// Cartesian one, but for the rhombohedral codes 6 and 7 on rhombohedral
// axes, where it is that of the obverse hexagonal axes.
Unit_Vector harmonic_unit_vector(int laue, int phase, float h, float k, float l, float q);
float y00(const Unit_Vector& u);
float y20(const Unit_Vector& u);
float y21p(const Unit_Vector& u);
float y21m(const Unit_Vector& u);
float y22p(const Unit_Vector& u);
float y22m(const Unit_Vector& u);
float y40(const Unit_Vector& u);
float y42p(const Unit_Vector& u);
float y42m(const Unit_Vector& u);
float y43p(const Unit_Vector& u);
float y43m(const Unit_Vector& u);
float y44p(const Unit_Vector& u);
float y44m(const Unit_Vector& u);
float y60(const Unit_Vector& u);
float y63m(const Unit_Vector& u);
float y63p(const Unit_Vector& u);
float y64p(const Unit_Vector& u);
float y64m(const Unit_Vector& u);
float y66p(const Unit_Vector& u);
float y66m(const Unit_Vector& u);
float k41(const Unit_Vector& u);
float k61(const Unit_Vector& u);
float k62(const Unit_Vector& u);
float k81(const Unit_Vector& u);

using Harmonic = float (*)(const Unit_Vector&);
constexpr int max_harmonics = 9;

// The values at u of the harmonics of Laue code `laue` (1 .. 14 and -2, the
// codes above) into y, in the order of their coefficients (Y00 or K00
// first); returns their number, 0 for a code without a set. For code 2
// (b unique) the polar axis is y: the harmonics are taken at (z, x, y).
int laue_harmonic_values(int laue, Unit_Vector u, float* y);

// The Laue code whose harmonics make the harmonic size model `model`
// (15 .. 22); 0 for another model.
int size_model_laue(int model);
}  // namespace microstructure_harmonics

}  // namespace tessaro
