// The profile file of the plotting programs: the tab-separated column
// layouts (Prf = 3, -3) and the plain fixed-width layout (Prf = 1).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/end_of_run/output_fields.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"

namespace tessaro {

// Where reflection j of pattern p stands on the pattern's abscissa: where
// the cycles put its peak. Time of flight with Npr 10 (the phase's, as the
// cycles take it) holds it whole in REFS(j,2); the other time-of-flight
// rows add the zeros and Dtt2 d^2, an energy the zeros and Dtt2/d^2, a 2theta
// the zero and displacement terms of the pattern and of the phase.
float reflection_tick_position(int j, int p, int phase) {
  const float r2 = refs_at(j, 2, p);
  const int uni = pattern_control.uni(p);
  const float zero = pattern_parameters.value(1, p);
  const bool own_phase = phase >= 1 && phase <= limits::npht;
  if (uni == 1) {
    if ((own_phase ? phase_npr(phase, p) : pattern_control.npr(p)) == 10) return r2;
    const float d = refs_at(j, 4, p);
    return r2 + zero + pattern_blocks.zero_i(p) + pattern_blocks.dtt2_total(p) * d * d;
  }
  if (uni == 2) {
    const float d = refs_at(j, 4, p);
    return r2 + zero + pattern_blocks.zero_i(p) + pattern_blocks.dtt2_total(p) / (d * d);
  }
  float zero_ph = 0.0f, sycos_ph = 0.0f, sysin_ph = 0.0f;
  if (own_phase) {
    zero_ph = phase_pattern_parameters.value(phase, 95, p);
    sycos_ph = phase_pattern_parameters.value(phase, 96, p);
    sysin_ph = phase_pattern_parameters.value(phase, 97, p);
  }
  const float tt = r2 / 57.2958f;
  const float c = reflection_patterns.displacement_model(p) != 0 ? std::cos(tt) : std::cos(0.5f * tt);
  return r2 + (zero + zero_ph) + (pattern_parameters.value(2, p) + sycos_ph) * c +
         (pattern_parameters.value(3, p) + sysin_ph) * std::sin(tt);
}

namespace {

namespace of = output_fields;
constexpr int prf_unit = 17;
const std::string tab = "\t";

void put(const std::string& line) { rt::write_record(prf_unit, line); }

int phase_reflections(int k, int p) { return reflection_phases.nrefl(k)(p); }

// The run title without "COMM", two blanks, the cell and group of phase 1.
std::string title_line() {
  std::string title = control_file_head.title;
  if (title.compare(0, 4, "COMM") == 0) title.erase(0, 4);
  const auto& cell = phase_cells(1);
  std::string header = "  CELL: ";
  for (int i = 1; i <= 3; ++i) header += of::f(10, 5, cell.lengths(i));
  for (int i = 1; i <= 3; ++i) header += of::f(10, 4, cell.angles(i));
  header += "   SPGR: ";
  header += std::string(phase_state.sg_symbol(1).view());
  header = rt::ftext(200, header);
  // The plotting program reads the first 256 characters: the title (150)
  // and the header (at most 97) fit in them whole.
  std::string line = std::string(rt::trim(title)) + "  " + std::string(rt::trim(header));
  if (line.size() > 256) line.resize(256);
  return line;
}

// Zero, SyCos, SySin (2theta) or Zero + Zero_i and the total Dtt1, Dtt2.
std::array<float, 3> position_constants(int p) {
  const int uni = pattern_control.uni(p);
  if (uni == 0) return {pattern_parameters.value(1, p), pattern_parameters.value(2, p), pattern_parameters.value(3, p)};
  return {pattern_parameters.value(1, p) + pattern_blocks.zero_i(p), pattern_blocks.dtt1_total(p),
          pattern_blocks.dtt2_total(p)};
}

std::string counts_line(const std::vector<int>& counts, const std::vector<int>& nvk, int nex, bool with_nex, int w) {
  std::string s;
  for (int c : counts) s += of::i_wide(w, c, true);
  for (int v : nvk) s += of::i_wide(w, v, true);
  if (with_nex) s += of::i_wide(w, nex, true);
  return s;
}

// The count lines: phases 1..8 and, from phase 9 on, a second line.
void write_counts(int p, int w, bool with_nex) {
  const int nph = run_control.nph;
  const int nex = pattern_control.nex(p);
  std::vector<int> c1, v1, c2, v2;
  for (int k = 1; k <= nph; ++k) {
    (k <= 8 ? c1 : c2).push_back(phase_reflections(k, p));
    (k <= 8 ? v1 : v2).push_back(phase_control.nvk(k));
  }
  if (nph <= 8) {
    put(counts_line(c1, v1, nex, with_nex, w));
  } else {
    put(counts_line(c1, v1, nex, false, w));
    put(counts_line(c2, v2, nex, with_nex, w));
  }
}

void write_vectors() {
  for (int k = 1; k <= run_control.nph; ++k) {
    for (int v = 1; v <= phase_control.nvk(k); ++v) {
      std::string s;
      for (int c = 1; c <= 3; ++c) s += of::f_wide(10, 5, propagation_vectors.value(c, v, k), true);
      put(s);
    }
  }
}

bool excluded(int p, float x) {
  for (int k = 1; k <= pattern_control.nex(p); ++k) {
    if (x >= control_file_head.exc_low(k, p) && x <= control_file_head.exc_high(k, p)) return true;
  }
  return false;
}

// "\t(", h k l, ")\t", ivk and code; an index that does not fit I3 gets the
// digits it needs after a blank.
std::string index_fields(int j, int p, const Packed_Reflection& r) {
  std::string s = "\t(";
  for (int v : {r.h, r.k, r.l}) s += of::i_wide(3, v, false).size() > 3 ? " " + std::to_string(v) : of::i(3, v);
  s += ")\t";
  s += of::i_wide(3, ihkl(j, p), false);
  s += of::i(3, r.code);
  return s;
}

struct Column_Scale {
  float b = 1.0f, a = 0.0f;
  int n = 0, marker = 0;
};

Column_Scale column_scale(float ymax) {
  Column_Scale s;
  s.a = ymax;
  // An infinite maximum is never brought below the limit: it is not scaled.
  while (s.a >= 1.0e6f && std::isfinite(s.a)) {
    s.b *= 0.1f;
    s.a *= 0.1f;
  }
  s.n = s.a < 100.0f ? 4 : s.a < 1000.0f ? 3 : s.a < 10000.0f ? 2 : s.a < 100000.0f ? 1 : 0;
  // A marker that has no integer (a maximum that is not a number or far
  // below zero) is 0.
  const float m = s.a / 16.0f;
  s.marker = std::fabs(m) < 2.0e9f ? static_cast<int>(m) : 0;
  return s;
}

std::string point_row(int i, int p, const Column_Scale& s, float bmin) {
  const float x = txv(i, p);
  const float diff = excluded(p, x) ? -s.a / 4.0f : (y(i, p) - yc(i, p)) * s.b - s.a / 4.0f;
  const float back = background_at_point(i, p) * s.b - s.b * bmin / 4.0f;
  std::string row = of::f_wide(12, 4, x, false);
  for (float v : {y(i, p) * s.b, yc(i, p) * s.b, diff, back}) row += tab + of::f_fewer_decimals(8, s.n, v);
  return row;
}

std::string reflection_fields(int j, int p, const Column_Scale& s) {
  const Packed_Reflection r = unpack_reflection_word(irefs(j, p));
  std::string row = of::f_wide(12, 4, reflection_tick_position(j, p, r.phase), false);
  row += tab + of::i_wide(8, (1 - r.phase) * s.marker, false);
  return row + index_fields(j, p, r);
}

}  // namespace

Packed_Reflection unpack_reflection_word(std::int32_t word) {
  const std::int64_t w = word;
  const std::int64_t a = std::llabs(w);
  Packed_Reflection r;
  r.h = static_cast<int>((a / 65536) % 256) - 128;
  r.k = static_cast<int>((a / 256) % 256) - 128;
  r.l = static_cast<int>(a % 256) - 128;
  r.code = static_cast<int>((a / 16777216) % 8);
  const int q = static_cast<int>(w / 134217728);
  r.phase = w >= 0 ? q : 8 - q;
  return r;
}

void write_prf_columns(int p, int nrefl, int nkv, float bmin, float ymax) {
  int& prf = pattern_control.prf(p);
  int total = 0;
  for (int k = 1; k <= limits::npht; ++k) total += phase_reflections(k, p);
  const int npts = pattern_input.npts(p);
  if (total > npts && prf == -3) prf = 3;
  if (prf != 3 && prf != -3) return;
  const bool merged = prf == -3;
  const int w = merged ? 5 : 6;

  put(title_line());
  const auto c = position_constants(p);
  std::string line = of::i_wide(3, run_control.nph, false) + of::i_wide(7, npts, true);
  for (float v : {pattern_control.lambda1(p), pattern_control.lambda2(p), c[0], c[1], c[2]})
    line += of::f_wide(12, 5, v, true);
  put(line + of::i_wide(5, pattern_control.uni(p), true));
  write_counts(p, w, true);
  if (nkv != 0) write_vectors();
  for (int k = 1; k <= pattern_control.nex(p); ++k)
    put(of::f_wide(14, 5, control_file_head.exc_low(k, p), true) +
        of::f_wide(14, 5, control_file_head.exc_high(k, p), true));

  const int uni = pattern_control.uni(p);
  if (uni >= 0 && uni <= 2) {
    static const char* names[] = {" 2Theta", " T.O.F.", " Energy"};
    std::string head = names[uni];
    for (const char* t : {"Yobs", "Ycal", "Yobs-Ycal", "Backg"}) head += tab + t;
    if (merged) head += tab + "Bragg";
    for (const char* t : {"Posr", "(hkl)", "K"}) head += tab + t;
    put(head);
  }

  const Column_Scale s = column_scale(ymax);
  if (!merged) {
    for (int i = 1; i <= npts; ++i) put(point_row(i, p, s, bmin));
    const std::string blanks = tab + std::string(8, ' ');
    for (int j = 1; j <= nrefl; ++j) {
      const Packed_Reflection r = unpack_reflection_word(irefs(j, p));
      std::string row = of::f_wide(12, 4, reflection_tick_position(j, p, r.phase), false);
      row += blanks + blanks + blanks + blanks;
      row += tab + of::i_wide(8, (1 - r.phase) * s.marker, false) + index_fields(j, p, r);
      put(row);
    }
    return;
  }
  const int both = std::min(npts, nrefl);
  for (int i = 1; i <= both; ++i) put(point_row(i, p, s, bmin) + tab + reflection_fields(i, p, s));
  for (int i = nrefl + 1; i <= npts; ++i) put(point_row(i, p, s, bmin));
}

namespace {

// Values eight to a line as F7.n followed by a blank.
void write_intensities(int p, int npts, int n, bool calculated) {
  std::string line;
  for (int i = 1; i <= npts; ++i) {
    const float v = calculated ? yc(i, p) : y(i, p);
    if (!line.empty()) line += ' ';
    line += of::f_wide(7, n, v, false);
    if (i % 8 == 0 || i == npts) {
      put(line);
      line.clear();
    }
  }
}

}  // namespace

void write_prf_plain(int p, int nkv, int nrefl, float zero, float ymax) {
  put(title_line());
  put("3111   1.0000" + of::f_wide(9, 4, zero, true));
  const int npts = pattern_input.npts(p);
  put(of::f_wide(8, 3, pattern_control.thmax(p), true) + of::f_wide(8, 3, pattern_control.thmin(p), true) +
      of::f_wide(8, 5, pattern_control.step(p), true) + of::i(8, 8) + of::i_wide(8, pattern_control.uni(p), true));
  const auto c = position_constants(p);
  std::string line = of::i_wide(3, run_control.nph, false) + of::i_wide(7, npts, true);
  for (float v : {pattern_control.lambda1(p), pattern_control.lambda2(p), c[0], c[1], c[2]})
    line += of::f_wide(10, 5, v, true);
  put(line);
  write_counts(p, 5, false);
  const int n = ymax < 100.0f ? 4 : ymax < 1000.0f ? 3 : ymax < 10000.0f ? 2 : ymax < 100000.0f ? 1 : 0;
  write_intensities(p, npts, n, false);
  write_intensities(p, npts, n, true);
  line.clear();
  for (int j = 1; j <= nrefl; ++j) {
    line += of::i_wide(10, irefs(j, p), true);
    if (j % 8 == 0 || j == nrefl) {
      put(line);
      line.clear();
    }
  }
  for (int j = 1; j <= nrefl; ++j) {
    line += of::f_wide(8, 3, refs_at(j, 2, p), true);
    if (j % 10 == 0 || j == nrefl) {
      put(line);
      line.clear();
    }
  }
  const int nex = pattern_control.nex(p);
  put(of::i_wide(8, nex, true));
  for (int k = 1; k <= nex; ++k)
    put(of::f_wide(8, 2, control_file_head.exc_low(k, p), true) +
        of::f_wide(8, 2, control_file_head.exc_high(k, p), true));
  if (nkv != 0) {
    write_vectors();
    for (int j = 1; j <= nrefl; ++j) {
      line += of::i_wide(3, ihkl(j, p), true);
      if (j % 24 == 0 || j == nrefl) {
        put(line);
        line.clear();
      }
    }
  }
}

}  // namespace tessaro
