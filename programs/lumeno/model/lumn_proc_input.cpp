// The input file of lumeno: the structure through the library's keyword-file
// reader, then the program's keywords (title, further cells, Laue class,
// radiation, resolution, wavelength, the area-detector block, the side
// files, detector distance, diffractometer geometry), the side files, the
// structure factors of the reflections and the console echo; and the index
// range and starting layers of the plane view.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "library/math/string_utilities.h"
#include "library/structure_files/structure_files.h"
#include "library/sxtal/sxtal_angles.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"
#include "programs/lumeno/model/lumn_proc.h"
#include "library/structure_factors/sf_calculation.h"

namespace lumn_proc {

namespace {

using namespace lumn_param;
namespace su = klvr_string_utilities;
namespace sf = klvr_sf_calculation;
using klvr_reflections_utilities::Vec3i;

// Room for the numbers of one line (a line with more holds no valid count).
constexpr int max_numbers = 12;
// Side files are read as lines of 80 characters; names pass an 80-character buffer.
constexpr int side_line_length = 80;
// The instrument code the area-detector block starts with.
constexpr std::string_view default_instrument_code = "PSD";

// The same numbers as reals and as integers, with n as their common count. Callers recognise a
// line layout by n alone, so it must be checked before the values are used.
struct Numbers {
  std::array<float, max_numbers> r{};
  std::array<int32_t, max_numbers> i{};
  int n = 0;
  void of(std::string_view text) {
    su::getnum(text, rt::View1<float>(r.data(), max_numbers), rt::View1<int32_t>(i.data(), max_numbers), n);
  }
};

// The view ends at n_lines, which keeps any spare room of the line buffer out of the keyword
// searches.
struct Input_Lines {
  klvr_structure_files::File_Lines_Type file;
  rt::View1<const std::string> view() const { return {file.lines.data(), file.n_lines}; }
  int last() const { return file.n_lines; }
};

// The rest of the first line from `first` on that holds the keyword (blank
// when none); first becomes that line.
std::string key_rest(const Input_Lines& in, int& first, std::string_view key) {
  std::string rest(klvr_structure_files::file_line_length, ' ');
  su::read_key_str(in.view(), first, in.last(), key, rest);
  return rest;
}

// The line on which the keyword was found is lost here. A caller that must search on from it, as
// for repeated cells, uses key_rest directly.
Numbers key_numbers(const Input_Lines& in, std::string_view key, int start = 1) {
  int first = start;
  Numbers v;
  v.of(key_rest(in, first, key));
  return v;
}

// The file name behind the keyword (at most 80 characters, trimmed).
std::string key_file_name(const Input_Lines& in, std::string_view key) {
  int first = 1;
  const std::string rest = key_rest(in, first, key);
  return std::string(rt::trim(std::string_view(rest).substr(0, side_line_length)));
}

// The first n lines of a side file, 80 characters each.
std::vector<std::string> side_lines(const std::string& name, int n) {
  std::vector<std::string> lines(static_cast<std::size_t>(n), std::string(side_line_length, ' '));
  su::reading_lines(name, n, rt::View1<std::string>(lines.data(), n));
  return lines;
}

// Lets a reader report and leave in one statement. The false result stops the callers one after
// another, while the lasting record is the error flag set by show_error.
bool fail(std::string_view text) {
  show_error(text);
  return false;
}

void wait_cursor(bool on) {
  if (wait_cursor_hook != nullptr) wait_cursor_hook(on);
}

void write_banner() {
  rt::write_record(6, "");
  rt::write_record(6, "-------------------------------------------------");
  rt::write_record(6, "-----  Output screen of the program Lumeno  -----");
  rt::write_record(6, "-------------------------------------------------");
  rt::write_record(6, "");
}

// Cells: the first CELL line is cell 1 (built by the structure reader),
// the second and third are built here.
bool read_cells(const Input_Lines& in) {
  n_cells = 0;
  int start = 1;
  for (;;) {
    int first = start;
    Numbers v;
    v.of(key_rest(in, first, "CELL"));
    // No numbers means that there is no further cell, which ends the loop normally, even when the
    // input has no such line at all.
    if (v.n == 0) return true;
    // A line with five or seven numbers stops the whole input, also for the first cell, whose
    // values are otherwise not used here.
    if (v.n != 6) return fail("The number of items for defining the Cell Parameters is wrong");
    n_cells += 1;
    if (n_cells > 1) {
      klvr_crystal_metrics::set_crystal_cell(Vec3f(v.r[0], v.r[1], v.r[2]), Vec3f(v.r[3], v.r[4], v.r[5]),
                                             cells[static_cast<std::size_t>(n_cells - 1)]);
    }
    if (first >= in.last() || n_cells == 3) return true;
    start = first + 1;
  }
}

bool read_wavelength(const Input_Lines& in) {
  // The default holds when neither keyword gives a number. WAVE comes first and must have exactly
  // one; LAMBDA is looked up only without it, and there the first number counts.
  wavelength = 1.54056f;
  const Numbers w = key_numbers(in, "WAVE");
  if (w.n == 1) {
    wavelength = w.r[0];
  } else if (w.n > 1) {
    return fail("Error reading the Wavelength");
  } else {
    const Numbers l = key_numbers(in, "LAMBDA");
    if (l.n > 0) wavelength = l.r[0];
  }
  return true;
}

// The area-detector block: "psd_data" alone on a line sets the defaults,
// the lines after it may give the instrument name, the pixel counts and the
// pixel sizes.
void read_psd_block(const Input_Lines& in) {
  auto& psd = klvr_sxtal_angles::detector_geometry;
  bool started = false;
  for (int k = 1; k <= in.last(); ++k) {
    // Two copies are kept: the lower-case one for matching keywords, and this one so that the
    // instrument name keeps its capitals.
    const std::string as_written = rt::adjustl(in.file.lines(k));
    const std::string line = rt::ftext(side_line_length, su::l_case(as_written));
    if (rt::len_trim(line) == 0 || line[0] == '!' || line[0] == '#') continue;
    // Lines before the opening keyword are ignored, so an input without it leaves the detector
    // geometry untouched.
    if (!started) {
      if (rt::trim(line) != "psd_data") continue;
      started = true;
      rt::assign(psd_instrument_name, default_instrument_code);
      psd = {0.0f, 0.0f, 764.0f, 0.0f, 2.5f, 1.5625f, 640, 256, 3, true};
      continue;
    }
    // Both numeric keywords take up 12 columns, the second with its trailing blank, so the values
    // start at column 13. From "pixel_mm_hv 2.0 1.5" this leaves "2.0 1.5".
    const std::string values(rt::sub(line, 13, side_line_length));
    if (line.starts_with("name_inst")) {
      // The keyword fills columns 1 to 9, which leaves at most 12 characters for the name.
      rt::assign(psd_instrument_name, rt::sub(rt::ftext(21, as_written), 10, 21));
    } else if (line.starts_with("nh_nv_pixels")) {
      int32_t nh = 0, nv = 0;
      // The values go to local variables first, so a failed read cannot leave one new and one old
      // count; both return to their defaults together.
      if (rt::list_read(values, rt::InList(&nh, &nv)) == 0) {
        psd.nh = nh;
        psd.nv = nv;
      } else {
        psd.nh = 640;
        psd.nv = 256;
      }
    } else if (line.starts_with("pixel_mm_hv ")) {
      float h = 0.0f, v = 0.0f;
      if (rt::list_read(values, rt::InList(&h, &v)) == 0 && rt::all_finite(rt::InList(&h, &v))) {
        psd.h_size = h;
        psd.v_size = v;
      } else {
        psd.h_size = 2.5f;
        psd.v_size = 1.5625f;
      }
    }
  }
}

// The reflection file: one entry per line. Returns the number of numbers
// on the last line that holds any (0 without such a line), through last_count.
bool read_reflection_file(const std::string& name, int& n_lines, int& last_count) {
  n_lines = 0;
  last_count = 0;
  rt::assign(hkl_file, name);
  if (!rt::file_exists(name)) return fail("Reflection file not found. Please check it!");
  su::number_lines(name, n_lines);
  if (n_lines == 0) return fail("No lines could be read for " + name);
  const std::vector<std::string> lines = side_lines(name, n_lines);
  // One item is reserved per line, so item numbers match line numbers and lines of another layout
  // still occupy an item.
  klvr_reflections_utilities::init_reflist(reflections, n_lines);
  for (int k = 1; k <= n_lines; ++k) {
    Numbers v;
    v.of(lines[static_cast<std::size_t>(k - 1)]);
    // The last line holding numbers decides for the whole file; the caller uses this count to
    // choose between keeping the list and generating one.
    if (v.n > 0) last_count = v.n;
    auto& item = reflections.items(k);
    // Five numbers are h k l, observed value and sigma. With six, a calculated value stands
    // between these two, so sigma moves from the fifth place to the sixth.
    if (v.n == 5 || v.n == 6) {
      item.indices = Vec3i(v.i[0], v.i[1], v.i[2]);
      item.f_obs = v.r[3];
      item.f_calc = v.n == 6 ? v.r[4] : 0.0f;
      item.f_obs_sigma = v.n == 6 ? v.r[5] : v.r[4];
    }
    // Computed from the first cell, which therefore has to be set before this file is read.
    item.stl = klvr_reflections_utilities::hs_i(Vec3i(v.i[0], v.i[1], v.i[2]), cells[0]);
  }
  return true;
}

// Structure factors of the reflection list, or of a generated one.
bool structure_factors(bool keep_file_list) {
  // There are two paths: the list from the file keeps its reflections and only has the calculated
  // values filled in, whereas the other path generates a list that takes the place of whatever was
  // read.
  const std::string code(radiation_code(radiation));
  if (keep_file_list) {
    // The wavelength is handed over for X-rays only; the other radiations get an empty optional.
    sf::setup_scattering_tables(atoms, code, code == "XRA" ? std::optional<float>(wavelength) : std::nullopt);
    if (sf::err_sf_calc) return fail(rt::trim(sf::err_sf_calc_message));
    for (int k = 1; k <= reflections.n_items; ++k) {
      auto& item = reflections.items(k);
      float sf2 = 0.0f;
      sf::compute_sf_list("S", code.substr(0, 1), item.indices, item.stl * item.stl, atoms, spg, sf2);
      // The routine delivers a squared structure factor. A slightly negative sum from rounding
      // would make the root undefined, so it is cut off at zero.
      item.f_calc = std::sqrt(std::max(sf2, 0.0f));
    }
    return true;
  }
  int32_t num = 0;
  // The range ends at 1 / d_min, so the resolution limit must have been read and checked before.
  klvr_reflections_utilities::hkl_gen_sxtal_list(cells[0], spg, 0.0001f, 1.0f / d_min, num, reflections);
  // The scattering tables are set up for this very list and must exist before the factors are
  // calculated, so an error is checked after each step.
  sf::alloc_sf_tables(reflections, atoms, spg, code);
  if (sf::err_sf_calc) return fail(rt::trim(sf::err_sf_calc_message));
  sf::reflist_structure_factors(atoms, spg, reflections, code);
  if (sf::err_sf_calc) return fail(rt::trim(sf::err_sf_calc_message));
  return true;
}

bool read_observed_file(const std::string& name) {
  rt::assign(obs_file, name);
  if (!rt::file_exists(name)) return fail("Reflection file not found. Please check it!");
  int k = 0;
  su::number_lines(name, k);
  if (k < 1) return fail("No lines could be read for " + name);
  // Switched on only after the early checks. Each return below has to switch it off again, or the
  // waiting cursor would remain.
  wait_cursor(true);
  const std::vector<std::string> lines = side_lines(name, k);
  std::vector<std::array<float, 4>> valid;
  for (const std::string& l : lines) {
    Numbers v;
    v.of(l);
    // Lines without exactly four numbers, such as headings, are passed over without a message.
    // Collecting the good ones first gives the exact size for the array.
    if (v.n == 4) valid.push_back({v.r[0], v.r[1], v.r[2], v.r[3]});
  }
  n_obs = static_cast<int32_t>(valid.size());
  if (n_obs < 1) {
    wait_cursor(false);
    return fail("No valid reflections information could be read for " + name);
  }
  obs_reflections = rt::Array1<Obs_Refl_Type>(n_obs);
  for (int32_t i = 1; i <= n_obs; ++i) {
    const auto& x = valid[static_cast<std::size_t>(i - 1)];
    // The first three numbers fill the first three slots and the fourth goes to the last slot,
    // with zeros between them.
    obs_reflections(i).v = {x[0], x[1], x[2], 0.0f, 0.0f, 0.0f, x[3]};
  }
  wait_cursor(false);
  return true;
}

bool read_planes_file(const std::string& name) {
  rt::assign(ed_file, name);
  if (!rt::file_exists(name)) return fail("Electron diffraction file not found. Please check it!");
  int unit = -1;
  su::get_logunit(unit);
  // The unit starts at -1, so failing to obtain one is reported in the same way as a file that
  // cannot be opened.
  if (unit < 0 || rt::open_old_readonly(unit, name) != 0)
    return fail("Electron diffraction file not found. Please check it!");
  read_input_ed(unit);
  rt::close_unit(unit);
  write_plane_list();
  ed_planes_read = true;
  // Overrides the geometry keyword, which works only because that keyword is read before this
  // file. The value 5 also makes the angle reader skip its layout table.
  dif_geometry = 5;
  return true;
}

// Describes the lines of an angle file for one geometry: how many numbers a line must have and the
// 1-based slot each of them goes to.
struct Angle_Layout {
  int numbers;
  std::array<int, 6> positions;  // positions filled by a1, a2, ... (0: none)
  const char* error;
};
// Indexed by the geometry code, 0 to 4. For code 1, a line "20 40 10 90" puts 20 in slot 1, 40 in
// slot 3, 10 in slot 4 and 90 in slot 5, and slot 2 is not written.
constexpr std::array<Angle_Layout, 5> angle_layouts = {{
    {3, {3, 4, 5, 0, 0, 0}, "Error reading the angles for (bisecting geometry)"},
    {4, {1, 3, 4, 5, 0, 0}, "Error reading the angles for (4C+0D)"},
    {6, {1, 3, 4, 5, 6, 7}, "Error reading the angles for (4C+2D)"},
    {3, {1, 2, 3, 0, 0, 0}, "Error reading the angles for (NB+0D)"},
    {5, {1, 2, 3, 6, 7, 0}, "Error reading the angles for (NB+2D)"},
}};

bool read_angles_file(const std::string& name) {
  rt::assign(hkl_file, name);
  if (!rt::file_exists(name)) return fail("Reflection file not found. Please check it!");
  int k = 0;
  su::number_lines(name, k);
  if (k == 0) return fail("No lines could be read for " + name);
  const std::vector<std::string> lines = side_lines(name, k);
  ang_reflections = rt::Array1<Angle_Refl_Type>(k);
  n_obs = k;
  // The default of -1, left when no geometry was given, ends here. The check must come before the
  // code is used as an index into the layouts.
  if (dif_geometry < 0 || dif_geometry > 5) return fail("Diffractometer Geometry not known!");
  if (dif_geometry < 5) {
    const Angle_Layout& g = angle_layouts[static_cast<std::size_t>(dif_geometry)];
    for (int i = 1; i <= k; ++i) {
      Numbers v;
      v.of(lines[static_cast<std::size_t>(i - 1)]);
      // Stricter than the observed file: a single line with another count rejects the whole file,
      // and angles_read stays false.
      if (v.n != g.numbers) return fail(g.error);
      for (int j = 0; j < g.numbers; ++j)
        ang_reflections(i).a[static_cast<std::size_t>(g.positions[static_cast<std::size_t>(j)] - 1)] =
            v.r[static_cast<std::size_t>(j)];
    }
  }
  angles_read = true;
  return true;
}

// The order matters. Cells, resolution and wavelength must be known before the reflections and
// structure factors, and the geometry before the plane and angle files that change or use it. The
// first failure ends the reading, and values set up to then remain.
bool read_keywords(const Input_Lines& in) {
  {
    int first = 1;
    rt::assign(title, key_rest(in, first, "TITLE"));
  }
  if (!read_cells(in)) return false;
  // The keyword counts only when the structure reader left the class blank or as a question mark.
  if (rt::len_trim(spg.laue_class.view()) == 0 || rt::trim(spg.laue_class.view()) == "?") {
    int first = 1;
    rt::assign(laue_class, key_rest(in, first, "LAUE"));
  }
  {
    int first = 1;
    rt::assign(radiation, key_rest(in, first, "RADIATION"));
    // Needed because radiation_code looks for lower-case fragments; "NEUTRONS" would otherwise be
    // taken for X-rays.
    radiation = su::l_case(radiation);
  }
  d_min = 1.0f;
  d_max = 50.0f;
  Numbers d = key_numbers(in, "D_MIN");
  if (d.n == 0) d = key_numbers(in, "DMIN");
  if (d.n > 0) d_min = d.r[0];
  // The negated comparison also refuses an undefined number. The second test catches positive
  // values so small that the reciprocal overflows, such as 1e-39.
  if (!(d_min > 0.0f) || !std::isfinite(1.0f / d_min)) return fail("The resolution limit D_MIN must be a positive number");
  for (int i = 1; i <= 3; ++i) {
    // The limits are reciprocal lengths: a d_min of 0.8 gives -1.25 to 1.25 on each axis.
    xyz_limits(i, 1) = -1.0f / d_min;
    xyz_limits(i, 2) = 1.0f / d_min;
  }
  if (!read_wavelength(in)) return false;
  read_psd_block(in);

  int k_reflections = 0, last_count = 0;
  if (const std::string name = key_file_name(in, "HKLFIL"); !name.empty()) {
    if (!read_reflection_file(name, k_reflections, last_count)) return false;
  }
  // Without atoms nothing is calculated and the list from the file stays as read. With atoms it is
  // kept only if its last numeric line had five numbers; otherwise a generated list replaces it.
  if (atoms.n_atoms >= 1 && !structure_factors(k_reflections >= 1 && last_count == 5)) return false;

  if (const std::string name = key_file_name(in, "REFFIL"); !name.empty()) {
    if (!read_observed_file(name)) return false;
  }
  det_distance = 0.0f;
  const Numbers ds = key_numbers(in, "DETSAMP");
  if (ds.n == 1) det_distance = ds.r[0];
  if (ds.n > 1) return fail("Error reading the Distance between Detector and Sample");
  // Marks the geometry as not given until a keyword or a plane file sets it.
  dif_geometry = -1;
  const Numbers dg = key_numbers(in, "DIFGEOM");
  if (dg.n == 1) dif_geometry = dg.i[0];
  if (dg.n > 1) return fail("Error reading the Diffractometer Geometry");
  if (const std::string name = key_file_name(in, "ELDFIL"); !name.empty()) {
    if (!read_planes_file(name)) return false;
  }
  if (const std::string name = key_file_name(in, "ANGFIL"); !name.empty()) {
    if (!read_angles_file(name)) return false;
  }
  return true;
}

}  // namespace

// The search returns a 1-based position, or 0 when the fragment is absent. Anything unmatched,
// including a blank text, counts as X-rays.
std::string_view radiation_code(std::string_view radiation) {
  if (rt::index(radiation, "neu") > 0) return "NUC";
  if (rt::index(radiation, "elec") > 0) return "ELE";
  return "XRA";
}

void write_plane_list() {
  rt::write_record(6, " => List of processed Electron Diffraction reciprocal experimental planes");
  rt::write_record(6, "   u1-Module    u2-Module (u1^u2)Angle    Ref.Angle    Cent.Type");
  for (int32_t i = 1; i <= n_ed_planes; ++i) {
    const ED_Plane_Type& p = ed_planes[static_cast<std::size_t>(i - 1)];
    rt::write_formatted(6, "(4F13.4,10X,A)",
                        rt::OutList(p.u1_modulus, p.u2_modulus, p.angle, p.reference_angle, std::string(1, p.centring)));
  }
}

void read_input_file() {
  // The state of an earlier run is cleared first, so flags from a previous input cannot pass for
  // results of this one.
  error_flag = 0;
  angles_read = false;
  ed_planes_read = false;
  n_cells = 0;
  write_banner();
  // A missing file name sets the error flag without showing a message.
  if (rt::len_trim(input_file) == 0) {
    error_flag = -1;
    return;
  }
  Input_Lines in;
  // The reader fills the first cell, the space group and the atoms, and also hands back the text
  // lines, from which the keywords are then taken.
  klvr_structure_files::read_structure_file(rt::trim(input_file), cells[0], spg, atoms, std::nullopt, std::nullopt,
                                            nullptr, &in.file);
  if (klvr_structure_files::structure_files_error) {
    show_error(rt::trim(klvr_structure_files::structure_files_message));
    return;
  }
  // The result can be ignored because each failure has already set the error flag.
  read_keywords(in);
}

void reflec_obs_limits() {
  // Cleared before the test for an empty list, so without reflections the range and the layers are
  // zero.
  hkl_range.fill(0);
  layer.fill(0);
  if (reflections.n_items < 1 || reflections.items.size() < 1) return;
  for (int j = 1; j <= 3; ++j) {
    int32_t lo = std::numeric_limits<int32_t>::max(), hi = std::numeric_limits<int32_t>::min();
    // The smaller of the two counts keeps the loop inside the array if the item count exceeds it.
    for (int k = 1; k <= std::min(reflections.n_items, reflections.items.size()); ++k) {
      lo = std::min(lo, reflections.items(k).indices(j));
      hi = std::max(hi, reflections.items(k).indices(j));
    }
    hkl_range(1, j) = lo;
    hkl_range(2, j) = hi;
    // The view starts at the lowest index if that is not negative, and otherwise at layer 0: a
    // range of 2 to 6 starts at 2, one of -5 to 5 at 0.
    layer[static_cast<std::size_t>(j - 1)] = lo >= 0 ? lo : 0;
  }
}

}  // namespace lumn_proc
