// The body of the text listing: files, cell, group, FFT and map statistics,
// atoms, peaks and the optional sections.
#include <algorithm>

#include "library/geometry/distances_angles.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "programs/fourier/fourier.h"

namespace fourier {

namespace al = klvr_atom_lists;

namespace {

// Indexed by synthesis type minus one, in the order of the cases in the coefficient function. The
// names have equal width, and types 6 and 7 share one text.
const char* const synthesis_names[] = {"Fourier Fo     ", "Fourier Fc     ", "Differ. (Fo-Fc)", "Patterson (Fo) ",
                                       "Patterson (Fc) ", "Fourier (A,B)  ", "Fourier (A,B)  "};

// Keeps the title within 75 characters: one longer than 72 is cut there and gets three dots, so an
// 80-character title prints as 72 + 3.
std::string listing_title() {
  std::string t = rt::ftext(80, state.title);
  if (rt::len_trim(t) > 72) t = t.substr(0, 72) + "...";
  return std::string(rt::trim(t.substr(0, std::min<std::size_t>(75, t.size()))));
}

// The banner that opens each section; version and title are cut so that a long one cannot stretch
// it.
void head(int unit, const std::string& section) {
  rt::write_record(unit, " !----");
  rt::write_record(unit, " !----  FOURIER  PROGRAM " + state.version.substr(0, 32));
  rt::write_record(unit, " !----     " + section);
  rt::write_record(unit, " !----  " + listing_title());
  rt::write_record(unit, " !----");
  rt::write_record(unit, "");
}

// Puts text at a column counted from 1, like a tab edit descriptor. A shorter line is padded and a
// longer one is cut, so placed("", 8, "Type") gives seven blanks and the word. Calls can be nested
// to set several columns on one line.
std::string placed(std::string line, int column, const std::string& text) {
  if (static_cast<int>(line.size()) < column - 1) line.resize(column - 1, ' ');
  line.resize(column - 1);
  return line + text;
}

void fft_information(int unit) {
  head(unit, "FFT Information");
  // Clamped because the value indexes the name table; an unset type of 0 is listed under the first
  // name.
  const int type = std::clamp(state.synthesis_type, 1, 7);
  rt::write_record(unit, placed("", 8, std::string("Type: ") + synthesis_names[type - 1]));
  rt::write_record(unit, "");
  const char* axes[] = {"x", "y", "z"};
  for (int i = 0; i < 3; ++i) {
    // Only the first row carries the caption. It is 20 characters long and starts at column 8, so
    // its value lands in column 28, where the other two rows start.
    std::string line =
        placed("", i == 0 ? 8 : 28,
               std::string(i == 0 ? "Grid Dimensions:    " : "") + "N" + axes[i] + " = " + rt::fmt("(i4)", state.n[i]));
    line = placed(line, 40, std::string("D") + axes[i] + " = " + rt::fmt("(f6.3)", state.step[i]));
    rt::write_record(unit, line);
  }
  rt::write_record(unit, "");
  rt::write_record(unit, placed("", 8, "Reflections used: " + rt::fmt("(i8)", state.reflections_used)));
  rt::write_record(unit, "");
  const char* names[] = {"H", "K", "L"};
  for (int i = 0; i < 3; ++i) {
    // A maximum-entropy map is read directly and uses no reflections, so the index limits are
    // printed as zeros instead of whatever the state holds.
    const int hi = state.mem ? 0 : state.index_max[i], lo = state.mem ? 0 : state.index_min[i];
    rt::write_record(unit, placed("", 28,
                                  std::string(names[i]) + " max = " + rt::fmt("(i4)", hi) + "     " + names[i] +
                                      " min = " + rt::fmt("(i4)", lo)));
  }
  rt::write_record(unit, "");
  rt::write_record(unit, placed(placed("", 8, "F000 = " + rt::fmt("(f10.3)", state.f000)), 38,
                                "Scale = " + rt::fmt("(f10.3)", state.scale)));
  rt::write_record(unit, "");
  // These four values come from the statistics taken at the end of either way of making the map,
  // so the map has to be finished before the listing is written.
  rt::write_record(unit, placed(placed("", 8, "Density Max: " + rt::fmt("(f12.3)", state.rho_max)), 38,
                                "Density Min: " + rt::fmt("(f12.3)", state.rho_min)));
  rt::write_record(unit, placed(placed("", 8, "Average Den: " + rt::fmt("(f12.3)", state.rho_mean)), 38,
                                "  Sigma Den: " + rt::fmt("(f12.3)", state.rho_sigma)));
}

}  // namespace

// Writes the sections in a fixed order to the given unit. The files, cell, group and FFT parts
// always appear; the others depend on what was read, found or asked for.
void write_fourier_listing(int unit) {
  head(unit, "Files Information");
  if (rt::file_exists(state.input_file)) rt::write_record(unit, "  Input Data:  " + state.input_file);
  // The second test covers a listing that is still open and may not be visible as a file yet.
  if (rt::file_exists(state.listing_file) || rt::unit_connected(lun_listing))
    rt::write_record(unit, " Output Data:  " + state.listing_file);
  // Left out for a maximum-entropy map, where the density does not come from reflections.
  if (!state.mem && rt::file_exists(state.reflections_file))
    rt::write_record(unit, " HKL- F Data:  " + state.reflections_file);
  if (!state.atoms_file.empty() && rt::file_exists(state.atoms_file))
    rt::write_record(unit, "   Atom Data:  " + state.atoms_file);
  if (state.has_binary) rt::write_record(unit, " Binary Data:  " + state.binary_file);
  if (state.has_scan) rt::write_record(unit, "  Peaks Data:  " + state.peaks_file);
  rt::write_record(unit, "");

  head(unit, "Cell parameters Information");
  klvr_crystal_metrics::write_crystal_cell(state.cell, unit);
  head(unit, "Space Group Information");
  klvr_crystallographic_symmetry::write_spacegroup(state.spg, unit);
  fft_information(unit);

  if (state.atoms.n_atoms > 0) {
    head(unit, "Atoms Information");
    al::write_atom_site_list(state.atoms, std::nullopt, unit);
  }
  if (state.peaks_found > 0) {
    head(unit, "Scan Peaks Information");
    write_peak_list(unit);
  }
  // List mode 1 asks for the atoms in the cell, 2 for distances and angles, and 3 for both, hence
  // the two overlapping tests.
  if ((state.list_mode == 1 || state.list_mode == 3) && state.atoms.n_atoms > 0) {
    head(unit, "Atoms List in the Unit Cell");
    al::Atom_Site_List_Type cell_atoms;
    // The expanded list goes into a local one, so the atoms in the state stay as entered for the
    // distance section below.
    al::expand_atom_site_list(state.spg, state.atoms, cell_atoms, false);
    al::write_atom_site_list(cell_atoms, std::nullopt, unit);
    rt::write_record(unit, "");
  }
  if (state.sflist) {
    head(unit, "Structure factors list in the reflections file");
    rt::write_record(unit, "");
    rt::write_record(unit, "  LIST OF HKL AND STRUCTURE FACTORS READ FROM " + state.reflections_file);
    rt::write_record(unit, "  ===================================================================== ");
    rt::write_record(unit, "");
    rt::write_record(unit, "        H   K   L     Obs-SFactor   Calc-SFactor      Phase    2sinTheta/Lambda");
    for (const auto& r : state.reflections) {
      // r.s holds sin(theta)/lambda, the quantity the smin and smax limits are compared with. The
      // heading promises twice that, so an s of 0.25 prints as 0.50000. Reflections outside the
      // limits are listed as well, since no cut is applied here.
      rt::write_record(unit, "     " + rt::fmt("(3i4)", r.h(1), r.h(2), r.h(3)) + "   " +
                                 rt::fmt("(2f14.5,f14.3,f16.5)", r.fo, r.fc, r.phase, 2.0f * r.s));
    }
    rt::write_record(unit, "");
    rt::write_record(unit, "");
  }
  // Unlike the cell list, this section does not require atoms: peaks alone can fill the merged
  // list.
  if (state.list_mode == 2 || state.list_mode == 3) {
    head(unit, "List of Distance/Angles (Atoms - Peaks)");
    const rt::Array2<float> table = peak_table();
    al::Atom_Site_List_Type merged;
    // Merges atoms and peaks into one local list, so that a single distance run covers atom-atom,
    // atom-peak and peak-peak contacts.
    al::atom_site_list_from_peaks(state.cell, state.atoms, state.peaks_found, table, state.spg, merged);
    rt::write_record(unit, "");
    rt::write_record(unit, "   In the following list <Chem> corresponds to the number of the peak that ");
    rt::write_record(unit, "   is close to a given atom, or to ** when no atom is close to the found peak");
    al::write_atom_site_list(merged, std::nullopt, unit);
    rt::write_record(unit, "");
    namespace da = klvr_distances_angles;
    da::distance_angle_listing(state.dist_max, state.angle_max, state.cell, state.spg, merged, unit);
    // The flag is read after the call, so the warning follows whatever distances were already
    // written.
    if (da::geometry_error) {
      rt::write_record(unit, rt::ftext(150, da::geometry_message));
      rt::write_record(unit, "");
      rt::write_record(unit, " WARNING: Further distance calculations suppressed! ");
    }
  }
}

}  // namespace fourier
