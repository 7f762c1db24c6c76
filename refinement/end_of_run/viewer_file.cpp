// The structure view file of a phase: header (title, group, cell, box,
// view and background), atoms with their drawing instructions, and the
// magnetic block.
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/end_of_run/viewer_texts.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {
namespace {

using viewer_texts::column;
using viewer_texts::display_text;
using viewer_texts::magnetic_element;
using viewer_texts::part;
using viewer_texts::with_colour;

// Writes the view file of one phase to a unit that must already be open, with mode choosing the
// pieces. write_viewer_file first takes the view and background instructions out of the phase
// name, then calls the parts in file order. Mode 0 gives header and atoms, -1 header and magnetic
// block, -10 all three, and any other value the magnetic block alone. Atom data sit in arrays
// shared by all phases, so k0, the number of entries before this phase, is added to each atom
// number. Keywords are searched in a capitalised copy, and the columns found there are mostly used
// to cut the original text.
std::string upper(std::string_view t) { return klvr_string_utilities::u_case(t); }
std::string trimmed(std::string_view t) { return std::string(rt::trim(t)); }
void put(int unit, const std::string& record) { rt::write_record(unit, record); }

// Builds the edit descriptor from its arguments: w 9 and d 5 give "(f9.5)".
std::string f(int w, int d, float v) { return rt::fmt("(f" + std::to_string(w) + "." + std::to_string(d) + ")", v); }

// The group goes out as its symbol, except in mode -10 with isy -1, where generators are spelled
// out from the stored symmetry lines, the centre and the lattice letter.
void header(int p, int unit, int mode, const std::string& view, const std::string& background) {
  const std::string name(phase_texts.name(p).view());
  put(unit, "!   FILE for Vistel: generated automatically by Tessaro ");
  put(unit, mode == -10 ? "!Title: " + trimmed(name) : "!Title: " + name);
  const std::string symbol(phase_state.sg_symbol(p).view());
  if (mode != -10 || phase_control.isy(p) != -1) {
    put(unit, "SPACEG " + symbol);
  } else {
    const int n = phase_state.n_symlines(p);
    const auto& lines = phase_state.sym_lines[p - 1];
    // Bounded by both the line count and the stored size, so a count larger than the list does not
    // read past its end.
    for (int i = 1; i <= n && static_cast<std::size_t>(i) <= lines.size(); ++i) {
      const std::string_view l = lines[i - 1].view();
      // MSYM lines act on moments and are left out. In the others the first four characters, the
      // keyword, give way to GENR.
      if (l.find("MSYM") == std::string_view::npos) put(unit, "GENR " + trimmed(l.substr(4)));
    }
    if (phase_control.cen(p) == 2) put(unit, "GENR -x,-y,-z");
    // Adds the centring translations named by the first letter of the symbol; P and other letters
    // add none.
    switch (symbol[0]) {
      case 'A': put(unit, "GENR x,y+1/2,z+1/2"); break;
      case 'B': put(unit, "GENR x+1/2,y,z+1/2"); break;
      case 'C': put(unit, "GENR x+1/2,y+1/2,z"); break;
      case 'I': put(unit, "GENR x+1/2,y+1/2,z+1/2"); break;
      case 'R':
        // The second translation is twice the first, modulo whole cells.
        put(unit, "GENR x+2/3,y+1/3,z+1/3");
        put(unit, "GENR x+1/3 ,y+2/3,z+2/3");
        break;
      case 'F':
        // Two generators suffice for F: their sum is x,y+1/2,z+1/2 modulo whole cells.
        put(unit, "GENR x+1/2,y+1/2,z");
        put(unit, "GENR x+1/2,y,z+1/2");
        break;
      default: break;
    }
  }
  viewer_texts::cell_and_box(unit, phase_pattern_state.cell_parameters(p)(1).data(),
                             phase_pattern_state.cell_info(p).view());
  if (!rt::trim(view).empty()) put(unit, trimmed(view));
  if (!rt::trim(background).empty()) {
    // A known colour name is turned into numbers; other text, such as numbers already given, is
    // passed on as written.
    const std::string rgba = viewer_texts::colour_rgba(background);
    put(unit, "BKG " + trimmed(rgba.empty() ? background : rgba));
  }
}

// Runs over the atoms twice, so that all ATOM records stand before the first BOND, CONN or POLY
// record.
void atoms(int p, int k0, int unit, int mode) {
  const int nat = phase_control.nat(p);
  for (int i = 1; i <= nat; ++i) {
    const int k = k0 + i;
    const std::string w(atom_state.atom_comment[k - 1].view());
    // The display text is a 132-character text: a colour name at its end
    // is followed by blanks.
    const std::string d = with_colour(rt::ftext(132, display_text(w, {"BOND", "CONN", "POLY"})));
    const std::string species(atom_texts.typ[k - 1].view());
    const int kind = atom_texts.n_t[k - 1];  // 1 and 3: magnetic atoms
    // Only mode -10 rewrites the species of magnetic atoms to an element symbol; the other modes
    // write it as stored.
    const std::string element = (mode == -10 && (kind == 1 || kind == 3)) ? magnetic_element(species) : species;
    std::string record = "ATOM " + std::string(atom_texts.label[k - 1].view()) + "  " + element + "  ";
    for (int c = 1; c <= 3; ++c) record += f(9, 5, atom_parameters.value(k, c));
    put(unit, record + "  " + trimmed(d));
  }
  for (int i = 1; i <= nat; ++i) {
    const std::string w(atom_state.atom_comment[k0 + i - 1].view());
    if (rt::trim(w).empty()) continue;
    const std::string v = upper(w);
    for (const char* key : {"BOND", "CONN", "POLY"}) {
      const std::size_t s = column(v, key);
      // The record runs from the keyword to column 80 of the comment, in the original case.
      if (s > 0) put(unit, part(w, s, 80));
    }
  }
}

// Writes the block between braces: lattice letter, propagation vectors, symmetry operators paired
// with moment operators, then the moments. The last two can depend on functions held in
// end_of_run_writers, which may be unset.
void magnetic_block(int p, int k0, int unit, int mode) {
  auto& wr = end_of_run_writers;
  const std::string symbol(phase_state.sg_symbol(p).view());
  put(unit, " ");
  put(unit, "{");
  put(unit, "LATTICE " + symbol.substr(0, 1));
  auto vector = [&](int j) {
    std::string r = "K  ";
    for (int c = 1; c <= 3; ++c) r += f(10, 5, propagation_vectors.value(c, j, p));
    put(unit, r);
  };
  const std::string zero_k = "K     0.00000   0.00000   0.00000";
  // With |jbt| 5 only vector 1 and the identity pair are written, whatever symmetry lines the
  // phase holds.
  if (std::abs(phase_control.jbt(p)) == 5) {
    if (phase_control.irf(p)(1) == 0) put(unit, zero_k);
    vector(1);
    put(unit, "SYMM  x,y,z");
    put(unit, "MSYM  u,v,w,0.0");
  } else {
    int n = phase_control.nvk(p);
    // With 'Y' only the first half of the vectors is listed: nvk 4 writes vectors 1 and 2. If
    // nothing remains, the zero vector is written instead.
    if (nvk_negative(p) == 'Y') n /= 2;
    if (n == 0) put(unit, zero_k);
    for (int j = 1; j <= n; ++j) vector(j);
    const int nlines = phase_state.n_symlines(p);
    const auto& g = phase_space_groups(p);
    const auto& tr = phase_state.time_rev(p);
    // Stored lines take precedence unless isy is -2. Next come operators derived from the space
    // group, and last the plain identity pair.
    if (nlines > 0 && phase_control.isy(p) != -2) {
      for (int i = 1; i <= nlines && static_cast<std::size_t>(i) <= phase_state.sym_lines[p - 1].size(); ++i)
        put(unit, trimmed(phase_state.sym_lines[p - 1][i - 1].view()));
    } else if (mode == -10 && tr[0] == 1 && wr.moment_operator_symbol) {
      const int nops = g.reduced_count;
      auto pair = [&](int i, int indicator) {
        put(unit, "SYMM " + std::string(g.operator_symbols[i - 1].view()));
        put(unit, "MSYM " + trimmed(wr.moment_operator_symbol(g.operators[i - 1].rotation, indicator)) + ",0.0");
      };
      for (int i = 1; i <= nops; ++i) pair(i, tr[i - 1]);
      if (g.centre_code == 2) {
        // The second half of the operators carries the centre. Each indicator is the product of
        // that of the centre, tr[nops], and that of the operator: with nops 4, operator 6 takes
        // tr[4] * tr[1].
        for (int i = 1; i <= nops; ++i) pair(nops + i, tr[nops] * tr[i - 1]);
      }
    } else {
      // Reports only the case where the missing function is the reason for falling back to the
      // identity.
      if (mode == -10 && tr[0] == 1 && rt::unit_connected(7))
        rt::write_record(7, " => Output not built yet: moment_operator_symbol");
      put(unit, "SYMM  x,y,z");
      put(unit, "MSYM  u,v,w,0.0");
    }
  }
  if (wr.write_moment_records) {
    wr.write_moment_records(p, k0, unit, mode);
  } else if (rt::unit_connected(7)) {
    rt::write_record(7, " => Output not built yet: write_moment_records");
  }
  put(unit, "}");
}

}  // namespace

void write_viewer_file(int p, int k0, int unit, int mode) {
  const std::string name(phase_texts.name(p).view());
  const std::string t = upper(name).substr(0, 132);
  std::string view = rt::ftext(132), background = rt::ftext(132);
  // The last key found wins, and the order matters: VIEW also matches inside SVIEW, so SVIEW has
  // to be tried later to restore the full keyword.
  for (const char* key : {"ROTAX", "VIEW", "SVIEW", "ROTXYZ"}) {
    const std::size_t i = column(t, key);
    if (i > 0) view = rt::ftext(132, part(name, i, 164));
  }
  if (!rt::trim(view).empty()) {
    // A background behind the view shares its text and is split off: "VIEW 1 0 0 BKG WHITE" leaves
    // "VIEW 1 0 0" as the view and "WHITE" as the background.
    const std::size_t j = column(view, "BKG");
    if (j > 0) {
      background = rt::ftext(132, part(view, j + 3, 132));
      view = rt::ftext(132, part(view, 1, j - 1));
    }
  } else {
    // Without a view the background may stand anywhere in the first 132 characters of the name.
    const std::size_t j = column(t, "BKG");
    if (j > 0) background = rt::ftext(132, part(t, j + 3, 132));
  }
  const bool head = mode == 0 || mode == -1 || mode == -10;
  if (head) header(p, unit, mode, view, background);
  if (mode == 0 || mode == -10) atoms(p, k0, unit, mode);
  if (mode != 0) magnetic_block(p, k0, unit, mode);
}

}  // namespace tessaro
