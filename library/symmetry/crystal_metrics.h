// The unit cell of the suite and everything derived from its metric:
// the cell record and its constructor, reciprocal cell, metric tensors,
// orthogonalisation and Busing-Levy matrices, volumes and their standard
// deviations, Cartesian components of vectors (crystal_metrics.cpp);
// displacement-parameter conventions U, B and beta (crystal_metrics_adp.cpp);
// Niggli reduction (crystal_metrics_niggli.cpp); twofold axes, conventional
// cell and crystal family (crystal_metrics_twofold.cpp); change of setting,
// primitive cell and zone bases (crystal_metrics_setting.cpp); rotation
// matrix and derivatives of the orthogonalisation matrix, the binary cell
// record and the cell report (crystal_metrics_io.cpp).
//
// All reals are single precision, angles in degrees. Matrices are rt::Mat3
// (element (i, j) is row i, column j); a matrix applied to a vector
// multiplies the column vector from the left.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/array.h"
#include "platform/runtime/error_state.h"
#include "platform/runtime/ftext.h"

namespace klvr_crystal_metrics {

using Vec3f = rt::Vec3<float>;
using Mat3f = rt::Mat3<float>;
using Vec3i = rt::Vec3<int32_t>;
using Mat3i = rt::Mat3<int32_t>;
// A symmetric displacement tensor: 11, 22, 33, 12, 13, 23.
using Tensor6 = std::array<float, 6>;

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

// One unit cell with every form of its metric. Built only by
// set_crystal_cell; copied by value.
struct Cell_Type {
  Vec3f lengths;                // a, b, c (angstrom)
  Vec3f angles;                 // alpha, beta, gamma (degrees); 0 is stored as 90
  Vec3f lengths_sigma;          // standard deviations of a, b, c
  Vec3f angles_sigma;           // standard deviations of alpha, beta, gamma
  Vec3f rlengths;               // a*, b*, c*
  Vec3f rangles;                // alpha*, beta*, gamma* (degrees)
  Mat3f GD;                     // direct metric tensor
  Mat3f GR;                     // reciprocal metric tensor
  Mat3f Cr_Orth_cel;            // fractional -> Cartesian (columns: a, b, c)
  Mat3f Orth_Cr_cel;            // Cartesian -> fractional
  Mat3f BL_M;                   // Busing-Levy B: Hc = BL_M * H
  Mat3f BL_Minv;                // inverse of BL_M
  float volume = 0.0f;          // direct volume (angstrom^3)
  float rvolume = 0.0f;         // 1 / volume
  rt::FixedText<1> frame_code;  // "A"/"a": x // a; anything else ("C"): z // c
};

// The twofold axes of a lattice, sorted by ascending length (at most 12).
struct Twofold_Set_Type {
  int32_t n_axes = 0;
  float tolerance = 3.0f;                   // degrees
  std::array<Vec3f, 12> axes_cart{};        // Cartesian direct vector of each axis
  std::array<Vec3i, 12> axes_direct{};      // its indices [uvw]
  std::array<Vec3i, 12> axes_reciprocal{};  // indices (hkl) of the parallel reciprocal vector
  std::array<int32_t, 12> axes_dot{};       // |uh + vk + wl|, 1 or 2
  std::array<float, 12> axes_angle{};       // angle between the two (degrees)
  std::array<float, 12> axes_length{};      // length of the direct vector
  Vec3f a_cart, b_cart, c_cart;             // Cartesian cell vectors
};

// Two shortest lattice vectors of a zone (or of a lattice plane).
struct Zone_Basis_Type {
  int32_t layer = 0;
  Vec3i uvw;
  Vec3i basis_1;
  Vec3i basis_2;
};

// ---------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------

inline bool crys_error = false;
inline std::string crys_error_message = rt::blank_error_message();

// Flag false, message blank.
void init_err_crys();

// ---------------------------------------------------------------------------
// Cell record and metrics
// ---------------------------------------------------------------------------

// Builds the cell from its parameters. Only the first character of the
// frame code counts ("A"/"a": x // a; anything else or none: z // c). The
// sigmas are stored only when both are given. A singular orthogonalisation
// or Busing-Levy matrix sets " Bad cell parameters ".
void set_crystal_cell(const Vec3f& lengths, const Vec3f& angles, Cell_Type& cell,
                      std::optional<std::string_view> frame_code = std::nullopt,
                      std::optional<Vec3f> lengths_sigma = std::nullopt,
                      std::optional<Vec3f> angles_sigma = std::nullopt);
// Crystal-to-Cartesian matrix of the parameters in the given frame.
void get_cryst_orthog_matrix(const Vec3f& lengths, const Vec3f& angles, Mat3f& matrix,
                             std::optional<std::string_view> frame_code = std::nullopt);
// Reciprocal lengths and angles, direct and reciprocal volume.
void recip(const Vec3f& lengths, const Vec3f& angles, Vec3f& rlengths, Vec3f& rangles, float& volume, float& rvolume);
// Direct metric tensor of the parameters.
Mat3f metrics(const Vec3f& lengths, const Vec3f& angles);
// Cartesian components of a vector: code "d"/"D" direct components,
// "r"/"R" reciprocal components, "bl"/"BL" indices in the Busing-Levy frame,
// "bld"/"BLD" direct components in the Busing-Levy frame (trailing blanks
// ignored). Any other code gives the zero vector.
Vec3f cart_vector(std::string_view code, const Vec3f& v, const Cell_Type& cell);
// The same scaled to unit length (a zero vector is returned as it is).
Vec3f cart_u_vector(std::string_view code, const Vec3f& v, const Cell_Type& cell);
// Standard deviation of the volume from the sigmas stored in the cell.
float cell_volume_sigma(const Cell_Type& cell);
// Volume and its standard deviation from parameters and sigmas.
void volume_sigma_from_cell(const Vec3f& lengths, const Vec3f& angles, const Vec3f& lengths_sigma,
                            const Vec3f& angles_sigma, float& volume, float& volume_sigma);

// ---------------------------------------------------------------------------
// Displacement-parameter conventions
// ---------------------------------------------------------------------------

Tensor6 convert_u_b(const Tensor6& u);
Tensor6 convert_b_u(const Tensor6& b);
Tensor6 convert_u_betas(const Tensor6& u, const Cell_Type& cell);
Tensor6 convert_betas_u(const Tensor6& beta, const Cell_Type& cell);
Tensor6 convert_b_betas(const Tensor6& b, const Cell_Type& cell);
Tensor6 convert_betas_b(const Tensor6& beta, const Cell_Type& cell);
// Equivalent isotropic U of an anisotropic U.
float u_equiv(const Cell_Type& cell, const Tensor6& u);
// The beta tensor of an isotropic B.
Tensor6 get_betas_from_biso(float biso, const Cell_Type& cell);

// ---------------------------------------------------------------------------
// Niggli reduction. The Niggli matrix is 2 x 3: row 1 (a^2, b^2, c^2),
// row 2 (b c cos(alpha), a c cos(beta), a b cos(gamma)). The Niggli point
// has 5 elements; the transformation is 3 x 3, its rows the reduced basis
// vectors in terms of the input basis, determinant +1.
// ---------------------------------------------------------------------------

void niggli_cell_nigglimat(rt::View2<float> n_mat, std::optional<rt::View1<float>> niggli_point = std::nullopt,
                           Cell_Type* cell = nullptr, std::optional<rt::View2<float>> trans = std::nullopt);
// params: a, b, c, alpha, beta, gamma (6 elements), overwritten.
void niggli_cell_abc(rt::View1<float> params, std::optional<rt::View1<float>> niggli_point = std::nullopt,
                     Cell_Type* cell = nullptr, std::optional<rt::View2<float>> trans = std::nullopt);
void niggli_cell_params(float& a, float& b, float& c, float& alpha, float& beta, float& gamma,
                        std::optional<rt::View1<float>> niggli_point = std::nullopt, Cell_Type* cell = nullptr,
                        std::optional<rt::View2<float>> trans = std::nullopt);
void niggli_cell_type(Cell_Type& cell, std::optional<rt::View1<float>> niggli_point = std::nullopt,
                      Cell_Type* new_cell = nullptr, std::optional<rt::View2<float>> trans = std::nullopt);
// a, b, c: Cartesian components of the three basis vectors.
void niggli_cell_vect(const Vec3f& a, const Vec3f& b, const Vec3f& c,
                      std::optional<rt::View1<float>> niggli_point = std::nullopt, Cell_Type* cell = nullptr,
                      std::optional<rt::View2<float>> trans = std::nullopt);

// ---------------------------------------------------------------------------
// Twofold axes, conventional cell and crystal family
// ---------------------------------------------------------------------------

void get_twofold_axes(const Cell_Type& cell, float tolerance, Twofold_Set_Type& twofold);
// message: a text of the caller's length, written only on the paths that
// name a text.
void get_conventional_cell(const Twofold_Set_Type& twofold, Cell_Type& cell, Mat3i& transformation,
                           std::string& message, bool& ok, std::optional<float> length_tolerance = std::nullopt);
// family, symbol, system: texts of the caller's lengths, blanked first.
void get_cryst_family(float a, float b, float c, float alpha, float beta, float gamma, std::string& family,
                      std::string& symbol, std::string& system);

// ---------------------------------------------------------------------------
// Change of setting, primitive cell, zone bases
// ---------------------------------------------------------------------------

// Without a code the rows of matrix give the new basis vectors; with the
// code "it"/"IT" its columns do.
void change_setting_cell(const Cell_Type& cell, const Mat3f& matrix, Cell_Type& new_cell,
                         std::optional<std::string_view> code = std::nullopt);
// An integer matrix (elements -2 to 2, determinant +1) turning cell1 into
// cell2 within the tolerance (angstrom plus degrees, default 0.3).
void get_transfm_matrix(const Cell_Type& cell1, const Cell_Type& cell2, Mat3f& matrix, bool& ok,
                        std::optional<float> tolerance = std::nullopt);
void get_primitive_cell(std::string_view lattice_type, const Cell_Type& centred_cell, Cell_Type& primitive_cell,
                        Mat3f& matrix);
// Zone [uvw] (reciprocal vectors h with h.uvw = 0); with mode present,
// direct vectors x with x.uvw = 0 (uvw the indices of a plane).
void get_basis_from_uvw(float dmin, const Vec3i& uvw, const Cell_Type& cell, Zone_Basis_Type& zone, bool& ok,
                        std::optional<int32_t> mode = std::nullopt);

// ---------------------------------------------------------------------------
// Rotation matrix, derivatives of the orthogonalisation matrix
// ---------------------------------------------------------------------------

// Right-handed rotation by angle (degrees) about the axis (Cartesian, or
// direct components when a cell is given).
Mat3f rot_matrix(const Vec3f& axis, float angle, const Cell_Type* cell = nullptr);
// deriv[k] = d Cr_Orth_cel / d p_k, p = (a, b, c, alpha, beta, gamma), angles
// in radians (k from 0).
void get_deriv_orth_cell(const Cell_Type& cell, std::array<Mat3f, 6>& deriv,
                         std::optional<std::string_view> frame_code = std::nullopt);

// ---------------------------------------------------------------------------
// Binary record (297 bytes) and cell report
// ---------------------------------------------------------------------------

inline constexpr std::size_t cell_record_bytes = 297;

// The record's bytes, fields in declaration order, little-endian.
std::array<unsigned char, cell_record_bytes> encode_cell_record(const Cell_Type& cell);
void decode_cell_record(const std::array<unsigned char, cell_record_bytes>& bytes, Cell_Type& cell);

void write_bin_crystal_cell(const Cell_Type& cell, int unit);
void read_bin_crystal_cell(Cell_Type& cell, int unit, bool& ok);
void write_crystal_cell(const Cell_Type& cell, std::optional<int> unit = std::nullopt);

}  // namespace klvr_crystal_metrics
