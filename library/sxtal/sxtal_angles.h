// Geometry of single-crystal diffractometers (module klvr_sxtal_angles).
//
// A reflection h has the phi-frame vector z = UB h (1/angstrom). A
// four-circle setting (omega, chi, phi) carries it into the laboratory
// frame as Omega(omega) X(chi) Phi(phi) z; the laboratory frame has the
// incident beam along +y, z vertical upwards and x = y x z. A detector at
// horizontal angle gamma and elevation nu sees
// Q(gamma, nu) = (sin gamma cos nu, cos gamma cos nu - 1, sin nu) / lambda.
// Every angle is in degrees. Phi(a) = [[c, s, 0], [-s, c, 0], [0, 0, 1]]
// (rows) serves for Omega too, X(a) = [[c, 0, s], [0, 1, 0], [-s, 0, c]],
// Psi(a) = [[1, 0, 0], [0, c, -s], [0, s, c]].
//
// - sxtal_angles_rotations.cpp: rotation matrices, frame changes, the
//   phi-frame vectors of observed settings.
// - sxtal_angles_four_circle.cpp: four-circle settings and the azimuth psi.
// - sxtal_angles_normal_beam.cpp: normal-beam, lifted-detector, axis
//   rotation and Laue settings, conversions, d-spacings.
// - sxtal_angles_ub.cpp: B matrices, UB from reflections, cell from UB and
//   its listing.
// - sxtal_angles_detector.cpp: area-detector pixels and reciprocal space.
//
// The setting routines are templates on the real type, instantiated for
// float (the product) and double (the tests' reference). Angle ranges:
// rule A is reduce_angle_180; rule B subtracts 360 once above 180 and adds
// 360 once below -180; rule C is x - 360 trunc((x + 180 s) / 360), s the
// sign of x (180 gives -180 and -180 gives 180).
//
// Error codes: 0 success, the routine's codes otherwise (listed with each
// routine). Some routines write err only on failure: the caller sets it to
// 0 first; they say so below.
//
// The module does not read the raw-data module: the current orientation
// (wavelength, UB), the current instrument and the angles of a numor come
// in as the small records Orientation_Values, Instrument_Values and
// Numor_Angles, which a caller fills from whatever holds them.
//
// Module state (one thread only, not re-entrant): the two detector records
// and the axis-angle table of cell_from_ub, which keeps the previous value
// of an angle that a call cannot compute.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "library/symmetry/crystal_metrics.h"
#include "platform/runtime/array.h"
#include "platform/runtime/ftext.h"

namespace klvr_sxtal_angles {

template <class T>
using Vec3 = rt::Vec3<T>;
template <class T>
using Mat3 = rt::Mat3<T>;
using Vec3f = rt::Vec3<float>;
using Mat3f = rt::Mat3<float>;
using klvr_crystal_metrics::Cell_Type;
using klvr_crystal_metrics::Zone_Basis_Type;

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

// Area detector: offsets of the centre, sample-detector distance, pixel
// sizes and counts, type (1 curved about a horizontal axis, 2 flat, 3
// curved about the vertical axis). Pixels count from 0 to n - 1; the centre
// lies at ((nh - 1) / 2, (nv - 1) / 2).
struct Detector_Geometry {
  float x_offset = 0.0f;
  float z_offset = 0.0f;
  float distance = 0.0f;
  float y_offset = 0.0f;
  float h_size = 0.0f;  // horizontal pixel size
  float v_size = 0.0f;  // vertical pixel size
  int32_t nh = 0;
  int32_t nv = 0;
  int32_t type = 0;
  bool set = false;
};

// Flat time-of-flight detector.
struct Tof_Detector_Geometry {
  float l0 = 0.0f;        // flight path before the sample
  float distance = 0.0f;  // sample-detector distance
  float width = 0.0f;
  float height = 0.0f;
  float x_offset = 0.0f;
  float y_offset = 0.0f;
  float z_offset = 0.0f;
  float t0 = 0.0f;      // time offset
  float factor = 0.0f;  // time-to-wavelength factor
  int32_t nh = 0;
  int32_t nv = 0;
};

// The current orientation: wavelength and UB matrix.
struct Orientation_Values {
  float wave = 0.0f;
  Mat3f ub;
};

// What the module reads of the current instrument.
struct Instrument_Values {
  int32_t geom = 0;                   // geometry code of the GEOM line
  std::array<float, 15> limit_min{};  // angular limits, motor k at [k - 1]
  std::array<float, 15> limit_max{};  // (motor 1 the detector angle, 3 chi)
  float dist_det = 0.0f;              // DIST_DET
  std::array<float, 2> gaps_det{};    // GAPS_DET: vertical, horizontal pitch
  std::array<int32_t, 4> dim_xy{};    // DIM_XY: [2] horizontal, [3] vertical count
  int32_t det_type = 0;               // DET_TYPE
  std::array<float, 3> det_off{};     // DET_OFF: x, y, z
};

// What the pixel conversion reads of a single-crystal numor: its scan type,
// its angles phi, chi, omega, gamma and its per-frame table (entry, frame),
// frame k in column k; entries 5 to 8 hold the scanned motors.
struct Numor_Angles {
  rt::FixedText<8> scan_type;
  float phi = 0.0f;
  float chi = 0.0f;
  float omega = 0.0f;
  float gamma = 0.0f;
  rt::View2<const float> frames;
};

// ---------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------

inline Detector_Geometry detector_geometry;
inline Tof_Detector_Geometry tof_detector_geometry;
// angle(i, j) between reciprocal axis j and diffractometer axis i of the
// last cell_from_ub listing.
inline Mat3f cell_from_ub_angles;

// ---------------------------------------------------------------------------
// Rotation matrices and frame changes
// ---------------------------------------------------------------------------

template <class T>
void phi_matrix(T a, Mat3<T>& m);
template <class T>
void chi_matrix(T a, Mat3<T>& m);
template <class T>
void psi_matrix(T a, Mat3<T>& m);
// out = Phi(a) v and Phi(a)^T v.
template <class T>
void rotate_about_z(const Vec3<T>& v, T a, Vec3<T>& out);
template <class T>
void rotate_about_z_back(const Vec3<T>& v, T a, Vec3<T>& out);
// out = X(chi) Phi(phi) v and Phi(phi)^T X(chi)^T v.
template <class T>
void chi_phi_rotate(const Vec3<T>& v, T chi, T phi, Vec3<T>& out);
template <class T>
void chi_phi_unrotate(const Vec3<T>& v, T chi, T phi, Vec3<T>& out);
// out = Omega X Phi v and its inverse.
template <class T>
void phi_frame_to_lab(const Vec3<T>& v, T omega, T chi, T phi, Vec3<T>& out);
template <class T>
void lab_to_phi_frame(const Vec3<T>& v, T omega, T chi, T phi, Vec3<T>& out);
// q = Q(gamma, nu) for the wavelength lambda.
template <class T>
void q_from_detector(T lambda, T gamma, T nu, Vec3<T>& q);
// Phi-frame vector of a reflection seen at 2theta in the horizontal plane.
template <class T>
void z_from_four_circle(T lambda, T two_theta, T omega, T chi, T phi, Vec3<T>& z);
template <class T>
void z_from_inplane_detector(T lambda, T gamma, T omega, T chi, T phi, Vec3<T>& z);
template <class T>
void z_from_lifted_detector(T lambda, T chi, T phi, T gamma, T omega, T nu, Vec3<T>& z);
// z = Omega(omega)^T Q(gamma, nu).
template <class T>
void z_from_normal_beam(T lambda, T gamma, T omega, T nu, Vec3<T>& z);
// v = v / |v|, err 0; a null v stays and gives err -1.
template <class T>
void unit_vector_in_place(Vec3<T>& v, int32_t& err);

// ---------------------------------------------------------------------------
// Four-circle settings and the azimuth
// ---------------------------------------------------------------------------

// Rule A: into [-180, 180] (180 and -180 stay).
template <class T>
T reduce_angle_180(T angle);

// Bisecting setting of z. err 1: |z| <= 1e-4; 2: outside the limiting
// sphere; both zero the four angles.
template <class T>
void angles_bisecting(T lambda, const Vec3<T>& z, T& two_theta, T& omega, T& chi, T& phi, int32_t& err);
// The chi and phi of angles_bisecting (z = 0 gives chi 90, phi 0).
template <class T>
void chi_phi_bisecting(const Vec3<T>& z, T& chi, T& phi);
// Setting of reflection h in geometry mode 1 (bisecting), 2 (its second
// solution), 3 (chi = -90) or 4 (chi = +90). With lambda, ub and mode all
// given: limits 0 <= 2theta <= 180, chi window up to 200 in mode 2 and 170
// otherwise. With any missing: lambda and UB from the current orientation,
// the 2theta limits from motor 1 and the chi limit from motor 3 of the
// current instrument, the mode given or the instrument's. err 1: outside
// the limiting sphere (angles unchanged) or 2theta outside its limits
// (2theta and omega set).
template <class T>
void angles_four_circle(const Orientation_Values& current, const Instrument_Values& instrument, const Vec3<T>& h,
                        T& two_theta, T& omega, T& chi, T& phi, int32_t& err,
                        std::optional<std::type_identity_t<T>> lambda = std::nullopt,
                        const std::type_identity_t<Mat3<T>>* ub = nullptr, std::optional<int32_t> mode = std::nullopt);
// Orthonormal triad T = [a | t2 | t3] of a and b; a and b are replaced by
// a / |a| and t2. err -1 (T not written) for a null a or parallel vectors.
template <class T>
void frame_from_two_vectors(Vec3<T>& a, Vec3<T>& b, Mat3<T>& t, int32_t& err);
// Reference of the azimuth: r = UB c* (UB b* for h along c*), e = +z of
// the laboratory. err -1 for a null h (r and e not written).
template <class T>
void psi_reference_vectors(const Vec3<T>& h, const Mat3<T>& ub, Vec3<T>& r, Vec3<T>& e, int32_t& err);
// The setting at azimuth psi of z = UB h; omega, chi, phi carry the starting
// setting (which brings z into diffracting position) in and the new one out.
// err -1 (angles unchanged) when a frame cannot be built.
template <class T>
void angles_at_psi(const Vec3<T>& h, const Vec3<T>& z, T psi, const Mat3<T>& ub, T& omega, T& chi, T& phi,
                   int32_t& err);
// Azimuth of a setting; err -1 (psi unchanged) as angles_at_psi.
template <class T>
void psi_of_setting(const Vec3<T>& h, const Vec3<T>& z, T omega, T chi, T phi, const Mat3<T>& ub, T& psi, int32_t& err);
// Settings along a rotation by start..end (n steps) about the laboratory
// axis w = (0, sin alpha, cos alpha), z kept on w. limits(1, i) and
// limits(2, i) bound omega, chi, phi. A step outside the limits (also in the
// equivalent setting) keeps psi 0 and inside false; a step where the
// four-circle angles cannot be read keeps zeros and writes the geometry
// module's message on the standard output. Fewer than two steps are
// refused with a message on the standard output and zero tables.
void psi_scan_settings(const Vec3f& z, float alpha, float start, float end, int32_t n, rt::View2<const float> limits,
                       rt::View1<float> psi, rt::View1<float> omega, rt::View1<float> chi, rt::View1<float> phi,
                       rt::View1<bool> inside, Mat3f* r0 = nullptr);

// ---------------------------------------------------------------------------
// Normal-beam, lifted-detector and Laue settings, d-spacings
// ---------------------------------------------------------------------------

// Omega(omega) z = Q(gamma, nu), 0 <= gamma <= 180. err 1 short vector, 2
// outside the limiting sphere, -1 z on the vertical axis, -2 omega not
// solvable; all with zero angles.
template <class T>
void angles_normal_beam(T lambda, const Vec3<T>& z, T& gamma, T& omega, T& nu, int32_t& err);
// The same for X(chi) Phi(phi) z.
template <class T>
void angles_normal_beam_tilted(T lambda, const Vec3<T>& z, T chi, T phi, T& gamma, T& omega, T& nu, int32_t& err);
// angles = (gamma, omega, nu, theta) of UB h (at least four elements) with
// the rotation sense (0 becomes 1), offsets added to the first three and up
// = -1 turning the sign of nu. sense -1 gives Omega(-omega) z = Q(-gamma,
// nu). err 4 |z| < 1e-6, 1 outside the limiting sphere, 2 nu or the
// horizontal component out of reach, 3 |cos gamma| > 1; angles stay zero.
template <class T>
void angles_normal_beam_signed(T lambda, const Mat3<T>& ub, const Vec3<T>& h, int32_t& sense, rt::View1<T> angles,
                               int32_t& err, const std::type_identity_t<Vec3<T>>* offsets = nullptr,
                               std::optional<int32_t> up = std::nullopt);
// Four-circle chi, phi, omega and detector gamma for a detector at fixed nu:
// Omega X Phi z = Q(gamma, nu). err 1, 2 as above, -2 cos 2theta / cos nu
// beyond 1, -1 nu = +-90 with theta not 45; all with zero outputs.
template <class T>
void angles_fixed_nu(T lambda, const Vec3<T>& z, T nu, T& chi, T& phi, T& gamma, T& omega, int32_t& err);
// Setting of z for a crystal turned about its direct axis uvw (negated in
// place when it points away from z). err -1 null axis, lambda p > 1 or a
// failed frame; 1, 2 as above; -2 cos 2theta / cos gamma beyond 1; all
// zero the six outputs.
template <class T>
void angles_axis_rotation(T lambda, const Vec3<T>& z, const Mat3<T>& ub, Vec3<T>& uvw, T& psi, T& chi, T& phi, T& gamma,
                          T& omega, T& nu, int32_t& err);
// fc = (2theta, omega, chi, phi) of a bisecting setting (omega unused) to
// nb = (gamma, omega, nu). err 1, 2, 3 for the arguments of nu, gamma and
// omega beyond 1 (the outputs after it not written).
template <class T>
void four_circle_to_normal_beam(rt::View1<const T> fc, rt::View1<T> nb, int32_t& err);
// nb = (gamma, omega, nu) to fc = (2theta, theta, chi, phi).
template <class T>
void normal_beam_to_four_circle(rt::View1<const T> nb, rt::View1<T> fc);
// Wavelength and detector angles at which z diffracts (white beam along
// +y): Q(gamma, nu) = z. err 1 on every failure, written only then.
template <class T>
void laue_wavelength_angles(const Vec3<T>& z, T& lambda, T& gamma, T& nu, int32_t& err);
// d and theta of h in the cell (a, b, c, alpha, beta, gamma). err -1
// degenerate cell, 1 1/d^2 not positive (d = 1/d^2), 2 outside the limiting
// sphere; written only on failure.
template <class T>
void dspacing_from_cell(T lambda, const Vec3<T>& h, rt::View1<const T> cell, T& d, T& theta, int32_t& err);
// d = 1/|z| and theta. err 1 short vector (d = theta = 0), 2 outside the
// limiting sphere.
template <class T>
void dspacing_from_vector(T lambda, const Vec3<T>& z, T& d, T& theta, int32_t& err);

// ---------------------------------------------------------------------------
// Orientation matrices and cells
// ---------------------------------------------------------------------------

// Busing-Levy B of the cell (upper triangular).
void b_matrix_from_cell(const Cell_Type& cell, Mat3f& b);
// UB from h1, h2 and their observed phi-frame vectors u1, u2: UB h1 along
// u1, UB h2 in the plane of u1 and u2. err -1 (UB zero) for a degenerate
// frame.
template <class T>
void ub_from_frames(const Mat3<T>& b, const Vec3<T>& h1, const Vec3<T>& h2, const Vec3<T>& u1, const Vec3<T>& u2,
                    Mat3<T>& ub, int32_t& err);
// UB from two reflections in the horizontal plane, h2 observed at omega.
// ok false with a message of the caller's length on failure.
void ub_from_two_reflections(float lambda, const Cell_Type& cell, const Vec3f& h1, const Vec3f& h2, float omega,
                             Mat3f& ub, bool& ok, std::string& message);
// UB that puts the reciprocal plane perpendicular to plane.uvw horizontal,
// h (a reflection of that plane) observed at omega; the routine fills the
// two vectors of plane.
void ub_from_plane(float lambda, const Cell_Type& cell, Zone_Basis_Type& plane, const Vec3f& h, float omega, Mat3f& ub,
                   bool& ok, std::string& message);
// Direct and reciprocal cell of UB, each (a, b, c, alpha, beta, gamma);
// with a unit, the listing of the cell, the inverse of UB and the angles
// between the reciprocal and the diffractometer axes.
void cell_from_ub(const Mat3f& ub, std::optional<int32_t> unit = std::nullopt, std::array<float, 6>* direct = nullptr,
                  std::array<float, 6>* reciprocal = nullptr);

// ---------------------------------------------------------------------------
// Area detectors
// ---------------------------------------------------------------------------

// All six given: stored with zero offsets. Any missing: every field from
// the instrument. The set flag becomes true.
void set_detector_geometry(const Instrument_Values& instrument, std::optional<float> distance = std::nullopt,
                           std::optional<float> h_size = std::nullopt, std::optional<float> v_size = std::nullopt,
                           std::optional<int32_t> nh = std::nullopt, std::optional<int32_t> nv = std::nullopt,
                           std::optional<int32_t> type = std::nullopt);
// Fills the time-of-flight record.
void set_tof_detector_geometry(float l0, float distance, float width, float height, float x_offset, float y_offset,
                               float z_offset, float t0, float factor, int32_t nh, int32_t nv);
// direction >= 0: pixel (px, pz) to gamma, nu (x, z on the detector
// surface); direction < 0: gamma, nu to the pixel, err -1 when it falls
// outside 0 < px < nh - 1, 0 < pz < nv - 1. gamma0 is the detector arm.
void pixel_angles(int32_t direction, float gamma0, float& gamma, float& nu, float& x, float& z, float& px, float& pz,
                  int32_t& err);
// Type-1 geometry whatever the stored type; gamma carries gamma0 in and
// the pixel's gamma out (direction >= 0). err -1 only on failure.
void pixel_angles_curved(int32_t direction, float& gamma, float& nu, float& px, float& pz, int32_t& err);
// Flat time-of-flight detector; px, pz from the centre, t the flight time.
// err -1 only on failure.
void pixel_angles_tof(int32_t direction, float gamma0, float& lambda, float& nu, float& gamma, float& x, float& z,
                      float& px, float& t, float& pz, int32_t& err);
// Phi-frame vector seen by pixel (row, column) of a frame of the numor at
// wavelength lambda (the current orientation's). A detector type other
// than 1, 2 or 3, or a frame that the table of an omega, phi or q-scan
// does not hold, gives the zero vector.
void pixel_to_reciprocal_vector(float lambda, int32_t row, int32_t column, int32_t frame, const Numor_Angles& numor,
                                Vec3f& zvec);

}  // namespace klvr_sxtal_angles
