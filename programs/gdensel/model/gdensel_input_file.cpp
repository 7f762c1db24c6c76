// The Fourier input file (see gdensel_input_file.h).
#include "programs/gdensel/model/gdensel_input_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "library/maps/fourier_list.h"
#include "library/math/string_utilities.h"
#include "library/tables/scattering_tables.h"
#include "platform/runtime/files.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "programs/gdensel/model/gdensel_text.h"

namespace gdensel {

namespace su = klvr_string_utilities;

namespace {

// Turns the text of an input file into the fields of a Fourier_Map_Type and those fields back into
// text. Reading resets the input fields, walks the lines once, dispatches on the first four
// letters of a line, collects atoms in a local vector and moves them into the model's list at the
// end. Writing builds the complete list of lines in memory first and then hands it to the file
// writer. The two directions mirror each other: a field the writer leaves out is one whose default
// the reader restores, so a change to either side has to be matched in the other.
constexpr std::size_t line_length = 120;

// Blanks and tabs go; a text of nothing else gives an empty view, since substr with npos would
// throw.
std::string_view left_trim(std::string_view s) {
  const auto k = s.find_first_not_of(" \t");
  return k == std::string_view::npos ? std::string_view() : s.substr(k);
}
std::string trimmed(std::string_view s) { return std::string(rt::trim(left_trim(s))); }

// The first word of a text and what follows it, left-adjusted.
struct Split {
  // Both are views into the text that was split, so that text must outlive them.
  std::string_view word, rest;
};
// "Grid  32 32 16" gives word "Grid" and rest "32 32 16"; a single word gives an empty rest. The
// argument must be a named string or a view of one, not a temporary whose views are still used
// afterwards.
Split first_word(std::string_view s) {
  s = left_trim(s);
  const auto k = s.find_first_of(" \t");
  if (k == std::string_view::npos) return {s, {}};
  return {s.substr(0, k), left_trim(s.substr(k))};
}

std::string head(std::string_view s, std::size_t n) { return std::string(s.substr(0, std::min(n, s.size()))); }
bool has_dot(std::string_view s) { return s.find('.') != std::string_view::npos; }

// A limit of the S range to the four decimals of its field, rounded away
// from the range (smin down, smax up), so that the file read again keeps
// every reflection of the map: a run's range is the data's own extremes,
// and the nearest four decimals may fall inside them. A value already at
// four decimals (within its float's precision) is written as it is.
float outward_4dp(float v, bool upper) {
  // Worked in units of the fourth decimal: smax 0.61234 becomes 6123.4 and goes up to 0.6124, smin
  // 0.05678 becomes 567.8 and goes down to 0.0567.
  const double t = static_cast<double>(v) * 1.0e4;
  const double nearest = std::round(t);
  // Without this tolerance a float that holds 0.6 as slightly more than 0.6 would be raised to
  // 0.6001, and the range would widen again with each save and read. The tolerance grows with the
  // value because the float's own error does.
  if (std::abs(t - nearest) <= 1.0e-3 * std::max(1.0, std::abs(static_cast<double>(v))))
    return static_cast<float>(nearest / 1.0e4);
  return static_cast<float>((upper ? std::ceil(t) : std::floor(t)) / 1.0e4);
}

std::string where(std::string_view file, int line) {
  return "line " + std::to_string(line) + " of the input file " + std::string(file);
}

}  // namespace

// "map" with ".bin" gives "map.bin", while a name holding a dot keeps what it has. An empty name
// stays empty, so that no file called just ".bin" is made up.
std::string with_default_extension(std::string_view name, std::string_view extension) {
  std::string s = trimmed(name);
  if (!s.empty() && !has_dot(s)) s += extension;
  return s;
}

// The reset comes first, so a directive missing from the file leaves its default and not the value
// of the input read before. Later directives of the same kind overwrite earlier ones. The first
// failure ends the loop, but the atoms gathered so far are still stored.
Input_Read read_input_lines(const std::vector<std::string>& lines, Fourier_Map_Type& m, std::string_view file_name) {
  // The fields a read starts from (the title stays).
  m.cell_lengths = {};
  m.cell_angles = {};
  m.spg_symbol.clear();
  m.synthesis = 1;
  m.ngrid = {};
  m.f000 = 0.0f;
  m.scale = 1.0f;
  m.s_range = {};
  m.sigma_cut = 0.0f;
  // An atom file left over from an earlier input would win over the Atom lines of this one when
  // the model is written.
  m.fou_file.clear();
  m.bin_file.clear();
  m.atom_file.clear();
  m.columns = {};
  // The listing of a run whose file asks for none (fourier's limits).
  const klvr_fourier_list::Fourier_List no_list;
  m.list_mode = no_list.mode;
  m.list_dist = {no_list.dist_min, no_list.dist_max, no_list.angle_max};
  m.n_peaks = 0;
  // Set again only by a File bin line, as scan_peaks is only by a Scan line.
  m.binary_flag = false;
  m.scan_peaks = false;

  // What an Atom line gives, held until the number of atoms is known.
  struct Read_Atom {
    std::string label;
    float x, y, z, occ;
  };
  std::vector<Read_Atom> atoms;
  Input_Read out;
  // Setting failed is what stops the main loop and the loop over matrix rows; callers still have
  // to leave their own branch.
  const auto fail = [&](int line, const std::string& what) {
    out.failed = true;
    out.line = line;
    out.message = what + ": " + where(file_name, line);
  };

  // Index of the next line to take; the Tran branch advances it too, past the rows that belong to
  // the directive.
  std::size_t k = 0;
  while (k < lines.size() && !out.failed) {
    // Taken before k moves on: messages count lines from 1, the vector from 0.
    const int line_no = static_cast<int>(k) + 1;
    // Text beyond 120 characters is ignored, here and in the matrix rows.
    const std::string raw = head(lines[k++], line_length);
    const std::string_view text = left_trim(raw);
    // The blank test has to come first, because front() needs a text that is not empty.
    if (rt::trim(text).empty() || text.front() == '!') continue;
    const std::string lower = su::l_case(text);
    // Four letters decide, so "Reflec" and "Reflections" are the same directive.
    const std::string key = head(lower, 4);
    const Split original = first_word(text);
    const std::string_view arg = original.rest;  // case as written
    // Kept as a named string because sub holds views into it for the rest of the pass.
    const std::string larg = su::l_case(arg);
    const Split sub = first_word(larg);          // the directive's next word, lower case
    const Split sub_original = first_word(arg);  // the same word, as written
    const std::string sub4 = head(sub.word, 4);

    if (key == "titl") {
      const std::string t = trimmed(larg);
      // A Title line without text gives the default title, unlike a file without a Title line,
      // which keeps the old one. The limit of 80 is the width the writer pads to.
      m.title = t.empty() ? std::string(default_input_title) : head(t, 80);
    } else if (key == "cell") {
      const Numbers v = numbers_of(larg);
      // Any other count leaves lengths and angles untouched and adds a note; unlike the other
      // numeric directives this does not end the read.
      if (v.n == 6) {
        m.cell_lengths = {v.r[0], v.r[1], v.r[2]};
        m.cell_angles = {v.r[3], v.r[4], v.r[5]};
      } else {
        out.notes.push_back("Cell passed over (six numbers are needed): " + where(file_name, line_no));
      }
    } else if (key == "f000") {
      const Numbers v = numbers_of(larg);
      // No number means zero, one sets f000 alone, two set f000 and scale. With three or more
      // neither is changed.
      if (v.n == 0) m.f000 = 0.0f;
      if (v.n >= 1 && v.n <= 2) m.f000 = v.r[0];
      if (v.n == 2) m.scale = v.r[1];
    } else if (key == "spgr") {
      // The symbol whole, as fourier reads it (one cut at 12 characters,
      // and saved so, had been another group).
      m.spg_symbol = trimmed(su::u_case(left_trim(arg)));
    } else if (key == "atom") {
      const std::string label = head(sub_original.word, 4);
      // A label that reads as a number means it was left out: in "Atom 0.1 0.2 0.3 1.0" the first
      // coordinate would otherwise be taken for the label.
      const Numbers as_number = numbers_of(label);
      const Numbers v = numbers_of(sub_original.rest);
      if (label.empty() || as_number.n >= 1 || v.n < 3) {
        fail(line_no, "Wrong Atom directive (a label and x, y, z are needed)");
      } else if (static_cast<int>(atoms.size()) < max_input_atoms) {
        // The occupancy counts only when exactly four numbers follow the label; zero stands for
        // "not given", and the writer then leaves the field out.
        atoms.push_back({label, v.r[0], v.r[1], v.r[2], v.n == 4 ? v.r[3] : 0.0f});
      }
    } else if (key == "four") {
      // A word that matches none of these keeps the synthesis set so far, which is 1 after the
      // reset.
      if (sub4 == "fobs") m.synthesis = 1;
      else if (sub4 == "fcal") m.synthesis = 2;
      else if (sub4 == "diff") m.synthesis = 3;
      else if (sub4 == "aabb" || sub4 == "user") m.synthesis = 6;
      else if (sub4 == "patt") {
        // Patterson needs a further word to choose between 4 and 5; without a known one the
        // synthesis stays as it was.
        const std::string kind = head(first_word(sub.rest).word, 4);
        if (kind == "fosq") m.synthesis = 4;
        if (kind == "fcsq") m.synthesis = 5;
      }
    } else if (key == "tran") {
      if (sub4.rfind("matr", 0) == 0) {
        const Numbers v = numbers_of(sub.rest);
        // Rows still to come after this line: none when it holds all nine numbers, two when it
        // holds the first row, three when it holds no numbers. Other counts are taken as complete.
        const int rows = v.n == 9 ? 0 : v.n == 3 ? 2 : v.n == 0 ? 3 : 0;
        for (int r = 0; r < rows && !out.failed; ++r) {
          const int row_no = static_cast<int>(k) + 1;
          if (k >= lines.size()) {
            fail(row_no, "Wrong Tran directive (a row of the matrix is missing)");
            break;
          }
          // The rows are checked and stepped over, not stored; left in place they would be taken
          // for directives by the main loop.
          if (numbers_of(head(lines[k++], line_length)).n != 3)
            fail(row_no, "Wrong Tran directive (a row of the matrix needs three numbers)");
        }
      }
    } else if (key == "refl") {
      const Numbers v = numbers_of(sub.rest);
      if (sub4 == "sran") {
        // The two limits may come in either order: "0.6 0.1" is stored as 0.1, 0.6.
        if (v.n != 2) fail(line_no, "Wrong Reflec Srange directive (two numbers are needed)");
        else m.s_range = {std::min(v.r[0], v.r[1]), std::max(v.r[0], v.r[1])};
      } else if (sub4 == "smax" || sub4 == "smin" || sub4 == "sigm") {
        // Smin and smax each set one end and leave the other, so "Reflec smax 0.5" alone gives the
        // range 0 to 0.5.
        if (v.n != 1) fail(line_no, "Wrong Reflec directive (one number is needed)");
        else if (sub4 == "smax") m.s_range[1] = v.r[0];
        else if (sub4 == "smin") m.s_range[0] = v.r[0];
        else m.sigma_cut = v.r[0];
      }
    } else if (key == "grid") {
      const Numbers v = numbers_of(larg);
      if (v.n != 3) fail(line_no, "Wrong Grid directive (three numbers are needed)");
      else m.ngrid = {v.i[0], v.i[1], v.i[2]};
    } else if (key == "form") {
      std::array<std::string, 15> words;
      // getword writes into these strings through the view, so they are given their full width
      // beforehand.
      words.fill(std::string(20, ' '));
      int count = 0;
      const std::string words_text(rt::trim(left_trim(larg)));
      if (!words_text.empty()) su::getword(words_text, rt::View1<std::string>(words.data(), 15), count);
      // This also catches a line with nothing after Form, for which getword is not called and
      // count stays 0.
      if (count <= 0) {
        fail(line_no, "Wrong Form directive (the column names are missing)");
      } else {
        m.columns = {};
        static constexpr std::array<const char*, 9> names = {"h", "k", "l", "fo", "fc", "si", "ph", "a", "b"};
        // Word positions count from 1, which leaves 0 in columns for "not in the file". "h k l
        // fobs sigma phase" gives h 1, k 2, l 3, fo 4, si 5, ph 6, and 0 for fc, a and b.
        for (int j = 1; j <= std::min(count, 15); ++j) {
          const std::string w(rt::trim(words[static_cast<std::size_t>(j - 1)]));
          for (std::size_t q = 0; q < names.size(); ++q) {
            const std::string_view n = names[q];
            // One-letter names must match whole, or "a" would claim every word beginning with it;
            // the longer ones match as a prefix, so that "fobs" and "phase" are found.
            const bool match = n.size() == 1 ? w == n : w.rfind(n, 0) == 0;
            if (match) m.columns[q] = j;
          }
        }
      }
    } else if (key == "file") {
      // Taken from the text as written, since the lower-case copy would spoil names on a file
      // system that tells case apart.
      const std::string name(first_word(sub_original.rest).word);
      if (sub.word == "bin") {
        // The flag is set even without a name, which is the form the writer produces.
        m.binary_flag = true;
        if (!name.empty()) m.bin_file = with_default_extension(name, ".bin");
      } else if (sub.word == "fou") {
        m.fou_file = name;
      } else if (sub4 == "atom") {
        m.atom_file = name;
      }
    } else if (key == "scan") {
      const Numbers v = numbers_of(larg);
      if (v.n != 1) fail(line_no, "Wrong Scan directive (one number is needed)");
      else {
        m.n_peaks = v.i[0];
        m.scan_peaks = true;
      }
    } else if (key == "list") {
      // Read as fourier reads it, so that the file written again asks for
      // the same listing.
      klvr_fourier_list::Fourier_List list{m.list_mode, m.list_dist[0], m.list_dist[1], m.list_dist[2]};
      // The directive is read into a copy; only an accepted one is taken over, so a refused line
      // leaves mode and limits as they were.
      switch (klvr_fourier_list::read_list_directive(larg, list)) {
        case klvr_fourier_list::List_Refusal::unknown_word:
          fail(line_no, "Wrong List directive (List atom or List dist is needed)");
          break;
        case klvr_fourier_list::List_Refusal::one_number:
          fail(line_no, "Wrong List dist directive (two or three numbers are needed)");
          break;
        case klvr_fourier_list::List_Refusal::none:
          m.list_mode = list.mode;
          m.list_dist = {list.dist_min, list.dist_max, list.angle_max};
          break;
      }
    } else if (original.word.size() == 3 && key == "end") {
      break;
    }
  }

  // Done after a failed read as well, so the model never keeps atoms of the previous input.
  klvr_atom_lists::free_atom_site_list(m.atoms);
  m.atoms.n_atoms = 0;
  if (!atoms.empty()) {
    // The library list is sized once, hence the local vector; its atoms are numbered from 1, the
    // vector's from 0.
    klvr_atom_lists::alloc_atom_site_list(static_cast<int32_t>(atoms.size()), m.atoms);
    for (std::size_t i = 0; i < atoms.size(); ++i) {
      klvr_atom_lists::Atom_Site_Type& a = m.atoms.atoms(static_cast<int>(i) + 1);
      // Starting from a fresh atom gives the fields the file does not carry their library
      // defaults.
      a = klvr_atom_lists::Atom_Site_Type{};
      a.label = atoms[i].label;
      std::string symbol(2, ' ');
      // The element comes from the label, because an Atom line has no field for it.
      klvr_scattering_tables::elem_symbol_from_label(a.label, symbol);
      a.element_symbol = symbol;
      a.active = true;
      a.coords = {atoms[i].x, atoms[i].y, atoms[i].z};
      a.occupancy = atoms[i].occ;
    }
    m.atoms.n_atoms = static_cast<int32_t>(atoms.size());
  }
  return out;
}

Input_Read read_input_file(const std::string& path, Fourier_Map_Type& map) {
  std::vector<std::string> lines;
  // Returning here keeps the reset in read_input_lines from running, which is why the model
  // survives an unreadable path. The line number stays 0.
  if (!read_text_lines(path, lines)) {
    Input_Read out;
    out.failed = true;
    out.message = "Error opening the input file " + path;
    return out;
  }
  return read_input_lines(lines, map, path);
}

// Sections whose fields hold the "not given" value are left out whole, so that reading the lines
// again restores that value.
std::vector<std::string> input_file_lines(const Fourier_Map_Type& m) {
  const auto padded = [](std::string_view s, std::size_t n) {
    std::string t = head(s, n);
    t.resize(n, ' ');
    return t;
  };
  std::vector<std::string> out;
  out.push_back(" !---- Title ----!");
  out.push_back(" Title  " + padded(m.title, 80));
  out.push_back(" ");
  out.push_back(" !---- Cell Parameters ----!");
  out.push_back(" Cell " + rt::fmt("(3f8.4,3f8.2)", m.cell_lengths[0], m.cell_lengths[1], m.cell_lengths[2],
                                   m.cell_angles[0], m.cell_angles[1], m.cell_angles[2]));
  out.push_back(" ");
  out.push_back(" !---- Space Group ----!");
  // Padded to 20 but widened for a longer symbol, so padded never cuts it.
  out.push_back(" Spgr " + padded(m.spg_symbol, std::max<std::size_t>(20, m.spg_symbol.size())));
  out.push_back(" ");
  // A named atom file takes precedence: the atoms in the list are then not written.
  if (!rt::trim(m.atom_file).empty()) {
    out.push_back(" !---- Atoms file ----!");
    out.push_back(" File atom " + padded(m.atom_file, 150));
    out.push_back(" ");
  } else if (m.atoms.n_atoms > 0) {
    out.push_back(" !---- Atoms list ----!");
    for (int i = 1; i <= m.atoms.n_atoms; ++i) {
      const auto& a = m.atoms.atoms(i);
      std::string line = " Atom  " + padded(rt::trim(a.label), 4) +
                         rt::fmt("(3f8.4)", a.coords(1), a.coords(2), a.coords(3));
      if (a.occupancy > 0.0f) line += rt::fmt("(f8.3)", a.occupancy);
      out.push_back(line);
    }
    out.push_back(" ");
  }
  out.push_back(" !---- Fourier Calculations ----!");
  static constexpr std::array<const char*, 6> kinds = {" Fourier fobs",           " Fourier fcalc",
                                                       " Fourier difference",     " Fourier patterson fosq",
                                                       " Fourier patterson fcsq", " Fourier aabb"};
  // The numbers 1 to 6 index the table from 0: synthesis 5 gives "patterson fcsq", which the
  // reader turns back into 5. A number outside the range writes no line and protects the table
  // access.
  if (m.synthesis >= 1 && m.synthesis <= 6) out.push_back(kinds[static_cast<std::size_t>(m.synthesis - 1)]);
  // One missing or zero step drops the line, and the grid reads back as zeros.
  if (m.ngrid[0] > 0 && m.ngrid[1] > 0 && m.ngrid[2] > 0)
    out.push_back(" Grid " + rt::fmt("(3i4)", m.ngrid[0], m.ngrid[1], m.ngrid[2]));
  out.push_back(" F000 " + rt::fmt("(2f10.4)", m.f000, m.scale));
  // Both limits near zero mean that no range was set; a single limit is written with the other one
  // as zero.
  if (std::abs(m.s_range[0]) > 0.0001f || std::abs(m.s_range[1]) > 0.0001f)
    out.push_back(" Reflec Srange " +
                  rt::fmt("(2f10.4)", outward_4dp(m.s_range[0], false), outward_4dp(m.s_range[1], true)));
  if (std::abs(m.sigma_cut) > 0.0001f) out.push_back(" Reflec Sigma " + rt::fmt("(f10.4)", m.sigma_cut));
  out.push_back(" ");
  out.push_back(" !---- Files Information ----!");
  out.push_back(" File fou " + std::string(rt::trim(m.fou_file)));
  out.push_back(" File bin ");
  // The column names in the order of their positions.
  static constexpr std::array<const char*, 9> names = {"h", "k", "l", "fo", "fc", "si", "ph", "a", "b"};
  std::string form;
  // Inverts columns: the outer loop goes through positions, the inner one finds the name holding
  // each. Columns 1, 2, 3, 4, 0, 5, 6, 0, 0 give "h k l fo si ph"; zeros match no position.
  for (int p = 1; p <= 9; ++p)
    for (std::size_t q = 0; q < names.size(); ++q)
      if (m.columns[q] == p) form += (form.empty() ? "" : " ") + std::string(names[q]);
  if (form.empty()) form = "h k l fo fc phase";
  out.push_back(" Form " + form);
  out.push_back(" ");
  if (m.list_mode != 0) {
    out.push_back(" !---- Additional List ----!");
    const std::string dist = " List dist " + rt::fmt("(3f7.3)", m.list_dist[0], m.list_dist[1], m.list_dist[2]);
    // Mode 1 asks for atoms, 2 for distances, 3 for both, so 3 writes two lines.
    if (m.list_mode == 1 || m.list_mode == 3) out.push_back(" List atom");
    if (m.list_mode == 2 || m.list_mode == 3) out.push_back(dist);
    out.push_back(" ");
  }
  if (m.n_peaks != 0) {
    out.push_back(" !---- Search Peaks ----!");
    out.push_back(" Scan " + rt::fmt("(i6)", m.n_peaks));
    out.push_back(" ");
  }
  out.push_back(" !---- End of Directives ----!");
  out.push_back(" End ");
  return out;
}

std::string write_input_file(const std::string& path, const Fourier_Map_Type& map) {
  // An empty result from write_text_lines counts as success; whatever text it gives otherwise is
  // replaced by this file's own message.
  if (write_text_lines(path, input_file_lines(map)).empty()) return {};
  return "Cannot open the input file " + path;
}

std::string proposed_input_name(const Fourier_Map_Type& m) {
  if (m.map_source == source_input) return m.input_file;
  if (m.map_source == source_binary) {
    const std::string b = trimmed(m.bin_file);
    const auto d = b.find('.');
    // Cut at the first dot, not the last: "run.a.bin" proposes "run.inp".
    return d == std::string::npos ? b + ".inp" : b.substr(0, d + 1) + "inp";
  }
  return {};
}

// Both structures are replaced whole, so a field added later is reset by itself. What belongs to
// the session and not to the input has to be saved before the assignment and put back after it, as
// here.
void init_front_end(Front_End_State& state, Fourier_Map_Type& map) {
  const int listing = state.listing_window;
  const std::string system = state.system_name;
  const char separator = state.separator;
  const std::string suite = state.suite_dir, browser = state.browser;
  const int32_t bg = state.background_rgb, fg = state.foreground_rgb;
  const bool settings = state.settings_changed;
  state = Front_End_State{};
  state.listing_window = listing;
  state.system_name = system;
  state.separator = separator;
  state.suite_dir = suite;
  state.browser = browser;
  state.background_rgb = bg;
  state.foreground_rgb = fg;
  state.settings_changed = settings;
  // The lists are released through the library before the model that holds them is overwritten.
  klvr_atom_lists::free_atom_site_list(map.atoms);
  klvr_atom_lists::free_atom_site_list(map.map_atoms);
  map = Fourier_Map_Type{};
  map.title = default_map_title;
}

}  // namespace gdensel
