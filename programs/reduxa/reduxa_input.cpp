// The Reduxa input file <code>.red and the console dialogue that stands in
// for it.
#include <string>

#include "library/math/string_utilities.h"
#include "library/symmetry/crystal_metrics_checks.h"
#include "platform/runtime/field_limits.h"
#include "platform/runtime/format.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"
#include "programs/reduxa/reduxa.h"
#include "programs/reduxa/twin_law.h"

namespace reduxa {

namespace {

int line_number = 1;  // of the input file, line 1 read by the start-up

// The next line of a unit into a 132-character buffer; false at the end.
bool next_line(int unit, std::string& line) {
  std::string raw;
  if (rt::read_record(unit, raw) != 0) return false;
  klvr_string_utilities::blank_tabs(raw);
  line = rt::ftext(132, raw);
  return true;
}

// A value that does not read, or (with why) one that reads but is refused.
[[noreturn]] void bad_value(std::string_view key, std::string_view why = {}) {
  screen(" => Error reading the values of " + std::string(key) + " in file " + trimmed(settings.control_file) +
         ", line " + std::to_string(line_number) + (why.empty() ? "" : ": " + std::string(why)));
  stop_run();
}

// A cell edge the listing's cell line (f12.4) holds.
bool cell_edge_listed(float edge) { return rt::fixed_field_holds(edge, 12, 4); }

template <class... Ts>
void read_values(std::string_view text, std::string_view key, Ts*... xs) {
  // A value that is no finite number (NaN, Inf, an overflow) is refused.
  const rt::InList items(xs...);
  if (rt::list_read(text, items) != 0 || !rt::all_finite(items)) bad_value(key);
}

Mat3f read_matrix(std::string_view text, std::string_view key) {
  float v[9] = {};
  rt::InList items;
  for (float& x : v) items.add(&x);
  if (rt::list_read(text, items) != 0 || !rt::all_finite(items)) bad_value(key);
  return Mat3f::rows(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
}

// The answer line of a question; blank at the end of the input.
std::string answer() {
  std::string raw;
  if (rt::read_record(5, raw) != 0) raw.clear();
  return raw;
}

}  // namespace

void read_reduxa_input() {
  std::string line;
  if (!next_line(unit_red, line)) {
    screen(" => The input file " + trimmed(settings.control_file) + " ends before its line 2 (reflection file)");
    stop_run();
  }
  ++line_number;
  // The tag is counted from the line's first character that is not a
  // blank: an indented line keeps its whole name.
  line = rt::adjustl(line);
  rt::assign(settings.hkl_file, rt::adjustl(rt::sub(line, 7, 132)));
  screen(" => Name of the input file: " + trimmed(settings.hkl_file));
  if (!next_line(unit_red, line)) {
    screen(" => The input file " + trimmed(settings.control_file) + " ends before its line 3 (output code)");
    stop_run();
  }
  ++line_number;
  line = rt::adjustl(line);
  rt::assign(settings.out_code, rt::adjustl(rt::sub(line, 7, 132)));
  screen(" => Code of the output file: " + trimmed(settings.out_code));

  while (next_line(unit_red, line)) {
    ++line_number;
    line = rt::adjustl(line);
    if (line[0] == '!') continue;
    const std::string key = klvr_string_utilities::u_case(rt::sub(line, 1, 5));
    const std::string values(rt::sub(line, 6, 132));
    if (key == "KVEC ") {
      float k1 = 0, k2 = 0, k3 = 0;
      const rt::InList items(&k1, &k2, &k3);
      if (rt::list_read(values, items) != 0 || !rt::all_finite(items)) {
        screen(" => Error reading the propagation vector");
        bad_value(key);
      }
      settings.kvec = Vec3f(k1, k2, k3);
      settings.kvec_given = true;
    } else if (key == "TRANS") {
      settings.trans = read_matrix(rt::sub(line, 7, 132), key);
      settings.trans_given = true;
    } else if (key == "SCALE") {
      read_values(values, key, &settings.scale);
      settings.scale_given = true;
    } else if (key == "STATI") {
      settings.statistics = true;
    } else if (key == "SPGR ") {
      // The symbol whole (cut to 20 characters it may be another group).
      settings.spg_symbol = rt::trim(rt::adjustl(values));
    } else if (key == "EPSIL") {
      read_values(values, key, &settings.epsil);
      settings.epsil_given = true;
    } else if (key == "NFRDL") {
      settings.friedel = false;
    } else if (key == "CELL ") {
      float a = 0, b = 0, c = 0, al = 0, be = 0, ga = 0;
      read_values(values, key, &a, &b, &c, &al, &be, &ga);
      for (const float edge : {a, b, c})
        if (!cell_edge_listed(edge)) bad_value(key, "a cell edge of 1.0E+07 A or more");
      settings.cell_lengths = Vec3f(a, b, c);
      settings.cell_angles = Vec3f(al, be, ga);
      klvr_crystal_metrics::set_crystal_cell(settings.cell_lengths, settings.cell_angles, settings.cell);
      // A cell that is none (an edge of 0 or 1e38, an angle of 0) gave NaN.
      if (!klvr_crystal_metrics::cell_is_sound(settings.cell)) bad_value(key);
      settings.cell_given = true;
    } else if (key == "WAVE ") {
      read_values(values, key, &settings.wavelength);
      if (!(settings.wavelength > 0.0f) || !wavelength_listed(settings.wavelength))
        bad_value(key, "a wavelength that is not positive, or of 1000 A or more");
      settings.wave_given = true;
    } else if (key == "HKL_T") {
      read_values(values, key, &settings.input_code);
    } else if (key == "WARN ") {
      read_values(values, key, &settings.warn);
    } else if (key == "POWDE") {
      settings.powder = true;
    } else if (key == "DOMAI") {
      settings.domains = true;
    } else if (key == "TWIN ") {
      settings.twin = true;
      const int32_t first = line_number;
      int32_t lines = 0;
      std::string item;
      reduxa_twin_law::read_twin_law(unit_red, &lines, &item);
      line_number += lines;
      // A refused block stops the run: the reflections are never treated
      // with the law as far as it was read (a zero matrix for a short
      // TWIN_mat, no type for an illegal TWIN_typ).
      if (!reduxa_twin_law::twin.read_flag) bad_value(trimmed(item), "the TWIN block is refused");
      if (reduxa_twin_law::twin.type == 0) {
        line_number = first;
        bad_value(trimmed(key), "the TWIN block gives no TWIN_typ");
      }
      // A law of matrices with none would reject every reflection (type 1)
      // or leave domain 1 without its identity (types 2 and 3).
      if (reduxa_twin_law::twin.type <= 3 && reduxa_twin_law::twin.domain_count == 0) {
        line_number = first;
        bad_value(trimmed(key),
                  "the TWIN block (TWIN_typ=" + std::to_string(reduxa_twin_law::twin.type) + ") gives no TWIN_mat");
      }
      if (reduxa_twin_law::twin.ub_given && settings.wave_given) reduxa_twin_law::twin.wavelength = settings.wavelength;
    }
  }
}

void ask_reduxa_input() {
  screen(" => Give the name of the input file: ");
  rt::assign(settings.hkl_file, rt::adjustl(answer()));
  screen(" => Give the code of the output file (xx for xx.out,xx.int): ");
  rt::assign(settings.out_code, rt::adjustl(answer()));
  screen(" => Is there a propagation vector?:");
  std::string a = answer();
  if (!a.empty() && (a[0] == 'y' || a[0] == 'Y')) {
    screen(" => Give the propagation vector: ");
    float k1 = 0, k2 = 0, k3 = 0;
    if (rt::list_read(5, rt::InList(&k1, &k2, &k3)) != 0) {
      screen(" => Error reading the propagation vector");
      stop_run();
    }
    settings.kvec = Vec3f(k1, k2, k3);
    settings.kvec_given = true;
  }
  screen(" => Do you want to change the indexation?:");
  a = answer();
  if (!a.empty() && (a[0] == 'y' || a[0] == 'Y')) {
    screen(" => Give the transformation matrix (by rows):");
    float v[9] = {};
    rt::InList items;
    for (float& x : v) items.add(&x);
    if (rt::list_read(5, items) != 0) {
      screen(" => Error reading the transformation matrix");
      stop_run();
    }
    settings.trans = Mat3f::rows(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
    settings.trans_given = true;
  }
  screen(" => Raw data (hkl F2 sigma - 1) or angles also given ( hkl F2 sigma twotheta, .. -2): ");
  if (rt::list_read(5, rt::InList(&settings.input_code)) != 0) {
    screen(" => Error reading the input code");
    stop_run();
  }
}

bool wavelength_listed(float wavelength) { return wavelength >= 0.0f && rt::fixed_field_holds(wavelength, 9, 5); }

}  // namespace reduxa
