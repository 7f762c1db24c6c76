// Area-detector pixels: the direction (gamma, nu) of the beam a pixel sees
// and the reciprocal-space vector of a pixel in a frame of a numor.
#include "library/sxtal/sxtal_angles_internal.h"

namespace klvr_sxtal_angles {

using namespace detail;

namespace {

// Degree-radian factors for the curved layouts, where an arc length divided by a radius is used
// directly as an angle.
constexpr float to_deg = 57.29578f;
constexpr float to_rad = 0.017453292f;

// Pixel to angles for the stored detector type; false for another type.
bool pixel_direction(const Detector_Geometry& g, float gamma0, float px, float pz, float& gamma, float& nu, float& x,
                     float& z) {
  // The detector centre lies halfway between the first and last pixel, so nh = 256 gives xc =
  // 127.5. Indices run from 0 to nh - 1, and x falls as px grows.
  const float xc = static_cast<float>(g.nh - 1) / 2.0f, zc = static_cast<float>(g.nv - 1) / 2.0f;
  const float d = g.distance;
  x = (xc - px) * g.h_size;
  const float bx = g.x_offset + x;
  switch (g.type) {
    // Curved vertically: z is an arc length on a circle of radius d, so z / d is an angle in
    // radians. The offsets shift the pixel after the arc has been resolved into by and bz.
    case 1: {
      z = (zc - pz) * g.v_size;
      const float by = d * std::cos(z / d) + g.y_offset, bz = d * std::sin(z / d) + g.z_offset;
      gamma = gamma0 + atan2d(bx, by);
      nu = atan2d(bz, std::sqrt(bx * bx + by * by));
      return true;
    }
    // Flat in both directions. Here z grows with pz, the reverse of types 1 and 3, and the inverse
    // in pixel_angles carries the same change of sign.
    case 2: {
      z = (pz - zc) * g.v_size;
      const float by = d + g.y_offset, bz = g.z_offset + z;
      gamma = gamma0 + atan2d(bx, by);
      nu = atan2d(bz, std::sqrt(bx * bx + by * by));
      return true;
    }
    // Curved horizontally: bx is taken as an arc, so gamma is linear in bx / by, and nu needs only
    // by because the horizontal distance does not change along the arc.
    case 3: {
      z = (zc - pz) * g.v_size;
      const float by = d + g.y_offset, bz = g.z_offset + z;
      gamma = gamma0 + to_deg * bx / by;
      nu = atan2d(bz, by);
      return true;
    }
    default: return false;
  }
}

}  // namespace

// Fills the shared detector_geometry that the pixel routines below read, so it has to run before
// them. The time-of-flight routine has its own record.
void set_detector_geometry(const Instrument_Values& instrument, std::optional<float> distance,
                           std::optional<float> h_size, std::optional<float> v_size, std::optional<int32_t> nh,
                           std::optional<int32_t> nv, std::optional<int32_t> type) {
  Detector_Geometry& g = detector_geometry;
  // The explicit values count only when all six are given; if one is absent, the instrument
  // supplies everything, offsets included. Explicit values come with zero offsets.
  if (distance && h_size && v_size && nh && nv && type) {
    g.distance = *distance;
    g.h_size = *h_size;
    g.v_size = *v_size;
    g.nh = *nh;
    g.nv = *nv;
    g.type = *type;
    g.x_offset = g.y_offset = g.z_offset = 0.0f;
  } else {
    g.distance = instrument.dist_det;
    g.h_size = instrument.gaps_det[1];
    g.v_size = instrument.gaps_det[0];
    g.nh = instrument.dim_xy[2];
    g.nv = instrument.dim_xy[3];
    g.type = instrument.det_type;
    g.x_offset = instrument.det_off[0];
    g.y_offset = instrument.det_off[1];
    g.z_offset = instrument.det_off[2];
  }
  g.set = true;
}

void set_tof_detector_geometry(float l0, float distance, float width, float height, float x_offset, float y_offset,
                               float z_offset, float t0, float factor, int32_t nh, int32_t nv) {
  tof_detector_geometry =
      Tof_Detector_Geometry{l0, distance, width, height, x_offset, y_offset, z_offset, t0, factor, nh, nv};
}

// With direction >= 0 this turns px, pz into gamma, nu; otherwise it solves the same equations
// backwards. Both ways also return x and z, the distances from the detector centre before the
// offsets are added.
void pixel_angles(int32_t direction, float gamma0, float& gamma, float& nu, float& x, float& z, float& px, float& pz,
                  int32_t& err) {
  const Detector_Geometry& g = detector_geometry;
  if (direction >= 0) {
    pixel_direction(g, gamma0, px, pz, gamma, nu, x, z);
    err = 0;
    return;
  }
  err = 0;
  const float xc = static_cast<float>(g.nh - 1) / 2.0f, zc = static_cast<float>(g.nv - 1) / 2.0f;
  // delta is the beam's horizontal angle from the detector centre and t its tangent, which equals
  // bx / by on a flat row.
  const float d = g.distance, delta = gamma - gamma0, t = tand(delta), y = d + g.y_offset;
  switch (g.type) {
    case 1: {
      // k is bz / by for the wanted beam. Putting the arc into bz = k * by leaves a sine equation
      // for z / d, solved by atan(k) plus an offset term; with zero offsets z is simply d *
      // atan(k).
      const float k = tand(nu) * std::sqrt(1.0f + t * t);
      z = d * (std::atan(k) + std::asin((g.y_offset * k - g.z_offset) / (d * std::sqrt(1.0f + k * k))));
      // z must be known first, because the distance to a row of the curved detector depends on its
      // height.
      x = t * (d * std::cos(z / d) + g.y_offset) - g.x_offset;
      px = xc - x / g.h_size;
      pz = zc - z / g.v_size;
      break;
    }
    case 2:
      z = tand(nu) * y / cosd(delta) - g.z_offset;
      x = t * y - g.x_offset;
      px = xc - x / g.h_size;
      pz = zc + z / g.v_size;
      break;
    case 3:
      x = to_rad * delta * y - g.x_offset;
      z = tand(nu) * y - g.z_offset;
      px = xc - x / g.h_size;
      pz = zc - z / g.v_size;
      break;
    default: break;
  }
  // The border itself is rejected: with nh = 256, px must lie strictly between 0 and 255. The
  // negated form also turns a NaN into err = -1. The computed position stays in the outputs either
  // way.
  if (!(pz > 0.0f && pz < static_cast<float>(g.nv - 1) && px > 0.0f && px < static_cast<float>(g.nh - 1))) err = -1;
}

// Uses the vertically curved formulas whatever type is stored. Going forward, gamma enters as the
// detector angle and leaves as the beam angle. err is written only on failure, so the caller sets
// it beforehand.
void pixel_angles_curved(int32_t direction, float& gamma, float& nu, float& px, float& pz, int32_t& err) {
  const Detector_Geometry& g = detector_geometry;
  const float xc = static_cast<float>(g.nh - 1) / 2.0f, zc = static_cast<float>(g.nv - 1) / 2.0f;
  const float d = g.distance;
  if (direction >= 0) {
    const float bx = g.x_offset + (xc - px) * g.h_size;
    const float arc = (zc - pz) * g.v_size / d;
    const float by = d * std::cos(arc) + g.y_offset, bz = d * std::sin(arc) + g.z_offset;
    gamma = gamma + atan2d(bx, by);
    nu = atan2d(bz, std::sqrt(bx * bx + by * by));
    return;
  }
  // Backwards the beam is taken in the detector's central plane (bx = 0), so gamma is not read and
  // px depends on the offset alone.
  px = xc + g.x_offset / g.h_size;
  if (!(px > 0.0f && px < static_cast<float>(g.nh - 1))) {
    err = -1;
    return;
  }
  // The type 1 solution of pixel_angles for delta = 0, written with the sine and cosine of nu
  // instead of k.
  pz = zc - d * (nu * to_rad - std::asin((g.z_offset * cosd(nu) - g.y_offset * sind(nu)) / d)) / g.v_size;
  if (!(pz > 0.0f && pz < static_cast<float>(g.nv - 1))) err = -1;
}

void pixel_angles_tof(int32_t direction, float gamma0, float& lambda, float& nu, float& gamma, float& x, float& z,
                      float& px, float& t, float& pz, int32_t& err) {
  const Tof_Detector_Geometry& g = tof_detector_geometry;
  const int32_t hh = g.nh / 2, hv = g.nv / 2;
  const float nh = static_cast<float>(g.nh), nv = static_cast<float>(g.nv);
  if (direction >= 0) {
    // Here px and pz count from the detector centre, not from a corner: with nh = 256 the range is
    // -128 to 128, ends included.
    if (std::fabs(px) > static_cast<float>(hh) || std::fabs(pz) > static_cast<float>(hv)) {
      err = -1;
      return;
    }
    x = px * g.width / nh;
    z = pz * g.height / nv;
    const float bx = g.x_offset + x, by = g.distance + g.y_offset, bz = g.z_offset + z;
    const float r = std::sqrt(bx * bx + by * by);
    gamma = gamma0 + atan2d(bx, by);
    nu = atan2d(bz, r);
    // The wavelength is proportional to the corrected time over the whole flight path, l0 plus the
    // distance from sample to pixel.
    lambda = (g.t0 + t) * g.factor / (std::sqrt(bz * bz + r * r) + g.l0);
    return;
  }
  const float delta = gamma - gamma0;
  // A beam at 90 degrees or more from the detector centre never meets the plane in front, and the
  // tangent would yield a false mirror position.
  if (std::fabs(delta) >= 90.0f) {
    err = -1;
    return;
  }
  const float td = tand(delta);
  const float by = g.distance + g.y_offset, bx = td * by;
  x = bx - g.x_offset;
  px = x * nh / g.width;
  const float bz = std::sqrt(td * td + 1.0f) * by * tand(nu);
  z = bz - g.z_offset;
  pz = z * nv / g.height;
  if (std::fabs(px) <= static_cast<float>(hh) && std::fabs(pz) <= static_cast<float>(hv))
    t = (std::sqrt(bx * bx + by * by + bz * bz) + g.l0) * lambda / g.factor - g.t0;
  else
    err = -1;
}

void pixel_to_reciprocal_vector(float lambda, int32_t row, int32_t column, int32_t frame, const Numor_Angles& numor,
                                Vec3f& zvec) {
  float phi = numor.phi, chi = numor.chi, omega = numor.omega, gamma0 = numor.gamma;
  const std::string_view scan = numor.scan_type.trimmed();
  // A frame the table does not hold (or a table too short for the scan)
  // has no angles: the zero vector, as for a detector without a direction.
  const int32_t entries = scan == "q-scan" ? 8 : 5;
  // Other scan types keep the numor's own angles, and their frame number is not checked.
  if ((scan == "omega" || scan == "phi" || scan == "q-scan") &&
      (frame < 1 || frame > numor.frames.cols || numor.frames.rows < entries)) {
    zvec = Vec3f();
    return;
  }
  if (scan == "omega") {
    omega = numor.frames(5, frame);
  } else if (scan == "phi") {
    phi = numor.frames(5, frame);
  } else if (scan == "q-scan") {
    gamma0 = numor.frames(5, frame);
    omega = numor.frames(6, frame);
    chi = numor.frames(7, frame);
    phi = numor.frames(8, frame);
  }
  float gamma = 0.0f, nu = 0.0f, x = 0.0f, z = 0.0f;
  // The column is the horizontal pixel coordinate and the row the vertical one.
  if (!pixel_direction(detector_geometry, gamma0, static_cast<float>(column), static_cast<float>(row), gamma, nu, x,
                       z)) {
    zvec = Vec3f();
    return;
  }
  // The frame's rotation is the same for all its pixels: its sines, cosines
  // and the chi-phi matrix are kept for the last angles seen, and applied in
  // the order of lab_to_phi_frame, so the result is the same to the bit.
  struct Frame_Rotation {
    float omega = 0.0f, chi = 0.0f, phi = 0.0f;
    bool valid = false;
    float c = 1.0f, s = 0.0f;
    Mat3f xp_t;
  };
  static Frame_Rotation last;
  // The valid flag keeps a first call with all angles zero from matching the defaults, whose xp_t
  // has not been computed.
  if (!last.valid || last.omega != omega || last.chi != chi || last.phi != phi) {
    Mat3f x, p;
    chi_matrix(chi, x);
    phi_matrix(phi, p);
    last = Frame_Rotation{omega, chi, phi, true, cosd(omega), sind(omega), transpose(mul(x, p))};
  }
  const Vec3f q = detector_q(lambda, gamma, nu);
  // Undoes the omega rotation first; the transposed chi-phi matrix then undoes the other two.
  const Vec3f w(last.c * q(1) - last.s * q(2), last.s * q(1) + last.c * q(2), q(3));
  zvec = mul(last.xp_t, w);
}

}  // namespace klvr_sxtal_angles
