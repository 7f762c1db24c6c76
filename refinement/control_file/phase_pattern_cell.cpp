// The first lines of an integrated-intensity block (scale factors or the
// scale with the domain fractions, extinction), the cell line of both block
// kinds with its check against a reflection file, and the end-of-block cell
// step.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"
#include "refinement/cell_constraints.h"
#include "refinement/control_file/control_file.h"
#include "refinement/control_file/phase_internal.h"
#include "refinement/control_file/phase_pattern_support.h"
#include "refinement/control_file/phase_sections.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {

namespace su = klvr_string_utilities;
using namespace phase_pattern_support;

namespace {

constexpr int max_scale_factors = 24;
constexpr int reflection_file_unit = 29;

// Slot of domain fraction k (1 .. 23), or of scale factor k + 1.
int fraction_slot(int k) {
  if (k <= 4) return 1 + k;
  if (k == 5) return 12;
  if (k <= 17) return 14 + k;  // 6 .. 11 -> 20 .. 25, 12 .. 17 -> 26 .. 31
  if (k <= 20) return 14 + k;  // 18 .. 20 -> 32 .. 34
  return 15 + k;               // 21 .. 23 -> 36 .. 38
}

// The scale slots of the continuation lines: after the first line, rows
// of six slots.
constexpr int row_slots[3][6] = {{20, 21, 22, 23, 24, 25}, {26, 27, 28, 29, 30, 31}, {32, 33, 34, 36, 37, 38}};
constexpr int first_slots[6] = {1, 2, 3, 4, 5, 12};

void write_pair(int unit, const Pcr_Line& a, const Pcr_Line& b) {
  write_pcr_record(unit, a.str());
  write_pcr_record(unit, b.str());
}

// The first header of m fractions, or the later header of fractions k1 to k2.
std::string first_domain_header(int m) {
  std::string h = "!    Scale   ";
  for (int k = 1; k <= m; ++k) h += "        Dom" + rt::fmt("(i1)", k);
  return std::string(rt::trim(h));
}
std::string later_domain_header(int k1, int k2) {
  std::string h = "!";
  for (int k = k1; k <= k2; ++k) h += "       Dom" + rt::fmt("(i2)", k);
  return std::string(rt::trim(h));
}

void write_domain_lines(int unit, int p, int n) {
  // Beyond 24 fractions there are no slots; the reader refuses such a count.
  const int nd = std::min(phase_control.n_domains(p), max_scale_factors);
  write_pcr_record(unit, "!  Scale Factor + Domain Fractions ");
  float frac[max_scale_factors + 1] = {};
  for (int k = 1; k <= 23; ++k) frac[k] = val(p, fraction_slot(k), n);
  float sum = 0.0f;
  for (int k = 1; k <= nd - 1; ++k) sum += frac[k];
  frac[nd] = 1.0f - sum;

  auto values = [&](int k1, int k2, bool with_scale) {
    Pcr_Line l;
    l.text(" ");
    if (with_scale) l.g(12, 4, val(p, 1, n));
    for (int k = k1; k <= k2; ++k) l.f(12, 6, frac[k]);
    return l;
  };
  auto codes = [&](const int* slots, int count) {
    Pcr_Line l;
    l.text(" ");
    for (int k = 0; k < count; ++k) l.f(12, 2, cod(p, slots[k], n));
    return l;
  };
  if (nd <= 6) {
    write_pcr_record(unit, first_domain_header(nd));
    write_pcr_record(unit, values(1, nd, true).str());
    if (nd == 6) {
      write_pcr_record(unit, codes(first_slots, 6).str());
    } else {
      const int slots[5] = {1, 2, 3, 4, 5};
      write_pcr_record(unit, codes(slots, nd).str());
    }
    return;
  }
  write_pcr_record(unit, first_domain_header(5));
  write_pair(unit, values(1, 5, true), codes(first_slots, 6));
  // Rows of six fractions (6 .. 11, 12 .. 17) and the last row of the rest.
  int k1 = 6;
  for (int row = 0; row < 3; ++row) {
    const int k2 = k1 + 5;
    if (nd <= k2 + 1 || row == 2) {
      write_pcr_record(unit, later_domain_header(k1, nd));
      write_pcr_record(unit, values(k1, nd, false).str());
      write_pcr_record(unit, codes(row_slots[row], row == 2 ? 6 : nd - k1).str());
      return;
    }
    write_pcr_record(unit, later_domain_header(k1, k2));
    write_pair(unit, values(k1, k2, false), codes(row_slots[row], 6));
    k1 = k2 + 1;
  }
}

void write_scale_factor_lines(int unit, int p, int n) {
  const int nsf = phase_pattern_state.num_scalefact(p)(n);
  write_pcr_record(unit, "!  Scale Factors ");
  auto pair = [&](const int(&slots)[6], bool with_count) {
    Pcr_Line l, c;
    for (int s : slots) l.g(12, 4, val(p, s, n));
    if (with_count) l.i(6, nsf);
    for (int s : slots) c.f(12, 2, cod(p, s, n));
    write_pair(unit, l, c);
  };
  if (nsf == 0) {
    write_pcr_record(unit, "!   Sc1        Sc2         Sc3         Sc4         Sc5         Sc6");
    pair(first_slots, false);
    return;
  }
  write_pcr_record(unit, "!   Sc1        Sc2         Sc3         Sc4         Sc5         Sc6   Num_ScaleFact");
  pair(first_slots, true);
  if (nsf >= 7) {
    write_pcr_record(unit, "!   Sc7        Sc8         Sc9         Sc10        Sc11        Sc12  ");
    pair(row_slots[0], false);
  }
  if (nsf >= 13) {
    write_pcr_record(unit, "!   Sc13       Sc14        Sc15        Sc16        Sc17        Sc18  ");
    pair(row_slots[1], false);
  }
  if (nsf >= 19) {
    write_pcr_record(unit, "!   Sc19       Sc20        Sc21        Sc22        Sc23        Sc24  ");
    pair(row_slots[2], false);
  }
}

// The cell of the reflection file of phase p in pattern n replaces the
// cell just read when the two differ by more than 4 in all.
void check_cell_against_reflection_file(int p, int n) {
  const std::string name(rt::trim(phase_state.hkl_file[p - 1](n)));
  if (rt::open_old_readonly(reflection_file_unit, name) != 0) {
    stop_warning_box(" => Error opening the file " + name + " when checking cell parameters", 1);
    return;
  }
  std::string line;
  for (int k = 0; k < 2; ++k) {
    std::string rec;
    if (rt::read_record(reflection_file_unit, rec) != 0) break;
    line = rec;
  }
  rt::close_unit(reflection_file_unit);
  const std::size_t at = line.find("CELL:");
  if (at == std::string::npos) return;
  const std::size_t from = at + 6;  // one column after the colon is skipped
  if (from > line.size()) return;
  float c[6] = {};
  if (rt::list_read(std::string_view(line).substr(from), rt::InList(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5])) != 0)
    return;
  float diff = 0.0f;
  for (int k = 0; k < 6; ++k) diff += std::fabs(c[k] - val(p, 6 + k, n));
  if (diff > 4.0f)
    for (int k = 0; k < 6; ++k) val(p, 6 + k, n) = c[k];
}

// True when slots 6 to 11 of phase p in pattern n describe a cell: edges
// above zero whose squares and product are finite in float, angles
// strictly between 0 and 180 degrees, and a positive volume (the three
// angles can close a parallelepiped). Anything else has no reciprocal cell.
bool is_a_cell(int p, int n) {
  constexpr float deg = 3.14159265358979f / 180.0f;
  const float a = val(p, 6, n), b = val(p, 7, n), c = val(p, 8, n);
  for (float e : {a, b, c})
    if (!(e > 0.0f) || !std::isfinite(e * e)) return false;
  if (!std::isfinite(a * b * c)) return false;
  float cosines[3];
  for (int k = 0; k < 3; ++k) {
    const float angle = val(p, 9 + k, n);
    if (!(angle > 0.0f && angle < 180.0f)) return false;
    cosines[k] = std::cos(angle * deg);
  }
  const float ca = cosines[0], cb = cosines[1], cg = cosines[2];
  return 1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg > 1.0e-6f;
}

float squared_length(const std::array<float, 4>& v, int p, int n) {
  const float x = v[0], y = v[1], z = v[2];
  return val(p, 6, n) * x * x + val(p, 7, n) * y * y + val(p, 8, n) * z * z + val(p, 9, n) * y * z +
         val(p, 10, n) * x * z + val(p, 11, n) * x * y;
}

}  // namespace

void read_integrated_scale_lines(int p, int n) {
  auto& pps = phase_pattern_state;
  const int nd = phase_control.n_domains(p);
  pps.strain_model(p) = 0;
  if (nd < 0 || nd > max_scale_factors) {
    // The written block of such a count could not be read back.
    set_reader_message(100, {" N_Domains of the More line of phase" + rt::fmt("(i3)", p) + ":" + rt::fmt("(i6)", nd),
                             " Allowed: 0 to 24 domain fractions"});
    return;
  }
  int nsf = 0;
  if (nd != 0) {
    if (!read_values(p, n, "ffffff", first_slots)) return;
  } else {
    float v[6] = {};
    if (!read_fields("ffffffi", rt::InList(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &nsf))) return;
    if (nsf < 0 || nsf > max_scale_factors) {
      set_reader_message(100, {" Number of scale factors Num_ScaleFact:" + rt::fmt("(i6)", nsf), " Allowed: 0 to 24",
                               line_text(su::findfmt_line_count)});
      return;
    }
    for (int k = 0; k < 6; ++k) val(p, first_slots[k], n) = v[k];
    pps.num_scalefact(p)(n) = nsf;
  }
  if (!read_codes(p, n, "ffffff", first_slots)) return;
  for (int row = 0; row < 3; ++row) {
    const int above = 6 * (row + 1);
    if (nsf <= above && nd <= above) break;
    if (!read_values(p, n, "ffffff", row_slots[row])) return;
    if (!read_codes(p, n, "ffffff", row_slots[row])) return;
  }
  pps.size_model(p) = 0;
  static constexpr int ext_slots[7] = {13, 14, 15, 16, 17, 18, 19};
  float e[7] = {};
  int ext_model = 0;
  if (!read_fields("fffffffi", rt::InList(&e[0], &e[1], &e[2], &e[3], &e[4], &e[5], &e[6], &ext_model))) return;
  for (int k = 0; k < 7; ++k) val(p, ext_slots[k], n) = e[k];
  pps.ext_model(p) = ext_model;
  if (!read_codes(p, n, "fffffff", ext_slots)) return;
  if (std::fabs(cod(p, 13, n)) > 0.001f && pps.ext_model(p) == 0) pps.ext_model(p) = 1;
}

void write_integrated_scale_lines(int unit, int p, int n) {
  write_pcr_record(
      unit,
      rt::format_text("(A,I3)", rt::OutList("!-------> Scale, Extinction and  Cell Parameters for Pattern #", n)));
  if (phase_control.n_domains(p) != 0) write_domain_lines(unit, p, n);
  else
    write_scale_factor_lines(unit, p, n);
  write_pcr_record(unit, "!  Extinction Parameters ");
  write_pcr_record(unit, "! Ext1       Ext2       Ext3       Ext4       Ext5       Ext6       Ext7   Ext-Model");
  Pcr_Line l, c;
  for (int s = 13; s <= 19; ++s) l.g(11, 4, val(p, s, n));
  l.i(4, phase_pattern_state.ext_model(p));
  for (int s = 13; s <= 19; ++s) c.f(11, 2, cod(p, s, n));
  write_pair(unit, l, c);
}

namespace {

// A trigonal cell on the other axes than its group's: a, b, c, alpha,
// beta, gamma on rhombohedral axes (a = b = c, alpha = beta = gamma, not
// 90) for a group on hexagonal axes (Laue 8 to 12), or on hexagonal axes
// (alpha = beta = 90, gamma = 120) for one on rhombohedral axes (Laue 6,
// 7). The constraints of the group's axes would make another cell of it
// (24-degree rhombohedral axes became a hexagonal cell of a = c): the lines
// of the message that says what to write, none when the cell fits.
std::vector<std::string> trigonal_axes_misfit(int p, int n) {
  const float a = val(p, 6, n), b = val(p, 7, n), c = val(p, 8, n);
  const float al = val(p, 9, n), be = val(p, 10, n), ga = val(p, 11, n);
  const auto near = [](float x, float y, float tol) { return std::fabs(x - y) <= tol; };
  const bool rhombohedral = near(a, b, 1.0e-4f * a) && near(a, c, 1.0e-4f * a) && near(al, be, 1.0e-3f) &&
                            near(al, ga, 1.0e-3f) && !near(al, 90.0f, 1.0e-3f);
  const bool hexagonal = near(al, 90.0f, 1.0e-3f) && near(be, 90.0f, 1.0e-3f) && near(ga, 120.0f, 1.0e-3f);
  const int laue = phase_control.laue(p);
  const std::string symbol(rt::trim(phase_state.sg_symbol(p).view()));
  const bool r_symbol = phase_control.isy(p) == 0 && !symbol.empty() && (symbol[0] == 'R' || symbol[0] == 'r');
  const std::string head = " The cell of phase" + rt::fmt("(i3)", p);
  const std::string group = r_symbol ? " its group " + symbol : " its group";
  if (laue >= 8 && laue <= 12 && rhombohedral)
    return {head + " is on rhombohedral axes (a = b = c, alpha = beta = gamma =" + rt::fmt("(f9.4)", al) + "),",
            group + " on hexagonal axes: " +
                (r_symbol ? "write the group as " + symbol + ":R, or the cell on hexagonal axes"
                          : "give the cell on hexagonal axes")};
  if ((laue == 6 || laue == 7) && hexagonal) {
    std::string plain = symbol;
    if (const std::size_t colon = plain.find(':'); colon != std::string::npos) plain.erase(colon);
    return {head + " is on hexagonal axes (alpha = beta = 90, gamma = 120),",
            group + " on rhombohedral axes: " +
                (r_symbol ? "write the group as " + plain + ", or the cell on rhombohedral axes"
                          : "give the cell on rhombohedral axes")};
  }
  return {};
}

}  // namespace

void read_phase_cell_line(int p, int n) {
  static constexpr int cell_slots[6] = {6, 7, 8, 9, 10, 11};
  if (!read_values(p, n, "ffffff", cell_slots)) return;
  const std::size_t hash = pcr_line.find('#');
  if (hash != std::string::npos && n == 1)
    phase_pattern_state.cell_info(p) = std::string_view(pcr_line).substr(hash, 80);
  if (std::abs(phase_control.jbt(p)) == 3 && rt::len_trim(phase_state.hkl_file[p - 1](n)) > 0)
    check_cell_against_reflection_file(p, n);
  if (!is_a_cell(p, n)) {
    set_reader_message(100, {" The cell parameters of phase" + rt::fmt("(i3)", p) + " are not those of a cell:" +
                                 rt::fmt("(3f11.5,3f9.3)", val(p, 6, n), val(p, 7, n), val(p, 8, n), val(p, 9, n),
                                         val(p, 10, n), val(p, 11, n)),
                             line_text(su::findfmt_line_count)});
    return;
  }
  if (const std::vector<std::string> misfit = trigonal_axes_misfit(p, n); !misfit.empty()) {
    set_reader_message(100, {misfit[0], misfit[1], line_text(su::findfmt_line_count)});
    return;
  }
  if (!read_codes(p, n, "ffffff", cell_slots)) return;
  if (!integrated_block(p, n)) return;
  for (int s : cell_slots) cod(p, s, n) = 0.0f;
  // x-Lambda/2 and the four parameters after it.
  static constexpr int xl_slots[5] = {35, 36, 37, 38, 39};
  if (!read_values(p, n, "fffff", xl_slots)) return;
  // The first three are listed with the asymmetry parameters.
  static constexpr int listed_slots[3] = {35, 36, 37};
  static constexpr const char* names[3] = {"x-Lambda/2", "The first parameter after x-Lambda/2",
                                           "The second parameter after x-Lambda/2"};
  if (!values_listable(p, n, listed_slots, names, su::findfmt_line_count)) return;
  read_codes(p, n, "fffff", xl_slots);
}

void write_phase_cell_line(int unit, int p, int n) {
  const auto& cell = phase_pattern_state.cell_parameters(p)(n);
  write_pcr_record(unit, "!     a          b         c        alpha      beta       gamma      #Cell Info");
  Pcr_Line l, c;
  for (float x : cell) l.f(11, 6, x);
  l.text(rt::format_text("(3X,A)", rt::OutList(rt::trim(phase_pattern_state.cell_info(p).view()))));
  for (int s = 6; s <= 11; ++s) c.f(11, 5, cod(p, s, n));
  write_pair(unit, l, c);
  if (!integrated_block(p, n)) return;
  write_pcr_record(unit, "! x-Lambda/2  +          Not yet used parameters");
  Pcr_Line a, b;
  for (int s = 35; s <= 39; ++s) a.f(12, 5, val(p, s, n));
  for (int s = 35; s <= 39; ++s) b.f(12, 2, cod(p, s, n));
  write_pair(unit, a, b);
}

void phase_pattern_cell_step(int p, int n) {
  for (int k = 0; k < 6; ++k) working_cell[static_cast<std::size_t>(k)] = val(p, 6 + k, n);
  const auto given = working_cell;
  cell_constraints_by_system(p, n);
  // The constraints of a Laue number above the class of the operators
  // listed would rewrite a cell those operators allow (a monoclinic cell
  // given Laue 12): refused at the count line that gives it.
  const phase_io::Operators_Laue own = phase_io::operators_laue(p);
  if (own.number != 0 && !phase_io::laue_metric_implied(phase_control.laue(p), own.number))
    for (std::size_t k = 0; k < 6; ++k)
      if (std::fabs(working_cell[k] - given[k]) > 1.0e-5f * std::max(1.0f, std::fabs(given[k]))) {
        phase_io::refuse(phase_io::laue_misfit_text(p, " would rewrite its cell"), own.line);
        return;
      }
  phase_pattern_state.cell_parameters(p)(n) = working_cell;
  const auto& g = working_metric;
  val(p, 6, n) = g(1, 1);
  val(p, 7, n) = g(2, 2);
  val(p, 8, n) = g(3, 3);
  val(p, 9, n) = g(2, 3);
  val(p, 10, n) = g(1, 3);
  val(p, 11, n) = g(1, 2);
  auto& pps = phase_pattern_state;
  for (auto* v : {&pps.strain_axis(p), &pps.size_axis(p), &pps.shift_axis(p)}) (*v)[3] = squared_length(*v, p, n);
  const auto& pr = phase_state.pr(p)(n);
  phase_pattern_state.pr_q(p)(n) = squared_length({pr[0], pr[1], pr[2], 0.0f}, p, n);
}

}  // namespace tessaro
