// The integrated-intensity file (.int) of a phase in a pattern: single
// crystal or powder F^2 and F, flipping ratios and clusters of overlapped
// powder reflections, read with the file's own data format.
//
// The data end at the end of the file, at a line with zero indices or at a
// line the format cannot read; when lines remain after such an end, the
// listing and the message window name the file, the line and the number of
// lines left unread, so that no data are lost without a word.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "library/reflections/reflections_utilities.h"
#include "platform/runtime/field_limits.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/units.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/intensity_support.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/run_files.h"
#include "refinement/sinks.h"
#include "refinement/state/tail_state.h"

namespace tessaro {

namespace intensity_lists {

void stop_text(std::string_view text) {
  stop_warning_box(text, 1);
  std::abort();  // not reached: the stop box ends the run
}

std::string count_text(long long v, int iw) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) < iw) s.insert(0, static_cast<std::size_t>(iw) - s.size(), ' ');
  return s;
}

void require_flag_rows(int max_reflx) {
  if (iww.allocated() && iww.rows() >= max_reflx) return;
  const std::string text = " MaxPOINT (" + std::to_string(iww.allocated() ? iww.rows() : 0) +
                           ") is smaller than MaxREFLX (" + std::to_string(max_reflx) +
                           "): the per-reflection flags do not fit, increase MaxPOINT ";
  window_message_writer(text);
  stop_text(text);
}

void check_reflection_room(int n, int m, int pattern) {
  const long long maxreflx = run_dimensions.maxreflx, maxpoint = run_dimensions.maxpoint;
  const long long npts = pattern_input.npts(pattern);
  if (!(maxreflx < static_cast<long long>(n) + m || m + maxpoint + n - maxreflx < npts)) return;
  rt::close_unit(data_unit);
  rt::write_formatted(listing, "(a,a)",
                      rt::OutList(" -> Too many reflections!!! More than :", count_text(maxreflx, 4)));
  message_with_values(" Too many reflections, more than :", static_cast<int>(maxreflx), 0.0f, 1);
  stop_text(" Too many reflections ");
}

void finish_statistics(int pattern, int phase, int count, bool with_kvectors) {
  auto& rph = reflection_phases;
  auto& st = rph.stats(phase)(pattern);
  const int nobs = rph.nobs(phase)(pattern);
  // With no observed reflection the mean variance is 0 and the weighted
  // sums are left as they are.
  st.variance = nobs > 0 ? st.variance / static_cast<float>(nobs) : 0.0f;
  const int iwg = pattern_control.iwg(pattern);
  if (iwg == 1 && st.variance > 0.0f) {
    rph.sumf2w(phase)(pattern) /= st.variance;
    if (with_kvectors) {
      st.sumf2w_k0 /= st.variance;
      st.sumf2w_k1 /= st.variance;
    }
  }
  const float rmub = phase_state.rmub(phase)(pattern);
  rt::write_formatted(listing, "(a,f4.1,a)", rt::OutList(" -> Reflections included only when F2>", rmub, "* sF2"));
  rt::write_formatted(listing, "(a,a,a,a)",
                      rt::OutList(" -> Nobserv (I>n*sigma): ", count_text(nobs, 6),
                                  " -> Total Number of reflections: ", count_text(count, 10)));
  rt::write_formatted(listing, "(a,f12.1,a,f12.1,a,f12.1)",
                      rt::OutList(" -> SumF:", rph.sumf(phase)(pattern), " SumF2:", rph.sumf2(phase)(pattern),
                                  " SumF2w:", rph.sumf2w(phase)(pattern)));
  rt::write_formatted(listing, "(/,a)", rt::OutList(" => Weighting Scheme:"));
  if (iwg == 1) {
    rt::write_formatted(listing, "(a)",
                        rt::OutList(" => Normalized Unit(equal) weight for all reflections: w=1.0/MeanVariance"));
    rt::write_formatted(listing, "(a,f12.1,/)", rt::OutList("    Mean Variance for unit Weighting:", st.variance));
  } else if (iwg == 2) {
    // The variance term the fit and the agreement factors add.
    rt::write_formatted(listing, "(a,/)",
                        rt::OutList(" => Modified weight: w(H)=1.0/(Variance(GobsH)+(0.1*(GobsH+2GcalH)/3)^2)"));
  } else if (iwg == 3) {
    rt::write_formatted(
        listing, "(a,/)",
        rt::OutList(" => SHELX-like weights: w = q / [ variance(Fo^2) + (a*P)^2 + b*P + d + e*sin(theta)/Lambda ]"));
  } else {
    rt::write_formatted(listing, "(a,/)", rt::OutList(" => Conventional weight: w(H)=1.0/Variance(GobsH)"));
  }
}

void report_data_end(std::string_view file, int line, std::string_view reason, int unit, bool unreadable) {
  int left = 0;
  std::string rec;
  while (rt::read_record(unit, rec) == 0)
    if (rt::len_trim(rec) != 0 && rec[0] != '!' && rec[0] != '#') ++left;
  if (unreadable) {
    const std::string text = " => Line " + std::to_string(line) + " of file " + std::string(rt::trim(file)) + " (" +
                             std::string(reason) + ")" +
                             (left > 0 ? ", and " + std::to_string(left) + " data lines follow it" : std::string());
    rt::write_formatted(listing, "(a)", rt::OutList(text));
    stop_warning_box(text, 1);
    return;
  }
  if (left == 0) return;
  const std::string text = " => Data of file " + std::string(rt::trim(file)) + " end at line " + std::to_string(line) +
                           " (" + std::string(reason) + "): " + std::to_string(left) + " data lines left unread";
  window_message_writer(text);
  rt::write_formatted(listing, "(a)", rt::OutList(text));
}

}  // namespace intensity_lists

namespace {

using namespace intensity_lists;
namespace su = klvr_string_utilities;
namespace kr = klvr_reflections_utilities;
using klvr_math_general::asind_sp;
using klvr_math_general::cosd_sp;
using klvr_math_general::sind_sp;

constexpr int line_length = 200;

// True when every blank- or comma-separated word before a "!" comment is
// a number of the suite's grammar.
bool number_words_only(std::string_view rec) {
  const std::string_view t = rec.substr(0, rec.find('!'));
  std::size_t at = 0;
  while ((at = t.find_first_not_of(" ,\t", at)) != std::string_view::npos) {
    const std::size_t end = std::min(t.find_first_of(" ,\t", at), t.size());
    if (!rt::is_number_word(t.substr(at, end - at))) return false;
    at = end;
  }
  return true;
}

// Lines of the file, counted; free-format lines go through findfmt.
struct Int_Reader {
  std::string name;
  int line = 0;
  bool next(std::string& rec) {
    if (rt::read_record(data_unit, rec) != 0) return false;
    ++line;
    rec.resize(line_length, ' ');
    return true;
  }
  // The next line that is neither blank nor a comment, analysed against the
  // mask; false at the end of the file. On a mismatch ok is false and the
  // free-format reader's message waits for report_mismatch (a caller that
  // tries the line another way says nothing of the first try).
  bool free_line(std::string_view mask, std::string& rec, std::string& fmt, bool& ok) {
    for (;;) {
      if (!next(rec)) return false;
      if (rt::len_trim(rec) == 0 || rec[0] == '!' || rec[0] == '#') continue;
      break;
    }
    su::findfmt_line_count = line - 1;
    fmt = std::string(line_length, ' ');
    su::findfmt(0, rec, mask, fmt);
    line = su::findfmt_line_count;
    // These lines hold numbers only, each a word of the suite's grammar:
    // the free-format reader splits "4.5-3" into 4.5 and -3 (fields of
    // fixed widths may touch) and reads what follows the mask as nothing.
    ok = su::findfmt_status == 0 && number_words_only(rec);
    return true;
  }
  // The free-format reader's message of the line that did not match, with
  // the file and the line; every caller then stops the run.
  void report_mismatch() const {
    for (int i = 1; i <= std::min(su::findfmt_message.count, 5); ++i)
      window_message_writer(rt::trim(su::findfmt_message.lines[static_cast<std::size_t>(i - 1)].view()));
    window_message_writer(" => File: " + std::string(rt::trim(name)) + "  line: " + std::to_string(line));
  }
};

// The line before a "!" comment.
std::string_view uncommented(std::string_view rec) { return rec.substr(0, rec.find('!')); }

// Fields separated by blanks or commas.
int count_fields(std::string_view s) {
  int n = 0;
  bool in = false;
  for (char c : s) {
    const bool sep = c == ' ' || c == ',' || c == '\t';
    if (!sep && !in) ++n;
    in = !sep;
  }
  return n;
}

// Number of real values a data format describes: each "f" after the first
// character counts its repeat count (the text since the last comma), 1 when
// none can be read.
int count_reals(std::string_view fmt) {
  int c = 0;
  for (std::size_t i = 1; i < fmt.size(); ++i) {
    if (fmt[i] != 'f' && fmt[i] != 'F') continue;
    const std::size_t comma = fmt.rfind(',', i);
    int rep = 1;
    if (comma != std::string_view::npos && comma + 1 < i) {
      const std::string_view t = fmt.substr(comma + 1, i - comma - 1);
      int v = 0;
      bool digits = !t.empty();
      for (char ch : t) digits = digits && ch >= '0' && ch <= '9';
      if (digits && t.size() < 6) {
        for (char ch : t) v = v * 10 + (ch - '0');
        rep = v;
      }
    }
    c += rep;
  }
  return c;
}

float cell_volume(const klvr_crystal_metrics::Cell_Type& cell) {
  const float ca = cosd_sp(cell.angles(1)), cb = cosd_sp(cell.angles(2)), cg = cosd_sp(cell.angles(3));
  return cell.lengths(1) * cell.lengths(2) * cell.lengths(3) *
         std::sqrt(std::fabs(1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg));
}

// Stops the run at the reader's current line, saying what is wrong with it
// in the listing and the message window.
void refuse_line(const Int_Reader& in, std::string_view what) {
  const std::string text = " => Line " + std::to_string(in.line) + " of file " + std::string(rt::trim(in.name)) + ": " +
                           std::string(what);
  rt::write_formatted(listing, "(a)", rt::OutList(text));
  rt::close_unit(data_unit);
  stop_warning_box(text, 1);
}

// The header's wavelength, listed in Fw.d: one below zero, or one that the
// listing would write as stars, stops the run at its line. Zero stands for
// none given (reduxa writes it so without a WAVE line).
void check_wavelength(float lambda, int w, int d, const Int_Reader& in) {
  const bool positive = lambda >= 0.0f;
  if (positive && rt::fixed_field_holds(lambda, w, d)) return;
  refuse_line(in, "the wavelength " + std::string(rt::trim(rt::adjustl(rt::fmt("(g12.5)", lambda)))) +
                      (positive ? " is beyond " + rt::fixed_field_bound(false, w, d) : std::string(" is below zero")));
}

// A value of the header or the X-ray powder line that the listing echoes in
// F8.4 (a polarisation, muR) stops the run at its line when the field cannot
// hold it.
void check_listed(std::string_view what, float v, const Int_Reader& in) {
  if (rt::fixed_field_holds(v, 8, 4)) return;
  refuse_line(in, std::string(what) + " " + std::string(rt::trim(rt::adjustl(rt::fmt("(g12.5)", v)))) +
                      " is beyond the range " + rt::fixed_field_range(8, 4));
}

constexpr const char* extinction_names[5] = {"No correction", "Shelx-like Isotropic", "Becker-Coppens Gaussian",
                                             "Becker-Coppens Lorentzian", "Shelx-like Anisotropic"};

}  // namespace

void read_intensity_file(int pattern, int phase) {
  const int n = pattern, p = phase;
  auto& rph = reflection_phases;
  auto& st = rph.stats(p)(n);
  const int max_reflx = run_dimensions.maxreflx;
  const int jbt = phase_control.jbt(p);
  const int nvk = phase_control.nvk(p);
  const int jtyp = phase_control.job_phase(p)(n);
  const int irf = phase_control.irf(p)(n);
  const bool magnetic_symmetry = phase_state.mag_sym_below(p) == 1 || phase_control.magmat(p) != 0;
  const bool nuclear_kind = jbt == 0 || jbt == 4 || jbt == 10;
  const float dmin = phase_parameters.dlim(p)(n);
  const float rmub = phase_state.rmub(p)(n);
  const auto& cell = phase_cells(p);
  const auto& spg = phase_space_groups(p);
  const float vol = cell_volume(cell);

  // Preparation.
  int n0 = 0, m = 0;
  for (int f = 1; f < p; ++f) {
    n0 += rph.nrefl_int(f)(n);
    m += rph.nrefl(f)(n);
  }
  rph.nrefl_int(p)(n) = 0;
  rph.nobs(p)(n) = 0;
  rph.sumf(p)(n) = rph.sumf2(p)(n) = rph.sumf2w(p)(n) = 0.0f;
  st = Intensity_Statistics{};
  const bool half_lambda =
      phase_pattern_parameters.number(p, 35, n) != 0 || phase_pattern_parameters.value(p, 35, n) > 0.0001f;
  if (nvk == 0) require_flag_rows(max_reflx);

  io_error = false;
  open_run_file(6, n, p);
  if (io_error) stop_text(std::string(rt::trim(io_error_message)));
  Int_Reader in;
  in.name = std::string(rt::trim(current_file_name));

  // Title and data format.
  std::string rec, fmtline, title = rt::ftext(120);
  const auto no_format = [&]() {
    rt::close_unit(data_unit);
    window_message_writer(" => File: " + in.name + "  line: " + std::to_string(in.line));
    stop_text("Error reading the format item in the integrated intensity file");
  };
  if (!in.next(rec)) no_format();
  rt::assign(title, rec);
  std::string format = rt::ftext(60);
  for (;;) {
    if (!in.next(rec)) no_format();
    const std::string t(rt::trim(rt::adjustl(rec)));
    if (!t.empty() && t.front() == '(' && t.back() == ')') {
      rt::assign(format, t);
      break;
    }
  }

  // Header values: a line that does not hold them as numbers, or holds
  // more than the eight, stops the run at its line (its values unread
  // would leave the kind of data and the wavelength at 0). Values left off
  // the end of the line are 0.
  su::init_findfmt(in.line);
  float lambda = 0.0f, polarp = 0.0f, polarm = 0.0f;
  int itypdata = 0, ipow = 0, ub_mat = 0, iext = 0, inuc = 0;
  std::string ffmt;
  bool ok = false;
  if (!in.free_line("fiiffiii", rec, ffmt, ok)) refuse_line(in, "the file ends before the header line");
  {
    rt::InList values(&lambda, &itypdata, &ipow, &polarp, &polarm, &ub_mat, &iext, &inuc);
    const std::string names = "Lambda, Itypdata, iPow, Polarp, Polarm, UB_mat, iExt, iNuc";
    const std::string text(rt::trim(rt::adjustl(rec)));
    if (!ok || rt::read_formatted(rec, rt::trim(ffmt), values) != 0) {
      if (!ok) in.report_mismatch();
      refuse_line(in, "the header line is not " + names + " as numbers: " + text);
    }
    if (count_fields(uncommented(rec)) > 8)
      refuse_line(in, "the header line holds more than the eight values " + names + ": " + text);
    if (!rt::all_finite(values))
      refuse_line(in, "a value of the header line is not a finite number: " + std::string(rt::trim(rt::adjustl(rec))));
  }
  if (jtyp != -1) check_wavelength(lambda, jtyp == 4 ? 10 : 8, jtyp == 4 ? 5 : 4, in);
  if (itypdata == 2) {
    check_listed("the polarisation of the + state", polarp, in);
    check_listed("the polarisation of the - state", polarm, in);
  } else if (ipow == 2 && jtyp != -1 && jtyp != 4) {
    check_listed("the absorption muR", polarp, in);
  }
  if (iext < 0 || iext > 4) iext = 0;
  if (itypdata == 2) {
    ipow = 0;
    rt::write_formatted(listing, "(a)", rt::OutList(" => Header of the Flipping Ratios file:"));
  } else {
    rt::write_formatted(listing, "(a)", rt::OutList(" => Header of the Integrated Intensity file:"));
  }
  rt::write_formatted(listing, "(a,a)", rt::OutList(" -> Title: ", rt::trim(title)));
  rt::write_formatted(listing, "(a,a)", rt::OutList(" -> Format of data: ", rt::trim(format)));

  int creals = count_reals(rt::trim(format));
  float mur = polarp;
  if (jtyp == -1) {
    if (ipow == -2) {
      rt::write_formatted(listing, "(a,f10.5)", rt::OutList(" -> T.O.F. Powder data, Sin(Theta_BANK) : ", lambda));
    } else {
      const int model = std::clamp(phase_pattern_state.ext_model(p), 0, 4);
      rt::write_formatted(listing, "(a)", rt::OutList(" -> T.O.F. Single Xtal data "));
      rt::write_formatted(listing, "(a,a)",
                          rt::OutList(" -> Extinction correction of type: ", rt::ftext(25, extinction_names[model])));
    }
  } else if (jtyp == 4) {
    rt::write_formatted(listing, "(a,f10.5)",
                        rt::OutList(" -> Electron diffraction single crystal data, wavelength (Angstr.): ", lambda));
  } else {
    rt::write_formatted(listing, "(a,f8.4)", rt::OutList(" -> Wavelength (Angstr.): ", lambda));
    if (ipow == 2) rt::write_formatted(listing, "(a,f8.4)", rt::OutList(" -> Absorption ( muR   ): ", polarp));
  }
  float c1 = 0.0f, c2 = 0.0f;
  if (std::abs(ipow) > 1) {
    itypdata = 0;
    if (jtyp == 0) {
      float v3 = mur;
      if (!in.free_line("fff", rec, ffmt, ok)) refuse_line(in, "the file ends before the X-ray powder line");
      rt::InList values(&c1, &c2, &v3);
      const int fields = count_fields(uncommented(rec));
      if (!ok || fields < 2 || fields > 3 || rt::read_formatted(rec, rt::trim(ffmt), values) != 0 ||
          !rt::all_finite(values)) {
        if (!ok) in.report_mismatch();
        refuse_line(in, "the X-ray powder line is not two or three finite numbers (cos2(2theta_monok), "
                        "polarization constant, muR): " +
                            std::string(rt::trim(rt::adjustl(rec))));
      }
      check_listed("cos2(2theta_monok)", c1, in);
      check_listed("the polarization constant", c2, in);
      // A cluster file carries c1 and c2 only: the header's muR stays.
      if (fields == 3) {
        check_listed("the absorption muR", v3, in);
        mur = v3;
      }
      rt::write_formatted(listing, "(a)", rt::OutList(" -> X-ray Powder data:"));
      rt::write_formatted(listing, "(a,f8.4)", rt::OutList("                     cos2(2theta_monok)=", c1));
      rt::write_formatted(listing, "(a,f8.4)", rt::OutList("                  Polarization constant=", c2));
      rt::write_formatted(listing, "(a,f8.4)", rt::OutList("             Absorption correction(muR)=", mur));
    } else if (jtyp == -1) {
      pattern_blocks.bank_two_theta(n) = lambda;
      pattern_parameters.value(9, n) = 2.0f * sind_sp(pattern_parameters.value(9, n) / 2.0f);
    }
  }
  if (ub_mat == 1) {
    std::array<float, 9> ub{};
    for (int row = 0; row < 3; ++row) {
      float a = 0.0f, b = 0.0f, c = 0.0f;
      // Each row is three finite numbers: a row left unread, short or
      // infinite would orient every reflection wrongly.
      if (!in.free_line("fff", rec, ffmt, ok))
        refuse_line(in, "the file ends before row " + std::to_string(row + 1) + " of the UB matrix");
      rt::InList values(&a, &b, &c);
      if (!ok || count_fields(uncommented(rec)) != 3 || rt::read_formatted(rec, rt::trim(ffmt), values) != 0 ||
          !rt::all_finite(values))
        refuse_line(in, "row " + std::to_string(row + 1) + " of the UB matrix is not three finite numbers: " +
                            std::string(rt::trim(rt::adjustl(rec))));
      ub[static_cast<std::size_t>(row)] = a;
      ub[static_cast<std::size_t>(row + 3)] = b;
      ub[static_cast<std::size_t>(row + 6)] = c;
    }
    rph.ub(p) = ub;
    rph.ub_given(p) = true;
  }
  std::string kind;
  if (itypdata == 0)
    kind = ipow == 1 ? " F2 and Sig(F2) have been input (from powder or twinned crystal)"
                     : " F2 and Sig(F2) have been input";
  if (itypdata == 1) kind = " F and Sig(F) have been converted to F2, Sig(F2)";
  if (itypdata == 2) {
    kind = " Flipping Ratios  R= I+/I- have been input";
    if (std::fabs(polarp) < 1.0e-5f) polarp = 1.0f;
    if (std::fabs(polarm) < 1.0e-5f) polarm = 1.0f;
    // The flipping-ratio kernel takes the beam's polarisations from the run.
    tail_state.polarp = polarp;
    tail_state.polarm = polarm;
  }
  if (ipow == 2) kind = " Powder integrated intensities of peak-clusters (C.W.)";
  if (ipow == -2) kind = " Powder F^2 of peak-clusters (T.O.F.)";
  rt::write_formatted(listing, "(a,a)", rt::OutList(" -> Type of data: ", kind));

  // Format completion. The flipping-ratio kernel takes the nuclear structure
  // factors a flipping-ratio file gives.
  rph.nuclear_given(p)(n) = itypdata == 2 && inuc != 0;
  int need = 5;
  if (itypdata == 2) {
    need = inuc != 0 ? 8 : 7;
    rt::write_formatted(listing, "(a,f8.4)", rt::OutList("   Polarization degree of beam +: ", polarp));
    rt::write_formatted(listing, "(a,f8.4)", rt::OutList("   Polarization degree of beam -: ", polarm));
    if (inuc != 0)
      rt::write_formatted(listing, "(a)",
                          rt::OutList("   Nuclear structure factors read from input flipping-ratios file "));
  }
  if (creals < need) {
    const int missing = need - creals;
    std::string f(rt::trim(format));
    f.pop_back();
    f += "," + std::to_string(missing) + "f8.0)";
    format = rt::ftext(std::max(60, static_cast<int>(f.size())), f);  // the completed format is never cut
    window_message_writer(itypdata == 2 ? " WARNING: For flipping ratio data the program expect to read " +
                                              std::to_string(need - 2) + " final real numbers"
                                        : std::string(" WARNING: For integrated intensity data the program expect to "
                                                      "read 3 final real numbers"));
    window_message_writer(" WARNING: The format has been changed accordingly to: " + std::string(rt::trim(format)));
  }
  int ncol = 0;
  su::numcol_from_numfmt(rt::trim(format), ncol);
  ncol = std::clamp(ncol, 0, line_length);
  const bool ub_given = ub_mat == 1;
  if (ub_given) {
    const auto& u = rph.ub(p);
    rt::write_formatted(listing, "(a,3f9.5)", rt::OutList(" -> Orientation Matrix (UB): ", u[0], u[3], u[6]));
    for (int row = 1; row < 3; ++row)
      rt::write_formatted(listing, "(29x,3f9.5)",
                          rt::OutList(u[static_cast<std::size_t>(row)], u[static_cast<std::size_t>(row + 3)],
                                      u[static_cast<std::size_t>(row + 6)]));
  }

  // Propagation vectors.
  if (nvk > 0) {
    int count = -1;
    if (!in.free_line("i", rec, ffmt, ok) || !ok || rt::read_formatted(rec, rt::trim(ffmt), rt::InList(&count)) != 0 ||
        count != nvk) {
      if (!ok) in.report_mismatch();
      else
        window_message_writer(" => File: " + in.name + "  line: " + std::to_string(in.line));
      rt::close_unit(data_unit);
      stop_text(" Wrong number of k-vectors!! ");
    }
    for (int i = 1; i <= nvk; ++i) {
      int idx = i;
      float kv[3] = {0.0f, 0.0f, 0.0f};
      bool read = in.free_line("ifff", rec, ffmt, ok);
      if (read && ok) read = rt::read_formatted(rec, rt::trim(ffmt), rt::InList(&idx, &kv[0], &kv[1], &kv[2])) == 0;
      else if (read) {
        idx = i;
        su::findfmt(0, rec, "fff", ffmt);
        read =
            su::findfmt_status == 0 && rt::read_formatted(rec, rt::trim(ffmt), rt::InList(&kv[0], &kv[1], &kv[2])) == 0;
      }
      read = read && std::isfinite(kv[0]) && std::isfinite(kv[1]) && std::isfinite(kv[2]);
      if (!read) {
        rt::close_unit(data_unit);
        if (su::findfmt_status > 0) in.report_mismatch();
        else
          window_message_writer(" => File: " + in.name + "  line: " + std::to_string(in.line));
        stop_text(" Error reading the k-vectors!! ");
      }
      for (int c = 0; c < 3; ++c)
        if (std::fabs(kv[c] - propagation_vectors.value(c + 1, i, p)) >= 1.0e-4f) {
          message_with_values(" Difference between read and supplied K-vectors: ", idx, 0.0f, 1);
          break;
        }
    }
  }
  if (dmin > 0.001f)
    rt::write_formatted(listing, "(a,f7.4,a)",
                        rt::OutList(" => Only reflections with d > dmin: ", dmin, " Angstroms are considered"));

  // Data lines.
  const bool kvec_layout = nvk > 0;
  const bool flipping = !kvec_layout && itypdata == 2;
  const bool tof = jtyp == -1;
  int nr = n0;
  const float t_scale = rmub;
  for (;;) {
    if (!in.next(rec)) break;
    if (rec[0] == '!' || rec[0] == '#') continue;
    int h = 0, k = 0, l = 0, ivk = 0, code = 0;
    float g = 0.0f, sig = 0.0f;
    std::array<float, 6> a{};
    rt::InList items(&h, &k, &l);
    if (kvec_layout) items.add(&ivk);
    items.add(&g).add(&sig).add(&code);
    const int nextra = flipping ? (inuc != 0 ? 6 : 5) : (tof ? 4 : 3);
    for (int e = 0; e < nextra; ++e) items.add(&a[static_cast<std::size_t>(e)]);
    if (rt::read_formatted(rec, rt::trim(format), items) != 0) {
      report_data_end(in.name, in.line, "the line cannot be read with the format " + std::string(rt::trim(format)),
                      data_unit, true);
      break;
    }
    // An intensity, sigma or extra value of NaN, Inf or beyond the real
    // range is no observation of any model; nor is an intensity or sigma
    // whose square is beyond it (1E+39 read by F12.2 is 1E+37): the sums
    // and weights of the list would be infinite.
    const bool finite = rt::all_finite(items);
    if (!finite || !std::isfinite(g * g) || !std::isfinite(sig * sig)) {
      refuse_line(in, finite ? "an intensity or sigma is too large (its square is beyond the real range)"
                             : "a value is not a finite number");
      break;
    }
    if (h == 0 && k == 0 && l == 0 && ivk == 0) {
      report_data_end(in.name, in.line, "indices 0 0 0", data_unit);
      break;
    }
    const std::string where = " in file " + in.name + ", line " + std::to_string(in.line);
    if (h < -128 || h > 127 || k < -128 || k > 127 || l < -128 || l > 127) {
      window_message_writer(" => Reflection skipped (indices outside -128..127)" + where);
      continue;
    }
    if (ivk < 0 || ivk > nvk) {
      window_message_writer(" => Reflection skipped (no such propagation vector)" + where);
      continue;
    }
    rt::Vec3<float> hv(static_cast<float>(h), static_cast<float>(k), static_cast<float>(l));
    if (ivk != 0)
      for (int c = 1; c <= 3; ++c) hv(c) += propagation_vectors.value(c, ivk, p);
    const float s = kr::hs_r(hv, cell);
    if (s > 0.0f && 0.5f / s < dmin) continue;

    ++nr;
    const int j = std::max(max_reflx - nr, 0) + 1;
    if (ipow == 2) code = 1;
    else if (code < 0 || code > 24)
      code = 0;
    std::int32_t word = 0;
    pack_reflection(h, k, l, 1, p, word);
    irefs(j, n) = word;
    fobs(j, n) = g;
    ihkl(j, n) = ivk;
    if (extrasxinfo.allocated()) {
      std::string extra = ncol < line_length ? rec.substr(static_cast<std::size_t>(ncol)) : std::string();
      extrasxinfo(j, n) = std::string_view(extra).substr(0, std::min<std::size_t>(extra.size(), 60));
    }
    if (!kvec_layout) {
      const kr::Vec3i hi(h, k, l);
      if (!kr::hkl_absenti(hi, spg) || !nuclear_kind) {
        icod(j, n) = code;
      } else if (magnetic_symmetry) {
        icod(j, n) = -code;
      } else {
        rt::write_formatted(
            listing, "(a,3i4,a,i2,a)",
            rt::OutList(" -> Reflection: (", h, k, l, ")  of domain ", code, " is forbidden (excluded)"));
        icod(j, n) = 0;
      }
      const kr::Vec3i h2(2 * h, 2 * k, 2 * l);
      iww(j, n) = half_lambda && !(kr::hkl_absenti(h2, spg) && (jbt == 0 || jbt == 10)) ? code : 0;
    } else {
      icod(j, n) = code;
    }
    if (sig < 1.0e-8f) sig = kvec_layout ? 0.001f : 2.0f;
    sigm(j, n) = sig;
    const float t = t_scale * sig;
    // In grouped data (iPow not 0) a negative value marks a member of the
    // group that the next observed reflection closes: no observation.
    const bool member = ipow != 0 && g < 0.0f;
    if (icod(j, n) != 0 && !member) {
      const float gv = flipping ? std::fabs(g - 1.0f) : g;
      if (gv >= t) {
        ++rph.nobs(p)(n);
        st.variance += sig * sig;
        rph.sumf2(p)(n) += gv;
        rph.sumf2w(p)(n) += (gv / sig) * (gv / sig);
        if (flipping) {
          st.sum_r += g;
          st.sum_r2w += (g / sig) * (g / sig);
        }
        if (kvec_layout) {
          if (ivk == 0) {
            ++st.nobs_k0;
            st.sumf2_k0 += g;
            st.sumf2w_k0 += (g / sig) * (g / sig);
          } else {
            ++st.nobs_k1;
            st.sumf2_k1 += g;
            st.sumf2w_k1 += (g / sig) * (g / sig);
          }
        }
      }
    }
    refs_at(j, 4, n) = s;
    if (irf == -4) {
      asfa(j, n) = a[0];
      bsfa(j, n) = a[1];
    }
    if (!kvec_layout && control_file_head.int_flag(n)) {
      pattern_control.thmin(n) = std::min(pattern_control.thmin(n), s);
      pattern_control.thmax(n) = std::max(pattern_control.thmax(n), s);
    }
    if (std::abs(ipow) < 2) {
      if (flipping) {
        int o = 0;
        if (!ub_given) {
          gam(j, n) = a[0];
          o = 1;
        } else {
          const auto& u = rph.ub(p);
          float uv[3];
          for (int r = 0; r < 3; ++r)
            uv[r] = u[static_cast<std::size_t>(r)] * hv(1) + u[static_cast<std::size_t>(r + 3)] * hv(2) +
                    u[static_cast<std::size_t>(r + 6)] * hv(3);
          const float q = uv[0] * uv[0] + uv[1] * uv[1] + uv[2] * uv[2];
          gam(j, n) = q > 0.0f ? 1.0f - uv[2] * uv[2] / q : 1.0f;
        }
        if (inuc != 0) {
          refs_at(j, 5, n) = a[static_cast<std::size_t>(o)];
          refs_at(j, 6, n) = a[static_cast<std::size_t>(o + 1)];
          o += 2;
        }
        for (int c = 0; c < 3; ++c) refs_at(j, c + 1, n) = a[static_cast<std::size_t>(o + c)];
      } else if (tof) {
        refs_at(j, 5, n) = a[0];
        if (!kvec_layout) refs_at(j, 6, n) = a[2];
        const float sh = sind_sp(a[1] / 2.0f);
        refs_at(j, 1, n) =
            sh != 0.0f && vol > 0.0f ? 1000.0f * a[3] * a[0] * a[0] * a[0] * a[0] / (vol * vol * sh * sh) : 0.0f;
        const int model = phase_pattern_state.ext_model(p);
        const float x = cosd_sp(a[1]);
        if (model == 2) {
          refs_at(j, 2, n) = bc_a_gaussian(x);
          refs_at(j, 3, n) = bc_b_gaussian(x);
        } else if (model == 3) {
          refs_at(j, 2, n) = bc_a_lorentzian(x);
          refs_at(j, 3, n) = bc_b_lorentzian(x);
        }
      } else {
        for (int c = 0; c < 3; ++c) refs_at(j, c + 1, n) = a[static_cast<std::size_t>(c)];
      }
      if (!kvec_layout && iext != 0 && !tof) {
        const float ls = lambda * s;
        if (ls > 1.0f) {
          window_message_writer(" => Extinction terms not computed (sin(theta) > 1)" + where);
        } else {
          const float th = std::asin(ls);
          const float s2t = std::sin(2.0f * th);
          refs_at(j, 1, n) = s2t != 0.0f && vol > 0.0f ? 2000.0f * lambda * lambda * lambda / (vol * vol * s2t) : 0.0f;
          const float x = std::cos(2.0f * th);
          // The header asks for the geometry; the mosaic type of a
          // Becker-Coppens model is the one its Ext-Model names.
          const int model = phase_pattern_state.ext_model(p);
          const int type = model == 2 ? 1 : model == 3 ? 2 : iext;
          if (type == 1) {
            refs_at(j, 2, n) = bc_a_gaussian(x);
            refs_at(j, 3, n) = bc_b_gaussian(x);
          } else if (type == 2) {
            refs_at(j, 2, n) = bc_a_lorentzian(x);
            refs_at(j, 3, n) = bc_b_lorentzian(x);
          }
        }
      }
    } else {
      if (kvec_layout) {
        mlt(j, n) = code;
        icod(j, n) = 1;
      } else if (ipow == 2) {
        mlt(j, n) = kr::hkl_multi(kr::Vec3i(h, k, l), spg, true);
        const float s2 = (lambda * s) * (lambda * s);
        if (s2 > 1.0f) {
          const std::string text =
              " Error in the list of reflections (sin^2(Theta) > 1, Check unit cell!)  Reflection:" +
              rt::fmt("(3f6.2)", hv(1), hv(2), hv(3));
          rt::write_formatted(listing, "(a,a)", rt::OutList(" -> ", text));
          window_message_writer(text + where);
          rt::close_unit(data_unit);
          stop_text(" Error in the list of reflections ");
        }
        float lp = 0.0f;
        cluster_lp_absorption(jtyp, c1, c2, mur, s2, std::sqrt(1.0f - s2), lp);
        refs_at(j, 1, n) = static_cast<float>(mlt(j, n)) * lp;
      }
      if (ipow == -2 && !kvec_layout) refs_at(j, 1, n) = 1.0f;
    }
  }

  const int count = nr - n0;
  rph.nrefl_int(p)(n) = count;
  check_reflection_room(nr, m, n);
  if (count <= 0) {
    rt::close_unit(data_unit);
    window_message_writer(" No reflection read: Probably the format given in the INT file is wrong");
    window_message_writer(" The used format is: " + std::string(rt::trim(format)));
    window_message_writer(
        " Remember that, even if not given, the program expect to read four real numbers after  F^2  & Sigma(F^2)");
    window_message_writer(
        " In the case of flipping ratio data, the program expect to read five/six real numbers after  F^2  & "
        "Sigma(F^2)");
    stop_text(" Zero reflections!! ");
  }

  // Conversion and sums.
  const int top = std::max(max_reflx - n0, 0), bottom = std::max(max_reflx - nr, 0) + 1;
  // A Becker-Coppens model needs the extinction geometry of each
  // reflection: from the header's iext or from the records. A file that
  // gives it neither way leaves the model without effect, which is said.
  if (const int model = phase_pattern_state.ext_model(p); (model == 2 || model == 3) && !tof && !kvec_layout &&
                                                          std::abs(ipow) < 2 && iext == 0) {
    bool geometry = false;
    for (int j = top; j >= bottom && !geometry; --j) geometry = refs_at(j, 1, n) != 0.0f;
    if (!geometry) {
      const std::string text = " => WARNING: Ext-Model " + std::to_string(model) +
                               " (Becker-Coppens) is not applied: the header of file " + in.name +
                               " sets no extinction geometry (iext = 0) and its records give none";
      rt::write_formatted(listing, "(a)", rt::OutList(text));
      window_message_writer(text);
    }
  }
  if (itypdata == 1) {
    rph.sumf(p)(n) = rph.sumf2(p)(n);
    st.sumf_k0 = st.sumf2_k0;
    st.sumf_k1 = st.sumf2_k1;
    float var = 0.0f, s2sum = 0.0f, s2w = 0.0f, s2k0 = 0.0f, s2wk0 = 0.0f, s2k1 = 0.0f, s2wk1 = 0.0f;
    const float cf = rph.correction_factor(p)(n);
    const bool apply_cf = phase_state.rmuc(p)(n) > 0.9f && cf > 0.1f;
    for (int j = top; j >= bottom; --j) {
      const float f = fobs(j, n), sf = sigm(j, n);
      if (f < 0.0f) continue;
      const float f2 = f * f, s2 = 2.0f * f * sf;
      fobs(j, n) = f2;
      sigm(j, n) = s2;
      if (icod(j, n) == 0 || !(f2 >= rmub * s2)) continue;
      var += s2 * s2;
      s2sum += f2;
      // A reflection with F = 0 has sigma(F^2) = 0: it adds nothing to
      // the weighted sum instead of 0/0.
      const float w = pattern_control.iwg(n) == 1 ? 1.0f : s2 * s2;
      float add = w > 0.0f ? f2 * f2 / w : 0.0f;
      if (apply_cf) add *= cf;
      s2w += add;
      if (kvec_layout) {
        (ihkl(j, n) == 0 ? s2k0 : s2k1) += f2;
        (ihkl(j, n) == 0 ? s2wk0 : s2wk1) += add;
      }
    }
    st.variance = var;
    rph.sumf2(p)(n) = s2sum;
    rph.sumf2w(p)(n) = s2w;
    st.sumf2_k0 = s2k0;
    st.sumf2w_k0 = s2wk0;
    st.sumf2_k1 = s2k1;
    st.sumf2w_k1 = s2wk1;
  } else if (itypdata == 0) {
    for (int j = top; j >= bottom; --j) {
      const float g = fobs(j, n);
      if (icod(j, n) == 0 || (ipow != 0 && g < 0.0f) || !(g >= rmub * sigm(j, n))) continue;
      const float r = std::sqrt(std::max(g, 0.0f));
      rph.sumf(p)(n) += r;
      if (kvec_layout) (ihkl(j, n) == 0 ? st.sumf_k0 : st.sumf_k1) += r;
    }
  } else if (itypdata == 2) {
    rph.sumf(p)(n) = rph.sumf2(p)(n);
  }
  rt::close_unit(data_unit);
  rph.lambda(p)(n) = lambda;
  rph.itypdata(p)(n) = itypdata;
  rph.ipow(p)(n) = ipow;
  finish_statistics(n, p, count, kvec_layout);
}

}  // namespace tessaro
