// The head of a pattern block: the zero line (constant wavelength, time of
// flight, energy), the cross-over lines and the microabsorption line, read
// into the pattern's refinable slots and written back; and the VARY / FIX
// keyword tests that the pattern sections share.
#include <cmath>
#include <string>

#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "refinement/control_file/control_file.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace {

float& val(int s, int d) { return pattern_parameters.value(s, d); }
float& cod(int s, int d) { return pattern_parameters.code(s, d); }

bool contains(const std::string& line, std::string_view word) { return line.find(word) != std::string::npos; }

// A value as the file gives it back after it is written in a field of the
// given width and decimals.
float as_written(float v, int width, int decimals) {
  float back = v;
  if (rt::list_read(Pcr_Line().f(width, decimals, v).str(), rt::InList(&back)) != 0) return v;
  return back;
}

}  // namespace

void vary_test(int d, std::string_view word, float& code) {
  const auto& h = control_file_head;
  if (h.vary_flag(d) && contains(h.vary_line(d), word) && std::fabs(code) < 0.001f) code = 1.0f;
}

void fix_test(int d, std::string_view word, float& code) {
  const auto& h = control_file_head;
  if (h.fix_flag(d) && contains(h.fix_line(d), word)) code = 0.0f;
}

bool keyword_count(std::string_view text, std::string_view word, int& n) {
  const std::size_t k = text.find(word);
  if (k == std::string_view::npos) return false;
  const std::string_view rest = text.substr(k + word.size());
  int v = 0;
  if (rt::list_read(rest, rt::InList(&v)) != 0) return false;
  n = v;
  return true;
}

void read_pattern_instrument_lines(int d) {
  auto& pc = pattern_control;
  auto& pb = pattern_blocks;
  const int uni = pc.uni(d);
  const int res = pc.res(d);

  float v1 = 0, c1 = 0, v2 = 0, c2 = 0, v3 = 0, c3 = 0, v9 = 0, c9 = 0;
  int more = 0;
  if (!read_fields("ffffffffi", rt::InList(&v1, &c1, &v2, &c2, &v3, &c3, &v9, &c9, &more))) return;
  val(1, d) = v1;
  cod(1, d) = c1;
  val(2, d) = v2;
  cod(2, d) = c2;
  val(3, d) = v3;
  cod(3, d) = c3;
  val(9, d) = v9;
  cod(9, d) = c9;
  pb.more(d) = more;

  vary_test(d, "zero", cod(1, d));
  vary_test(d, "sycos", cod(2, d));
  vary_test(d, "dtt1", cod(2, d));
  vary_test(d, "sysin", cod(3, d));
  vary_test(d, "dtt2", cod(3, d));
  fix_test(d, "zero", cod(1, d));
  fix_test(d, "sycos", cod(2, d));
  fix_test(d, "dtt1", cod(2, d));
  fix_test(d, "sysin", cod(3, d));
  fix_test(d, "dtt2", cod(3, d));

  if (uni == 1 || uni == 2) {
    // The bank angle is never refined: a code given to it would be counted
    // among the refined parameters and then refine nothing.
    if (c9 != 0.0f) {
      reader_error_at_line(100,
                           " The bank angle 2ThetaBank of pattern" + rt::fmt("(i3)", d) +
                               " is never refined: its code must be 0, not " +
                               std::string(rt::trim(rt::adjustl(rt::fmt("(g13.6)", c9)))),
                           klvr_string_utilities::findfmt_line_count);
      return;
    }
    pb.dtt1_total(d) = val(2, d) + pb.dtt1_i(d);
    pb.dtt2_total(d) = val(3, d) + pb.dtt2_i(d);
    if (res == 1 || res == 5 || res == 6) val(9, d) = pb.twothetabank_i(d);
    const float t = val(9, d);
    if (t > 2.0f) {
      pb.bank_two_theta(d) = t;
      val(9, d) = 2.0f * klvr_math_general::sind_sp(t / 2.0f);
    } else {
      float x = t / 2.0f;
      if (x > 1.0f) x = 1.0f;
      if (x < -1.0f) x = -1.0f;
      pb.bank_two_theta(d) = 2.0f * klvr_math_general::asind_sp(x);
    }
    cod(9, d) = 0.0f;
    if (uni == 2 && res == 0 && pb.dtt1_total(d) <= 1.0e-6f && val(9, d) >= 0.001f) {
      pb.dtt1_total(d) = 12.398419f / val(9, d);
      val(2, d) = pb.dtt1_total(d);
    }
    if (pc.npr(d) == 10) {
      float v[5] = {}, c[5] = {};
      if (!read_fields("fffff", rt::InList(&v[0], &v[1], &v[2], &v[3], &v[4]))) return;
      for (int s = 4; s <= 8; ++s) val(s, d) = v[s - 4];
      if (!read_fields("fffff", rt::InList(&c[0], &c[1], &c[2], &c[3], &c[4]))) return;
      for (int s = 4; s <= 8; ++s) cod(s, d) = c[s - 4];
      static constexpr std::string_view words[5] = {"Zt", "dtt1t", "dtt2t", "xcross", "width"};
      for (int s = 4; s <= 8; ++s) vary_test(d, words[s - 4], cod(s, d));
      for (int s = 4; s <= 8; ++s) fix_test(d, words[s - 4], cod(s, d));
      pb.dtt1t_total(d) = val(5, d) + pb.dtt1t_i(d);
      pb.dtt2t_total(d) = val(6, d) + pb.dtt2t_i(d);
    }
  }

  if (more == 1 || more == 3) {
    float m[6] = {};
    if (!read_fields("ffffff", rt::InList(&m[0], &m[1], &m[2], &m[3], &m[4], &m[5]))) return;
    for (int k = 0; k < 3; ++k) {
      val(10 + k, d) = m[2 * k];
      cod(10 + k, d) = m[2 * k + 1];
    }
    pb.microabsorption_line(d) = klvr_string_utilities::findfmt_line_count;
    vary_test(d, "P0", cod(10, d));
    vary_test(d, "Cp", cod(11, d));
    vary_test(d, "Tau", cod(12, d));
    fix_test(d, "Microabs", cod(10, d));
    fix_test(d, "Microabs", cod(11, d));
    fix_test(d, "Microabs", cod(12, d));
    fix_test(d, "P0", cod(10, d));
    fix_test(d, "Cp", cod(11, d));
    fix_test(d, "Tau", cod(12, d));
  }
}

namespace {

void write_sum_comment(int unit, std::string_view text, std::string_view fmt, const rt::OutList& values) {
  write_pcr_record(unit, text);
  write_pcr_record(unit, rt::format_text(fmt, values));
}

// The cross-over lines of a time-of-flight or energy pattern with Npr = 10.
void write_cross_over_lines(int unit, int d) {
  auto& pb = pattern_blocks;
  if (pattern_control.res(d) == 6)
    write_sum_comment(
        unit, "! Zerot_i+SHF    Dtt1t_i+SHF    Dtt2t_i+SHF   xcross_i+SHF   wcross_i+SHF", "(A,5F14.5)",
        rt::OutList("!", pb.zerot_i(d) + as_written(val(4, d), 14, 4), pb.dtt1t_i(d) + as_written(val(5, d), 14, 4),
                    pb.dtt2t_i(d) + as_written(val(6, d), 14, 4), pb.xcross_i(d) + as_written(val(7, d), 14, 4),
                    pb.wcross_i(d) + as_written(val(8, d), 14, 4)));
  // The sums above are those of the values as written below, so that the
  // comment reads back as it is.
  write_pcr_record(unit, "!   Zerot/Code    Dtt1t/Code    Dtt2t/Code    x-cross/Code   Width/Code");
  Pcr_Line values, codes;
  for (int s = 4; s <= 8; ++s) values.f(14, 4, val(s, d));
  for (int s = 4; s <= 8; ++s) codes.f(14, 2, cod(s, d));
  write_pcr_record(unit, values.str());
  write_pcr_record(unit, codes.str());
}

}  // namespace

void write_pattern_instrument_lines(int unit, int d) {
  auto& pc = pattern_control;
  auto& pb = pattern_blocks;
  const int uni = pc.uni(d);
  const int res = pc.res(d);
  const int more = pb.more(d);
  write_pcr_record(unit, "!");
  if (uni != 1 && uni != 2) {
    // Every pattern block is read with a zero line, whatever its Uni (a
    // Laue pattern without Int too): it is written in the constant-
    // wavelength layout.
    write_pcr_record(unit, rt::format_text("(A,A,I2)", rt::OutList("!  Zero    Code    SyCos    Code   SySin",
                                                                   "    Code  Lambda     Code MORE ->Patt#", d)));
    Pcr_Line l;
    l.f(9, 5, val(1, d)).f(7, 1, cod(1, d)).f(9, 5, val(2, d)).f(7, 1, cod(2, d)).f(9, 5, val(3, d));
    l.f(7, 1, cod(3, d)).f(9, 6, val(9, d)).f(8, 2, cod(9, d)).i(4, more);
    write_pcr_record(unit, l.str());
  } else {
    // The file holds the bank angle in degrees. The reader takes a value of
    // 2 or less as 2 sin(theta), so a bank angle that does not write above 2
    // degrees is written in that form. Near 2 degrees three decimals of it
    // would read back above 2 degrees: from 0.03348 on (a value that four
    // decimals keep on the same side) it gets four decimals, same field.
    const float bank = pb.bank_two_theta(d);
    const bool in_degrees = as_written(bank, 10, 3) > 2.0f;
    val(9, d) = in_degrees ? bank : 2.0f * klvr_math_general::sind_sp(bank / 2.0f);
    const int bank_decimals = in_degrees || val(9, d) < 0.03348f ? 3 : 4;
    const int dec = uni == 1 ? 3 : 5;
    // The comments show the sums of the values as written on the zero line.
    const float v1 = as_written(val(1, d), 10, dec), v2 = as_written(val(2, d), 10, dec);
    const float v3 = as_written(val(3, d), 10, dec);
    const rt::OutList sums("!", pb.zero_i(d) + v1, pb.dtt1_i(d) + v2, pb.dtt2_i(d) + v3, pb.twothetabank_i(d));
    if (uni == 1) {
      if (res == 5)
        write_sum_comment(unit, "!    Zero_i+SHF    Dtt1_i+SHF    Dtt2_i+SHF    TwoThetaBank (Only shifts are refined)",
                          "(A,4F14.5)", sums);
      if (res == 6)
        write_sum_comment(unit, "! Zero_i+SHF      Dtt1_i+SHF     TwoThetaBank (Only shifts are refined)", "(A,3F14.5)",
                          rt::OutList("!", pb.zero_i(d) + v1, pb.dtt1_i(d) + v2, pb.twothetabank_i(d)));
      write_pcr_record(unit, rt::format_text("(A,A,I2)", rt::OutList("!    Zero    Code      Dtt1    Code",
                                                                     "      Dtt2    Code   2ThetaBank  -> Patt#", d)));
    } else {
      if (res != 0)
        write_sum_comment(unit, "!    Zero_i+SHF    StE1_i+SHF    StE2_i+SHF    TwoThetaBank (Only shifts are refined)",
                          "(A,4F14.5)", sums);
      write_pcr_record(unit, rt::format_text("(A,A,I2)", rt::OutList("!    Zero    Code      StE1    Code",
                                                                     "      StE2    Code    2ThetaBank  -> Patt#", d)));
    }
    // C9 and MORE close the line, so that what follows the zero line reads
    // back as it was written.
    Pcr_Line l;
    l.f(10, dec, val(1, d)).f(8, 2, cod(1, d)).f(10, dec, val(2, d)).f(8, 2, cod(2, d)).f(10, dec, val(3, d));
    l.f(8, 2, cod(3, d)).f(10, bank_decimals, val(9, d)).f(8, 2, cod(9, d)).i(4, more);
    write_pcr_record(unit, l.str());
    if (pc.npr(d) == 10) write_cross_over_lines(unit, d);
  }
  if (more == 1 || more == 3) {
    write_pcr_record(unit, "!");
    write_pcr_record(unit, rt::format_text("(A,I3)", rt::OutList("! Microabsorption coefficients for Pattern#", d)));
    write_pcr_record(unit, "!   P0    Cod_P0    Cp   Cod_Cp     Tau  Cod_Tau");
    Pcr_Line l;
    for (int s = 10; s <= 12; ++s) l.f(8, 4, val(s, d)).f(8, 2, cod(s, d));
    write_pcr_record(unit, l.str());
  }
}

}  // namespace tessaro
