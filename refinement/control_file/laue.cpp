// The block of a Uni = 10 pattern: Laue data (incident spectrum,
// absorption and detector-efficiency models) or monochromatic data of
// several crystals, with the list of intensity files and the VARY / FIX
// keywords that free or fix the coefficients whose codes the file hides.
#include <algorithm>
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

// Spectrum point i lives in slot 40 + i, so 260 points fill slots 41 to 300. The loop for FIX
// flux_ runs to the same slot 300, so change both together.
constexpr int max_histogram_points = 260;
// There are twelve absorption coefficients for each direction: slots 17 to 28 for the horizontal
// variable and 29 to 40 for the vertical one.
constexpr int max_abs_coefficients = 12;

// Both helpers give references, so assigning to them writes the shared parameter table. Slots used
// here: 1 to 12 detector efficiency, 13 to 40 absorption, from 41 on the incident spectrum.
float& val(int s, int d) { return pattern_parameters.value(s, d); }
float& cod(int s, int d) { return pattern_parameters.code(s, d); }
// Readers that return nothing report trouble through this shared status, so it is tested right
// after such a call.
bool failed() { return su::findfmt_status != 0; }

std::string with_pattern(std::string_view text, int d) { return rt::format_text("(A,I3)", rt::OutList(text, d)); }

// n values (no codes) from slot s on, six per line.
bool read_value_lines(int s, int n, int d) {
  // With s = 17 and n = 24 this takes four lines and fills slots 17 to 40. A failed line ends the
  // reading, but the lines before it are already stored.
  for (int first = 0; first < n; first += 6) {
    float v[6] = {};
    if (!read_fields("ffffff", rt::InList(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]))) return false;
    // The second condition matters when n is no multiple of six: the surplus fields of the last
    // line are dropped and do not run into the next group of slots.
    for (int k = 0; k < 6 && first + k < n; ++k) val(s + first + k, d) = v[k];
  }
  return true;
}

// The next line as the block reads its name lines: 80 characters, left-
// adjusted. False at the end of the file or on a read error.
bool read_name_line(std::string& line) {
  std::string raw;
  if (read_raw_line(raw, 512, false) != 0) return false;
  // The cut to 80 characters comes first, so leading blanks use up part of the 80. The fixed
  // length lets callers look at line[0] even when the line is blank.
  line = rt::ftext(80, rt::adjustl(rt::ftext(80, raw)));
  return true;
}

void echo_line(std::string_view text) {
  const auto& h = control_file_head;
  if (h.pcr_echo && h.echo_unit > 0) rt::write_record(h.echo_unit, rt::trim(text));
}

// Reports a keyword count out of range together with at most 100 characters of the offending line.
// The result is true on every call and the callers here ignore it; they return at once, and the
// error travels on in the reader status.
bool refuse_count(std::string_view what, int d, const std::string& line, int n, int limit) {
  const int len = std::min(rt::len_trim(line), 100);
  set_reader_message(100,
                     {std::string(what) + rt::fmt("(i6)", n) + "  (allowed: 1 to" + rt::fmt("(i4)", limit) + ")",
                      with_pattern(" Line of pattern#", d) + ":", " " + line.substr(0, static_cast<std::size_t>(len))});
  return true;
}

// Turns the counts of the VARY and FIX lines into codes. VARY is handled first, so FIX wins where
// both name a coefficient: with VARY flux_20 and FIX flux_5, slots 41 to 60 are freed, then slots
// 45 to 300 are zeroed, and coefficients 1 to 4 stay free.
void vary_fix_keywords(int d) {
  const auto& h = control_file_head;
  auto& pb = pattern_blocks;
  if (h.vary_flag(d)) {
    const std::string& l = h.vary_line(d);
    int n = 0;
    // A larger count is cut to 11, so the code of slot 12 is left as it is. A code of 0.001 or
    // more in size is kept, which lets a code already given outlive the keyword.
    if (keyword_count(l, "eff_", n))
      for (int j = 1; j <= std::min(n, 11); ++j)
        if (std::fabs(cod(j, d)) < 0.001f) cod(j, d) = 1.0f;
    // As above, a code that is already set stays. This matters for a histogram spectrum, whose
    // codes are read from the file before this runs.
    if (keyword_count(l, "flux_", n))
      for (int j = 1; j <= std::min(n, max_histogram_points); ++j)
        if (std::fabs(cod(40 + j, d)) < 0.001f) cod(40 + j, d) = 1.0f;
    if (keyword_count(l, "abs_", n)) {
      // Unlike the two counts above, this one is refused and not cut when it is too large: slot 16
      // + 13 would already belong to the vertical coefficients.
      if (n > max_abs_coefficients) {
        refuse_count(" VARY abs_ count:", d, l, n, max_abs_coefficients);
        return;
      }
      // One count serves both directions: abs_3 frees slots 17 to 19 and 29 to 31. Here an earlier
      // code is overwritten with 1.
      for (int j = 1; j <= n; ++j) {
        cod(16 + j, d) = 1.0f;
        cod(28 + j, d) = 1.0f;
      }
    }
    // The word sets the flag when present; its absence does not clear a flag set earlier.
    if (l.find("multiphase") != std::string::npos) pb.multiphase(d) = true;
  }
  if (h.fix_flag(d)) {
    const std::string& l = h.fix_line(d);
    int n = 0;
    if (keyword_count(l, "flux_", n)) {
      // The number after FIX names the first coefficient to be fixed, not how many. A count of 0
      // would start at slot 40 and so zero the code of the last vertical absorption coefficient.
      if (n < 1) {
        refuse_count(" FIX flux_ count:", d, l, n, max_histogram_points);
        return;
      }
      for (int s = 40 + n; s <= 300; ++s) cod(s, d) = 0.0f;
    }
    if (keyword_count(l, "abs_", n)) {
      // A count of 0 would begin at slot 16, the fourth of the exponential coefficients, and at
      // slot 28 of the horizontal group.
      if (n < 1) {
        refuse_count(" FIX abs_ count:", d, l, n, max_abs_coefficients);
        return;
      }
      // FIX abs_5 zeroes slots 21 to 28 and 33 to 40, leaving the first four of each direction
      // alone. A count above 12 starts beyond both groups and changes nothing.
      for (int s = 16 + n; s <= 28; ++s) cod(s, d) = 0.0f;
      for (int s = 28 + n; s <= 40; ++s) cod(s, d) = 0.0f;
    }
  }
}

}  // namespace

// Takes the block in the file's order: control line, file names, VARY / FIX lines, spectrum,
// absorption, detector efficiency. An error returns at once and leaves what was stored before it;
// the caller finds out through the reader status.
void read_laue_block(int d) {
  auto& pb = pattern_blocks;
  int sets = 0, inc = 0, abs_model = 0, det = 0;
  float smin = 0.0f, smax = 0.0f, sstep = 0.0f;
  if (!read_fields("iiiifff", rt::InList(&sets, &inc, &abs_model, &det, &smin, &smax, &sstep))) return;
  // Kept because later reads move the counter, while the messages below must point at the control
  // line or count on from it.
  const int control_line = su::findfmt_line_count;
  if (sets < 1) {
    reader_error_at_line(100, with_pattern(" No Laue reflection files given (Laue_Sets < 1) for pattern ", d),
                         control_line);
    return;
  }
  // From 3 on, this number is the count of histogram points. The test must come before the points
  // are read, since point 261 would fall on slot 301.
  if (inc > max_histogram_points) {
    set_reader_message(100,
                       {" Number of points of the incident-spectrum histogram:" + rt::fmt("(i6)", inc),
                        " Maximum number of histogram points:                 " + rt::fmt("(i6)", max_histogram_points),
                        with_pattern(" Too many histogram points for pattern ", d),
                        " => Please check your input file at line: " + rt::fmt("(i6)", control_line) + " !"});
    return;
  }
  // A range whose lower limit lies above its upper one (or a limit that is
  // no finite number) holds no reflection: the generation would run over
  // the whole lattice below the larger value.
  if (!std::isfinite(smin) || !std::isfinite(smax) || smin > smax) {
    const auto value = [](float v) { return std::string(rt::trim(rt::adjustl(rt::fmt("(g14.6)", v)))); };
    const std::string limits = "SinTheta/L(min) = " + value(smin) + ", SinTheta/L(max) = " + value(smax);
    const std::string why = smin > smax ? ": the minimum lies above the maximum" : ": a limit is not a finite number";
    reader_error_at_line(100, with_pattern(" " + limits + why + " -> Pattern#", d), control_line);
    return;
  }
  // A zero, negative or tiny step is replaced by 0.01.
  if (sstep <= 1.0e-6f) sstep = 0.01f;
  pb.laue_sets(d) = sets;
  pb.inc_spect(d) = inc;
  pb.abs_model(d) = abs_model;
  pb.det_eff(d) = det;
  pb.sinthl_min(d) = smin;
  pb.sinthl_max(d) = smax;
  pb.sinthl_step(d) = sstep;

  // In a series, pattern 1 reads the series' file: a block of one
  // intensity file reads it in place of the file it names; a block of
  // several cannot say which of them the series' file replaces.
  const bool series_file = screen_state.run_mode == 1 && d == 1;
  if (series_file && sets > 1) {
    reader_error_at_line(100,
                         " A series cannot run a Laue block of" + rt::fmt("(i3)", sets) +
                             " intensity files: give it one file (Laue_Sets 1) -> Pattern#" + rt::fmt("(i3)", d),
                         control_line);
    return;
  }

  // Names of the intensity files.
  auto& files = pb.laue_intensity_files(d);
  // The loop below ends when the list has the declared length, so names left from an earlier
  // reading would cut it short.
  files.clear();
  int lines = 0;
  std::string line;
  while (static_cast<int>(files.size()) < sets) {
    if (!read_name_line(line)) {
      reader_error_at_line(100, with_pattern(" Error reading the names of Laue reflections files of pattern ", d),
                           control_line + lines + 1);
      return;
    }
    lines += 1;
    // Comment lines count as lines but not as files. A blank line is no comment: outside a series
    // it is taken as an empty name.
    if (line[0] == '!' || line[0] == '#') continue;
    // In a series the name line is still consumed, so the lines after it keep their place; its
    // text is replaced by the series' file.
    const std::string name = series_file ? std::string(rt::trim(run_identity.data_file_name(1))) +
                                               std::string(rt::trim(run_identity.data_file_ext(1)))
                                         : std::string(rt::trim(line));
    echo_line(name);
    if (!rt::file_exists(name)) {
      set_reader_message(100,
                         {" The LAUE reflection file: " + name + with_pattern(" does not exist! -> Pattern#", d),
                          " => Please check your input file at line: " + rt::fmt("(i6)", control_line + lines) + " !"});
      return;
    }
    files.emplace_back(name);
  }
  // The name lines are added to the line counter in one step. Until then messages have to add the
  // local count to the control line's number.
  su::inc_linenum(lines);

  // The keywords are kept as text here and applied at the end, once the codes they change have
  // been read.
  if (!control_file_editor_mode) {
    read_vary_fix_lines(d);
    if (failed()) return;
  }

  // Without a spectrum, or with one in a separate file, both limits stay at zero.
  pb.lambda_min(d) = 0.0f;
  pb.lambda_max(d) = 0.0f;
  if (inc == 1) {
    float a = 0, b = 0, c = 0;
    if (!read_fields("fff", rt::InList(&a, &b, &c))) return;
    pb.lambda_min(d) = a;
    pb.lambda_max(d) = b;
    pb.lambda_norm(d) = c;
    // Ten lines of six fill slots 41 to 100. No codes are read for them; they come from the
    // keywords.
    if (!read_value_lines(41, 60, d)) return;
  } else if (inc == 2) {
    int count = 0;
    const int start = su::findfmt_line_count;
    // Lines are passed over until one holds the word W_HISTOGRAM, so other text may stand before
    // it.
    for (;;) {
      if (!read_name_line(line)) {
        reader_error_at_line(
            100, with_pattern(" Error reading the name of Flux vs. wavelength histogram file of pattern ", d),
            start + count + 1);
        return;
      }
      count += 1;
      if (line[0] == '!' || line[0] == '#') continue;
      echo_line(line);
      const int k = rt::index(line, "W_HISTOGRAM");
      if (k == 0) continue;
      // The position k counts from 1 and the word has 11 characters, so the name starts at offset
      // k + 10: for a word at the start of the line, offset 11. With 80 characters the offset
      // cannot pass the end of the line.
      const std::string name(rt::trim(rt::adjustl(line.substr(static_cast<std::size_t>(k - 1 + 11)))));
      pb.histogram_file(d) = name;
      if (!rt::file_exists(name)) {
        set_reader_message(100, {" The F(L) histogram file: " + name + with_pattern(" does not exist! -> Pattern#", d),
                                 " => Please check your input file at line: " + rt::fmt("(i6)", start + count) + " !"});
        return;
      }
      break;
    }
    su::inc_linenum(count);
  } else if (inc >= 3) {
    auto& wl = pb.spectrum_wavelengths(d);
    // Sized to the declared count before the lines are read. Wavelength i sits at index i - 1, its
    // flux and code in slot 40 + i.
    wl.assign(static_cast<std::size_t>(inc), 0.0f);
    for (int i = 1; i <= inc; ++i) {
      float w = 0, v = 0, c = 0;
      if (!read_fields("fff", rt::InList(&w, &v, &c))) return;
      wl[static_cast<std::size_t>(i - 1)] = w;
      val(40 + i, d) = v;
      cod(40 + i, d) = c;
    }
    // The limits are the first and last wavelengths as listed, so the order of the points in the
    // file decides them.
    pb.lambda_min(d) = wl.front();
    pb.lambda_max(d) = wl.back();
  }

  if (abs_model == 1) {
    // Four values and then their four codes go to slots 13 to 16. The 24 values that follow need
    // no codes: the first twelve belong to the horizontal variable, the other twelve to the
    // vertical one.
    float v[4] = {}, c[4] = {};
    if (!read_fields("ffff", rt::InList(&v[0], &v[1], &v[2], &v[3]))) return;
    for (int k = 0; k < 4; ++k) val(13 + k, d) = v[k];
    if (!read_fields("ffff", rt::InList(&c[0], &c[1], &c[2], &c[3]))) return;
    for (int k = 0; k < 4; ++k) cod(13 + k, d) = c[k];
    if (!read_value_lines(17, 24, d)) return;
  } else if (abs_model == 2) {
    // This model uses slots 13 to 18, so slots 17 and 18 mean something else here than in model 1.
    float v[6] = {}, c[6] = {};
    if (!read_fields("ffffff", rt::InList(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]))) return;
    for (int k = 0; k < 6; ++k) val(13 + k, d) = v[k];
    if (!read_fields("ffffff", rt::InList(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5]))) return;
    for (int k = 0; k < 6; ++k) cod(13 + k, d) = c[k];
  }

  if (det == 1 && !read_value_lines(1, 12, d)) return;

  // Has to come last: the spectrum and absorption reads above store codes and would overwrite what
  // the keywords set.
  vary_fix_keywords(d);
}

namespace {

// Counterpart of read_value_lines with the same six per line; the two must keep the same grouping
// for the written block to be read again.
void write_value_lines(int unit, int s, int n, int d) {
  for (int first = 0; first < n; first += 6) {
    Pcr_Line l;
    for (int k = 0; k < 6 && first + k < n; ++k) l.f(12, 5, val(s + first + k, d));
    write_pcr_record(unit, l.str());
  }
}

}  // namespace

// Writes the block in the order in which read_laue_block takes it. A section added to one of them
// needs its twin at the same place in the other.
void write_laue_block(int unit, int d) {
  const auto& pb = pattern_blocks;
  const auto& h = control_file_head;
  const int inc = pb.inc_spect(d);
  const int abs_model = pb.abs_model(d);
  const int det = pb.det_eff(d);
  // The choice affects the headings alone; the control line has the same seven fields in both
  // cases.
  if (inc == 0 && abs_model == 0 && det == 0) {
    write_pcr_record(unit, "!   Information about Monochromatic multiphasic single crystals");
    write_pcr_record(unit,
                     "! SXtal_Sets  Inc_Spect. Abs_Model  Det_Eff  SinTheta/L(min)   SinTheta/L(max)    "
                     "Delta(SinT/Lamb)");
  } else {
    write_pcr_record(unit, "!   Information about Laue patterns");
    write_pcr_record(unit,
                     "! Laue_Sets   Inc_Spect. Abs_Model  Det_Eff  SinTheta/L(min)   SinTheta/L(max)    "
                     "Delta(SinT/Lamb)");
  }
  write_pcr_record(unit, Pcr_Line()
                             .i(10, pb.laue_sets(d))
                             .i(10, inc)
                             .i(10, abs_model)
                             .i(10, det)
                             .f(17, 5, pb.sinthl_min(d))
                             .f(17, 5, pb.sinthl_max(d))
                             .f(17, 5, pb.sinthl_step(d))
                             .str());
  write_pcr_record(unit, "!   List of Intensity files:");
  for (const auto& f : pb.laue_intensity_files(d)) write_pcr_record(unit, "     " + std::string(f.trimmed()));
  // The keyword lines go out as they were read, since the codes they stand for are hidden in the
  // sections below.
  if (h.vary_flag(d)) {
    write_pcr_record(unit, "!");
    write_pcr_record(unit, rt::trim(h.vary_line(d)));
  }
  if (h.fix_flag(d)) {
    write_pcr_record(unit, rt::trim(h.fix_line(d)));
    write_pcr_record(unit, "!");
  }

  if (inc == 1) {
    write_pcr_record(unit, "!");
    write_pcr_record(unit, "! Chebychev coefficients for modelling the incident spectrum (up to 60 values) ");
    write_pcr_record(unit, "! Codes are hidden, for refining use: VARY flux_n (max: VARY flux_60)");
    write_pcr_record(unit, "!   Lambda_min     Lambda_max    Lambda_norm");
    write_pcr_record(
        unit, Pcr_Line().f(15, 5, pb.lambda_min(d)).f(15, 5, pb.lambda_max(d)).f(15, 5, pb.lambda_norm(d)).str());
    write_pcr_record(unit, "!");
    write_value_lines(unit, 41, 60, d);
  } else if (inc == 2) {
    write_pcr_record(unit, "! The incident spectrum is fixed and stored in the file below");
    // The reader looks for this word and takes what follows it as the name, dropping the blanks
    // between.
    write_pcr_record(unit, "W_HISTOGRAM  " + std::string(pb.histogram_file(d).trimmed()));
    write_pcr_record(unit, "!");
  } else if (inc >= 3) {
    write_pcr_record(unit, "!");
    write_pcr_record(unit, "! Histogram coefficients for interpolating the incident spectrum ");
    write_pcr_record(unit, "!    Wavelength         Flux             Code");
    const auto& wl = pb.spectrum_wavelengths(d);
    const int n = std::min(inc, max_histogram_points);
    for (int i = 1; i <= n; ++i) {
      // A point beyond the end of the stored wavelengths is written with wavelength 0, so the
      // number of lines still matches the count on the control line.
      const float w = static_cast<std::size_t>(i) <= wl.size() ? wl[static_cast<std::size_t>(i - 1)] : 0.0f;
      write_pcr_record(unit, Pcr_Line().f(15, 5, w).f(15, 5, val(40 + i, d)).f(15, 2, cod(40 + i, d)).str());
    }
  }

  if (abs_model == 1) {
    write_pcr_record(unit, "!");
    write_pcr_record(unit, "! Coefficients for modelling the absorption correction");
    write_pcr_record(unit, "! A, B, C, D coefficients (exponential) and codes");
    Pcr_Line v, c;
    for (int s = 13; s <= 16; ++s) v.f(12, 5, val(s, d));
    for (int s = 13; s <= 16; ++s) c.f(12, 2, cod(s, d));
    write_pcr_record(unit, v.str());
    write_pcr_record(unit, c.str());
    write_pcr_record(unit, "! Absorption Chebychev coefficients for horizontal variable ");
    write_pcr_record(unit, "! Codes are hidden, for refining use: VARY abs_n (max: VARY abs_12)");
    // The two groups of twelve make four lines of six, which the reader takes as one run of 24
    // values from slot 17 on.
    write_value_lines(unit, 17, 12, d);
    write_pcr_record(unit, "! Absorption Chebychev coefficients for vertical variable ");
    write_value_lines(unit, 29, 12, d);
    write_pcr_record(unit, "!");
  } else if (abs_model == 2) {
    write_pcr_record(unit, "!");
    write_pcr_record(unit, "! Absorption Coefficients for pseudo-spherical correction ");
    Pcr_Line v, c;
    for (int s = 13; s <= 18; ++s) v.f(12, 5, val(s, d));
    for (int s = 13; s <= 18; ++s) c.f(12, 2, cod(s, d));
    write_pcr_record(unit, v.str());
    write_pcr_record(unit, c.str());
  }

  if (det == 1) {
    write_pcr_record(unit, "!");
    write_pcr_record(unit, "! Detector Efficiency correction coefficients ... (codes hidden, use VARY eff_n)");
    // The job decides whether the extra heading is written; the twelve values are the same either
    // way.
    const int job = pattern_control.job(d);
    if (job == 0 || job == 2) write_pcr_record(unit, "! The First coefficient is the synchrotron polarisation: rho ");
    write_value_lines(unit, 1, 12, d);
  }
}

}  // namespace tessaro
