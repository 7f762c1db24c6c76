// Symmetry-element symbols of operators: the kind of element, its intrinsic
// (screw or glide) translation and its location in the cell, in the manner
// of the International Tables.
#include <cmath>
#include <string>
#include <string_view>

#include "library/math/math_3d.h"
#include "library/math/string_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "library/symmetry/crystallographic_symmetry_internal.h"
#include "platform/runtime/ftext.h"

namespace klvr_crystallographic_symmetry {

namespace {

constexpr float tol = 2.0e-4f;
constexpr std::size_t location_length = 30;

// One solution set of a 3 x 3 system: r(i) = ts(i) + x(i) p(ix(i)).
struct Solution {
  Vec3f ts;
  Vec3f x;
  Vec3i ix;
};

Vec3f mat_vec(const Mat3i& r, const Vec3f& v) {
  Vec3f w;
  for (int i = 1; i <= 3; ++i) {
    float s = 0.0f;
    for (int k = 1; k <= 3; ++k) s += static_cast<float>(r(i, k)) * v(k);
    w(i) = s;
  }
  return w;
}

Mat3i minus_identity(const Mat3i& r) {
  Mat3i a = r;
  for (int i = 1; i <= 3; ++i) a(i, i) -= 1;
  return a;
}

// The points left fixed by (r, t): (r - I) x = -t.
Solution fixed_set(const Mat3i& r, const Vec3f& t) {
  const Mat3i a = minus_identity(r);
  Vec3f b(-t(1), -t(2), -t(3));
  Solution s;
  klvr_math_3d::resolv_sist_3x3(a, b, s.ts, s.x, s.ix);
  return s;
}

// Location text of a solution set, trimmed.
std::string location(const Solution& s) {
  std::string text(location_length, ' ');
  get_string_resolv(s.ts, s.x, s.ix, text);
  return std::string(rt::trim(text));
}

// Location text of a single point.
std::string point_text(const Vec3f& p) {
  Solution s;
  s.ts = p;
  return location(s);
}

bool near(const Vec3f& a, float b1, float b2, float b3) {
  return std::abs(a(1) - b1) <= tol && std::abs(a(2) - b2) <= tol && std::abs(a(3) - b3) <= tol;
}

// A component pattern of the d-glide table: '+' is +1/4, '-' -1/4, '*' a
// magnitude of 1/4, '0' zero.
bool matches_quarter(float v, char c) {
  switch (c) {
    case '+': return std::abs(v - 0.25f) <= tol;
    case '-': return std::abs(v + 0.25f) <= tol;
    case '*': return std::abs(std::abs(v) - 0.25f) <= tol;
    default: return std::abs(v) <= tol;
  }
}

bool is_d_glide(const Vec3f& u) {
  static constexpr std::string_view patterns[] = {"+*0", "0+*", "*0+", "++*", "*++", "+*+", "-+*", "*-+", "+*-"};
  for (std::string_view p : patterns)
    if (matches_quarter(u(1), p[0]) && matches_quarter(u(2), p[1]) && matches_quarter(u(3), p[2])) return true;
  return false;
}

char glide_letter(const Vec3f& g) {
  char letter = 'g';
  if (near(g, 0.5f, 0.0f, 0.0f)) letter = 'a';
  if (near(g, 0.0f, 0.5f, 0.0f)) letter = 'b';
  if (near(g, 0.0f, 0.0f, 0.5f)) letter = 'c';
  if (near(g, 0.5f, 0.5f, 0.0f) || near(g, 0.0f, 0.5f, 0.5f) || near(g, 0.5f, 0.0f, 0.5f) ||
      near(g, 0.5f, 0.5f, 0.5f) || near(g, -0.5f, 0.5f, 0.5f) || near(g, 0.5f, -0.5f, 0.5f) ||
      near(g, 0.5f, 0.5f, -0.5f))
    letter = 'n';
  Vec3f u;
  for (int i = 1; i <= 3; ++i) {
    const float v = g(i) + 10.0f;
    u(i) = v - std::floor(v);
    if (u(i) > 0.5f) u(i) -= 1.0f;
  }
  if (is_d_glide(u)) letter = 'd';
  return letter;
}

float det_rows(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
  const Mat3f m = Mat3f::rows(a(1), a(2), a(3), b(1), b(2), b(3), c(1), c(2), c(3));
  return klvr_math_3d::determ_a_r(m);
}

Vec3f sub(const Vec3f& a, const Vec3f& b) { return Vec3f(a(1) - b(1), a(2) - b(2), a(3) - b(3)); }

// Sense of the rotation about the axis (the line of the solution set), seen
// down the direction in which its free parameter grows: true for "+" of a
// proper rotation. The operator (r, t) moves a point Q off the axis and the
// handedness of (axis direction, Q - P0, Q' - P0) gives the sense.
bool positive_sense(const Solution& axis, const Mat3i& r, const Vec3f& t) {
  // Two points of the axis, at the parameter values 0 and 1.
  Vec3f p0, p1;
  for (int i = 1; i <= 3; ++i) {
    if (axis.ix(i) == 0) {
      p0(i) = axis.ts(i);
      p1(i) = axis.ts(i);
    } else {
      p0(i) = axis.ts(i);
      p1(i) = axis.ts(i) + axis.x(i);
    }
  }
  const Vec3f d = sub(p1, p0);
  // A point off the axis, perpendicular to P1 taken as a vector.
  Vec3f q;
  bool have_q = false;
  for (int k = 1; k <= 3 && !have_q; ++k) {
    if (p1(k) <= 0.0f) continue;
    if (k == 1) {
      q(3) = 0.5f * p1(3);
      q(2) = 0.7f * p1(2);
      q(1) = -(p1(2) * q(2) + p1(3) * q(3)) / p1(1);
    } else if (k == 2) {
      q(1) = 0.5f * p1(1);
      q(3) = 0.7f * p1(3);
      q(2) = -(p1(1) * q(1) + p1(3) * q(3)) / p1(2);
    } else {
      q(1) = 0.5f * p1(1);
      q(2) = 0.7f * p1(2);
      q(3) = -(p1(1) * q(1) + p1(2) * q(2)) / p1(3);
    }
    have_q = true;
  }
  if (have_q) {
    if (std::abs(q(1) - p0(1)) <= tol) q(1) = q(1) * q(1) + 0.5f;
    if (std::abs(q(2) - p0(2)) <= tol) q(2) = q(2) * q(2) + 1.0f;
    if (std::abs(q(3) - p0(3)) <= tol) q(3) = q(3) * q(3) + 1.5f;
  }
  auto handedness = [&](const Vec3f& qq) {
    const Vec3f qi = mat_vec(r, qq);
    const Vec3f qp(qi(1) + t(1), qi(2) + t(2), qi(3) + t(3));
    return det_rows(d, sub(qq, p0), sub(qp, p0));
  };
  float det = have_q ? handedness(q) : 0.0f;
  // Q on the axis (or no usable Q): step off the axis along a cell edge.
  for (int k = 1; k <= 3 && std::abs(det) <= 1.0e-6f; ++k) {
    Vec3f qq = p0;
    qq(k) += 1.0f;
    det = handedness(qq);
  }
  return det > 0.0f;
}

// Integer n as the language writes it in a field of two, left-adjusted and
// trimmed.
std::string order_text(int n) { return std::to_string(n); }

}  // namespace

void get_string_resolv(const Vec3f& ts, const Vec3f& x, const Vec3i& ix, std::string& text) {
  using klvr_string_utilities::get_fraction_2dig;
  Vec3f xx = x;
  for (int i = 1; i <= 3; ++i) {
    if (rt::index(get_fraction_2dig(xx(i)), "1/2") > 0) {
      for (int k = 1; k <= 3; ++k) xx(k) = 2.0f * xx(k);
      break;
    }
  }
  std::string joined;
  for (int i = 1; i <= 3; ++i) {
    std::string comp;
    if (std::abs(xx(i)) > tol) {
      std::string f(rt::trim(rt::adjustl(get_fraction_2dig(xx(i)))));
      if (std::abs(std::abs(xx(i)) - 1.0f) <= tol) {
        if (f == "+1") f.clear();
        else if (f == "-1")
          f = "-";
      } else if (!f.empty() && f[0] == '+') {
        f.erase(0, 1);
      }
      comp = f;
      switch (ix(i)) {
        case 1: comp += 'x'; break;
        case 2: comp += 'y'; break;
        case 3: comp += 'z'; break;
        default: break;
      }
      if (ts(i) != 0.0f) {
        // A constant that writes as zero (a rounding residue) is left out.
        const std::string c(rt::trim(rt::adjustl(get_fraction_2dig(ts(i)))));
        if (c != "0") comp += c;
      }
    } else {
      comp = rt::trim(rt::adjustl(get_fraction_2dig(ts(i))));
      if (!comp.empty() && comp[0] == '+') comp.erase(0, 1);
    }
    if (i > 1) joined += ", ";
    joined += comp;
  }
  std::string packed = klvr_string_utilities::pack_string(joined);
  rt::assign(text, rt::ftext(location_length, rt::trim(packed)));
}

void symmetry_symbol_str(const Mat3i& rotation, const Vec3f& translation, std::string& symbol) {
  const Mat3i& r = rotation;
  const Vec3f& t = translation;
  std::string s;
  const int32_t type = axes_rotation(r);
  switch (type) {
    case 1: {
      if (std::abs(t(1)) + std::abs(t(2)) + std::abs(t(3)) <= 6.0e-4f) {
        s = "1";
      } else {
        s = "t (" + point_text(t) + ")";
      }
      break;
    }
    case -1: {
      const Vec3f c(0.5f * t(1), 0.5f * t(2), 0.5f * t(3));
      s = "-1 " + point_text(c);
      break;
    }
    case -2: {
      const Vec3f rt_ = mat_vec(r, t);
      const Vec3f w(rt_(1) + t(1), rt_(2) + t(2), rt_(3) + t(3));
      // A mirror has no intrinsic translation at all; a glide written with
      // a negative translation has negative components here.
      if (std::abs(w(1)) <= tol && std::abs(w(2)) <= tol && std::abs(w(3)) <= tol) {
        s = "m " + location(fixed_set(r, t));
      } else {
        const Vec3f g(0.5f * w(1), 0.5f * w(2), 0.5f * w(3));
        const Solution plane = fixed_set(r, sub(t, g));
        const char letter = glide_letter(g);
        s = std::string(1, letter) + " ";
        if (letter == 'n' || letter == 'd' || letter == 'g') s += "(" + point_text(g) + ") ";
        s += location(plane);
      }
      break;
    }
    case -3:
    case -4:
    case -6: {
      const Solution centre = fixed_set(r, t);
      const Mat3i r2 = detail::product(r, r);
      const Vec3f rt_ = mat_vec(r, t);
      const Vec3f t2(rt_(1) + t(1), rt_(2) + t(2), rt_(3) + t(3));
      const Solution axis = fixed_set(r2, t2);
      // A rotoinversion turns the other way round from its proper part.
      const char sense = positive_sense(axis, r, t) ? '-' : '+';
      s = order_text(type) + sense + " " + location(axis) + "; " + location(centre);
      break;
    }
    case 2:
    case 3:
    case 4:
    case 6: {
      const int n = type;
      Vec3f sum(0.0f, 0.0f, 0.0f);
      Vec3f v = t;
      for (int k = 0; k < n; ++k) {
        for (int i = 1; i <= 3; ++i) sum(i) += v(i);
        v = mat_vec(r, v);
      }
      const bool screw = !(std::abs(sum(1)) <= tol && std::abs(sum(2)) <= tol && std::abs(sum(3)) <= tol);
      Vec3f g(0.0f, 0.0f, 0.0f);
      if (screw) {
        const float fn = static_cast<float>(n);
        g = Vec3f(sum(1) / fn, sum(2) / fn, sum(3) / fn);
      }
      const Solution axis = fixed_set(r, screw ? sub(t, g) : t);
      s = order_text(n);
      if (n != 2) s += positive_sense(axis, r, t) ? '+' : '-';
      s += " ";
      if (screw) s += "(" + point_text(g) + ") ";
      s += location(axis);
      break;
    }
    default: break;
  }
  rt::assign(symbol, s);
}

void symmetry_symbol_op(const Symop_Type& op, std::string& symbol) {
  symmetry_symbol_str(op.rotation, op.translation, symbol);
}

void symmetry_symbol_xyz(std::string_view text, std::string& symbol) {
  Mat3i r;
  Vec3f t(0.0f, 0.0f, 0.0f);
  read_xsym(text, 1, r, t.view());
  symmetry_symbol_str(r, t, symbol);
}

}  // namespace klvr_crystallographic_symmetry
