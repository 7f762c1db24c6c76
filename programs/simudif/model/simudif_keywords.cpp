// Simudif's keyword file: reading a .qzf (the library's structure keywords
// and Simudif's own: Title, Jobtype, Lambda, UVWX, Pattern, Backgd,
// Size_LG, Reflist, SupCel, RandomB, POWfile) or a CIF into the state,
// writing the state back (Save) and the SrTiO3 example (Template).
//
// The range and the step are written with four decimals and the cell
// angles with four, so a step of 0.025 or an angle of 96.123 survives a
// Save and Open; the occupancy is written with six, since the library's
// occupancy of a full site in a high-symmetry group is a small fraction
// (1/48 in F m -3 m). The reader takes the values list-directed from
// their column on, so files written with fewer decimals still read.
#include <cmath>
#include <sstream>
#include <string>

#include "library/math/string_utilities.h"
#include "library/structure_files/structure_files.h"
#include "platform/runtime/format.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"
#include "programs/simudif/model/simudif_state.h"

namespace simudif {

namespace sf = klvr_structure_files;
namespace su = klvr_string_utilities;

namespace {

// Columns from c (1-based) on; "" past the end.
std::string from_column(std::string_view line, std::size_t c) {
  return c - 1 < line.size() ? std::string(line.substr(c - 1)) : std::string();
}

// A list-directed read of reals from text; false when it fails or a value
// is not finite.
template <class... T>
bool read_reals(const std::string& text, T*... v) {
  if (rt::list_read(text, rt::InList(v...)) != 0) return false;
  return (std::isfinite(*v) && ...);
}

// The library's message on an atom that does not read names the atom
// only: the file and the line of the first Atom line of that label are
// added, as every other message of the reader gives them.
std::string locate_failure(std::string message, const std::string& file) {
  if (message.find(file) != std::string::npos) return message;
  const std::size_t at = message.rfind("atom:");
  if (at != std::string::npos) {
    const std::string label(rt::trim(message.substr(at + 5)));
    sf::File_Lines_Type lines;
    sf::read_file_lines(file, lines);
    for (int32_t i = 1; i <= lines.n_lines; ++i) {
      std::string rest = rt::adjustl(lines.lines(i));
      if (su::u_case(rest.substr(0, 4)) != "ATOM") continue;
      rest = rt::adjustl(rest.substr(4));
      if (!label.empty() && rest.rfind(label, 0) == 0)
        return message + " at line " + std::to_string(i) + " of " + file;
    }
  }
  return message + " in the file " + file;
}


}  // namespace

std::string read_input_file(Simudif_State& s) {
  s.flag = 0;
  std::string name(rt::trim(s.file_name));
  if (name.empty()) {
    s.flag = -1;
    return "";
  }
  std::string kind;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) {
    if (rt::file_exists(name + ".cif")) {
      kind = "CIF";
      name += ".cif";
    } else if (rt::file_exists(name + ".qzf")) {
      kind = "QZF";
      name += ".qzf";
    }
  } else {
    const std::string ext = su::l_case(name.substr(dot + 1, 3));
    if (ext == "cif") kind = "CIF";
    else if (ext == "qzf") kind = "QZF";
  }
  if (kind.empty()) {
    s.flag = 1;
    return "Extention file unknown!";
  }
  s.file_name = name;
  sf::File_Lines_Type lines;
  sf::read_structure_file(name, s.cell, s.spg, s.atoms, kind, std::nullopt, nullptr,
                          kind == "QZF" ? &lines : nullptr);
  if (sf::structure_files_error) {
    s.flag = 1;
    return locate_failure(std::string(rt::trim(sf::structure_files_message)).substr(0, 150), name);
  }
  // The pattern of this file, unless it names one (POWfile below): never
  // the name of the file opened before. Whatever the file does not say
  // is the default, not what the file opened before said (its supercell,
  // its displacements or its wavelength would be calculated and saved
  // into this one).
  s.output_file = code_of(base_name(name)) + "_simfa.dat";
  set_default_calculation(s);
  if (kind == "QZF") {
    Calc_Parameters& p = s.params;
    for (int32_t i = 1; i <= lines.n_lines; ++i) {
      const std::string& raw = lines.lines(i);
      const std::string line = rt::adjustl(su::u_case(raw));
      const std::string key = line.substr(0, std::min<std::size_t>(7, line.size()));
      if (key.rfind("ATOM", 0) == 0) break;
      const std::string_view k = rt::trim(key);
      if (k == "TITLE") {
        p.title = rt::trim(rt::adjustl(from_column(raw, 6))).substr(0, 140);
      } else if (k == "SUPCEL") {
        // N1 N2 N3, and Y when the atoms are to be saved (N or nothing: not).
        int32_t a = 0, b = 0, c = 0;
        std::istringstream words(from_column(line, 7));
        std::string w[4];
        int n = 0;
        while (n < 4 && words >> w[n]) ++n;
        const auto whole = [](const std::string& t, int32_t& v) {
          return rt::list_read(t, rt::InList(&v)) == 0 && t.find_first_not_of("+0123456789") == std::string::npos;
        };
        if (n < 3 || !whole(w[0], a) || !whole(w[1], b) || !whole(w[2], c) || a < 1 || b < 1 || c < 1 ||
            (n == 4 && w[3] != "Y" && w[3] != "N")) {
          s.flag = 1;
          return "The SupCel line needs three multipliers of 1 or more and Y or N (N1 N2 N3 [Y]) at line " +
                 std::to_string(i) + " of " + name;
        }
        s.n1 = a;
        s.n2 = b;
        s.n3 = c;
        s.supercell = true;
        if (n == 4 && w[3] == "Y") s.save_atoms = true;
      } else if (k == "UVWX") {
        if (!read_reals(from_column(line, 7), &p.u, &p.v, &p.w, &p.x)) {
          p.u = 0.02f;
          p.v = -0.02f;
          p.w = 0.12f;
          p.x = 0.0015f;
        }
      } else if (k == "REFLIST") {
        s.save_reflections = true;
      } else if (k == "RANDOMB") {
        if (!read_reals(from_column(line, 8), &s.box)) s.box = 0.5f;
      } else if (k == "LAMBDA") {
        if (!read_reals(from_column(line, 7), &p.lambda)) p.lambda = 1.56f;
      } else if (k == "BACKGD") {
        if (!read_reals(from_column(line, 7), &p.background)) p.background = 20.0f;
      } else if (k == "JOBTYPE") {
        const std::string job = rt::adjustl(from_column(raw, 8));
        p.radiation = !job.empty() && (job[0] == 'N' || job[0] == 'n') ? 1 : 0;
      } else if (k == "PATTERN") {
        if (!read_reals(from_column(line, 8), &p.thmin, &p.step, &p.thmax)) {
          p.thmin = 1.0f;
          p.step = 0.05f;
          p.thmax = 140.0f;
        }
      } else if (k == "SIZE_LG") {
        if (!read_reals(from_column(line, 8), &p.lorentzian_size, &p.gaussian_size)) {
          p.lorentzian_size = 4900.0f;
          p.gaussian_size = 4900.0f;
        }
      } else if (k == "POWFILE") {
        s.output_file = std::string(rt::trim(rt::adjustl(from_column(raw, 8)))).substr(0, 80);
        if (s.output_file.empty()) s.output_file = std::string(rt::trim(s.code)) + "_simfa.dat";
      }
    }
  }
  s.params.stlmax = max_stl(s.params.thmax, s.params.lambda);
  return "";
}

namespace {

// The numeric lines that Save and Template share.
void write_instrument_lines(int u, const Calc_Parameters& p) {
  rt::write_record(u, "Lambda " + rt::fmt("(f12.5)", p.lambda));
  rt::write_record(u, "UVWX " + rt::fmt("(4f15.5)", p.u, p.v, p.w, p.x));
  rt::write_record(u, "Pattern " + rt::fmt("(3f12.4)", p.thmin, p.step, p.thmax));
  rt::write_record(u, "Backgd " + rt::fmt("(f12.3)", p.background));
  rt::write_record(u, "Size_LG " + rt::fmt("(2f10.2)", p.lorentzian_size, p.gaussian_size));
}

}  // namespace

std::string save_keyword_file(const Simudif_State& s, const std::string& file) {
  std::string message;
  const int u = open_output(file, message);
  if (u < 0) return message;
  const Calc_Parameters& p = s.params;
  rt::write_record(u, "Title  " + std::string(p.title.trimmed()));
  const auto& c = s.cell;
  rt::write_record(u, "Cell " + rt::fmt("(3f10.4,3f10.4)", c.lengths(1), c.lengths(2), c.lengths(3), c.angles(1),
                                        c.angles(2), c.angles(3)));
  rt::write_record(u, "Spgr " + std::string(s.spg.hm_symbol.trimmed()));
  rt::write_record(u, p.radiation != 0 ? "Jobtype   Neutrons" : "Jobtype   X-rays");
  write_instrument_lines(u, p);
  if (s.save_reflections) rt::write_record(u, "Reflist ");
  if (s.supercell) {
    rt::write_record(u, "SupCel " + rt::fmt("(3i4)", s.n1, s.n2, s.n3) + (s.save_atoms ? "    Y" : "    N"));
    rt::write_record(u, "RandomB " + rt::fmt("(f12.3)", s.box));
  }
  for (int32_t i = 1; i <= s.atoms.n_atoms; ++i) {
    const auto& a = s.atoms.atoms(i);
    const std::string label = rt::ftext(8, a.label.view().substr(0, 8));
    const std::string chem = rt::adjustr(rt::ftext(4, a.element_symbol.trimmed()));
    rt::write_record(u, "Atom " + label + chem +
                            rt::fmt("(3f14.4,f12.4,f12.6)", a.coords(1), a.coords(2), a.coords(3), a.b_iso,
                                    a.occupancy));
  }
  return close_output(u, file);
}

std::string write_template_file(Simudif_State& s, const std::string& path) {
  const std::string name = base_name(path);
  s.file_name = name;
  s.code = name.substr(0, name.find('.'));
  s.output_file = s.code + "_simfa.dat";
  std::string message;
  const int u = open_output(path, message);
  if (u < 0) return message;
  rt::write_record(u, "Title  Powder diffraction pattern calculation for SrTiO3");
  rt::write_record(u, "Cell     3.900   3.900  3.900   90.0  90.0  90.0");
  rt::write_record(u, "Spgr  P m -3 m");
  rt::write_record(u, "Jobtype   neutrons");
  write_instrument_lines(u, s.params);
  rt::write_record(u, "POWfile " + s.output_file);
  rt::write_record(u, "Atom   Sr   Sr   0.5000  0.5000  0.5000  0.4400   1.000");
  rt::write_record(u, "Atom   Ti   Ti   0.0000  0.0000  0.0000  0.3400   1.000");
  rt::write_record(u, "Atom   O    O    0.5000  0.0000  0.0000  0.5300   3.000");
  return close_output(u, path);
}

}  // namespace simudif
