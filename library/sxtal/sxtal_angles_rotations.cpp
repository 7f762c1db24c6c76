// Rotation matrices, frame changes and the phi-frame vectors of observed
// settings.
#include "library/sxtal/sxtal_angles_internal.h"

namespace klvr_sxtal_angles {

using namespace detail;

// Builds elementary rotations in degrees and chains them to carry vectors between the laboratory
// frame and the frame fixed to the phi axis. Forward, a vector turns through phi, then chi, then
// omega; the way back undoes omega first and then the chi-phi product by its transpose. The z_from
// functions form a scattering vector from the wavelength and detector angles and send it along
// that way back. The phi matrix turns x towards -y, the same sense as rotate_about_z.
template <class T>
void phi_matrix(T a, Mat3<T>& m) {
  m = Mat3<T>();
  const T c = cosd(a), s = sind(a);
  m(1, 1) = c;
  m(1, 2) = s;
  m(2, 1) = -s;
  m(2, 2) = c;
  m(3, 3) = T(1);
}

// Turns z towards +x: at 90 degrees (0, 0, 1) becomes (1, 0, 0). This and psi_matrix are
// right-handed turns, while phi_matrix has its sines the other way round.
template <class T>
void chi_matrix(T a, Mat3<T>& m) {
  m = Mat3<T>();
  const T c = cosd(a), s = sind(a);
  m(1, 1) = c;
  m(1, 3) = s;
  m(3, 1) = -s;
  m(3, 3) = c;
  m(2, 2) = T(1);
}

template <class T>
void psi_matrix(T a, Mat3<T>& m) {
  m = Mat3<T>();
  const T c = cosd(a), s = sind(a);
  m(2, 2) = c;
  m(2, 3) = -s;
  m(3, 2) = s;
  m(3, 3) = c;
  m(1, 1) = T(1);
}

template <class T>
void rotate_about_z(const Vec3<T>& v, T a, Vec3<T>& out) {
  const T c = cosd(a), s = sind(a);
  out = Vec3<T>(c * v(1) + s * v(2), -s * v(1) + c * v(2), v(3));
}

// The transpose of rotate_about_z, so the two cancel for equal a; a sign changed in one must be
// changed in the other.
template <class T>
void rotate_about_z_back(const Vec3<T>& v, T a, Vec3<T>& out) {
  const T c = cosd(a), s = sind(a);
  out = Vec3<T>(c * v(1) - s * v(2), s * v(1) + c * v(2), v(3));
}

template <class T>
void chi_phi_rotate(const Vec3<T>& v, T chi, T phi, Vec3<T>& out) {
  Mat3<T> x, p;
  chi_matrix(chi, x);
  phi_matrix(phi, p);
  // With column vectors, x * p turns by phi first and by chi second; the factors do not commute.
  out = mul(mul(x, p), v);
}

template <class T>
void chi_phi_unrotate(const Vec3<T>& v, T chi, T phi, Vec3<T>& out) {
  Mat3<T> x, p;
  chi_matrix(chi, x);
  phi_matrix(phi, p);
  out = mul(transpose(mul(x, p)), v);
}

template <class T>
void phi_frame_to_lab(const Vec3<T>& v, T omega, T chi, T phi, Vec3<T>& out) {
  Vec3<T> w;
  chi_phi_rotate(v, chi, phi, w);
  rotate_about_z(w, omega, out);
}

template <class T>
void lab_to_phi_frame(const Vec3<T>& v, T omega, T chi, T phi, Vec3<T>& out) {
  Vec3<T> w;
  rotate_about_z_back(v, omega, w);
  chi_phi_unrotate(w, chi, phi, out);
}

// Diffracted minus incident beam direction, over lambda, with the incident beam along y. Zero
// angles give the zero vector; lambda = 1, gamma = 90, nu = 0 gives (1, -1, 0).
template <class T>
void q_from_detector(T lambda, T gamma, T nu, Vec3<T>& q) {
  const T cn = cosd(nu);
  q = Vec3<T>(sind(gamma) * cn / lambda, (cosd(gamma) * cn - T(1)) / lambda, sind(nu) / lambda);
}

template <class T>
void z_from_four_circle(T lambda, T two_theta, T omega, T chi, T phi, Vec3<T>& z) {
  const T theta = two_theta / T(2);
  const T dstar = T(2) * sind(theta) / lambda;
  // For lambda = 1 and two_theta = 60, dstar is 1 and the vector is (0.866, -0.5, 0). With omega =
  // theta and chi = phi = 0 the result lies along +x.
  lab_to_phi_frame(Vec3<T>(dstar * cosd(theta), -dstar * sind(theta), T(0)), omega, chi, phi, z);
}

template <class T>
void z_from_inplane_detector(T lambda, T gamma, T omega, T chi, T phi, Vec3<T>& z) {
  lab_to_phi_frame(detector_q(lambda, gamma, T(0)), omega, chi, phi, z);
}

// chi and phi come before gamma and omega here, unlike in z_from_inplane_detector; all the angles
// share type T, so a swapped call still compiles.
template <class T>
void z_from_lifted_detector(T lambda, T chi, T phi, T gamma, T omega, T nu, Vec3<T>& z) {
  lab_to_phi_frame(detector_q(lambda, gamma, nu), omega, chi, phi, z);
}

template <class T>
void z_from_normal_beam(T lambda, T gamma, T omega, T nu, Vec3<T>& z) {
  rotate_about_z_back(detector_q(lambda, gamma, nu), omega, z);
}

template <class T>
void unit_vector_in_place(Vec3<T>& v, int32_t& err) {
  const T n2 = dot(v, v);
  // A zero vector has no direction: v stays as it came and only err tells the caller.
  if (n2 <= T(0)) {
    err = -1;
    return;
  }
  const T n = std::sqrt(n2);
  v = Vec3<T>(v(1) / n, v(2) / n, v(3) / n);
  err = 0;
}

// The template bodies live in this source file, so other sources can link only to the instances
// listed here; a new template needs its own line.
#define KLVR_SXTAL_ROTATIONS(T)                                         \
  template void phi_matrix<T>(T, Mat3<T>&);                             \
  template void chi_matrix<T>(T, Mat3<T>&);                             \
  template void psi_matrix<T>(T, Mat3<T>&);                             \
  template void rotate_about_z<T>(const Vec3<T>&, T, Vec3<T>&);         \
  template void rotate_about_z_back<T>(const Vec3<T>&, T, Vec3<T>&);    \
  template void chi_phi_rotate<T>(const Vec3<T>&, T, T, Vec3<T>&);      \
  template void chi_phi_unrotate<T>(const Vec3<T>&, T, T, Vec3<T>&);    \
  template void phi_frame_to_lab<T>(const Vec3<T>&, T, T, T, Vec3<T>&); \
  template void lab_to_phi_frame<T>(const Vec3<T>&, T, T, T, Vec3<T>&); \
  template void q_from_detector<T>(T, T, T, Vec3<T>&);                  \
  template void z_from_four_circle<T>(T, T, T, T, T, Vec3<T>&);         \
  template void z_from_inplane_detector<T>(T, T, T, T, T, Vec3<T>&);    \
  template void z_from_lifted_detector<T>(T, T, T, T, T, T, Vec3<T>&);  \
  template void z_from_normal_beam<T>(T, T, T, T, Vec3<T>&);            \
  template void unit_vector_in_place<T>(Vec3<T>&, int32_t&);
KLVR_SXTAL_ROTATIONS(float)
KLVR_SXTAL_ROTATIONS(double)

}  // namespace klvr_sxtal_angles
