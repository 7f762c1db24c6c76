// The Fourier input file: keyword lines into the run state.
#include <algorithm>
#include <cstdint>
#include <string>

#include "library/maps/fourier_list.h"
#include "library/math/string_utilities.h"
#include "library/symmetry/crystal_metrics_checks.h"
#include "library/tables/scattering_tables.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/memory_guard.h"
#include "platform/runtime/units.h"
#include "programs/fourier/fourier.h"

namespace fourier {

namespace su = klvr_string_utilities;
namespace cm = klvr_crystal_metrics;
namespace cs = klvr_crystallographic_symmetry;

namespace {

// One text read as numbers in both forms. The arrays are indexed from 1, and only the first count
// entries belong to the text.
struct Numbers {
  rt::Array1<float> reals = rt::Array1<float>(40);
  rt::Array1<int32_t> ints = rt::Array1<int32_t>(40);
  int count = 0;
};

Numbers numbers(const std::string& text) {
  Numbers n;
  su::getnum(text, n.reals, n.ints, n.count);
  return n;
}

// First word of a text (empty when none) and the text after it.
std::string first_word(const std::string& text, std::string* rest = nullptr) {
  // cutst removes the word from its argument, so it works on a copy. The copy is also made before
  // rest is written, which lets a caller pass the same string as text and rest, as the FORM loop
  // does.
  std::string copy = text;
  std::string word(150, ' ');
  int wlen = 0;
  su::cutst(copy, nullptr, &word, &wlen);
  if (rest) *rest = copy;
  return word.substr(0, static_cast<std::size_t>(std::max(wlen, 0)));
}

// Cuts or pads to exactly four characters. Short words therefore compare with their trailing
// blank, as in "end " or "fou ", and longer spellings match on their first four letters.
std::string key4(const std::string& word) { return rt::ftext(4, word); }

bool reads_as_number(const std::string& word) {
  Numbers n = numbers(word);
  return n.count > 0;
}

// Three numbers of a following line of the matrix, or false with the message.
bool matrix_row(int row) {
  std::string line;
  // These rows are read outside the main loop, so they must advance the line count themselves or
  // later messages would name the wrong line.
  state.reading_line += 1;
  if (rt::read_record(lun_input, line) != 0) {
    fourier_error("Reading the Matrix...");
    return false;
  }
  su::blank_tabs(line);
  Numbers n = numbers(std::string(rt::adjustl(line)));
  if (n.count != 3) {
    fourier_error("Invalid format for transformation U matrix");
    return false;
  }
  // Fills one row of the matrix: row and c count from 0, the parsed numbers from 1.
  for (int c = 0; c < 3; ++c) state.transformation[row][c] = n.reals(c + 1);
  return true;
}

// One keyword line; false ends the reading (error flag set, or "end").
bool keyword(const std::string& written_line, const std::string& lower_line, bool& end, bool& form_error) {
  // The two forms of the line differ only in case: words are matched on the lower-case one, while
  // labels and file names are taken from the written one.
  const std::string key = key4(lower_line);
  std::string lrest, wrest;
  first_word(lower_line, &lrest);
  first_word(written_line, &wrest);
  if (key == "titl") {
    const std::string t(rt::trim(rt::adjustl(lrest)));
    state.title = t.empty() ? " !****  Fourier Maps Calculations Program ****!"
                            : t.substr(0, std::min<std::size_t>(80, t.size()));
    state.has_title = 1;
  } else if (key == "cell") {
    Numbers n = numbers(lrest);
    // Exactly six numbers: three edges, then three angles.
    if (n.count != 6) {
      fourier_error("Cell Parameters in Input File");
      return false;
    }
    // An edge the cell listing's F12.4 cannot hold is refused (the line
    // is named after the message).
    const std::string unlisted = cm::unlisted_cell_edge_text(Vec3f(n.reals(1), n.reals(2), n.reals(3)), "");
    if (!unlisted.empty()) {
      fourier_error(std::string(rt::trim(rt::adjustl(unlisted))));
      return false;
    }
    // The error flag belongs to the library and outlives a call, so it is reset before the call
    // whose result it reports.
    cm::init_err_crys();
    cm::set_crystal_cell(Vec3f(n.reals(1), n.reals(2), n.reals(3)), Vec3f(n.reals(4), n.reals(5), n.reals(6)),
                         state.cell);
    if (cm::crys_error) {
      fourier_error(std::string(rt::trim(cm::crys_error_message)));
      return false;
    }
    // Written as a negated test so that a volume that is not a number is refused too. The volume
    // is later a divisor for each coefficient and for F000.
    if (!(state.cell.volume > 0.0f)) {
      fourier_error("Cell Parameters in Input File");
      return false;
    }
    if (!cm::cell_is_sound(state.cell)) {
      fourier_error(std::string(rt::adjustl(cm::unsound_cell_text(state.cell, ""))));
      return false;
    }
    state.has_cell = 1;
    state.cell_line = state.reading_line;
  } else if (key == "f000") {
    Numbers n = numbers(lrest);
    // Both numbers are optional. With none, F000 becomes 0; the scale changes only when a second
    // number is given.
    if (n.count > 2) {
      fourier_error("F000 Parameters in Input File");
      return false;
    }
    state.f000 = n.count >= 1 ? n.reals(1) : 0.0f;
    if (n.count == 2) state.scale = n.reals(2);
  } else if (key == "spgr") {
    // The symbol is the rest of the line, whole (a Hall symbol cut at 12
    // characters had been another group).
    std::string symbol(rt::trim(rt::adjustl(lrest)));
    // The line was lowered for matching, so the symbol is raised again before it is looked up.
    su::ucase(symbol);
    cs::init_err_symm();
    cs::set_spacegroup(symbol, state.spg);
    if (cs::symm_error) {
      fourier_error(std::string(rt::trim(cs::symm_error_message)));
      return false;
    }
    state.has_spg = 1;
  } else if (key == "atom") {
    std::string rest;
    const std::string word = first_word(wrest, &rest);
    // A number in first place means the label was left out, as in "atom 0.1 0.2 0.3"; without this
    // test the first coordinate would become the name.
    if (word.empty() || reads_as_number(word)) {
      fourier_error("Name of the atom not found");
      return false;
    }
    Numbers n = numbers(rest);
    if (n.count < 3) {
      fourier_error("Coordinates of the atom are wrong");
      return false;
    }
    // The label is cut to four characters. The result is ignored on purpose of the flow: a full
    // list only leaves a note and reading goes on with the next line.
    add_fourier_atom(word.substr(0, std::min<std::size_t>(4, word.size())), Vec3f(n.reals(1), n.reals(2), n.reals(3)),
                     "You have exceeded the maximum number of atoms, skipping...");
    state.has_atoms = 1;
  } else if (key == "four") {
    std::string rest;
    const std::string type = key4(first_word(lrest, &rest));
    if (type == "fobs") {
      state.synthesis_type = 1;
      // The options are looked for anywhere after the type, in any order, except that mem has to
      // come last because the rest of the line is its file name.
      state.msf = rest.find("msf") != std::string::npos;
      state.sflist = rest.find("sflist") != std::string::npos;
      const std::size_t m = rest.find("mem");
      if (m != std::string::npos) {
        state.mem = true;
        // The name keeps its case: the same place of the written line.
        std::string written_rest;
        first_word(wrest, &written_rest);
        // The offset found in the lower-case text is valid in the written text because both have
        // the same length. In "four fobs mem Map.dat" the name starts three characters after the m
        // and keeps its capital.
        state.mem_file = std::string(rt::trim(rt::adjustl(written_rest.substr(m + 3))));
        if (state.mem_file.empty() || !rt::file_exists(state.mem_file)) {
          fourier_error("File with Maximum Entropy Density doesn't exist!");
          fourier_note("File: " + state.mem_file);
          return false;
        }
      }
    } else if (type == "fcal") {
      state.synthesis_type = 2;
    } else if (type == "diff") {
      state.synthesis_type = 3;
    } else if (type == "aabb" || type == "user") {
      // Type 6 falls to the default case of the coefficient function, which uses the a and b
      // columns directly.
      state.synthesis_type = 6;
    } else if (type == "patt") {
      const std::string kind = key4(first_word(rest));
      if (kind == "fosq") {
        state.synthesis_type = 4;
      } else if (kind == "fcsq") {
        state.synthesis_type = 5;
      } else {
        fourier_error("Patterson type wrong");
        return false;
      }
    } else {
      fourier_error("Fourier Synthesis Type Wrong");
      return false;
    }
    state.has_type = 1;
  } else if (key == "tran") {
    std::string rest;
    const std::string word = key4(first_word(lrest, &rest));
    if (word == "matr") {
      Numbers n = numbers(rest);
      // The matrix may be written in three ways: nine numbers on this line, three here and two
      // more lines, or none here and three lines following.
      if (n.count == 9) {
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c) state.transformation[r][c] = n.reals(3 * r + c + 1);
      } else if (n.count == 3) {
        for (int c = 0; c < 3; ++c) state.transformation[0][c] = n.reals(c + 1);
        if (!matrix_row(1) || !matrix_row(2)) return false;
      } else if (n.count == 0) {
        if (!matrix_row(0) || !matrix_row(1) || !matrix_row(2)) return false;
      } else {
        fourier_error("In U transformation matrix");
        return false;
      }
    }
    state.has_tran = 1;
  } else if (key == "refl") {
    std::string rest;
    const std::string word = key4(first_word(lrest, &rest));
    Numbers n = numbers(rest);
    if (word == "sran") {
      if (n.count != 2) {
        fourier_error("You must write the values for (Smax-Smin) range");
        return false;
      }
      // The two limits may come in either order: "sran 0.6 0.1" sets smin to 0.1 and smax to 0.6.
      state.smin = std::min(n.reals(1), n.reals(2));
      state.smax = std::max(n.reals(1), n.reals(2));
      state.smin_given = state.smax_given = true;
    } else if (word == "smax" || word == "smin" || word == "sigm") {
      // One test serves the three single-value words, and only the message depends on which was
      // written.
      if (n.count != 1) {
        fourier_error(word == "smax" ? "Write the value for Smax"
                                     : (word == "smin" ? "Write the value for Smin" : "Write the value for Sigma"));
        return false;
      }
      (word == "smax" ? state.smax : (word == "smin" ? state.smin : state.sigma_cut)) = n.reals(1);
      // The flags record that a limit came from the user; the sigma cut has none.
      if (word == "smax") state.smax_given = true;
      if (word == "smin") state.smin_given = true;
    } else {
      fourier_error("In reflections limits");
      return false;
    }
    state.has_refl = 1;
  } else if (key == "grid") {
    Numbers n = numbers(lrest);
    if (n.count != 3) {
      fourier_error("In Grid values");
      return false;
    }
    state.grid = {n.ints(1), n.ints(2), n.ints(3)};
    state.has_grid = 1;
  } else if (key == "form") {
    // Cleared first, so a second FORM line replaces the earlier layout instead of mixing with it.
    // A column left at 0 was not named.
    state.columns.fill(0);
    std::string rest = lrest;
    int position = 0;
    for (;;) {
      const std::string word = rt::ftext(5, first_word(rest, &rest));
      if (rt::len_trim(word) == 0) break;
      position += 1;
      // Words beyond the fifteenth are not examined.
      if (position > 15) break;
      // Two characters decide, so "fobs", "sigma" and "phase" match fo, si and ph, while h, k, l,
      // a and b must stand alone. "form h k l fo si" gives columns 1 2 3 4 0 5 0 0 0.
      const std::string two = word.substr(0, 2);
      static const char* const names[] = {"h ", "k ", "l ", "fo", "fc", "si", "ph", "a ", "b "};
      int slot = -1;
      for (int c = 0; c < 9; ++c)
        if (two == names[c]) slot = c;
      if (slot < 0) {
        // Tells the caller to skip its final pass over the atoms, which the other errors do not.
        form_error = true;
        fourier_error("In the format instructions");
        return false;
      }
      state.columns[slot] = position;
    }
    // The loop ended on its first word, so FORM was given without any columns.
    if (position == 0) {
      fourier_error("You are using an incorrect format for reading data...");
      return false;
    }
    state.has_form = 1;
  } else if (key == "file") {
    std::string rest;
    const std::string word = key4(first_word(lrest, &rest));
    std::string after;
    // Steps over the second word in the written line as well, so that the file name is taken with
    // its case.
    first_word(wrest, &after);
    const std::string name = first_word(after);
    if (word == "bin ") {
      state.has_binary = 1;
      // ".bin" unless the last component of the name holds a "."
      const std::size_t slash = name.find_last_of("/\\");
      const bool dotted = name.find('.', slash == std::string::npos ? 0 : slash + 1) != std::string::npos;
      // Without a name the one already in the state is kept.
      if (!name.empty()) state.binary_file = dotted ? name : name + ".bin";
    } else if (word == "fou ") {
      if (!name.empty()) {
        state.reflections_file = name;
        if (!rt::file_exists(name)) {
          fourier_error("Opening the HKL - F's Data File: " + name);
          return false;
        }
      }
      state.file_state = 1;
    } else if (word == "atom") {
      // Atoms come either from ATOM lines or from a file: once some have been read, a file is
      // refused.
      if (state.atoms.n_atoms > 0) {
        fourier_error("Atom command incompatible with atoms file");
        return false;
      }
      if (name.empty() || !rt::file_exists(name)) {
        fourier_error("Opening the ATM Data File: " + name);
        return false;
      }
      state.atoms_file = name;
      // 1 stands for a reflections file, 2 for an atoms file, and 3 for an atoms file named after
      // a reflections file.
      state.file_state = state.file_state == 1 ? 3 : 2;
    } else {
      fourier_error("In File command...");
      return false;
    }
  } else if (key == "scan") {
    Numbers n = numbers(lrest);
    if (n.count != 1) {
      fourier_error("You need indicate the number of peaks to found...");
      return false;
    }
    // The peak table is sized from the count: measured before it is taken.
    const float wanted = n.reals(1);
    std::string refusal;
    // Tested on the real value, before any conversion: 2.0e9 lies below the 32-bit integer limit
    // of 2147483647, so the casts below cannot overflow upwards. The negated form also refuses a
    // value that is not a number.
    if (!(wanted < 2.0e9f)) {
      fourier_error("The number of peaks to found is out of range: " + std::string(rt::trim(written_line)));
      return false;
    }
    // Each peak takes five floats, so 1000 peaks need 20000 bytes where a float has 4.
    if (!rt::memory_fits(rt::bytes_for({static_cast<int64_t>(wanted)}, 5 * sizeof(float)),
                         "The table of " + std::to_string(static_cast<int64_t>(wanted)) + " peaks",
                         "SCAN of " + state.input_file, &refusal)) {
      fourier_error(refusal);
      return false;
    }
    state.peaks_wanted = n.ints(1);
    state.has_scan = 1;
  } else if (key == "list") {
    // Works on a copy that starts from the current settings. It is written back only after the
    // directive is accepted, so a refused line leaves the state as it was.
    klvr_fourier_list::Fourier_List list{state.list_mode, state.dist_min, state.dist_max, state.angle_max};
    switch (klvr_fourier_list::read_list_directive(lrest, list)) {
      case klvr_fourier_list::List_Refusal::unknown_word: fourier_error("In List command..."); return false;
      case klvr_fourier_list::List_Refusal::one_number: fourier_error("In List Dist values"); return false;
      case klvr_fourier_list::List_Refusal::none: break;
    }
    state.list_mode = list.mode;
    state.dist_min = list.dist_min;
    state.dist_max = list.dist_max;
    state.angle_max = list.angle_max;
  } else if (key == "end ") {
    // Returns false like an error, but without a message; end is what tells the two apart.
    end = true;
    return false;
  } else {
    fourier_error("Unknown command name: " + key);
    return false;
  }
  return true;
}

}  // namespace

// The caller supplies the text of the note for a full list, because the wording depends on where
// the atoms come from. Returns false when nothing was added.
bool add_fourier_atom(const std::string& label, const Vec3f& x, const std::string& note) {
  auto& list = state.atoms;
  if (list.n_atoms >= max_atoms) {
    fourier_note(note);
    return false;
  }
  // The list counts from 1, so the new count is also the index of the new atom. The site is
  // initialised before its fields are set, or the defaults would overwrite them.
  list.n_atoms += 1;
  auto& atom = list.atoms(list.n_atoms);
  klvr_atom_lists::init_atom_site(atom);
  atom.label = label;
  std::string symbol(2, ' ');
  klvr_scattering_tables::elem_symbol_from_label(label, symbol);
  atom.element_symbol = symbol;
  atom.scattering_symbol = symbol;
  atom.active = true;
  atom.coords = x;
  atom.occupancy = 1.0f;
  // Uses the group known at this moment. When atoms precede the SPGR line, read_fourier_input
  // computes the value again at the end.
  atom.site_multiplicity = cs::get_multip_pos(x, state.spg);
  return true;
}

// Reads until END, the end of the file or the first error. Keywords may come in any order that the
// individual checks allow, so anything depending on two of them has to wait until the loop is
// over.
void read_fourier_input() {
  state.error = false;
  state.reading_file = state.input_file;
  state.reading_line = 0;
  bool end = false, form_error = false;
  for (;;) {
    std::string line;
    state.reading_line += 1;
    const int ios = rt::read_record(lun_input, line);
    // A negative status is the end of the file, which closes the input normally even without END;
    // a positive one is a read error.
    if (ios < 0) break;
    if (ios > 0) {
      fourier_error("Reading instructions on Input File");
      break;
    }
    su::blank_tabs(line);
    // Cut after tabs are replaced and before the line is shifted left, so leading blanks count
    // towards the 80 columns.
    if (line.size() > 80) line.resize(80);
    line = std::string(rt::adjustl(line));
    if (line.empty() || line[0] == '!' || line[0] == ' ') continue;
    // Padded back to 80 columns after the shift, before the lower-case copy is made, so positions
    // agree between the two.
    line = rt::ftext(80, line);
    const std::string lower = su::l_case(line);
    if (!keyword(line, lower, end, form_error)) break;
  }
  if (!form_error) {
    for (int i = 1; i <= state.atoms.n_atoms; ++i) {
      auto& atom = state.atoms.atoms(i);
      // The group may have been read after the atoms, and multiplicities depend on both.
      atom.site_multiplicity = cs::get_multip_pos(atom.coords, state.spg);
    }
  }
  state.reading_file.clear();
  state.reading_line = 0;
}

}  // namespace fourier
