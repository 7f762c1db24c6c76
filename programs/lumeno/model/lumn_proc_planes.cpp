// The electron-diffraction planes file: keywords, the block of planes with
// their centring types and labels, the camera constant and the order of
// the planes.
#include <cmath>
#include <string>
#include <vector>

#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"
#include "programs/lumeno/model/lumn_proc.h"

namespace lumn_proc {

namespace {

using namespace lumn_param;

constexpr int line_length = 132;

// A keyword's value from the rest of its line, or the value after an error
// with the console line that names it.
template <class T>
void read_keyword(const std::string& line, std::string_view rest, std::string_view name, T& item, T on_error) {
  T v{};
  if (rt::list_read(rest, rt::InList(&v)) == 0) {
    item = v;
    return;
  }
  rt::write_record(6, std::string(" => Error reading ") + std::string(name) + ", line-> " + std::string(rt::trim(line)));
  item = on_error;
}

struct Plane_Line {
  float a = 0, b = 0, angle = 0;
  bool has_reference = false;
  float reference = 0;
  char type = 'P';
};

// A plane line (the text before "!"): five, four or three items; false
// when not even three numbers can be read.
bool read_plane(std::string_view numbers, Plane_Line& p) {
  float a = 0, b = 0, g = 0, r = 0;
  std::string t(1, ' ');
  if (rt::list_read(numbers, rt::InList(&a, &b, &g, &r, &t)) == 0) {
    p = {a, b, g, true, r, t[0]};
    return true;
  }
  if (rt::list_read(numbers, rt::InList(&a, &b, &g, &r)) == 0) {
    p = {a, b, g, true, r, 'P'};
    return true;
  }
  if (rt::list_read(numbers, rt::InList(&a, &b, &g)) == 0) {
    p = {a, b, g, false, 0.0f, 'P'};
    return true;
  }
  return false;
}

void store_plane(int32_t n, const Plane_Line& p, float reference, std::string_view label) {
  ED_Plane_Type& e = ed_planes[static_cast<std::size_t>(n - 1)];
  e.reference_angle = reference;
  e.centring = p.type;
  switch (p.type) {
    case 'P':
    case 'p':
      e.u1_modulus = p.a;
      e.u2_modulus = p.b;
      e.angle = p.angle;
      break;
    case 'C':
    case 'c':
      e.u1_modulus = 2.0f * p.a;
      e.u2_modulus = std::sqrt(p.a * p.a + p.b * p.b);
      e.angle = klvr_math_general::atand_sp(p.b / p.a);
      e.centring = 'P';
      break;
    case 'L':
    case 'l':
      e.u1_modulus = 2.0f * p.a;
      e.u2_modulus = p.b;
      e.angle = p.angle;
      e.centring = 'P';
      break;
    default:
      // A type the program does not know: no lattice from the line (the
      // moduli of 0 give the plane no nodes).
      e.u1_modulus = e.u2_modulus = e.angle = 0.0f;
      break;
  }
  rt::assign(ed_plane_labels[static_cast<std::size_t>(n - 1)], label);
}

// The block after "reciprocal_bases": planes until a line that is not one,
// the end of the file or the 40th plane. Returns false at the end of the
// file.
bool read_block(int unit) {
  n_ed_planes = 0;
  float reference = -10.0f;
  std::string line;
  while (n_ed_planes < max_ed_planes) {
    if (rt::read_record(unit, line) != 0) return false;
    line = rt::ftext(line_length, line);
    const int bang = rt::index(line, "!");
    const std::string numbers = bang > 0 ? line.substr(0, static_cast<std::size_t>(bang - 1)) : line;
    Plane_Line p;
    if (!read_plane(numbers, p)) return true;
    reference = p.has_reference ? p.reference : reference + 10.0f;
    const int32_t n = n_ed_planes + 1;
    std::string label;
    if (bang > 0) {
      label = std::string(rt::trim(std::string_view(line).substr(static_cast<std::size_t>(bang))));
      if (label.size() > 80) label.resize(80);
    } else {
      label = " Input plane number: " + rt::fmt("(i3)", n);
    }
    store_plane(n, p, reference, label);
    n_ed_planes = n;
  }
  return true;
}

// By increasing u1 modulus; the leading group of equal u1 (within 1e-5)
// by increasing u2.
void sort_planes() {
  const int32_t n = n_ed_planes;
  if (n <= 0) return;
  rt::Array1<float> u1(n), u2;
  rt::Array1<int32_t> order(n);
  for (int32_t k = 1; k <= n; ++k) u1(k) = ed_planes[static_cast<std::size_t>(k - 1)].u1_modulus;
  klvr_math_general::sort_r(u1, n, order);
  int32_t group = n;
  for (int32_t k = 2; k <= n; ++k)
    if (std::fabs(u1(order(k)) - u1(order(k - 1))) >= 0.00001f) {
      group = k - 1;
      break;
    }
  if (group > 1) {
    u2.resize(group);
    rt::Array1<int32_t> sub(group);
    for (int32_t k = 1; k <= group; ++k) u2(k) = ed_planes[static_cast<std::size_t>(order(k) - 1)].u2_modulus;
    klvr_math_general::sort_r(u2, group, sub);
    rt::Array1<int32_t> lead(group);
    for (int32_t k = 1; k <= group; ++k) lead(k) = order(sub(k));
    for (int32_t k = 1; k <= group; ++k) order(k) = lead(k);
  }
  const auto planes = ed_planes;
  const auto labels = ed_plane_labels;
  for (int32_t k = 1; k <= n; ++k) {
    ed_planes[static_cast<std::size_t>(k - 1)] = planes[static_cast<std::size_t>(order(k) - 1)];
    ed_plane_labels[static_cast<std::size_t>(k - 1)] = labels[static_cast<std::size_t>(order(k) - 1)];
  }
}

}  // namespace

void read_input_ed(int unit) {
  std::string line;
  bool more = true;
  while (more && rt::read_record(unit, line) == 0) {
    line = klvr_string_utilities::l_case(rt::adjustl(rt::ftext(line_length, line)));
    const std::string_view text = rt::trim(line);
    if (text.empty() || text[0] == '!' || text[0] == '#') continue;
    const std::size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    const std::string_view rest = blank == std::string_view::npos ? std::string_view() : text.substr(blank);
    if (word == "max_unindexed") {
      read_keyword<int32_t>(line, rest, word, max_unindexed, 0);
    } else if (word == "camera_constant") {
      read_keyword<float>(line, rest, word, camera_constant, 1.0f);
    } else if (word == "angular_tolerance") {
      read_keyword<float>(line, rest, word, angular_tolerance, 3.0f);
    } else if (word == "reciprocal_length_tolerance") {
      read_keyword<float>(line, rest, word, reciprocal_length_tolerance, 0.002f);
    } else if (word == "reciprocal_bases") {
      more = read_block(unit);
    } else if (word == "end_reciprocal_bases") {
      more = false;
    }
  }
  for (int32_t k = 1; k <= n_ed_planes; ++k) {
    ED_Plane_Type& p = ed_planes[static_cast<std::size_t>(k - 1)];
    p.u1_modulus *= camera_constant;
    p.u2_modulus *= camera_constant;
  }
  sort_planes();
  for (int32_t k = 1; k <= n_ed_planes; ++k) ed_planes[static_cast<std::size_t>(k - 1)].selected = true;
}

}  // namespace lumn_proc
