// The information listing, the names of the pattern files and the outputs
// of the groups of a line.
#include <cmath>
#include <filesystem>
#include <memory>

#include "library/console_messages/console_messages.h"
#include "library/sxtal/sxtal_angles.h"
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "programs/fetcha/fetcha.h"
#include "programs/fetcha/fetcha_internal.h"

namespace fetcha {

namespace {

using detail::nint;
using detail::say;
using detail::trim;

namespace cm = klvr_console_messages;
namespace sa = klvr_sxtal_angles;
namespace pf = klvr_pattern_files;

// Turns the numors a line has retrieved into what the user gets: a listing of their headers, or a
// pattern file for each output group. The listing is opened, filled row by row and closed while
// the numors are being read, and its routines share one unit and the listing_open flag of the
// line. The patterns come later, once the numors are grouped: the group number picks the numors,
// the instrument key picks the builder, and the library's error flag decides whether a result is
// written. The single-crystal keys leave this path and make one grid of the whole line.
constexpr int buffer_unit = 43;
constexpr int image_unit = 44;

std::string message() { return trim(nd::err_numor_data_mess); }

std::string information_file_name() { return "info_data_" + trim(options.instrument) + ".inf"; }

void both(std::string_view text) {
  rt::write_record(info_unit, text);
  say(text);
}

// The text as stored, NULs (never read) shown as blanks.
std::string text_of(std::string_view s) {
  std::string r(s);
  // One blank replaces one NUL, so the text keeps its length and the columns of the listing stay
  // aligned.
  for (char& c : r)
    if (c == '\0') c = ' ';
  return r;
}

// The calibration image of the tube bank: 128, 128, then the efficiencies
// times 1000 of the active cells.
void write_calibration_image(const nd::Detector_Calibration_Type& cal) {
  // A failure here is only reported: the caller still builds the pattern with the calibration.
  if (detail::open_replacing(image_unit, "calib_pxa.bin", true) != 0) {
    cm::error_box_console(" Error opening the file: calib_pxa.bin for writing!");
    return;
  }
  std::vector<int32_t> v{128, 128};
  for (int t = 1; t <= 128; ++t)
    for (int c = 1; c <= 128; ++c) {
      // The bounds are tested before the element is read, so a calibration smaller than 128 by 128
      // gives 0 for the cells it lacks. An active cell of efficiency 0.987 is stored as 987.
      const bool on = c <= cal.active.rows() && t <= cal.active.cols() && cal.active(c, t) != 0;
      v.push_back(on ? nint(1000.0f * cal.efficiency(c, t)) : 0);
    }
  rt::write_stream(image_unit, v.data(), v.size() * sizeof(int32_t));
  rt::close_unit(image_unit);
}

// Reads the calibration of -cal; true when it can be used.
bool read_calibration(const std::string& key, nd::Detector_Calibration_Type& cal, bool report) {
  // No calibration file is a normal case: there is no message, and the caller builds the pattern
  // without one.
  if (options.calibration_file.empty()) return false;
  nd::read_calibration_file(options.calibration_file, library_key(key), cal);
  if (nd::err_numor_data) {
    cm::error_box_console(message());
    return false;
  }
  if (report) say(" => Calibration file: " + options.calibration_file + " T");
  return true;
}

// The orientation and detector of the line, then the grid of its numors.
void write_sxtal_grid(Line_Numors& line, const std::string& key) {
  say(" => Now we have to construct I(qh,qk,ql)");
  const nd::Numor_Sxtal_Type& first = line.sxtal(1);
  rt::Mat3<float> ub;
  float wave = first.wavelength;
  if (options.ub_read) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) ub(i + 1, j + 1) = options.ub[i][j];
    // The wavelength of the options counts only together with their matrix; otherwise that of the
    // first numor stands.
    if (options.ub_wavelength_read) wave = options.ub_wavelength;
  } else {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) ub(i + 1, j + 1) = first.ub[static_cast<std::size_t>(j * 3 + i)];
  }
  nd::set_orientation_ub(wave, ub);
  if (nd::err_numor_data) {
    cm::error_box_console(message());
    return;
  }
  const sa::Instrument_Values none;
  if (key == "SQA") sa::set_detector_geometry(none, 760.0f, 2.5f, 1.56f, 640, 256, 3);
  else
    sa::set_detector_geometry(none, 488.0f, 2.0f, 2.0f, 32, 32, 2);
  int32_t status = 0;
  // The view spans the slots allocated for the whole range of numors, so the number taken must go
  // with it to tell how many are filled.
  build_hkl_grid(status, line.sxtal.view(), line.taken);
}

}  // namespace

void open_information_file(const Line_Numors& line) {
  // The flag listing_open is set through this reference, so the object passed must not itself be
  // const.
  Line_Numors& l = const_cast<Line_Numors&>(line);
  if (detail::open_replacing(info_unit, information_file_name()) != 0) {
    cm::error_box_console(" Error opening the file: " + information_file_name() + " for writing!");
    return;
  }
  // Set only once the file is open: after a failure the rows still go to the console, and
  // write_information_row leaves the unit alone.
  l.listing_open = true;
  const fetcha_options& o = options;
  const std::string key = upper(trim(o.instrument));
  if (o.year_cycle_valid) {
    rt::write_record(info_unit, "  INFORMATION ABOUT NUMORS " + rt::fmt("(i6.6)", line.lowest) + " TO " +
                                    rt::fmt("(i6.6)", line.highest) + " OF CYCLE" + rt::fmt("(i6.6)", o.cycle) +
                                    " AND YEAR " + rt::fmt("(i6.6)", o.year) + " FROM " + key);
    rt::write_record(info_unit, "  " + std::string(67, '='));
  } else {
    rt::write_record(info_unit, "  INFORMATION ABOUT NUMORS " + rt::fmt("(i6.6)", line.lowest) + " TO " +
                                    rt::fmt("(i6.6)", line.highest) + " FROM " + key);
    rt::write_record(info_unit, "  " + std::string(62, '='));
  }
  rt::write_record(info_unit, " ");
  if (o.powder)
    both(
        "   Numor             Title                          Header                  Time(sec.)  Monitor    Tset    "
        "Treg  Tsample  Wavelength");
  else
    both(
        "   Numor          Title                                  Header                 Hmin    Kmin    Lmin      "
        "Hmax    Kmax    Lmax      Tset    Treg  Tsample   Wavelength");
}

// Called right after slot k is loaded and before retrieve_numors gives a failed slot back, so a
// numor that could not be read still has its row.
void write_information_row(const Line_Numors& line, int32_t k, bool read_ok) {
  std::string row;
  if (options.powder) {
    const nd::Numor_Powder_Type& n = line.powder(k);
    row = rt::fmt("(i8)", n.numor) + "  " + text_of(n.title.view()) + "  " + text_of(n.header.view());
    if (read_ok)
      row += rt::fmt("(f8.2,f12.1,3f8.2,f12.5)", n.count_time, n.monitor, n.sample_env[0], n.sample_env[1],
                     n.sample_env[2], n.wavelength);
  } else {
    const nd::Numor_Sxtal_Type& n = line.sxtal(k);
    row = rt::fmt("(i8)", n.numor) + "  " + text_of(n.title.view()) + "  " + text_of(n.header.view()) +
          rt::fmt("(3f8.2,2x,3f8.2,2x,3f8.2,2x,f12.5)", n.hkl_min[0], n.hkl_min[1], n.hkl_min[2], n.hkl_max[0],
                  n.hkl_max[1], n.hkl_max[2], n.sample_env[0], n.sample_env[1], n.sample_env[2], n.wavelength);
  }
  if (line.listing_open) rt::write_record(info_unit, row);
  say(row);
}

void close_information_file() {
  // Does nothing when the listing could not be opened, so retrieve_numors can call it without a
  // test.
  if (!rt::unit_connected(info_unit)) return;
  rt::close_unit(info_unit);
  say(" => The information about read Numors are in file: " + information_file_name());
}

std::string output_name(const Line_Numors& line, int32_t g) {
  const fetcha_options& o = options;
  // Numors count from 1, so 0 means that the group has none; the name then takes 0 as its
  // temperature or number.
  int32_t first = 0;
  for (int32_t i = 1; i <= line.taken; ++i)
    if (line.group[i - 1] == g) {
      first = i;
      break;
    }
  std::string name = trim(o.code) + "_";
  // The label goes before the group number, and that before the numor. A set temperature of 149.6
  // gives 0150, group 3 of a sum gives 0003, and a numor on its own gives its six digits.
  if (o.label) {
    const float tset = first == 0 ? 0.0f
                       : o.powder ? line.powder(first).sample_env[0]
                                  : line.sxtal(first).sample_env[0];
    name += rt::fmt("(i4.4)", nint(tset));
  } else if (o.add) {
    name += rt::fmt("(i4.4)", g);
  } else {
    const int32_t number = first == 0 ? 0 : o.powder ? line.powder(first).numor : line.sxtal(first).numor;
    name += rt::fmt("(i6.6)", number);
  }
  if (o.detector >= 1) name += "_Det_" + rt::fmt("(i3.3)", o.detector);
  // The extensions must agree with the writers chosen in write_line_outputs. Code "run", numor
  // 1234, detector 5 and format 1 give run_001234_Det_005.xys.
  if (o.format_given) {
    if (o.format_code == 0 || o.format_code == 2) name += ".dat";
    if (o.format_code == 1) name += ".xys";
  } else {
    name += ".xys";
  }
  return name;
}

bool write_line_outputs(Line_Numors& line) {
  bool all_made = true;
  const fetcha_options& o = options;
  const std::string key = upper(trim(o.instrument));
  // From six groups on, the names of the files written are also listed in a .buf file. If it
  // cannot be opened the patterns are still made, as each write to it first asks whether the unit
  // is connected.
  const bool buffer = line.output_groups >= 6;
  if (buffer && detail::open_replacing(buffer_unit, trim(o.code) + ".buf") != 0)
    cm::error_box_console(" Error opening the file: " + trim(o.code) + ".buf for writing!");
  // A monitor of 0.01 or less counts as not given. The tube builder then normalises to the first
  // frame of the first numor in the group.
  const std::optional<float> monitor = o.monitor > 0.01f ? std::optional<float>(o.monitor) : std::nullopt;
  // The bound is output_groups, not the highest group number: 10 numors added by 3 give groups 1
  // to 4 but 3 outputs, so the incomplete last block is left out.
  for (int32_t g = 1; g <= line.output_groups; ++g) {
    const std::string name = output_name(line, g);
    std::vector<bool> active(static_cast<std::size_t>(line.taken));
    // The same flags are held twice because a vector of bool packs its bits and has no bool array
    // that a view could point to. The store must outlive the view, and has at least one element.
    std::unique_ptr<bool[]> flag_store(new bool[static_cast<std::size_t>(std::max(line.taken, 1))]);
    for (int32_t i = 1; i <= line.taken; ++i) {
      active[i - 1] = line.group[i - 1] == g;
      flag_store[static_cast<std::size_t>(i - 1)] = active[i - 1];
    }
    const rt::View1<const bool> flags(flag_store.get(), line.taken);
    // Pattern and calibration are new for each group, so nothing of one group reaches the next.
    Diffraction_Pattern pat;
    nd::Detector_Calibration_Type cal;
    const rt::View1<const nd::Numor_Powder_Type> list = line.powder.view();
    if (key == "PXF" || key == "PXB" || key == "PXC") {
      const bool calibrated = read_calibration(key, cal, key != "PXC");
      nd::numors_to_pattern(list, line.taken, flags, pat, monitor, std::nullopt, calibrated ? &cal : nullptr);
    } else if (key == "PXA") {
      const bool calibrated = read_calibration(key, cal, false);
      if (calibrated) write_calibration_image(cal);
      // All false: no tube is left out as a whole, only the cells that the calibration marks as
      // inactive.
      const std::array<bool, 128> excluded{};
      build_tube_image_pattern(list, line.taken, active, excluded, pat, monitor, o.percentage,
                               calibrated ? &cal : nullptr);
    } else if (key == "PXG") {
      const bool calibrated = read_calibration(key, cal, false);
      nd::numors_to_pattern(list, line.taken, flags, pat, monitor,
                            o.detector >= 1 ? std::optional<int32_t>(o.detector) : std::nullopt,
                            calibrated ? &cal : nullptr);
    } else if (key == "SQC" || key == "SQE" || key == "SQA") {
      write_sxtal_grid(line, key);
      // The grid takes all the numors of the line whatever their group, so one pass is enough and
      // this leaves the loop over groups.
      break;
    } else {
      cm::write_info_window_console("Not yet implemented");
      break;
    }
    // An output that could not be made is said, and no file is written
    // for it.
    if (nd::err_numor_data) {
      cm::error_box_console(message());
      all_made = false;
      // Later groups are still tried; the false returned at the end makes the run finish with
      // status 1.
      continue;
    }
    say(" => Writing file: " + name);
    if (buffer && rt::unit_connected(buffer_unit)) rt::write_record(buffer_unit, name);
    switch (o.format_code) {
      case 0: pf::write_pattern_free(name, pat); break;
      case 1: pf::write_pattern_xys(name, pat); break;
      case 2: pf::write_pattern_instr5(name, pat); break;
      default: break;
    }
    // The writers' error flag is looked at only for the codes that call a writer, since with
    // another code it would tell nothing about this group.
    if (o.format_code >= 0 && o.format_code <= 2 && pf::err_pattern_files)
      cm::error_box_console(trim(pf::err_pattern_files_mess));
  }
  if (rt::unit_connected(buffer_unit)) rt::close_unit(buffer_unit);
  return all_made;
}

}  // namespace fetcha
