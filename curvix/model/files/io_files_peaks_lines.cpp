// The lines of the peak exports and the initial values of their dialogs.
#include <algorithm>
#include <string>
#include <vector>

#include "curvix/model/state/calc_overlays.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/files/io_files_peaks.h"
#include "curvix/model/state/modes.h"
#include "curvix/model/state/profile_records.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

// Turns the peak list into the text of each export and proposes the values its dialog starts with.
// A defaults function fills the input record from profile 1 and peaktype, and the matching lines
// function turns the record as edited into lines; nothing is written to disk here. The peak
// arrays, numpeaks, peaktype and xspace are read as globals at the time of the call, so profile 1
// must be loaded and the list must not change between the two steps.
std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

const Diffraction_Pattern& first_profile() { return profiles(1); }
const Profile_Info& first_info() { return profiles_info(1); }
float first_wavelength() { return first_profile().wavelengths[0]; }
std::string scattering_variable() { return std::string(first_profile().scat_var.trimmed()); }

// The full name of profile 1's file.
std::string data_file_text() {
  return std::string(first_info().pathname.trimmed()) + trimmed(pathsep) + std::string(first_info().filename.trimmed());
}

// A title as read back into 30 characters, trailing blanks removed.
std::string title30(std::string_view title) { return trimmed(rt::ftext(30, title)); }

// Position, intensity and background of every peak, three reals 15.5.
void add_peak_triples(std::vector<std::string>& out) {
  // The cap at max_peaks bounds the index into the peak arrays, whatever numpeaks says; with no
  // peaks no line is added.
  for (int i = 0; i < std::min(numpeaks, max_peaks); ++i) {
    const auto k = static_cast<std::size_t>(i);
    out.push_back(rt::fmt("(3f15.5)", peak_x[k], peak_intensity[k], peak_background[k]));
  }
}

// The wavelength a dialog proposes by the peak type; the doublets of
// copper, molybdenum and cobalt as given (ITO15 takes other ones).
float proposed_wavelength(float moly, float cobalt) {
  // An unlisted peak type falls back on the copper value, whereas ito_defaults leaves 0 for it.
  switch (peaktype) {
    case 1: return first_wavelength();
    case 2: return 1.54060f;
    case 3: return moly;
    case 4: return cobalt;
    default: return 1.54060f;
  }
}

}  // namespace

std::string peaks_date_text(const rt::DateTime& t) {
  // The i2 fields pad with a blank, not a zero: seven minutes and three seconds past nine reads "
  // 9: 7: 3". The text takes 23 columns and is padded to 30, which is why the callers trim it.
  return rt::ftext(30, rt::fmt("(i2,'/',i2,'/',i4,' at ',i2,':',i2,':',i2,' ')", t.day, t.month, t.year, t.hour,
                               t.minute, t.second));
}

std::string proposed_peaks_name(std::string_view file_name, std::string_view ext) {
  const std::string name = trimmed(file_name);
  // Only the last dot counts: "sample.01.dat" with ".aps" gives "sample.01.aps".
  const std::size_t dot = name.rfind('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + std::string(ext);
}

Dicvol_Input dicvol_defaults() {
  Dicvol_Input in;
  in.title = std::string(first_profile().title.trimmed());
  in.lines = numpeaks;
  in.itype = scattering_variable() == "TOF" ? 4 : 2;
  in.wave = proposed_wavelength(0.70926f, 1.78892f);
  return in;
}

Ito_Input ito_defaults() {
  Ito_Input in;
  in.title = std::string(first_profile().title.trimmed());
  // The molybdenum and cobalt wavelengths ITO15 is given differ from the
  // other programs' ones; no other peak type is proposed a value.
  switch (peaktype) {
    case 1: in.wave = first_wavelength(); break;
    case 2: in.wave = 1.54060f; break;
    case 3: in.wave = 0.71354f; break;
    case 4: in.wave = 1.79278f; break;
    // Zero lies under the 0.001 limit of ito_lines, which then writes the short "9" line instead
    // of the parameter line.
    default: in.wave = 0.0f;
  }
  return in;
}

Treor_Input treor_defaults() {
  Treor_Input in;
  in.title = std::string(first_profile().title.trimmed());
  in.wave = proposed_wavelength(0.70926f, 1.78892f);
  return in;
}

Wavect_Input wavect_defaults() {
  Wavect_Input in;
  const std::string title = std::string(first_profile().title.trimmed());
  in.lattice = " P";
  in.cell = "   5.5000  5.5000  6.0000   90.0   90.0   90.0";
  const std::size_t spgr = title.find("SPGR:");
  if (spgr != std::string::npos) in.lattice = title.substr(spgr + 5, 80);
  // Cell and lattice can travel inside the profile title. "Sample CELL: 5.4 5.4 6.1 90 90 90 SPGR:
  // P" gives the title "Sample", the cell text between the two markers and the lattice " P". The 5
  // is the length of either marker, so the start passed to substr never exceeds the length of the
  // title.
  const std::size_t cell = title.find("CELL:");
  if (cell != std::string::npos) {
    if (spgr == std::string::npos) {
      in.cell = title.substr(cell + 5, 60);
    } else if (spgr > cell) {
      in.cell = title.substr(cell + 5, spgr - cell - 5);
    } else {
      in.cell.clear();
    }
    in.title = std::string(rt::trim(title.substr(0, cell)));
  } else {
    in.title = title;
  }
  const std::string var = scattering_variable();
  // Only these two variables get a tolerance, and wavect_lines writes a tolerance line for the
  // same two; a new variable has to be added in both places.
  in.tolerance = var == "2theta" ? "  0.300 " : var == "TOF" ? " 2000.00 " : "";
  in.krange = "   0.0  0.5    0.0  0.5    0.0  0.5 ";
  in.kdiv = "      100         100         100 ";
  // Only the trailing blanks go: the field keeps its leading ones.
  in.wave = rt::fmt("(f14.5)", first_wavelength());
  in.wave.resize(static_cast<std::size_t>(rt::len_trim(in.wave)));
  return in;
}

std::vector<std::string> free_peaks_lines() {
  std::vector<std::string> out = {
      "! Data file : " + data_file_text(),
      "! Format    : " + std::string(first_profile().instr.trimmed()),
      "! peak_position   peak_intensity    peak_background",
  };
  add_peak_triples(out);
  return out;
}

std::vector<std::string> dicvol_lines(const Dicvol_Input& in, std::string_view date) {
  // These three go only into the "! WAVE" comment line and follow the peak type. The wavelength of
  // the parameter line is in.wave, so a value changed in the dialog does not show up here.
  float w1 = 0.0f, w2 = 0.0f, ratio = 0.0f;
  switch (peaktype) {
    case 1: w1 = w2 = first_wavelength(), ratio = 1.0f; break;
    case 2: w1 = 1.54060f, w2 = 1.54439f, ratio = 0.5f; break;
    case 3: w1 = 0.70926f, w2 = 0.71354f, ratio = 0.5f; break;
    case 4: w1 = 1.78892f, w2 = 1.79285f, ratio = 0.5f; break;
    default: break;
  }
  // Limits the count given as N, not the list: with 20 lines asked and 35 peaks found, N is 20 and
  // the 35 peaks are still written below.
  const int n = std::min(in.lines, numpeaks);
  // The blank counts bring the four trailing labels to column 55: 32+22, 48+6, 36+18 and 38+16
  // columns come before them. A field made wider needs its blanks reduced by as much. The literal
  // 2 in the last parameter line is ISUP, which the dialog record does not hold.
  std::vector<std::string> out = {
      "# Input file for " + trimmed(programtable(7)),
      "# created by Curvix:" + trimmed(date),
      "! DATA FILE: " + std::string(first_info().filename.trimmed()),
      "! INSTRM: " + std::string(first_profile().instr.trimmed()),
      "! WAVE: " + rt::fmt("(3(1x,f8.5))", w1, w2, ratio),
      " " + title30(in.title),
      rt::fmt("(8(1x,i3),22x,a)", n, in.itype, in.jc, in.jt, in.jh, in.jo, in.jm, in.jtr,
              std::string_view("! N,ITYPE,JC,JT,JH,JO,JM,JTR")),
      rt::fmt("(3f6.1,2f9.1,2f6.1,6x,a)", in.amax, in.bmax, in.cmax, in.volmin, in.volmax, in.bemin, in.bemax,
              std::string_view("! AMAX,BMAX,CMAX,VOLMIN,VOLMAX,BEMIN,BEMAX")),
      rt::fmt("(1x,f8.5,3(1x,f8.3),18x,a)", in.wave, in.poimol, in.dens, in.delden,
              std::string_view("! WAVE,POIMOL,DENS,DELDEN")),
      rt::fmt("(2(1x,f8.3),5i4,16x,a)", in.eps, in.fom, in.n_imp, in.zero_search, in.zero_refinement,
              in.dicvol06_option, 2,
              std::string_view("! EPS,FOM, N_IMP, ZERO_search, ZERO_refinement, DICVOL06_OPTION, ISUP")),
  };
  for (int i = 0; i < std::min(numpeaks, max_peaks); ++i) {
    const auto k = static_cast<std::size_t>(i);
    // Narrower decimals than in add_peak_triples, so the loop is kept separate: intensity and
    // background have three places here, not five.
    out.push_back(rt::fmt("(f14.5,2f16.3)", peak_x[k], peak_intensity[k], peak_background[k]));
  }
  return out;
}

std::vector<std::string> ito_lines(const Ito_Input& in) {
  std::string title = title30(in.title);
  // The first line is the title, so a blank one is replaced rather than left out, which would move
  // every later line up.
  if (title.empty()) title = "ITO input parameters";
  std::vector<std::string> out = {title};
  if (in.wave < 0.001f) {
    out.push_back("9");
  } else {
    // Laid out by column: 4 literal characters, 6 for the three i2 and 10 for the two f5.2 put the
    // wavelength in columns 21 to 30. Adding or dropping a blank anywhere before it shifts the
    // fields that follow.
    out.push_back("00 4" + rt::fmt("(3i2,2f5.2,f10.5,i2)", 0, 0, 0, 3.0f, 4.5f, in.wave, 0) + "00" +
                  rt::fmt("(5i2)", 3, 6, 6, 6, 0));
  }
  out.push_back(rt::fmt("(4f10.5)", in.zero, 4.0f, 14.0f, 0.0f));
  // Positions alone are listed, without intensity or background. A zero position closes the list,
  // even an empty one, before END.
  for (int i = 0; i < std::min(numpeaks, max_peaks); ++i)
    out.push_back(rt::fmt("(f10.5)", peak_x[static_cast<std::size_t>(i)]));
  out.push_back("0.0 ");
  out.push_back("END");
  return out;
}

std::vector<std::string> treor_lines(const Treor_Input& in) {
  std::string title = title30(in.title);
  if (title.empty()) title = "Treor input parameters";
  std::vector<std::string> out = {title};
  for (int i = 0; i < std::min(numpeaks, max_peaks); ++i) {
    const auto k = static_cast<std::size_t>(i);
    out.push_back(rt::fmt("(3(2x,f12.5))", peak_x[k], peak_intensity[k], peak_background[k]));
  }
  // The blank line separates the peaks from the keywords and must directly follow the last peak.
  out.push_back(" ");
  // The i1 field has room for one digit, so choice must stay between 0 and 9.
  out.push_back(rt::fmt("('  CHOICE=',i1,',')", in.choice));
  out.push_back(rt::fmt("('  WAVE=',f8.5,',')", in.wave));
  // A zero or negative MONO leaves its keyword out, as a MERIT up to 0.001 does below. CEM is
  // written in any case, with 20 standing in for a value up to 0.001.
  if (in.mono > 0.0f) out.push_back(rt::fmt("('  MONO=',f6.2,',')", in.mono));
  out.push_back(rt::fmt("('  VOL=',f7.0,',')", in.vol));
  out.push_back(rt::fmt("('  CEM=',f5.0,',')", in.cem <= 0.001f ? 20.0f : in.cem));
  if (in.merit > 0.001f) out.push_back(rt::fmt("('  MERIT=',f5.0,',')", in.merit));
  out.push_back("  END*");
  return out;
}

std::vector<std::string> wavect_lines(const Wavect_Input& in, std::string_view date) {
  // Indexed by output minus 1 after clamping to 1..3, so 0 gives the short output and 7 gives
  // none.
  static constexpr std::string_view outputs[] = {"SHORT-OUTPUT", "LONG-OUTPUT", "NO-OUTPUT"};
  std::vector<std::string> out = {
      "! Input file for WAVECT",
      "! created by Curvix:" + trimmed(date),
      "! Data file : " + data_file_text(),
      "TITLE " + trimmed(in.title),
      "SPGR    " + trimmed(in.lattice),
      "CELL    " + trimmed(in.cell),
      std::string(outputs[std::clamp(in.output, 1, 3) - 1]),
  };
  if (in.special) out.push_back("K_COMMENSURATE");
  const std::string var = scattering_variable();
  if (var == "2theta" || var == "TOF")
    out.push_back((var == "TOF" ? "TOFTOL " : "CWTOL ") + trimmed(in.wave) + "  " + trimmed(in.tolerance));
  out.push_back("K_RANGE " + trimmed(in.krange));
  out.push_back("K_DIV   " + trimmed(in.kdiv));
  out.push_back("! peak_position  peak_intensity  peak_background");
  // The list keyword follows the current x space, while the tolerance line above follows the
  // profile's scattering variable; the two can differ, as with a 2theta profile shown in d-space,
  // which gets CWTOL and D_LIST.
  const std::string space = trimmed(xspace);
  std::string keyword;
  if (space == "2theta" || space == "----") keyword = "2THETA_LIST  ";
  if (space == "TOF") keyword = "TOF_LIST  ";
  if (space == "d-space") keyword = "D_LIST  ";
  if (space == "q-space") keyword = "Q_LIST  ";
  if (space == "s-space") keyword = "D*_LIST  ";
  if (!keyword.empty()) out.push_back(keyword + rt::fmt("(i5)", numpeaks));
  add_peak_triples(out);
  return out;
}

}  // namespace crv
