// The lines of a phase-per-pattern block after the lambda(2) lines: shift
// conditions, size and strain models in their interleaved order, the
// Lorentzian strain line and the TLS lines; the special reflections; and
// the phase's lines after its last block (propagation vectors and chiral
// fractions). Reading and writing side by side.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/control_file/phase_sections.h"
#include "refinement/modulation_symmetry.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {

namespace su = klvr_string_utilities;

namespace {
// Tail of a reader message that names the offending line; in this file it is used where a message
// is built by hand with set_reader_message instead of going through reader_error_at_line.
std::string at_line(int line) { return " => Please check your input file at line: " + rt::fmt("(i6)", line) + " !"; }
void write_rec(int unit, std::string_view s) { write_pcr_record(unit, s); }

// Parameter value in slot s of phase p and pattern n. It returns a reference, so the readers can
// hand its address to read_fields and a parsed number lands directly in the shared table, with no
// later copy step.
float& val(int p, int s, int n) { return phase_pattern_parameters.value(p, s, n); }
// Refinement code that belongs to the value in the same slot. Value and code share the index s, so
// the two must be moved together when a slot changes.
float& cod(int p, int s, int n) { return phase_pattern_parameters.code(p, s, n); }

// Reads count values of slots first.. (a line of values), then their codes
// (a line of the same mask).
bool read_slot_pair(int p, int n, int first, int count) {
  // One 'f' per slot, so a count of 4 gives the mask "ffff", used unchanged for the value line and
  // the code line.
  const std::string mask(static_cast<std::size_t>(count), 'f');
  rt::InList values, codes;
  for (int s = first; s < first + count; ++s) {
    values.add(&val(p, s, n));
    codes.add(&cod(p, s, n));
  }
  // If the value line fails, the code line is not read; the caller sees false and stops, because
  // the lines that follow could no longer be matched to their slots.
  if (!read_fields(mask, values)) return false;
  return read_fields(mask, codes);
}

// Values of slots first.. on one line with Fw.d, their codes on the next
// with Fw.dc (or G for the values when general is set).
void write_slot_pair(int unit, int p, int n, int first, int count, int w, int d, int dc, bool general = false) {
  // Both lines are built in one pass and use the same width w, so each code stands under its
  // value. Only the number of decimals differs (d for values, dc for codes).
  Pcr_Line values, codes;
  for (int s = first; s < first + count; ++s) {
    if (general) values.g(w, d, val(p, s, n));
    else
      values.f(w, d, val(p, s, n));
    codes.f(w, dc, cod(p, s, n));
  }
  write_rec(unit, values.str());
  write_rec(unit, codes.str());
}

// ---------------------------------------------------------------------------
// Shift forms of the Laue classes
// ---------------------------------------------------------------------------

struct Shift_Group {
  // Column header, used by the writer alone; the reader takes just first and count from the group.
  std::string_view header;
  // First of count consecutive slots: {d4_first5, 70, 5} covers slots 70 to 74, in the order of
  // the names in the header.
  int first;
  int count;
};

// Header texts shared by several Laue classes. The order of the names is the order of the slots,
// so a name cannot be moved without changing which coefficient a stored number stands for.
constexpr std::string_view d4_first5 = "!   D4_400      D4_040      D4_004      D4_220      D4_202";
constexpr std::string_view d4_tetra = "!   D4_400      D4_004      D4_220      D4_202 ";
constexpr std::string_view d4_trig_r = "!   D4_400      D4_004      D4_112      D4_211";
constexpr std::string_view d4_hex = "!   D4_400      D4_004      D4_112";
constexpr std::string_view d4_cubic = "!   D4_400      D4_220    ";

// Groups of lines for a ModS value, used by both read_shift_lines and write_shift_lines so the two
// stay in step. The D2 terms start at slot 64 and the D4 terms at 70, but the meaning of a slot
// depends on the class: 65 is D2_020 for 101 and D2_002 for 104. A ModS not listed gives no
// groups, hence no lines.
std::vector<Shift_Group> shift_form(int mods) {
  switch (mods) {
    case 101:
      return {{"!   D2_200      D2_020      D2_002      D2_011      D2_101      D2_110   (Laue: -1)", 64, 6},
              {d4_first5, 70, 5},
              {"!   D4_022      D4_211      D4_121      D4_112      D4_310", 75, 5},
              {"!   D4_301      D4_130      D4_103      D4_013      D4_031", 80, 5}};
    case 102:
      return {{"!   D2_200      D2_020      D2_002      D2_101   (Laue:2/m||b) ", 64, 4},
              {d4_first5, 70, 5},
              {"!   D4_022      D4_121      D4_301      D4_103", 75, 4}};
    case -102:
      // The one negative code among the forms. Because of it, the reader and the writer must
      // exclude -102 before they take a negative ModS as a number of conditions.
      return {{"!   D2_200      D2_020      D2_002      D2_110   (Laue:2/m||c)", 64, 4},
              {d4_first5, 70, 5},
              {"!   D4_022      D4_112      D4_310      D4_130", 75, 4}};
    case 103:
      return {{"!   D2_200      D2_020      D2_002    (Laue:mmm)", 64, 3},
              {"!   D4_400      D4_040      D4_004      D4_220      D4_202       D4_022", 70, 6}};
    case 104: return {{"!   D2_200      D2_002     (Laue:4/m)", 64, 2}, {d4_tetra, 70, 4}};
    case 105: return {{"!   D2_200      D2_002     (Laue:4/mmm) ", 64, 2}, {d4_tetra, 70, 4}};
    case 106: return {{"!   D2_200      D2_002     (Laue:-3 R)  ", 64, 2}, {d4_trig_r, 70, 4}};
    case 107: return {{"!   D2_200      D2_002     (Laue:-3m R)", 64, 2}, {d4_trig_r, 70, 4}};
    case 108: return {{"!   D2_200      D2_002     (Laue:-3 H)", 64, 2}, {d4_hex, 70, 3}};
    case 109: return {{"!   D2_200      D2_002     (Laue:-3m1)", 64, 2}, {d4_hex, 70, 3}};
    case 110: return {{"!   D2_200      D2_002     (Laue:-31m)", 64, 2}, {d4_hex, 70, 3}};
    case 111: return {{"!   D2_200      D2_002     (Laue:6/m)", 64, 2}, {d4_hex, 70, 3}};
    case 112: return {{"!   D2_200      D2_002     (Laue:6/mmm)", 64, 2}, {d4_hex, 70, 3}};
    case 113: return {{"!   D2_200     (Laue: m3)", 64, 1}, {d4_cubic, 70, 2}};
    case 114: return {{"!   D2_200     (Laue: m3m)", 64, 1}, {d4_cubic, 70, 2}};
    default: return {};
  }
}

// ---------------------------------------------------------------------------
// Strain: quartic forms and harmonics
// ---------------------------------------------------------------------------

struct Strain_Group {
  // Column header written above the pair of lines; the reader has its own table,
  // strain_read_pairs, and does not use it.
  std::string_view header;
  int first;
  int count;
  int values_w;  // Fw.6 for the values, Fw.2 for the codes (Fw.6 when codes6)
  bool codes6 = false;
};

// Layout of the quartic strain lines for the writer, chosen when Str is 1 or -1 and a strain model
// is set. Slots run on from 18 across the groups: model 1 has three groups of five, filling 18 to
// 32. The first slots and the number of groups must agree with strain_read_pairs(model, false).
std::vector<Strain_Group> quartic_form(int model) {
  switch (model) {
    case 1:
      return {{"!   S_400         S_040         S_004         S_220         S_202", 18, 5, 14},
              {"!   S_022         S_211         S_121         S_112         S_310", 23, 5, 14},
              {"!   S_301         S_130         S_103         S_013         S_031", 28, 5, 14}};
    case 2:
      // The codes of this group are written with six decimals instead of two, by way of codes6.
      return {{"!   S_400         S_040         S_004         S_220         S_202", 18, 5, 14, true},
              {"!       S_022         S_121         S_301         S_103", 23, 4, 14}};
    case -2:
      return {{"!       S_400         S_040         S_004         S_220         S_202", 18, 5, 14},
              {"!       S_022         S_112         S_310         S_130", 23, 4, 14}};
    case 3: return {{"!      S_400        S_040        S_004        S_220        S_202        S_022", 18, 6, 13}};
    case 4:
    case 5: return {{"!       S_400         S_004         S_220         S_202", 18, 4, 14}};
    case 6:
    case 7: return {{"!       S_400         S_004         S_112         S_211", 18, 4, 14}};
    case 8:
    case 9:
    case 10:
    case 11:
    case 12: return {{"!       S_400         S_004         S_112", 18, 3, 14}};
    case 13:
    case 14: return {{"!       S_400         S_220", 18, 2, 14}};
    default: return {};
  }
}

// Counterpart of quartic_form for Str = 4. The same slots from 18 on then hold harmonic
// coefficients, so a stored number can be interpreted only together with Str and the strain model.
// Model 4, for example, uses 18 to 21 on its first pair and 22 to 25 on its second.
std::vector<Strain_Group> strain_harmonics(int model) {
  switch (model) {
    case 1:
      return {{"!     Y00           Y20          Y21+          Y21-          Y22+  (Strain)", 18, 5, 14},
              {"!     Y22-                                                         (Strain)", 23, 1, 14}};
    case 2:
      return {{"!       Y00           Y20           Y22+          Y22-          Y40  (Strain)", 18, 5, 14},
              {"!       Y42+          Y42-          Y44+          Y44-               (Strain)", 23, 4, 14}};
    case -2:
      return {{"!     Y00           Y20          Y22+          Y22-           Y40  (Strain)", 18, 5, 14},
              {"!     Y42+          Y42-         Y44+          Y44-                (Strain)", 23, 4, 14}};
    case 3:
      return {{"!      Y00          Y20          Y22+         Y40          Y42+         Y44+  (Strain)", 18, 6, 13}};
    case 4:
      return {{"!       Y00           Y20           Y40           Y44+  (Strain)", 18, 4, 14},
              {"!       Y44-          Y60           Y64+          Y64-  (Strain)", 22, 4, 14}};
    case 5:
      return {{"!       Y00           Y20           Y40           Y44+   (Strain)", 18, 4, 14},
              {"!       Y60           Y64+                               (Strain)", 22, 2, 14}};
    case 6:
    case 8:
      return {{"!       Y00           Y20           Y40           Y43+   (Strain)", 18, 4, 14},
              {"!       Y43-                                             (Strain)", 22, 1, 14}};
    case 7:
    case 9:
      return {{"!       Y00           Y20           Y40           Y43-  (Strain)", 18, 4, 14},
              {"!       Y60           Y63-          Y66+                (Strain)", 22, 3, 14}};
    case 10:
      return {{"!       Y00           Y20           Y40           Y43+  (Strain)", 18, 4, 14},
              {"!       Y60           Y63+          Y66+                (Strain)", 22, 3, 14}};
    case 11:
      return {{"!       Y00           Y20           Y40           Y60     (Strain)", 18, 4, 14},
              {"!       Y66+          Y66-                                (Strain)", 22, 2, 14}};
    case 12:
      return {{"!       Y00           Y20           Y40           Y60      (Strain)", 18, 4, 14},
              {"!       Y66+                                               (Strain)", 22, 1, 14}};
    case 13: return {{"!         K00            K41           K61           K62           K81   (Strain)", 18, 5, 14}};
    case 14: return {{"!          K00           K41           K61           K81   (Strain)", 18, 4, 14}};
    default: return {};
  }
}

// The read masks of the strain models (pairs of value and code lines):
// {first slot, number of fields} per pair.
std::vector<std::pair<int, int>> strain_read_pairs(int model, bool harmonics) {
  // Each entry has the same first slot as the matching group of quartic_form or strain_harmonics,
  // and at least as many fields. The mask can be wider than what is written: for model 1 harmonics
  // the second pair is read with five fields from slot 23, while the writer prints one. A change
  // to one table has to be carried to the others.
  switch (model) {
    case 1:
      if (harmonics) return {{18, 5}, {23, 5}};
      return {{18, 5}, {23, 5}, {28, 5}};
    case 2:
    case -2: return {{18, 5}, {23, 4}};
    case 3: return {{18, 6}};
    case 4:
    case 5:
    case 6:
    case 7:
      if (harmonics) return {{18, 4}, {22, 4}};
      return {{18, 4}};
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
      if (harmonics) return {{18, 4}, {22, 4}};
      return {{18, 3}};
    case 13:
    case 14: return {{18, 5}};
    default: return {};
  }
}

// ---------------------------------------------------------------------------
// Size: harmonics
// ---------------------------------------------------------------------------

struct Size_Harmonics {
  // The first pair of lines starts at slot 51 and the second at slot 57. A second_count of 0 means
  // that the code has no second pair.
  std::string_view first_header;
  int first_count;
  std::string_view second_header;
  int second_count;
};

// Called with the absolute value of Size-Model, so 15 and -15 give the same lines. The codes with
// a second pair (15, 16 and 21) are the ones that read_size_model_lines names explicitly; a new
// code with more than six coefficients needs both places changed.
Size_Harmonics size_harmonics(int code) {
  switch (code) {
    case 15:
      return {"!   Y00        Y20         Y22+       Y22-        Y40       Y42+", 6, "!   Y42-       Y44+        Y44-",
              3};
    case 16: return {"!   Y00        Y20         Y40        Y43-        Y60       Y63 ", 6, "!   Y66+ ", 1};
    case 17: return {"!   K00        K41         K61        K62         K81 ", 5, "", 0};
    case 18: return {"!   Y00        Y20         Y22+       Y40         Y42+      Y44+ ", 6, "", 0};
    case 19: return {"!   Y00        Y20         Y40        Y60         Y66+      Y66- ", 6, "", 0};
    case 20: return {"!   Y00        Y20         Y40        Y43+        Y43- ", 5, "", 0};
    case 21: return {"!   Y00        Y20         Y40        Y44+        Y44-      Y60 ", 6, "!   Y64+       Y64-+ ", 2};
    case 22: return {"!   Y00        Y20         Y21+       Y21-        Y22+      Y22- ", 6, "", 0};
    default: return {"", 0, "", 0};
  }
}

// Size models whose lines stand in the block (other than the quadratic
// form of Size-Model 30).
bool size_lines_present(int sm) {
  // The same three cases as the branches of read_size_model_lines: an axis for 1 and -1, selective
  // conditions for -9 to -2, harmonics from 15 up in absolute value. So -2 has lines in the block
  // and 2 has none.
  return std::abs(sm) == 1 || (sm >= -9 && sm <= -2) || (std::abs(sm) >= 15 && sm != 30);
}
// Accepts -22 to 22 and 30; 23 and -30 are refused. This keeps the codes that pass within the
// range for which size_harmonics has a layout.
bool size_code_known(int sm) { return std::abs(sm) <= 22 || sm == 30; }
// Str values under which the size lines of Size-Model are read.
bool size_lines_read(int str) { return str <= 1 || str == 4; }

// Decides whether the Lorentzian strain line is part of the block, for reader and writer alike.
// With a profile number of 7 or more and no strain model, Str = 1 or 3 still brings the line,
// while Str = 0, 2, 4 or -1 does not.
bool lorentzian_line(int p, int n) {
  const int str = phase_control.str(p);
  const int model = phase_pattern_state.strain_model(p);
  return phase_npr(p, n) >= 7 && (model != 0 || str == 1 || str == 3);
}

// Line of the half-width line that gave Size-Model (the last line read
// when the profile reader did not record it).
int size_model_line(int p) {
  const int line = phase_pattern_state.size_model_line(p);
  return line > 0 ? line : su::findfmt_line_count;
}

// ---------------------------------------------------------------------------
// Reading steps
// ---------------------------------------------------------------------------

bool read_shift_lines(int p, int n) {
  auto& ms = phase_model_state;
  // A reference into the model state: the read just below stores ModS through it, and the branches
  // that follow already act on the new value.
  int& mods = ms.mods(p);
  if (!read_fields("fffi", rt::InList(&val(p, 38, n), &val(p, 39, n), &val(p, 40, n), &mods))) return false;
  // Taken before the code line is read, so that a refusal names the line that carries ModS and not
  // the one after it.
  const int mods_line = su::findfmt_line_count;
  if (!read_fields("fff", rt::InList(&cod(p, 38, n), &cod(p, 39, n), &cod(p, 40, n)))) return false;
  // An axis direction is the whole description for these two codes, so the function ends here
  // without looking at shift_form.
  if (mods == 1 || mods == -1) {
    auto& axis = phase_pattern_state.shift_axis(p);
    return read_fields("fff", rt::InList(&axis[0], &axis[1], &axis[2]));
  }
  // A negative ModS is minus the number of condition lines: -3 reads three lines into slots 64, 65
  // and 66. The value -102 is a Laue form and falls through to shift_form.
  if (mods < -1 && mods != -102) {
    // Checked before the loop, because the loop stores into the condition array without any
    // further bound test.
    if (-mods > model_limits::shift_conditions) {
      set_reader_message(100, {" Too many shift conditions! ", at_line(mods_line)});
      return false;
    }
    for (int i = 1; i <= -mods; ++i) {
      // The integers are kept per phase, without a pattern index, whereas the parameter and its
      // code are kept per pattern. The conditions in a later pattern's block therefore replace
      // those read earlier. The array counts from 0 and the slots from 64 for the same i = 1.
      auto& c = ms.shift_cond_n(p)[i - 1];
      if (!read_fields("iiiiiff",
                       rt::InList(&c[0], &c[1], &c[2], &c[3], &c[4], &val(p, 63 + i, n), &cod(p, 63 + i, n))))
        return false;
    }
    return true;
  }
  // Also reached for ModS = 0 and for codes without a form; the group list is then empty and
  // nothing more is read.
  for (const Shift_Group& g : shift_form(mods))
    if (!read_slot_pair(p, n, g.first, g.count)) return false;
  return true;
}

// Reads the lines of the current Size-Model, which must already be in phase_pattern_state. Codes
// without lines of their own, such as 0 or 5, return true without touching the file, and so does
// 30, whose pair the caller reads.
bool read_size_model_lines(int p, int n) {
  auto& ms = phase_model_state;
  const int sm = phase_pattern_state.size_model(p);
  if (std::abs(sm) == 1) {
    auto& v = phase_pattern_state.size_axis(p);
    return read_fields("fff", rt::InList(&v[0], &v[1], &v[2]));
  }
  if (sm >= -9 && sm <= -2) {
    // Reset on each call, since the block is read once per pattern and the count is kept per
    // phase; without it the conditions of several patterns would add up.
    ms.size_cond_any_count(p) = 0;
    // Size-Model -4 reads four lines into slots 51 to 54; the range test above limits this to nine
    // lines, ending at slot 59.
    for (int j = 1; j <= -sm; ++j) {
      auto& h = ms.size_cond_hkl(p)[j - 1];
      auto& c = ms.size_cond_n(p)[j - 1];
      if (!read_fields("iiiiiiiiff", rt::InList(&h[0], &h[1], &h[2], &c[0], &c[1], &c[2], &c[3], &c[4],
                                                &val(p, 50 + j, n), &cod(p, 50 + j, n))))
        return false;
      // Counts the conditions whose three index coefficients n1, n2 and n3 are all zero, that is,
      // those in which h, k and l drop out of the left side of the equation.
      if (c[0] == 0 && c[1] == 0 && c[2] == 0) ms.size_cond_any_count(p) += 1;
    }
    return true;
  }
  if (std::abs(sm) >= 15 && sm != 30) {
    // Six fields are asked for whatever the code, including 17 and 20, for which the writer prints
    // five.
    if (!read_slot_pair(p, n, 51, 6)) return false;
    const int a = std::abs(sm);
    if (a == 15 || a == 16 || a == 21) return read_slot_pair(p, n, 57, 3);
  }
  return true;
}

// Extra strain lines for Str = 0: an axis for model 7, slots 21 to 25 for models from 9 up,
// nothing for the rest. The write side repeats these tests in write_shift_strain_size_lines.
bool read_strain_zero_lines(int p, int n) {
  const int model = phase_pattern_state.strain_model(p);
  if (model == 7) {
    auto& v = phase_pattern_state.strain_axis(p);
    return read_fields("fff", rt::InList(&v[0], &v[1], &v[2]));
  }
  if (model > 8) return read_slot_pair(p, n, 21, 5);
  return true;
}

// Slots 21 to 32 as two value and code pairs. The && keeps the second pair from being read after
// the first has failed.
bool read_twelve_strain(int p, int n) { return read_slot_pair(p, n, 21, 6) && read_slot_pair(p, n, 27, 6); }

// Refuses the size and strain codes whose lines the writer cannot give
// back as they would be read.
bool check_models(int p) {
  // Runs before any size line is read, so a bad combination is reported at the line that gave
  // Size-Model and not as a format error further down.
  const int str = phase_control.str(p);
  const int sm = phase_pattern_state.size_model(p);
  const std::string phase = rt::fmt("(i3)", p);
  if (!size_code_known(sm)) {
    reader_error_at_line(100, " Size-Model" + rt::fmt("(i5)", sm) + " of phase" + phase + " is not a size model",
                         size_model_line(p));
    return false;
  }
  // Example: Str = 2 with Size-Model 15. The harmonic lines would be skipped by the Str test and
  // then taken for the next item of the block. Size-Model 30 passes, as its pair is read
  // independently of Str.
  if (!size_lines_read(str) && size_lines_present(sm)) {
    reader_error_at_line(
        100,
        " Size-Model" + rt::fmt("(i5)", sm) + " of phase" + phase + " cannot be used with Str =" + rt::fmt("(i3)", str),
        size_model_line(p));
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Writing steps
// ---------------------------------------------------------------------------

void write_axis_line(int unit, const std::array<float, 4>& v, std::string_view text) {
  // The array has four elements, but an axis uses the first three. The text is a label at the end
  // of the line, after the three numbers that the reader asks for.
  write_rec(unit, Pcr_Line().f(8, 4, v[0]).f(8, 4, v[1]).f(8, 4, v[2]).blanks(12).text(text).str());
}

// Mirror of read_shift_lines: the same three branches in the same order, with header lines added.
// The axis, condition and form cases have to stay paired with the reader's.
void write_shift_lines(int unit, int p, int n) {
  const auto& ms = phase_model_state;
  const int mods = ms.mods(p);
  write_rec(unit, "!   Shift1    Shift2    Shift3    ModS");
  write_rec(unit, Pcr_Line().f(10, 5, val(p, 38, n)).f(10, 5, val(p, 39, n)).f(10, 5, val(p, 40, n)).i(8, mods).str());
  write_rec(unit, Pcr_Line().f(10, 2, cod(p, 38, n)).f(10, 2, cod(p, 39, n)).f(10, 2, cod(p, 40, n)).str());
  if (mods == 1 || mods == -1) {
    write_axis_line(unit, phase_pattern_state.shift_axis(p), " Shift-cos(1) or Shift-sin(-1) axis");
  } else if (mods < -1 && mods != -102) {
    write_rec(unit, "! Shift integers (n1.h + n2.k + n3.l = n4.n + n5)   Shift-par    Code ");
    // Capped at the size of the condition array, so a larger ModS in the state cannot index past
    // its end.
    for (int i = 1; i <= std::min(-mods, model_limits::shift_conditions); ++i) {
      const auto& c = ms.shift_cond_n(p)[i - 1];
      Pcr_Line l;
      l.blanks(13);
      for (int k = 0; k < 5; ++k) l.i(7, c[static_cast<std::size_t>(k)]);
      l.f(12, 5, val(p, 63 + i, n)).f(10, 3, cod(p, 63 + i, n));
      write_rec(unit, l.str());
    }
  } else {
    // Handles -102 and the positive Laue codes; for ModS = 0 the list is empty and the three lines
    // above are all that is written.
    for (const Shift_Group& g : shift_form(mods)) {
      write_rec(unit, g.header);
      write_slot_pair(unit, p, n, g.first, g.count, 12, 5, 2);
    }
  }
}

// Writes the lines that read_size_model_lines expects for the same code. Size-Model 30 is left to
// write_quadratic_form, called separately by the block writer.
void write_size_model_lines(int unit, int p, int n) {
  const auto& ms = phase_model_state;
  const int sm = phase_pattern_state.size_model(p);
  if (std::abs(sm) == 1) {
    write_axis_line(unit, phase_pattern_state.size_axis(p), " Platelet-Needle vector (Size)");
  } else if (sm >= -9 && sm <= -2) {
    write_rec(unit, "! Selective Size-Broadening:");
    write_rec(unit, "! hkl cond.      (n1.h + n2.k + n3.l=n n4 +/- n5)   Size-par      Code");
    for (int j = 1; j <= -sm; ++j) {
      const auto& h = ms.size_cond_hkl(p)[j - 1];
      const auto& c = ms.size_cond_n(p)[j - 1];
      Pcr_Line l;
      for (int k = 0; k < 3; ++k) l.i(3, h[static_cast<std::size_t>(k)]);
      l.blanks(4);
      for (int k = 0; k < 5; ++k) l.i(7, c[static_cast<std::size_t>(k)]);
      l.f(12, 5, val(p, 50 + j, n)).f(10, 3, cod(p, 50 + j, n));
      write_rec(unit, l.str());
    }
  } else if (std::abs(sm) >= 15 && std::abs(sm) <= 22) {
    const Size_Harmonics h = size_harmonics(std::abs(sm));
    write_rec(unit, h.first_header);
    // Prints just the coefficients the code has: five for 17, so slot 56 does not appear on the
    // line although the reader's mask includes it.
    write_slot_pair(unit, p, n, 51, h.first_count, 11, 6, 2);
    if (h.second_count > 0) {
      write_rec(unit, h.second_header);
      write_slot_pair(unit, p, n, 57, h.second_count, 11, 6, 2);
    }
  }
}

// Slots 51 to 56, the same ones used by the size harmonics and the selective size conditions.
// Values go out in G format, which keeps significant digits for very small or very large
// coefficients; the codes keep two decimals.
void write_quadratic_form(int unit, int p, int n, bool with_field_header) {
  if (with_field_header) {
    write_rec(unit, "! Generalised size parameters (quadratic form): ");
    write_rec(unit, "!      h2           k2           l2          2hk          2hl          2kl");
  } else {
    write_rec(unit, "! Generalised size parameters (quadratic form):");
  }
  write_slot_pair(unit, p, n, 51, 6, 13, 5, 2, true);
}

// Two pairs of six under a single header, matching read_twelve_strain; the header differs between
// the Str = 3 case and the others.
void write_twelve_strain(int unit, int p, int n, std::string_view header) {
  write_rec(unit, header);
  write_slot_pair(unit, p, n, 21, 6, 13, 5, 2, true);
  write_slot_pair(unit, p, n, 27, 6, 13, 5, 2, true);
}

}  // namespace

// ---------------------------------------------------------------------------
// Shift, size and strain lines, Lorentzian strain and TLS lines
// ---------------------------------------------------------------------------

void read_shift_strain_size_lines(int p, int n) {
  // The steps follow the order of the lines in the file, and each one decides from Sol, Str,
  // Size-Model and the strain model whether its lines are there. A failed step ends the function
  // at once, leaving later lines unread. Any change of order or condition has to be repeated in
  // write_shift_strain_size_lines.
  const auto& ph = phase_control;
  const int str = ph.str(p);
  const int strain = phase_pattern_state.strain_model(p);
  const int sm = phase_pattern_state.size_model(p);
  if (ph.sol(p) == 1 && !read_shift_lines(p, n)) return;
  if (!check_models(p)) return;
  if (size_lines_read(str)) {
    if (!read_size_model_lines(p, n)) return;
    if (str == 0 && !read_strain_zero_lines(p, n)) return;
  }
  // One pair even when both conditions hold, since they describe the same six slots.
  if ((str == 2 || sm == 30) && !read_slot_pair(p, n, 51, 6)) return;
  if (str == 1 || str == -1 || str == 4) {
    // Without a strain model the twelve general parameters in slots 21 to 32 are used; with one,
    // the model's own lines start at slot 18. The two layouts overlap, so they are alternatives
    // and not additions.
    if (strain == 0) {
      if (!read_twelve_strain(p, n)) return;
    } else {
      // Str = -1 with a strain model puts the quadratic size form ahead of the strain lines.
      if (str == -1 && !read_slot_pair(p, n, 51, 6)) return;
      // Str = 4 selects the harmonic layout; 1 and -1 select the quartic one.
      for (const auto& [first, count] : strain_read_pairs(strain, str == 4))
        if (!read_slot_pair(p, n, first, count)) return;
    }
  } else if (str == 3) {
    if (!read_slot_pair(p, n, 51, 6)) return;
    if (!read_twelve_strain(p, n)) return;
  }
  if (lorentzian_line(p, n) && !read_fields("ff", rt::InList(&val(p, 33, n), &cod(p, 33, n)))) return;

  // TLS parameter lines of a rigid-body phase.
  const int furth = ph.furth(p);
  if (furth != 0 && std::abs(ph.jbt(p)) == 4) {
    // TLS values start at slot 98, so this is how many fit before the last slot, mpar.
    const int room = limits::mpar - 97;
    for (int i = 1; i <= furth; ++i) {
      // Nine characters, to match the "9" at the start of the read mask.
      std::string name = rt::ftext(9);
      float v = 0.0f, c = 0.0f;
      if (!read_fields("9ff", rt::InList(&name, &v, &c))) return;
      // Tested after the line is read, so the message can name the first line that does not fit,
      // and before anything is stored, so slot 97 + i stays within the table.
      if (i > room) {
        reader_error_at_line(
            100, " Too many TLS parameters: Furth =" + rt::fmt("(i6)", furth) + ", at most" + rt::fmt("(i4)", room),
            su::findfmt_line_count);
        return;
      }
      atom_state.amplitude_name_at(p, i) = rt::FixedText<14>(std::string_view(name));
      val(p, 97 + i, n) = v;
      cod(p, 97 + i, n) = c;
    }
    // Last slot taken by the TLS values: with Furth = 3 the slots are 98 to 100 and 100 is kept.
    // It is set once all lines have been read.
    phase_control.isp_ref0(p) = furth + 97;
  }
}

void write_shift_strain_size_lines(int unit, int p, int n) {
  // Takes the same decisions from the same state as the reader, in the same order, so that the
  // block can be read back. Header lines are the one addition.
  const auto& ph = phase_control;
  const int str = ph.str(p);
  const int strain = phase_pattern_state.strain_model(p);
  const int sm = phase_pattern_state.size_model(p);
  // The shift lines are read for Sol = 1 only.
  if (ph.sol(p) == 1) write_shift_lines(unit, p, n);
  if (size_lines_read(str)) {
    write_size_model_lines(unit, p, n);
    if (str == 0) {
      if (strain == 7) {
        write_axis_line(unit, phase_pattern_state.strain_axis(p), " Axial vector for microstrains");
      } else if (strain >= 9) {
        // The test strain >= 9 selects the same models as the reader's model > 8.
        write_rec(unit, "! 5 additional strain parameters (IstrainModel>8)");
        write_slot_pair(unit, p, n, 21, 5, 14, 5, 2);
      }
    }
  }
  if (str == 2 || sm == 30) write_quadratic_form(unit, p, n, true);
  if (str == 1 || str == -1 || str == 4) {
    if (strain == 0) {
      write_twelve_strain(unit, p, n, "! 12 General strain parameters:");
    } else {
      if (str == -1) write_quadratic_form(unit, p, n, false);
      // Must pick the table by the same rule as the reader, which passes str == 4 to
      // strain_read_pairs.
      const auto groups = str == 4 ? strain_harmonics(strain) : quartic_form(strain);
      for (const Strain_Group& g : groups) {
        write_rec(unit, g.header);
        write_slot_pair(unit, p, n, g.first, g.count, g.values_w, 6, g.codes6 ? 6 : 2);
      }
    }
  } else if (str == 3) {
    write_quadratic_form(unit, p, n, false);
    write_twelve_strain(unit, p, n, "! 12 Additional strain parameters:");
  }
  if (lorentzian_line(p, n)) {
    write_rec(unit, "!  Lorentzian strain coeff.+ code ");
    write_rec(unit, Pcr_Line().f(14, 5, val(p, 33, n)).f(14, 5, cod(p, 33, n)).str());
  }
  const int furth = ph.furth(p);
  if (furth != 0 && std::abs(ph.jbt(p)) == 4) {
    write_rec(unit, "! TLS parameters: ");
    // Stops at the last slot of the table even if Furth is larger.
    for (int i = 1; i <= std::min(furth, limits::mpar - 97); ++i)
      write_rec(unit, Pcr_Line()
                          .text(atom_state.amplitude_name_at(p, i).view())
                          .f(14, 6, val(p, 97 + i, n))
                          .f(14, 6, cod(p, 97 + i, n))
                          .str());
  }
}

// ---------------------------------------------------------------------------
// Special reflections
// ---------------------------------------------------------------------------

namespace {

// First of three consecutive slots for special reflection j; the slots after it hold the second
// and third parameter.
int special_first_slot(int p, int n, int j) { return special_reflection_slot(p, n, j); }

// The table is sized once, by the first block that needs it, so a later block can ask for a row
// that does not exist. An empty table holds nothing, whatever the dimensions say.
bool special_table_holds(int j, int p, int n) {
  const auto& ms = phase_model_state;
  return !ms.special_reflections.empty() && j <= ms.special_rows && p <= ms.special_phases && n <= ms.special_patterns;
}

}  // namespace

void read_special_reflection_lines(int p, int n) {
  auto& ms = phase_model_state;
  const int nsp = phase_state.nsp_ref(p)(n);
  if (nsp <= 0) return;
  // Allocated on first use for all phases and patterns together. The row count is the larger of
  // the minimum and this block's nsp, and it is not raised later: a following block with more
  // reflections than that is refused in the loop below.
  if (ms.special_reflections.empty()) {
    ms.special_rows = std::max(model_limits::min_special_rows, nsp);
    // The clamps keep each dimension at 1 or more and within the program limits, so the product is
    // never zero or negative.
    ms.special_phases = std::clamp(run_control.nph, 1, limits::npht);
    ms.special_patterns = std::clamp(run_dimensions.npatt, 1, limits::npatt);
    const std::size_t entries = static_cast<std::size_t>(ms.special_rows) * ms.special_phases * ms.special_patterns;
    ms.special_reflections.assign(entries, Special_Reflection{});
    run_dimensions.allocated_bytes += static_cast<std::int64_t>(entries) * 16;
  }
  for (int j = 1; j <= nsp; ++j) {
    // Fields go into local copies first; a line that is refused then leaves the table and the
    // parameter slots as they were.
    Special_Reflection r{};
    std::array<float, 6> v{};
    if (!read_fields("iiiiffffff", rt::InList(&r[0], &r[1], &r[2], &r[3], &v[0], &v[1], &v[2], &v[3], &v[4], &v[5])))
      return;
    const int first = special_first_slot(p, n, j);
    if (!special_table_holds(j, p, n)) {
      reader_error_at_line(100,
                           " Too many special reflections: the table holds" + rt::fmt("(i6)", ms.special_rows) +
                               " per phase and pattern",
                           su::findfmt_line_count);
      return;
    }
    // A reflection takes the slots first, first + 1 and first + 2, so the last of them is the one
    // to compare with the limit.
    if (first + 2 > limits::mpar) {
      reader_error_at_line(100, " Too many special reflections: no parameter slots left for the phase",
                           su::findfmt_line_count);
      return;
    }
    ms.special_reflection(j, p, n) = r;
    // The six numbers alternate value and code: v[0] and v[1] go to slot first, v[2] and v[3] to
    // first + 1, v[4] and v[5] to first + 2.
    for (int k = 0; k < 3; ++k) {
      val(p, first + k, n) = v[static_cast<std::size_t>(2 * k)];
      cod(p, first + k, n) = v[static_cast<std::size_t>(2 * k + 1)];
    }
  }
}

void write_special_reflection_lines(int unit, int p, int n) {
  auto& ms = phase_model_state;
  const int nsp = phase_state.nsp_ref(p)(n);
  if (nsp == 0) return;
  write_rec(unit, "! Special reflections: ");
  write_rec(unit, "!  h   k   l  nvk       D-HG^2  Cod_D-HG^2      D-HL      Cod_D-HL      Shift    Cod_Shift");
  const bool tof = pattern_control.uni(n) == 1;
  for (int j = 1; j <= nsp; ++j) {
    const int first = special_first_slot(p, n, j);
    // Same limit as in the reader; later rows are left out instead of reading beyond the parameter
    // table.
    if (first + 2 > limits::mpar) break;
    // A row outside the table is written with zero indices, while its parameters still come from
    // the slots.
    const Special_Reflection r = special_table_holds(j, p, n) ? ms.special_reflection(j, p, n) : Special_Reflection{};
    Pcr_Line l;
    l.i(4, r[0]).i(4, r[1]).i(4, r[2]).i(5, r[3]);
    // The first parameter has fixed decimals when Uni is 1 and G format otherwise, one column
    // wider.
    if (tof) l.f(12, 3, val(p, first, n));
    else
      l.g(13, 5, val(p, first, n));
    l.f(12, 3, cod(p, first, n));
    l.f(12, 5, val(p, first + 1, n)).f(12, 3, cod(p, first + 1, n));
    l.f(12, 5, val(p, first + 2, n)).f(12, 3, cod(p, first + 2, n));
    write_rec(unit, l.str());
  }
}

// ---------------------------------------------------------------------------
// Propagation vectors and chiral fractions
// ---------------------------------------------------------------------------

namespace {

// With Nvk given negative, half of the places are kept free for the opposite vectors. The writer
// does the reverse and halves nvk once they have been added.
int vectors_allowed(int p) { return nvk_negative(p) == 'Y' ? limits::n_eq / 2 : limits::n_eq; }

// The largest component of a propagation vector (a component beyond 1 is
// the same vector shifted by a reciprocal lattice vector; 1e38 gave
// reflection positions that are no numbers).
constexpr float max_kvector_component = 100.0f;

}  // namespace

// Reads a vector line and a code line for each of the nvk vectors, then, for a phase with Jbt of 1
// or -1, looks ahead for an optional chiral fraction block. Reading stops at the first line that
// fails or is refused.
void read_phase_propagation_vectors(int p) {
  auto& ph = phase_control;
  auto& ms = phase_model_state;
  auto& pv = propagation_vectors;
  const int nvk = ph.nvk(p);
  for (int i = 1; i <= nvk; ++i) {
    std::array<float, 3> k{}, c{};
    if (!read_fields("fff", rt::InList(&k[0], &k[1], &k[2]))) return;
    // Comes after the read so that the message points at the first surplus vector, and before the
    // store, which has no bound check of its own.
    if (i > vectors_allowed(p)) {
      reader_error_at_line(100,
                           " Too many propagation vectors: Nvk =" + rt::fmt("(i6)", nvk) + ", at most" +
                               rt::fmt("(i3)", vectors_allowed(p)) +
                               (nvk_negative(p) == 'Y' ? " when given negative" : ""),
                           su::findfmt_line_count);
      return;
    }
    // Written as a negated "within the limit" because comparisons with a NaN are false: a
    // component that is not a number is refused too, which a plain "greater than" test would let
    // through.
    if (!(std::fabs(k[0]) <= max_kvector_component && std::fabs(k[1]) <= max_kvector_component &&
          std::fabs(k[2]) <= max_kvector_component)) {
      reader_error_at_line(100, " Propagation vector" + rt::fmt("(i3)", i) + " has a component beyond 100",
                           su::findfmt_line_count);
      return;
    }
    if (!read_fields("fff", rt::InList(&c[0], &c[1], &c[2]))) return;
    for (int j = 1; j <= 3; ++j) {
      pv.value(j, i, p) = k[j - 1];
      pv.code(j, i, p) = c[j - 1];
    }
  }
  // The chiral lines and the irf change below apply to phases with propagation vectors and Jbt of
  // 1 or -1; others are finished here.
  if (nvk <= 0 || std::abs(ph.jbt(p)) != 1) return;

  bool on = false;
  // Stops at the first vector that is not equivalent to its opposite under the phase's space
  // group. If all are equivalent, no chiral line is looked for.
  for (int i = 1; i <= nvk && !on; ++i)
    on = !equals_opposite(rt::Vec3<float>(pv.value(1, i, p), pv.value(2, i, p), pv.value(3, i, p)),
                          phase_space_groups(p));
  if (on) {
    std::string line;
    // Looks at the next line without parsing it, since the block is optional. Failing to get a
    // line is not an error here, so the status is cleared and the phase simply has no chiral
    // fraction.
    if (read_raw_line(line, 512, false) != 0) {
      on = false;
      su::findfmt_status = 0;
    } else if (line.find("Chiral") != std::string::npos) {
      const auto& h = control_file_head;
      // The line was read raw, so the echo and the line count are brought up to date by hand.
      if (h.pcr_echo && h.echo_unit > 0) rt::write_record(h.echo_unit, rt::trim(line));
      su::inc_linenum(1);
      ms.chiral_fraction_on(p) = true;
      // One value and code per pattern, in slot 39. That is also the slot of the second shift in
      // read_shift_lines, so the number read here replaces an earlier one.
      for (int n = 1; n <= run_dimensions.npatt; ++n)
        if (!read_fields("ff", rt::InList(&val(p, 39, n), &cod(p, 39, n)))) return;
    } else {
      on = false;
      // The line belongs to whatever comes next, so it is put back for the next reader.
      rt::backspace_unit(control_unit);
    }
  }
  ms.chiral_fraction_on(p) = on;
  // Done whether or not a chiral block was found; an irf that is already nonzero keeps its value.
  for (int n = 1; n <= run_dimensions.npatt; ++n)
    if (ph.irf(p)(n) == 0) ph.irf(p)(n) = -1;
}

void write_phase_propagation_vectors(int unit, int p) {
  const auto& ph = phase_control;
  auto& pv = propagation_vectors;
  const int nvk = ph.nvk(p);
  if (nvk != 0) {
    write_rec(unit, "! Propagation vectors: ");
    // Opposite vectors added by the program are not written: with nvk = 4 after completion, two
    // vectors go out. This takes the given vectors to stand first in the list.
    const int written = std::min(phase_state.minus_k_completed(p) ? nvk / 2 : nvk, limits::n_eq);
    for (int i = 1; i <= written; ++i) {
      write_rec(unit, Pcr_Line()
                          .f(12, 7, pv.value(1, i, p))
                          .f(12, 7, pv.value(2, i, p))
                          .f(12, 7, pv.value(3, i, p))
                          .blanks(10)
                          .text("Propagation Vector ")
                          .text(rt::fmt("(i2)", i))
                          .str());
      write_rec(unit,
                Pcr_Line().f(12, 6, pv.code(1, i, p)).f(12, 6, pv.code(2, i, p)).f(12, 6, pv.code(3, i, p)).str());
    }
  }
  // The header is repeated for each pattern. The first one is what the reader recognises the block
  // by, so it has to follow the vector lines directly.
  if (phase_model_state.chiral_fraction_on(p)) {
    for (int n = 1; n <= run_dimensions.npatt; ++n) {
      write_rec(unit, "! Chiral fraction + code");
      write_rec(unit, Pcr_Line().f(14, 5, val(p, 39, n)).f(14, 5, cod(p, 39, n)).str());
    }
  }
}

}  // namespace tessaro
