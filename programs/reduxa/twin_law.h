// Twin laws of Reduxa: the twin-law block of the input file (read_twin_law),
// its report and the final domain matrices (prepare_twin_law), the indices
// of every domain for an observation (twin_domain_indices) and the
// diffractometer angles it needs (bisecting_angles, z1_normal_beam).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/array.h"
#include "platform/runtime/ftext.h"

namespace reduxa_twin_law {

using Vec3f = rt::Vec3<float>;
using Mat3f = rt::Mat3<float>;

inline constexpr int max_domains = 24;

struct Twin_Law_Type {
  bool read_flag = false;  // the block was read to its end
  std::string name = rt::ftext(80);
  int32_t type = 0;                           // 1 .. 4
  int32_t domain_count = 0;                   // type 4: 1 + number of rotations
  std::array<Mat3f, max_domains> direct{};    // input matrix, then P(n)
  std::array<Mat3f, max_domains> inverse{};   // Q(n), inverse of P(n)
  std::array<Vec3f, max_domains> axis{};      // rotation axis (Cartesian)
  std::array<float, max_domains> angle{};     // rotation angle, degrees
  std::array<Mat3f, max_domains> rotation{};  // R(n)
  bool ub_given = false;
  Mat3f ub;
  bool trf_given = false;
  Mat3f trf;
  Mat3f ub_inverse;
  std::string diffractometer = rt::ftext(6);
  bool spg_given = false;
  std::string spg_symbol = rt::ftext(20);
  float wavelength = 0.0f;
  float tolerance = 0.5f;  // degrees, angle test of twin_domain_indices
};

// The twin law of the run.
inline Twin_Law_Type twin{};

// Reads the block from the unit's current position up to and including
// "TWIN_end" (or the end of the file). A failing item writes its message
// through the console error routine and returns with read_flag false.
// lines_read, when given, receives the number of lines taken from the
// unit up to the failing one; failed_item the 8 characters of the item
// that failed (empty when the block was read). A block read whole whose
// domains its type cannot take (a singular matrix, a zero direction or
// axis, a rotation in a law of matrices or a matrix in a law of rotations)
// fails at the line of the first such domain.
void read_twin_law(int unit, int32_t* lines_read = nullptr, std::string* failed_item = nullptr);

// Report of the law on the unit and the final domain matrices; nothing when
// read_flag is false.
void prepare_twin_law(int unit, const klvr_crystal_metrics::Cell_Type* cell = nullptr);

// Domain indices and contributions (1 contributes, 0 not, -1 absent in the
// domains' group) for the real indices h; angles are 2-theta, omega, chi,
// phi of the observation.
void twin_domain_indices(const Vec3f& h, std::array<Vec3f, max_domains>& domain_hkl,
                         std::array<int32_t, max_domains>& contribution,
                         std::optional<std::array<float, 4>> angles = std::nullopt,
                         const klvr_crystallographic_symmetry::Spg_Type* domain_group = nullptr);

// Bisecting four-circle angles of h (degrees); setting 2 the second setting.
void bisecting_angles(const Mat3f& ub, const Vec3f& h, float wavelength, int32_t setting, float& two_theta,
                      float& theta, float& chi, float& phi);

// Scattering vector of a normal-beam measurement at gamma, omega, nu.
Vec3f z1_normal_beam(float wavelength, float gamma, float omega, float nu);

}  // namespace reduxa_twin_law
