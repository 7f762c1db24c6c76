// The reader by format keyword: opens the file, hands it to the reader of
// the format, labels the pattern with the format's kind, scattering
// variable, legend and number, and closes the file.
#include <string>

#include "library/math/string_utilities.h"
#include "library/patterns/pattern_files.h"
#include "library/patterns/pattern_files_internal.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace klvr_pattern_files {

namespace {

namespace su = klvr_string_utilities;
using detail::fail;

// Turns a format keyword into one reader call and the descriptive texts that go with it.
// read_pattern_file opens the file, stores its name in the record and calls dispatch, which
// compares the upper-case keyword first with a table of plain readers and then with the formats
// handled one by one. A keyword that matches none falls through to the free format. Readers report
// failure through the shared error state, so the final close looks at that state before adding a
// message of its own.
constexpr std::string_view arbitrary = "Intensity (arb. units)";

// The descriptive texts of a format.
void label(Diffraction_Pattern& pat, std::string_view kind, std::string_view var, std::string_view number,
           std::string_view mode) {
  pat.pattern_kind = kind;
  pat.scat_var = var;
  detail::set_legend_y(pat, arbitrary);
  // The number takes 7 of the 20 characters, so at most 13 characters of the keyword are kept.
  pat.instr = rt::ftext(20, std::string(number) + std::string(mode));
}

// "TOF" beyond 180 for the last abscissa read, "2theta" up to it.
std::string_view variable_of(const Diffraction_Pattern& pat) {
  return pat.npts >= 1 && pat.npts <= pat.x.size() && pat.x(pat.npts) > 180.0f ? "TOF" : "2theta";
}

// The keyword rows whose reader has the plain form, with their labels.
struct Row {
  // Unused places are empty and must be skipped in the search: a blank mode would equal them and
  // pick the first row instead of the free format.
  std::string_view keys[4];
  // Only readers with exactly these two parameters fit here; the optional third one of
  // read_pattern_gsas keeps it out of the table.
  void (*reader)(int, Diffraction_Pattern&);
  std::string_view number;
  std::string_view kind;
};

const Row rows[] = {
    {{"QM7", "RX6"}, read_pattern_two_axis, "  3  - ", "neutrons_cw"},
    {{"NLS"}, read_pattern_nls, "  4  - ", "xrays_cw"},
    {{"NB7"}, read_pattern_nb7, "  5  - ", "neutrons_cw"},
    {{"VK3", "TZ5", "K9V", "NB8"}, read_pattern_vk3, "  6  - ", "neutrons_cw"},
    {{"VK3OLD", "TZ5OLD", "OLDVK3", "OLDTZ5"}, read_pattern_vk3_old, "  1  - ", "neutrons_cw"},
    {{"DMC", "HRPT"}, read_pattern_dmc, "  8  - ", "neutrons_cw"},
    {{"SOCABIM"}, read_pattern_uxd, "  9  - ", "xrays_cw"},
};

// Reads the file open on unit by the mode and labels the pattern; a failed
// free-format or XYSigma read leaves the labels alone.
void dispatch(int unit, const std::string& name, Diffraction_Pattern& pat, std::optional<std::string_view> mode) {
  std::string key = "DEFAULT";
  std::string subtype;
  if (mode.has_value()) {
    // Twelve characters just hold the longest keyword, TIMEVARIABLE; whatever follows them is
    // ignored.
    key = su::u_case(*mode).substr(0, 12);
    if (key.substr(0, 7) == "GSASTOF") {
      if (rt::len_trim(key) < 8) {
        subtype = "TOF ";
      } else {
        // "GSASTOF3" becomes the key "GSASTOF" with subtype "TOF3"; without a digit the subtype is
        // "TOF" and a blank.
        subtype = std::string("TOF") + key[7];
        key = "GSASTOF";
      }
    }
  }
  const auto is = [&key](std::string_view word) { return rt::eq_padded(key, word); };
  const std::string_view passed = mode.value_or("");

  for (const Row& row : rows)
    for (const std::string_view k : row.keys)
      if (!k.empty() && is(k)) {
        row.reader(unit, pat);
        // Labelling after the read overrides any such text the reader stored, and it also happens
        // when the reader failed.
        label(pat, row.kind, "2theta", row.number, passed);
        pat.constant_step = true;
        return;
      }
  if (is("XYSIGMA")) {
    read_pattern_xysigma(unit, pat);
    if (err_pattern_files) return;
    pat.pattern_kind = "unknown";
    // A scattering variable already in the record is kept; only a blank one is derived from the
    // last abscissa.
    if (rt::len_trim(pat.scat_var.view()) == 0) pat.scat_var = variable_of(pat);
    pat.instr = rt::ftext(20, " 10  - " + std::string(passed));
  } else if (is("GSAS") || is("GSASTOF")) {
    const bool tof = is("GSASTOF");
    if (tof) read_pattern_gsas(unit, pat, subtype);
    else
      read_pattern_gsas(unit, pat);
    label(pat, tof ? "neutrons_tof" : "constant_wavelength", tof ? "TOF" : "2theta", " 12  - ", passed);
  } else if (is("PANALYTICAL")) {
    const std::size_t dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : su::u_case(name.substr(dot)).substr(0, 6);
    // Here the labels come before the read, so a text that the chosen reader stores itself would
    // stand.
    label(pat, "xrays_cw", "2theta", " 13  - ", passed);
    if (ext == ".CSV") read_pattern_csv(unit, pat);
    else if (ext == ".UDF")
      read_pattern_udf(unit, pat);
    else if (ext == ".JCP")
      read_pattern_jcp(unit, pat);
    else if (ext == ".XRDML")
      read_pattern_xrdml(unit, pat);
    else
      fail(
          " Error in Intensity file, a PANALYTICAL file is read from the extensions .csv, .udf, .jcp and .xrdml, "
          "not: " +
              (ext.empty() ? std::string("(none)") : ext),
          name);
  } else if (is("TIMEVARIABLE")) {
    read_pattern_time_variable(unit, pat);
    label(pat, "xrays_cw", "2theta", " 11  - ", passed);
  } else {
    read_pattern_free(unit, pat);
    if (err_pattern_files) return;
    pat.pattern_kind = "unknown";
    pat.scat_var = variable_of(pat);
    detail::set_legend_y(pat, arbitrary);
    pat.instr = "  0  - Free format";
    pat.constant_step = true;
  }
}

}  // namespace

void read_pattern_file(std::string_view filename, Diffraction_Pattern& pat, std::optional<std::string_view> mode) {
  init_err_pattern_files();
  std::string name;
  int unit = -1;
  if (!detail::open_input(filename, name, unit)) return;
  // Done before the read, so the record names its file even when the reader fails.
  set_pattern_file_name(pat, name);
  dispatch(unit, name, pat, mode);
  // The close is the first operand and therefore runs on every path; its failure is reported only
  // when it would not hide a reader's error.
  if (rt::close_unit(unit) != 0 && !err_pattern_files) fail(" Problems closing the data file: " + name, name);
}

}  // namespace klvr_pattern_files
