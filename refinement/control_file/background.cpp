// The background part of a pattern block: additional background profiles
// with their file codes, the Fourier-filtering window and the coefficient
// lines of the analytical background models, read and written back.
#include <cmath>
#include <string>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace su = klvr_string_utilities;

namespace {

// Ten is also the number of fields in the masks of read_profiles, and slots 291 to 300 hold the
// values and codes, so a change has to reach all of them.
constexpr int max_profiles = 10;
constexpr int max_background_coefficients = 24;
float& val(int s, int d) { return pattern_parameters.value(s, d); }
float& cod(int s, int d) { return pattern_parameters.code(s, d); }

// Six values and their six codes, from slot s on.
bool read_six_pairs(int s, int d) {
  float v[6] = {}, c[6] = {};
  if (!read_fields("ffffff", rt::InList(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]))) return false;
  // Values are stored before the codes line is read, so a failing codes line leaves new values
  // beside the old codes.
  for (int k = 0; k < 6; ++k) val(s + k, d) = v[k];
  if (!read_fields("ffffff", rt::InList(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5]))) return false;
  for (int k = 0; k < 6; ++k) cod(s + k, d) = c[k];
  return true;
}

// Reads the next line whole. True when it was read; end of file or a read
// error sets the reader's failure, naming the line.
bool look_ahead(std::string& line) {
  const int ios = read_raw_line(line, 512, true);
  if (ios != 0) {
    // End of file gives status -1 and any other error a value below -100, for example -105 for ios
    // 5. The counter has not taken in the failed line, hence the + 1.
    reader_error_at_line(ios == rt::iostat_end ? -1 : -100 - std::abs(ios),
                         ios == rt::iostat_end ? " End of file inside a pattern block of the *.PCR file"
                                               : " Read error inside a pattern block of the *.PCR file",
                         su::findfmt_line_count + 1);
    return false;
  }
  return true;
}

// Steps the control file (and the echo listing) back over a line that a
// look-ahead read and did not use.
void step_back() {
  // Only the file positions go back; the line counter was not advanced for the look-ahead, so it
  // needs no correction. The listing goes back too, or the line would be echoed twice.
  rt::backspace_unit(control_unit);
  const auto& h = control_file_head;
  if (h.pcr_echo && h.echo_unit > 0) rt::backspace_unit(h.echo_unit);
}

// The optional six coefficients from slot s (models -4 and -5): present
// unless the next line begins with "!", which is then consumed.
bool read_optional_six(int s, int d) {
  std::string line;
  if (!look_ahead(line)) return false;
  // The record is padded to 512 characters, so line[0] exists even on an empty line. A "!" line is
  // used up and must be counted by hand; the six slots then keep whatever they held.
  if (line[0] == '!') {
    su::inc_linenum(1);
    return true;
  }
  step_back();
  return read_six_pairs(s, d);
}

// True means refused, with status 100 set. A count of 24 passes because its last code is slot 13 +
// 24 = 37; 25 would run past the coefficients.
bool count_too_large(int d, std::string_view which, const std::string& text, int n) {
  if (n <= max_background_coefficients) return false;
  const int len = std::min(rt::len_trim(text), 100);
  set_reader_message(100,
                     {" Number of background coefficients after back_: " + rt::fmt("(i6)", n),
                      " Maximum number of background coefficients:     " + rt::fmt("(i6)", max_background_coefficients),
                      std::string(which) + " line of pattern#" + rt::fmt("(i3)", d) + ":",
                      " " + text.substr(0, static_cast<std::size_t>(len))});
  return true;
}

// A count of 3 after back_ addresses slots 14, 15 and 16. VARY raises only codes below 0.001 in
// magnitude to 1, so a code already given keeps its value. FIX is handled second and wins where
// both name a coefficient; a refused VARY count skips FIX altogether.
void back_keyword_tests(int d) {
  const auto& h = control_file_head;
  int n = 0;
  if (h.vary_flag(d) && keyword_count(h.vary_line(d), "back_", n) && n > 0) {
    if (count_too_large(d, " VARY", h.vary_line(d), n)) return;
    for (int j = 1; j <= n; ++j)
      if (std::fabs(cod(13 + j, d)) < 0.001f) cod(13 + j, d) = 1.0f;
  }
  n = 0;
  if (h.fix_flag(d) && keyword_count(h.fix_line(d), "back_", n) && n > 0) {
    if (count_too_large(d, " FIX", h.fix_line(d), n)) return;
    for (int j = 1; j <= n; ++j) cod(13 + j, d) = 0.0f;
  }
}

bool read_profiles(int d) {
  auto& pb = pattern_blocks;
  int n = 0;
  float v[max_profiles] = {};
  rt::InList items(&n);
  for (float& x : v) items.add(&x);
  if (!read_fields("iffffffffff", items)) return false;
  if (n > max_profiles) {
    reader_error_at_line(
        100, rt::format_text("(A,I3)", rt::OutList(" Too many profiles contributing to background of pattern# ", d)),
        su::findfmt_line_count);
    return false;
  }
  pb.n_background_profiles(d) = n;
  for (int t = 1; t <= n; ++t) val(290 + t, d) = v[t - 1];
  float c[max_profiles] = {};
  rt::InList codes;
  for (float& x : c) codes.add(&x);
  if (!read_fields("ffffffffff", codes)) return false;
  for (int t = 1; t <= n; ++t) cod(290 + t, d) = c[t - 1];
  // FIX is tested after VARY, so it has the last word on a code named by both.
  for (int t = 1; t <= n; ++t) vary_test(d, "add_back", cod(290 + t, d));
  for (int t = 1; t <= n; ++t) fix_test(d, "add_back", cod(290 + t, d));

  std::string line;
  if (!look_ahead(line)) return false;
  // The file-code lines are optional and are recognised by the word Codes, with a capital C, in
  // their heading. The writer's heading contains it, while its model headings say codes in lower
  // case and so do not match. Rewording either heading can break the reading.
  if (line.find("Codes") != std::string::npos) {
    su::inc_linenum(1);
    std::string w[max_profiles];
    rt::InList words;
    for (std::string& x : w) {
      x = rt::ftext(9);
      words.add(&x);
    }
    if (!read_fields("9999999999", words)) return false;
    for (int t = 1; t <= n; ++t) pb.background_profile_codes[d - 1][static_cast<std::size_t>(t - 1)] = w[t - 1];
  } else {
    step_back();
  }
  return true;
}

}  // namespace

void read_pattern_background_lines(int d) {
  auto& pb = pattern_blocks;
  // Emptied first, because read_profiles fills at most the first n codes and none when their
  // heading is absent; old names would otherwise survive a new reading.
  pb.background_profile_codes[d - 1].fill(rt::FixedText<9>{});
  const int more = pb.more(d);
  if ((more == 2 || more == 3) && !read_profiles(d)) return;

  const int nba = signed_nba(d);
  switch (nba) {
    case -2: {
      float w = 0.0f;
      if (!read_fields("f", rt::InList(&w))) return;
      pb.fourier_window(d) = w;
      return;
    }
    case 0:
    case -1:
    case -3:
    case -4:
    case -5:
      // Slots by model: 0 uses 14 to 19; -3, -4 and -5 add 20 to 25; -4 and -5 may add 26 to 31,
      // and -5 also 32 to 37; -1 skips 20 to 25 and needs 26 to 37. The writer follows the same
      // order.
      if (!read_six_pairs(14, d)) return;
      if (nba <= -3 && !read_six_pairs(20, d)) return;
      if ((nba == -4 || nba == -5) && !read_optional_six(26, d)) return;
      if (nba == -5 && !read_optional_six(32, d)) return;
      if (nba == -1) {
        if (!read_six_pairs(26, d) || !read_six_pairs(32, d)) return;
        // A width of 0 is taken as 1 by the run; the editor keeps the 0s.
        if (!control_file_editor_mode)
          for (int s = 32; s <= 37; ++s)
            if (val(s, d) < 1.0e-5f) val(s, d) = 1.0f;
      }
      // Run last, since the keywords override the codes just read.
      back_keyword_tests(d);
      return;
    case 1: {
      // The slots get 1, 0, 0, 0 with zero codes before the reads, so a failed first line leaves
      // these defaults.
      val(14, d) = 1.0f;
      for (int s = 15; s <= 17; ++s) val(s, d) = 0.0f;
      for (int s = 14; s <= 17; ++s) cod(s, d) = 0.0f;
      float v[4] = {}, c[4] = {};
      if (!read_fields("ffff", rt::InList(&v[0], &v[1], &v[2], &v[3]))) return;
      for (int k = 0; k < 4; ++k) val(14 + k, d) = v[k];
      if (!read_fields("ffff", rt::InList(&c[0], &c[1], &c[2], &c[3]))) return;
      for (int k = 0; k < 4; ++k) cod(14 + k, d) = c[k];
      if (val(14, d) < 1.0e-10f) val(14, d) = 1.0f;
      return;
    }
    default: return;
  }
}

namespace {

void write_six_pairs(int unit, int s, int d) {
  Pcr_Line v, c;
  // Three decimals are what a coefficient keeps through a write and a new reading: 12.34567 comes
  // back as 12.346.
  for (int k = 0; k < 6; ++k) v.f(12, 3, val(s + k, d));
  for (int k = 0; k < 6; ++k) c.f(12, 2, cod(s + k, d));
  write_pcr_record(unit, v.str());
  write_pcr_record(unit, c.str());
}

std::string_view model_label(int nba) {
  switch (nba) {
    case 0: return "  (Polynomial of 6th degree)";
    case -1: return "  (Debye-like + Polynomial of 6th degree)";
    case -3: return "  (Polynomial of 9th degree + terms 1/T, 1/T^2, and 1/T^3)";
    case -4: return "  (Fourier cosine series, up to 18 coefficients)";
    case -5: return "  (Chebychev polynomials, up to 24 coefficients)";
    default: return "";
  }
}

void write_model_header(int unit, int d, int nba) {
  write_pcr_record(unit, rt::format_text("(A,I3,A)", rt::OutList("!   Background coefficients/codes  for Pattern#", d,
                                                                 model_label(nba))));
}

}  // namespace

void write_pattern_background_lines(int unit, int d) {
  auto& pb = pattern_blocks;
  const int more = pb.more(d);
  if (more == 2 || more == 3) {
    // Bounds the loops to the ten profile slots, and makes a negative count write no profiles.
    const int n = std::max(0, std::min(pb.n_background_profiles(d), max_profiles));
    write_pcr_record(unit, "!");
    write_pcr_record(unit,
                     rt::format_text("(A,I3)", rt::OutList("! Number and coefficients of profiles contributing to "
                                                           "background of Pattern#",
                                                           d)));
    Pcr_Line v, c;
    v.i(4, pb.n_background_profiles(d));
    c.blanks(4);
    for (int t = 1; t <= n; ++t) v.f(12, 4, val(290 + t, d));
    for (int t = 1; t <= n; ++t) c.f(12, 4, cod(290 + t, d));
    // A line of codes is always read back: without profiles it holds a 0.
    if (n == 0) c.f(12, 4, 0.0f);
    write_pcr_record(unit, v.str());
    write_pcr_record(unit, c.str());
    const auto& codes = pb.background_profile_codes[d - 1];
    // The first code decides for all: if it is blank, neither heading nor codes are written, and
    // the reader finds the model lines next.
    if (n > 0 && rt::len_trim(codes[0].view()) > 0) {
      write_pcr_record(unit, "! Codes of files containing additional background profiles");
      std::string l = "    ";
      for (int t = 1; t <= n; ++t) l += std::string(rt::trim(codes[static_cast<std::size_t>(t - 1)].view())) + "  ";
      write_pcr_record(unit, l);
    }
  }

  const int nba = signed_nba(d);
  switch (nba) {
    case -2:
      write_pcr_record(unit, "!");
      write_pcr_record(
          unit, rt::format_text("(F10.2,A,I3)",
                                rt::OutList(pb.fourier_window(d), "    Window for Fourier filtering for Pattern#", d)));
      return;
    case 0:
    case -1:
    case -3:
      write_model_header(unit, d, nba);
      write_six_pairs(unit, 14, d);
      if (nba == -3) write_six_pairs(unit, 20, d);
      if (nba == -1) {
        write_pcr_record(
            unit,
            rt::format_text("(A,I3)", rt::OutList("!  Additional background coefficients/codes for Pattern#", d)));
        write_six_pairs(unit, 26, d);
        write_six_pairs(unit, 32, d);
      }
      return;
    case -4:
    case -5:
      write_pcr_record(unit, "!");
      write_model_header(unit, d, nba);
      write_six_pairs(unit, 14, d);
      write_six_pairs(unit, 20, d);
      // Sixes that are optional on reading are written in full here. Their lines start with a
      // blank, not with "!", so read_optional_six takes them as numbers.
      write_six_pairs(unit, 26, d);
      if (nba == -5) write_six_pairs(unit, 32, d);
      return;
    case 1: {
      write_pcr_record(
          unit, rt::format_text("(A,I3)", rt::OutList("!   Background Tranf_coefficients/codes for Pattern#", d)));
      Pcr_Line v, c;
      for (int s = 14; s <= 17; ++s) v.f(14, 5, val(s, d));
      for (int s = 14; s <= 17; ++s) c.f(14, 5, cod(s, d));
      write_pcr_record(unit, v.str());
      write_pcr_record(unit, c.str());
      return;
    }
    default: return;
  }
}

}  // namespace tessaro
