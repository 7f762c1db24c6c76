// One selection run: the reflections read by the file's kind, the good
// ones, the test of every group of the crystal system against the
// absences, the ranking, and the listing <code>.spg.
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "library/reflections/reflections_utilities.h"
#include "library/structure_files/structure_files.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "library/tables/symmetry_tables.h"
#include "platform/runtime/files.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "programs/sievra/model/sievra_lines.h"
#include "programs/sievra/model/sievra_model.h"

namespace sievra {

namespace cs = klvr_crystallographic_symmetry;
namespace ru = klvr_reflections_utilities;
namespace st = klvr_symmetry_tables;

namespace {

struct Reflection {
  int h = 0, k = 0, l = 0;
  float intensity = 0.0f, sigma = 0.0f, two_theta = 0.0f, fwhm = 0.0f;
  int good = 0;
};

struct System_Rows {
  int first, last;
  std::string_view name;
};

System_Rows rows_of(char letter) {
  switch (letter) {
    case 'O': return {163, 409, "Orthorhombic"};
    case 'T': return {410, 494, "Tetragonal"};
    case 'R': return {495, 526, "Trigonal"};
    case 'H': return {527, 553, "Hexagonal"};
    case 'C': return {554, 612, "Cubic"};
    default: return {15, 162, "Monoclinic"};
  }
}

constexpr std::array<std::string_view, 6> banner = {
    "   ----------------------------------------------------------------------- ",
    "     PROGRAM SIEVRA: attempt to select the possible space groups from ",
    "                          an experimental Powder Diffraction Pattern       ",
    "                          or a single crystal list of structure factors    ",
    "   ----------------------------------------------------------------------- ",
    "   ----------------------------------------------------------------------- "};

constexpr std::string_view rule = "     ---------------------------------------------------------------------";

enum class Free_Read { read, ended, unreadable };

// Free-form reading of n values that may run over several lines; i is the
// next line, moved past the lines used. The end of the lines before the
// values is an end; a value that is no number (or no finite one) makes
// the reflection unreadable, i then its last line.
Free_Read read_free(const std::vector<std::string>& lines, std::size_t& i, const rt::InList& items) {
  std::string joined;
  for (std::size_t j = i; j < lines.size(); ++j) {
    joined += (j == i ? "" : " ") + lines[j];
    const int status = rt::list_read(joined, items);
    if (status == 0) {
      i = j;
      if (!rt::all_finite(items)) return Free_Read::unreadable;
      i = j + 1;
      return Free_Read::read;
    }
    if (status > 0) {
      i = j;
      return Free_Read::unreadable;
    }
  }
  return Free_Read::ended;
}

// The refusal of the reflection at line `line` (from 1) of the file.
Box unreadable_line(const std::string& file, std::size_t line, std::string_view text) {
  return {Box::Kind::error, "The reflection at line " + std::to_string(line) + " of file " +
                                std::string(rt::trim(file)) +
                                " cannot be read: " + std::string(rt::trim(rt::adjustl(text)))};
}

// The reflections of the CIF loop of h, k, l, F squared and its sigma, its
// values read as the CIF syntax has them (blank-separated, in any columns,
// over any lines); an unknown F squared ("?" or ".") leaves its reflection
// out, a row of indices 0 0 0 ends the list. A value that is no number is
// refused with its line, as is a loop whose values are no whole number of
// rows; so is a loop that gives no reflection.
Box read_cif_reflections(const std::vector<std::string>& lines, const std::string& file, std::vector<Reflection>& refl,
                         float& imax) {
  namespace sd = klvr_structure_files::detail;
  const rt::View1<const std::string> all(lines.data(), static_cast<int>(lines.size()));
  const int n_lines = static_cast<int>(lines.size());
  static constexpr std::array<std::string_view, 5> names = {"_refln_index_h", "_refln_index_k", "_refln_index_l",
                                                            "_refln_F_squared_meas", "_refln_F_squared_sigma"};
  std::array<std::vector<sd::Cif_Value>, 5> columns;
  std::size_t rows = std::numeric_limits<std::size_t>::max();
  const std::string name(rt::trim(file));
  for (std::size_t c = 0; c < names.size(); ++c) {
    // A loop whose last row is cut short would give each column its own
    // number of values (the shortest had set the reflections read).
    sd::Cif_Cut_Row cut;
    columns[c] = sd::cif_item_values(all, 1, n_lines, {names[c]}, &cut);
    if (cut.line > 0)
      return {Box::Kind::error, "The last row of the reflection loop at line " + std::to_string(cut.line) +
                                    " of file " + name + " is incomplete (" + std::to_string(cut.values) + " of its " +
                                    std::to_string(cut.names) + " values)"};
    rows = std::min(rows, columns[c].size());
  }
  auto unreadable = [&](const sd::Cif_Value& v, std::string_view item) {
    return Box{Box::Kind::error, "The value " + v.text + " of " + std::string(item) + " at line " +
                                     std::to_string(v.line) + " of file " + name + " is no number"};
  };
  for (std::size_t r = 0; r < rows; ++r) {
    Reflection x;
    int* const index[3] = {&x.h, &x.k, &x.l};
    for (std::size_t c = 0; c < 3; ++c)
      if (rt::list_read(columns[c][r].text, rt::InList(index[c])) != 0) return unreadable(columns[c][r], names[c]);
    if (x.h == 0 && x.k == 0 && x.l == 0) break;
    const sd::Cif_Value& fs = columns[3][r];
    if (fs.text == "?" || fs.text == ".") continue;
    float* const value[2] = {&x.intensity, &x.sigma};
    for (std::size_t c = 3; c < 5; ++c) {
      const std::string& t = columns[c][r].text;
      // A value with its standard uncertainty in brackets, 1234(56).
      const std::string number = t.substr(0, t.find('('));
      const rt::InList item(value[c - 3]);
      if (t == "?" || t == ".") *value[c - 3] = 0.0f;
      else if (rt::list_read(number, item) != 0 || !rt::all_finite(item))
        return unreadable(columns[c][r], names[c]);
    }
    imax = std::max(imax, x.intensity);
    refl.push_back(x);
  }
  if (refl.empty())
    return {Box::Kind::error, "The file " + name +
                                  " holds no reflection loop that can be read (_refln_index_h, _refln_index_k, "
                                  "_refln_index_l, _refln_F_squared_meas, _refln_F_squared_sigma)"};
  return {};
}

std::string listed_symbol(std::string_view hm) {
  std::string s = cut(rt::adjustl(hm), 12);
  s.resize(12, ' ');
  for (std::size_t i = 1; i < s.size(); ++i) s[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
  return s;
}

// Writes the listing beside its name, then puts it in place.
void write_listing(const std::string& name, const std::vector<std::string>& lines) {
  const std::string partial = name + ".part";
  {
    std::ofstream out(partial, std::ios::trunc);
    for (const std::string& l : lines) out << l << '\n';
  }
  rt::rename_file(partial, name, true);
}

}  // namespace

Run_Result select_space_groups(Selection_Settings& s) {
  Run_Result r;
  std::string file = s.reflection_file;
  if (!s.cif && file.find('.') == std::string::npos) file += ".hkl";
  std::ifstream in(file);
  if (!in || std::filesystem::is_directory(file)) {
    r.box = {Box::Kind::error, "Sorry, not found the reflection file " + std::string(rt::trim(file))};
    return r;
  }
  // A CIF line is read whole: its values fill the loop's rows in order, and
  // a line may hold several rows.
  const std::vector<std::string> lines = input_lines(in, s.format_kind == 2 ? std::string::npos : 256);
  r.listing_name = std::string(rt::trim(s.code)) + ".spg";
  std::vector<std::string> out;

  std::vector<Reflection> refl;
  float imax = 0.0f;
  if (s.powder) {
    if (!lines.empty()) s.title = cut(lines[0], 80);
    int n = 0;
    if (lines.size() < 2 || rt::list_read(lines[1], rt::InList(&n)) != 0) {
      write_listing(r.listing_name, {});
      r.box = {Box::Kind::error, "Error reading the number of reflections in file " + std::string(rt::trim(file))};
      return r;
    }
    if (n < 5) {
      write_listing(r.listing_name, {});
      r.box = {Box::Kind::error, "The number of reflections read " + rt::fmt("(i2)", n) + " is too low!"};
      return r;
    }
    // A reflection line that cannot be read is refused at its line (the
    // reading had stopped there without a word, the reflections after it
    // lost).
    std::size_t i = 2;
    while (static_cast<int>(refl.size()) < n) {
      Reflection x;
      int unused = 0;
      const Free_Read got =
          read_free(lines, i, rt::InList(&x.h, &x.k, &x.l, &unused, &x.intensity, &x.sigma, &x.two_theta, &x.fwhm));
      if (got == Free_Read::unreadable) {
        write_listing(r.listing_name, {});
        r.box = unreadable_line(file, i + 1, lines[i]);
        return r;
      }
      if (got == Free_Read::ended) break;
      imax = std::max(imax, x.intensity);
      if (x.two_theta > s.dfwh * x.fwhm + s.max_angle) break;
      refl.push_back(x);
    }
  } else if (s.format_kind == 1) {
    std::size_t i = 0;
    for (;;) {
      Reflection x;
      const Free_Read got = read_free(lines, i, rt::InList(&x.h, &x.k, &x.l, &x.intensity, &x.sigma));
      if (got == Free_Read::unreadable) {
        write_listing(r.listing_name, {});
        r.box = unreadable_line(file, i + 1, lines[i]);
        return r;
      }
      if (got == Free_Read::ended) break;
      imax = std::max(imax, x.intensity);
      refl.push_back(x);
    }
  } else if (s.format_kind == 2) {
    if (Box b = read_cif_reflections(lines, file, refl, imax); b.shown()) {
      write_listing(r.listing_name, {});
      r.box = b;
      return r;
    }
  } else {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      Reflection x;
      if (rt::read_formatted(lines[i], "(3i4,2f8.2)", rt::InList(&x.h, &x.k, &x.l, &x.intensity, &x.sigma)) != 0 ||
          !std::isfinite(x.intensity) || !std::isfinite(x.sigma)) {
        write_listing(r.listing_name, {});
        r.box = unreadable_line(file, i + 1, lines[i]);
        return r;
      }
      imax = std::max(imax, x.intensity);
      refl.push_back(x);
    }
  }
  const int n = static_cast<int>(refl.size());
  const System_Rows sys = rows_of(s.system);
  std::string system_name(sys.name);
  system_name.resize(12, ' ');

  // Head of the run: the window gets a blank line first; only the file the
  // reflections.
  std::vector<std::string> head(banner.begin(), banner.end());
  head.push_back("    ");
  head.push_back("   Conditions: ");
  head.push_back("                Input hkl-file      : " + std::string(rt::trim(file)));
  head.push_back("                Crystal System      : " + system_name);
  head.push_back(std::string("                Check centred cells?: ") + s.centring);
  if (s.powder) {
    head.push_back("                Maximum angle       : " + rt::fmt("(f8.4)", s.max_angle));
    head.push_back("                Number of FWHMs     : " + rt::fmt("(f8.4)", s.dfwh));
  }
  head.push_back("                Threshold in %      : " + rt::fmt("(f8.2)", s.threshold));
  head.push_back("    ");
  head.push_back(" => Title of the hkl file: " + std::string(rt::trim(s.title)));
  auto to_window = [&r](std::string_view line) { r.window_lines.emplace_back(rt::trim(line)); };
  to_window("");
  for (const std::string& l : head) to_window(l);
  out = head;
  out.insert(out.end(), {"", " => List of read reflections:", ""});

  int good = 0;
  if (s.powder) {
    out.push_back("       h   k   l   Intensity       Sigma      2theta       FWHM  Good?");
    for (int i = 0; i < n - 1; ++i) {
      Reflection& x = refl[i];
      if (i == 0) {
        x.good = 1;
      } else {
        const float w = (refl[i - 1].fwhm + x.fwhm + refl[i + 1].fwhm) * s.dfwh / 3.0f;
        x.good = (x.two_theta - w > refl[i - 1].two_theta && refl[i + 1].two_theta - w > x.two_theta) ? 1 : 0;
      }
      good += x.good;
      out.push_back(rt::fmt("(4x,3i4,4f12.4,i4)", x.h, x.k, x.l, x.intensity, x.sigma, x.two_theta, x.fwhm, x.good));
    }
  } else {
    out.push_back("       h   k   l   Intensity       Sigma    Goodness(1: good) ");
    for (Reflection& x : refl) {
      x.good = x.intensity > s.nsigma * x.sigma ? 1 : 0;
      good += x.good;
      out.push_back(rt::fmt("(4x,3i4,2f12.4,i4)", x.h, x.k, x.l, x.intensity, x.sigma, x.good));
    }
  }
  if (good < 5) {
    write_listing(r.listing_name, out);
    const std::string advice = s.powder ? "... diminish de value of DFW, now DFW= " + rt::fmt("(f8.4)", s.dfwh)
                                        : std::string("Humm..., re-measure your crystal! ");
    r.box = {Box::Kind::stop, "Too few GOOD reflections! \r\n" + std::string(rt::trim(advice))};
    r.program_ends = true;
    return r;
  }

  // The test of the groups against the absolute threshold T; the setting
  // keeps the percentage the user gave, which the dialog shows again.
  const float t = s.threshold * 0.01f * imax;
  st::set_spgr_info();
  std::vector<Accepted_Group> accepted;
  cs::Spg_Type g;
  for (int j = sys.first; j <= sys.last; ++j) {
    const st::Spgr_Entry_Type& row = st::spgr_info(j);
    bool seen = false;
    for (const Accepted_Group& a : accepted) seen = seen || a.number == row.num;
    if (seen) continue;
    const std::string hm = cut(rt::adjustl(row.hm.view()), 12);
    // The whole Hall symbol builds the group (the listing shows its first
    // 15 characters: "P 32 2c (0 0 -1)" cut there would not read).
    const std::string hall(rt::trim(row.hall.view()));
    if (hm.empty() || (hm[0] != 'P' && !s.centred)) continue;
    g = cs::Spg_Type{};
    cs::set_spacegroup(hall, g, std::nullopt, std::nullopt, "HAL");
    if (cs::symm_error) continue;
    int absences = 0;
    bool rejected = false;
    for (const Reflection& x : refl) {
      if (s.powder && x.good == 0) continue;
      if (!ru::hkl_absenti(cs::Vec3i(x.h, x.k, x.l), g)) continue;
      if (x.good == 0 || x.intensity < t) {
        ++absences;
      } else if (x.intensity > t) {
        rejected = true;
        break;
      }
    }
    if (rejected) continue;
    Accepted_Group a;
    a.row = j;
    a.number = row.num;
    a.hm = listed_symbol(row.hm.view());
    a.hall = hall;
    a.listed_hall = std::string(rt::sub(row.hall.view(), 1, 15));
    a.absences = absences;
    accepted.push_back(a);
  }

  // The ranking.
  const int na = static_cast<int>(accepted.size());
  std::vector<int32_t> keys(std::max(na, 1)), order(std::max(na, 1));
  if (s.powder) {
    klvr_crystal_metrics::Cell_Type cell;
    klvr_crystal_metrics::set_crystal_cell(cs::Vec3f(s.cell[0], s.cell[1], s.cell[2]),
                                           cs::Vec3f(s.cell[3], s.cell[4], s.cell[5]), cell);
    const float smax = klvr_math_general::sind_sp(s.max_angle / 2.0f) / s.wavelength;
    int largest = 0;
    for (Accepted_Group& a : accepted) {
      g = cs::Spg_Type{};
      cs::set_spacegroup(rt::trim(a.hall), g, std::nullopt, std::nullopt, "HAL");
      int count = std::isfinite(smax) && smax > 0.0f
                      ? ru::get_maxnumref(smax + 0.1f, cell.volume, std::nullopt, g.multiplicity)
                      : 0;
      std::vector<ru::Hkl_Entry_Type> list(std::max(count, 1));
      if (count > 0)
        ru::hkl_uni_reflect(cell, g, true, 0.01f, smax, "s", count,
                            rt::View1<ru::Hkl_Entry_Type>(list.data(), static_cast<int>(list.size())));
      a.positions = 1;
      for (int i = 1; i < count; ++i)
        if (std::fabs(list[i].stl - list[i - 1].stl) >= 1.0e-4f) ++a.positions;
      largest = std::max(largest, a.positions);
    }
    for (int i = 0; i < na; ++i) {
      accepted[i].merit = static_cast<float>(largest) / static_cast<float>(accepted[i].positions);
      keys[i] = accepted[i].positions;
    }
  } else {
    for (int i = 0; i < na; ++i) keys[i] = accepted[i].absences;
  }
  if (na > 0) {
    klvr_math_general::sort_i(rt::View1<const int32_t>(keys.data(), na), na, rt::View1<int32_t>(order.data(), na));
    for (int i = 0; i < na; ++i)
      r.groups.push_back(accepted[static_cast<std::size_t>(order[s.powder ? i : na - 1 - i] - 1)]);
  }

  const std::vector<std::string> stats = {
      " => Number of good reflections  : " + rt::fmt("(i5)", good),
      "    Maximum intensity           : " + rt::fmt("(f12.4)", imax),
      "    Minimum (for observed)      : " + rt::fmt("(f12.4)", t),
      "    Number of Space Group tested: " + rt::fmt("(i3)", sys.last - sys.first + 1)};
  const std::string total =
      " => LIST OF POSSIBLE SPACE GROUPS, a total of " + rt::fmt("(i3)", na) + " groups are possible";
  to_window("");
  for (const std::string& l : stats) to_window(l);
  to_window("");
  to_window(total);
  out.push_back("");
  out.insert(out.end(), stats.begin(), stats.end());
  out.push_back("");
  out.push_back(total);
  const std::array<std::string, 3> table_head = {
      std::string(rule),
      s.powder ? "     Number(IT)      Hermann-Mauguin Symbol     Hall Symbol         Merit "
               : "     Number(IT)      Hermann-Mauguin Symbol     Hall Symbol       Absences",
      std::string(rule)};
  for (const std::string& l : table_head) to_window(l);
  out.insert(out.end(), table_head.begin(), table_head.end());
  for (const Accepted_Group& a : r.groups) {
    const std::string row = rt::fmt("(i10,19x,a12,10x,a15)", a.number, a.hm, a.listed_hall) +
                            (s.powder ? rt::fmt("(f8.2)", a.merit) : rt::fmt("(i8)", a.absences));
    to_window(row);
    out.push_back(row);
  }
  write_listing(r.listing_name, out);
  return r;
}

}  // namespace sievra
