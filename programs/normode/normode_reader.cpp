// The input reader of normode and the sites built from its ATOM and SUBL
// lines.
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "library/tables/symmetry_tables.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/units.h"
#include "programs/normode/little_group.h"
#include "programs/normode/normode_run.h"

namespace normode {

namespace mg = klvr_math_general;
namespace su = klvr_string_utilities;
namespace sym = klvr_crystallographic_symmetry;
namespace kg = klvr_kvector_group;

// The flush puts the text out at once, so a message written just before a Run_Stop is thrown does
// not wait in the buffer.
void console(std::string_view text) { std::cout << text << '\n' << std::flush; }

namespace {

// The bound of a fractional coordinate or a component of k read from the
// input (the listing's fields hold -99.9999 to 999.9999).
constexpr float max_fraction = 100.0f;

void out(std::string_view text) { rt::write_record(listing_unit, text); }

// Columns i .. j of a line (1-based, blank past its end), left-adjusted.
std::string columns(std::string_view line, int i, int j) {
  // The early return keeps substr from being given a start past the end, which would throw.
  // Otherwise the length is clipped to the line: columns 6 to 130 of a line of 20 characters
  // become substr(5, 15).
  if (int(line.size()) < i) return "";
  return rt::adjustl(line.substr(size_t(i - 1), size_t(std::min<int>(j, int(line.size())) - i + 1)));
}

// Numbers in free format (blanks or commas between them); false when fewer
// than n numbers can be read.
bool read_free(std::string_view text, int n, float* values) {
  std::string t(text);
  // Separators become blanks in a copy, so a run of them counts as one: "1,,2" gives the two
  // numbers 1 and 2, not an empty value between them.
  for (char& c : t)
    if (c == ',' || c == '\t') c = ' ';
  std::size_t at = 0;
  for (int i = 0; i < n; ++i) {
    // The cursor stands just past the last word, or at the end of the text, where
    // find_first_not_of gives npos and the read ends as too short.
    at = t.find_first_not_of(' ', at);
    if (at == std::string::npos) return false;
    const std::size_t end = std::min(t.find(' ', at), t.size());
    // A word that is no number ends the read at once, and the values before it have already been
    // stored. Callers therefore use the array only after a true result.
    if (!rt::read_number_word(std::string_view(t).substr(at, end - at), values[i])) return false;
    at = end;
  }
  // Words after the n-th number are not looked at, which lets a label follow the three components
  // on a KVEC line.
  return true;
}

// Stops the run: the message in the listing and on the console.
[[noreturn]] void fail(std::string_view message) {
  out(message);
  console(message);
  throw Run_Stop{1};
}

float snap_fraction(float v) {
  static constexpr float fractions[] = {1.f / 2, 1.f / 3, 2.f / 3, 1.f / 4, 3.f / 4, 1.f / 6,
                                        5.f / 6, 1.f / 8, 3.f / 8, 5.f / 8, 7.f / 8};
  // Neighbouring fractions are at least 1/24 apart, far more than twice the tolerance, so no value
  // can match two of them and the order of the table does not matter.
  for (float f : fractions)
    if (std::fabs(std::fabs(v) - f) <= 0.001f) return std::copysign(f, v);
  return v;
}

// The echo of the LITTLE_GROUP block: the space group, the k line, then
// the block's lines as they were read. A line of phases is echoed when the
// block had one (a negative dimension), whatever its values, so that the
// echo keeps step with the block.
void list_read_little_group() {
  space_group_generators(listing_unit, rt::ftext(20, run.spgr_symbol), false);
  out("  " + std::string(46, '-'));
  out("  LIST OF READ LITTLE GROUP OPERATORS AND IRREPS");
  out("  " + std::string(46, '-'));
  out("");
  rt::write_formatted(
      listing_unit, "(a,3f9.5,a)",
      rt::OutList(std::string_view(" => The conventional k-vector is: ("), run.kvec(1), run.kvec(2), run.kvec(3),
                  std::string_view(" )  with label: " + std::string(rt::trim(run.kvec_label)))));
  out("");
  // The index is -1 until little_group_block has read a block to its end; there are then no lines
  // to echo.
  if (run.little_group_line < 0) return;
  int at = run.little_group_line;
  // The index moves on even when it is past the last line, where nothing is written, so the count
  // of lines stays in step with the loops below.
  const auto echo = [&] {
    if (at < int(run.lines.size())) out(rt::ftext(130, run.lines[size_t(at)]));
    ++at;
  };
  echo();
  // Walks the block in the order little_group_block reads it: the operator line of an element,
  // then for each irrep its moduli and, for a negative dimension, its phases. Two elements with
  // dimensions 1 and -2 give 2 x (1 + 1 + 2) = 8 lines after the keyword line.
  for (int e = 1; e <= gk_data.n_gk; ++e) {
    echo();
    for (int d : run.little_group_dims) {
      echo();
      if (d < 0) echo();
    }
  }
}

// Reads k and its label, obtains the irreps of G_k either from an earlier LITTLE_GROUP block or by
// calculation, then builds run.gk. It uses the flags as they stand when the KVEC line is met, so
// SPGR or GEN, and a LITTLE_GROUP block that is to be used, must come before it.
void kvec_handler(const std::string& line, int line_number) {
  float k[3];
  if (!read_free(columns(line, 6, 130), 3, k)) {
    // Three numbers are needed; a label alone or a wrong number is refused.
    const std::string text = " => Error reading the propagation vector at line " + std::to_string(line_number) +
                             " of file " + run.input_file + ": " + std::string(rt::trim(line));
    fail(text);
  }
  // Components in reciprocal-lattice units; beyond a hundred they are no
  // propagation vector (and no field of the listing holds them).
  for (const float v : k)
    if (!(std::fabs(v) < max_fraction))
      fail(" => Error reading the propagation vector at line " + std::to_string(line_number) + " of file " +
           run.input_file + ": a component beyond +-100");
  // Snapping comes before k is stored and listed, so the listing shows the same components that
  // the irreps and the phases are computed from.
  for (float& v : k) v = snap_fraction(v);
  run.kvec = Vec3f(k[0], k[1], k[2]);
  const std::string trimmed(rt::trim(line));
  // The label is the last two characters of the trimmed line. A one-letter label brings the blank
  // before it along, so "KVEC 0.5 0 0 X" gives " X", which keeps the text two characters wide for
  // the a2 field.
  run.kvec_label = trimmed.size() >= 2 ? trimmed.substr(trimmed.size() - 2) : " " + trimmed;
  rt::write_formatted(listing_unit, "(a,3f8.4,/,a,a2)",
                      rt::OutList(std::string_view(" => Propagation vector: "), k[0], k[1], k[2],
                                  std::string_view(" => BZ-point labelled as "), std::string_view(run.kvec_label)));
  if (!run.gens_given && !run.spgr_given)
    fail(" => No information on space group is given, please provide SPGR/GEN before KVEC !");
  if (run.little_group_given) {
    out(" => The representations of Gk are read from the input file ");
    list_read_little_group();
  } else {
    out(" => The representations of Gk will be calculated ");
    // An SPGR symbol known to the tables sets both flags, and the symbol is then passed a second
    // time as the last argument. A symbol the tables do not know leaves gens_given false and goes
    // in once. The generator text is used only when no SPGR line was read.
    if (!run.gens_given)
      little_group_irreps(listing_unit, run.kvec, run.kvec_label, rt::ftext(20, run.spgr_symbol), false);
    else if (run.spgr_given)
      little_group_irreps(listing_unit, run.kvec, run.kvec_label, rt::ftext(20, run.spgr_symbol), false,
                          rt::ftext(20, run.spgr_symbol));
    else
      little_group_irreps(listing_unit, run.kvec, run.kvec_label, rt::ftext(120, run.gen_text), true);
  }
  // An empty group must not get further: the site code takes its first element without a test, and
  // the reduction to irreps divides by n_gk.
  if (err_normode || gk_data.n_gk <= 0) {
    const std::string text = " => Error building the group of k from line " + std::to_string(line_number) +
                             " of file " + run.input_file + ": " + std::string(rt::trim(err_normode_mess));
    fail(text);
  }
  // The sites need this letter: generate_site_atoms, check_sublattice and site_analysis pass it to
  // lattice_trans to decide whether two positions differ by a lattice vector.
  run.lattice_letter = std::string(1, normode_spg.lattice_letter.str()[0]);
  list_little_group_irreps(listing_unit);
  out("");
  out("");
  out(" => Alternative evaluation of the propagation vector group. ");
  out("    The ordering of the symmetry operators may be different ");
  out("    than the sequence numbering given above                 ");
  out("    " + std::string(56, '-'));
  // Fills run.gk, whose operator indices add_atom_site uses to split an orbit. Its minus_k_equiv
  // flag makes site_analysis work with real signs instead of complex phases.
  kg::set_kvector_group(run.kvec, normode_spg, run.gk);
  run.k_equiv_minus_k = run.gk.minus_k_equiv;
  // Set last, once the group, the lattice letter and run.gk are in place, because this flag is
  // what lets ATOM and SUBL lines through.
  run.kvec_given = true;
}

// The matrices of a LITTLE_GROUP block are those of unitary irreps: no
// element has a modulus above 1 (a sign may stand for a phase of 1/2). The
// reader's tolerance is allowed for a value such as 0.70711.
bool irrep_modulus_plain(float m) { return std::fabs(m) <= 1.0f + 0.001f; }

// A LITTLE_GROUP block starting at line index i (0-based).
void little_group_block(int i) {
  // Reports a line by index and stops the run by throwing, so the code after a call to it can rely
  // on the tested condition. The index may lie one past the last line when the input ends inside
  // the block; the quoted text is then blank.
  const auto bad = [&](int idx, std::string_view why = {}) {
    console(" => Error reading " + std::string(rt::trim(idx < int(run.lines.size()) ? run.lines[size_t(idx)] : "")) +
            " (line " + std::to_string(idx + 1) + " of file " + run.input_file + ")" + std::string(why));
    throw Run_Stop{1};
  };
  // Reads the n = d x d moduli of one matrix from column 10 on. The index is tested first, so a
  // block cut short by the end of the input is reported rather than read beyond run.lines.
  const auto read_moduli = [&](int idx, int n, float* v) {
    if (idx >= int(run.lines.size()) || !read_free(columns(run.lines[size_t(idx)], 10, 130), n, v)) bad(idx);
    for (int m = 0; m < n; ++m)
      if (!irrep_modulus_plain(v[m])) bad(idx, ": a matrix element of modulus beyond 1");
  };
  float head[2 + max_irreps];
  const std::string h = columns(run.lines[size_t(i)], 13, 130);
  // A count of the head is a whole number within its bounds, tested before
  // it is converted.
  const auto whole = [](float v, int limit) { return v == std::trunc(v) && std::fabs(v) <= float(limit); };
  // Only the two counts are read at first: n_irr has to be known to fit max_irreps before it
  // decides how many numbers go into head. A NaN fails the comparison with its own truncation, so
  // it never reaches the conversion to int.
  if (!read_free(h, 2, head) || !whole(head[0], max_group_order) || !whole(head[1], max_irreps)) bad(i);
  const int n_gk = int(head[0]), n_irr = int(head[1]);
  if (n_gk < 1 || n_irr < 1 || !read_free(h, 2 + n_irr, head)) bad(i);
  int dims[max_irreps];
  for (int r = 0; r < n_irr; ++r) {
    // The sign of a dimension is a flag, not a size: -2 means a 2 x 2 matrix whose line of moduli
    // is followed by a line of phases. Zero would mean a matrix without elements and is refused.
    if (!whole(head[2 + r], max_irrep_dim) || head[2 + r] == 0.0f) bad(i);
    dims[r] = int(head[2 + r]);
  }
  Little_Group_Irreps& g = gk_data;
  g.n_gk = n_gk;
  g.n_irreps = n_irr;
  // Clearing both arrays leaves a phase of zero for the irreps that have no line of phases, and
  // removes values of a block read earlier.
  std::fill(g.mat_mod.begin(), g.mat_mod.end(), 0.0f);
  std::fill(g.mat_phase.begin(), g.mat_phase.end(), 0.0f);
  name_little_group_elements(g);
  int at = i + 1;
  for (int e = 1; e <= n_gk; ++e) {
    if (at >= int(run.lines.size())) bad(at);
    // The error flag is cleared before each operator, so the test after read_xsym speaks of this
    // line and not of an earlier failure.
    sym::init_err_symm();
    Mat3i rot;
    Vec3f tr;
    sym::read_xsym(rt::ftext(20, columns(run.lines[size_t(at)], 10, 29)), 1, rot, tr);
    if (sym::symm_error) bad(at);
    g.gk_rot[size_t(e - 1)] = rot;
    g.gk_trans[size_t(e - 1)] = tr;
    ++at;
    for (int r = 1; r <= n_irr; ++r) {
      const int d = std::abs(dims[r - 1]);
      std::vector<float> v(size_t(d * d));
      read_moduli(at, d * d, v.data());
      // The second index of the matrix is the outer loop, so the first index runs fastest along
      // the line. For d = 2 the second number goes to element (2, 1) and the third to (1, 2).
      for (int m = 1; m <= d; ++m)
        for (int k = 1; k <= d; ++k) g.irrep_mat_mod(k, m, r, e) = v[size_t((m - 1) * d + k - 1)];
      ++at;
      if (dims[r - 1] < 0) {
        // The phases are laid out like the moduli and reuse the same buffer, whose contents have
        // been copied by now. The bound of 1 applies to moduli and is not tested here.
        if (at >= int(run.lines.size()) || !read_free(columns(run.lines[size_t(at)], 10, 130), d * d, v.data()))
          bad(at);
        for (int m = 1; m <= d; ++m)
          for (int k = 1; k <= d; ++k) g.irrep_mat_phase(k, m, r, e) = v[size_t((m - 1) * d + k - 1)];
        ++at;
      }
    }
  }
  // The irreps keep the plain size, while the signed dimensions go to run.little_group_dims, where
  // the echo needs the sign to know which matrices had a second line.
  for (int r = 0; r < n_irr; ++r) g.irrep_dim[size_t(r)] = std::abs(dims[r]);
  run.little_group_given = true;
  run.little_group_line = i;
  run.little_group_dims.assign(dims, dims + n_irr);
}

}  // namespace

// Makes one pass over run.lines, acting on each keyword as it is met, and then lists the sites.
// Later keywords build on the state left by earlier ones: the space group first, then KVEC, then
// atoms. An error leaves through Run_Stop.
void read_input_file() {
  out("");
  out("");
  out("   " + std::string(53, '+'));
  out("   +++ PROGRAM:Normode (Version 4.10, November 2012)+++");
  out("   +++      representation analysis of G_k         +++");
  out("   " + std::string(53, '+'));
  out("");
  out("  The calculation of the IRREPS of the little group is based in ");
  out("  the procedure of Zak for the construction of the irreducible  ");
  out("  representations of space groups, extending or inducing them   ");
  out("  along a chain of normal subgroups; built on the Kelvra library ");
  out("  (Version 4.10, November 2012)");
  out("");
  run.n_sites = 0;
  // Sites are numbered from 1, so slot 0 is a filler and run.sites[s] is site s.
  run.sites.assign(1, Site{});
  run.polar_vectors = 1;
  run.cell_option = false;
  run.split_msgs.clear();
  mg::set_epsg(mg::special_position_tolerance);
  for (int i = 0; i < int(run.lines.size()); ++i) {
    const std::string& line = run.lines[size_t(i)];
    const size_t blank = line.find(' ');
    // Twelve characters are the length of LITTLE_GROUP, the longest keyword. A line that is empty
    // or starts with a blank gives an empty word and is skipped below.
    std::string word = line.substr(0, std::min<size_t>(blank == std::string::npos ? line.size() : blank, 12));
    if (word.empty() || word[0] == '!' || word[0] == '#') continue;
    word = su::u_case(word);
    if (word == "TITLE") {
      run.title = columns(line, 6, 130);
      out(" => Title:" + std::string(rt::trim(run.title)));
    } else if (word == "SPGR") {
      // The symbol takes 20 characters; a longer one would be read cut, as
      // another group.
      if (const std::string whole(rt::trim(columns(line, 6, 130))); whole.size() > 20)
        fail(" => The space-group symbol " + whole + " at line " + std::to_string(i + 1) + " of file " +
             run.input_file + " is longer than the 20 characters the reader takes");
      run.spgr_symbol = columns(line, 6, 25);
      out(" => Symbol of the space group: " + std::string(rt::trim(run.spgr_symbol)));
      run.spgr_given = true;
      // The symbol takes over from a GEN line read before it. The flag comes back below if the
      // tables hold generators for the symbol; if they do not, the run goes on with the symbol
      // alone.
      run.gens_given = false;
      klvr_symmetry_tables::err_symmetry_tables = false;
      // The table's generators are written into a text of their length.
      std::string gens(120, ' ');
      klvr_symmetry_tables::get_generators(run.spgr_symbol, gens);
      if (!klvr_symmetry_tables::err_symmetry_tables) {
        run.gen_text = gens;
        out(" => The given space group " + std::string(rt::trim(run.spgr_symbol)) +
            " is standard, IT generators will be used ");
        out(" => List of space group generators: " + std::string(rt::trim(run.gen_text)));
        run.gens_given = true;
      }
    } else if (word == "GEN") {
      // The cut to 120 characters matches the fixed width in which kvec_handler hands the text on.
      run.gen_text = columns(line, 6, 130).substr(0, 120);
      out(" => List of space group generators: " + std::string(rt::trim(run.gen_text)));
      run.gens_given = true;
    } else if (word == "LITTLE_GROUP") {
      // The loop index is not moved past the block, here or for SUBL. The lines of the block come
      // round again and fall through as long as their first word is no keyword.
      little_group_block(i);
    } else if (word == "KVEC") {
      kvec_handler(line, i + 1);
    } else if (word == "BASIR") {
      // Both options are looked for anywhere in the line as typed, without the upper-casing done
      // on the keyword, and one line may carry both.
      if (line.find("AXI") != std::string::npos) run.polar_vectors = 0;
      if (line.find("CEL") != std::string::npos) run.cell_option = true;
      run.basir_given = true;
    } else if (word == "ATOM" || word == "SUBL") {
      if (!run.kvec_given) {
        fail(" => " + word + " line before KVEC at line " + std::to_string(i + 1) + " of file " + run.input_file +
             ": give SPGR or GEN, then KVEC, then the atoms");
      }
      if (word == "ATOM") add_atom_site(line, i + 1);
      else
        add_sublattice_site(i);
    }
  }
  if (!run.atoms_given) return;
  out("");
  out("");
  out("      DATA ABOUT ATOMS ");
  out("      ================ ");
  out("");
  for (const std::string& m : run.split_msgs) out(m);
  if (!run.split_msgs.empty()) out("   -> The total number of sites has been increased consequently");
  rt::write_formatted(listing_unit, "(/,a,i5)",
                      rt::OutList(std::string_view(" => No. of sites:"), int32_t(run.n_sites)));
  // By now n_sites counts a site that has no slot in run.sites, so the list of atoms below must
  // not be reached. Clearing atoms_given marks the sites already stored as not to be used.
  if (run.too_many_sites) {
    out(" ");
    out(" => Too many sites! Diminish the input number of atoms!");
    rt::write_formatted(listing_unit, "(a,i3)",
                        rt::OutList(std::string_view(" => The number of sites is limited to: "), int32_t(max_sites)));
    run.atoms_given = false;
    return;
  }
  if (!run.basir_given) {
    out("");
    out(" => Warning no BASIR keyword given ... default calculation for polar vectors");
  }
  out("");
  out(run.polar_vectors == 1 ? " => Calculation for polar vectors" : " => Calculation for axial vectors");
  out("");
  out(" => List of atoms within a primitive unit cell: ");
  for (int s = 1; s <= run.n_sites; ++s) {
    const Site& site = run.sites[size_t(s)];
    rt::write_formatted(
        listing_unit, "(a,i2)",
        rt::OutList(std::string_view("                 X       Y       Z           for site: "), int32_t(s)));
    for (int j = 0; j < site.natoms; ++j) out(atom_list_line(site, j));
  }
}

std::string atom_list_line(const Site& site, int j) {
  // The label is an 8-character text: left-adjusted in its field.
  return rt::fmt("(a,a8,a,3f8.4,2a)", std::string_view(" -> "), std::string_view(rt::ftext(8, site.label[size_t(j)])),
                 std::string_view(": "), site.xyz[size_t(j)](1), site.xyz[size_t(j)](2), site.xyz[size_t(j)](3),
                 std::string_view("  : "), std::string_view(site.op_text[size_t(j)]));
}

// ---------------------------------------------------------------------------
// Sites
// ---------------------------------------------------------------------------

namespace {

std::string symsymbi(const Mat3i& r, const Vec3f& t) {
  std::string text(60, ' ');
  sym::get_symsymbi(r, t, text);
  return std::string(rt::trim(su::pack_string(text)));
}

// The caller raises n_sites first; the vector then grows to n_sites + 1 entries because slot 0 is
// the filler. Growing may move the storage, so a Site reference taken before this call must not be
// used after it.
Site& new_site_slot() {
  if (int(run.sites.size()) <= run.n_sites) run.sites.resize(size_t(run.n_sites) + 1);
  return run.sites[size_t(run.n_sites)];
}

// Labels are cut to 5 characters and a site has at most 48 atoms, so the longest result is 5 + 1 +
// 2 = 8 characters, the width of the label field in the atom list.
std::string atom_suffix(std::string_view label, int j) {
  return std::string(rt::trim(label)) + "_" + std::to_string(j);
}

}  // namespace

// Builds the orbit of the atom under the whole space group, divides it into suborbits under G_k
// and makes one site of each suborbit. Atoms that the space group relates but G_k does not are
// thus treated as independent sites.
void add_atom_site(std::string_view line_in, int line_number) {
  std::string line(line_in);
  su::cutst(line);
  std::string label(80, ' ');
  su::cutst(line, nullptr, &label);
  label = std::string(rt::trim(label)).substr(0, 5);
  su::cutst(line);  // the chemical symbol
  float v[3];
  std::array<float, 20> reals{};
  std::array<int32_t, 20> ints{};
  int count = 0;
  su::getnum(line, rt::View1<float>(reals.data(), 20), rt::View1<int32_t>(ints.data(), 20), count);
  if (count < 3 || label.empty()) {
    fail(" => Error reading the ATOM line " + std::to_string(line_number) + " of file " + run.input_file +
         ": a label, a symbol and three coordinates are needed");
  }
  for (int i = 0; i < 3; ++i) v[i] = reals[size_t(i)];
  // Fractional coordinates: beyond a hundred cells (or not finite) they
  // are none (and no field of the listing holds them).
  for (const float c : v)
    if (!(std::fabs(c) < max_fraction))
      fail(" => Error reading the ATOM line " + std::to_string(line_number) + " of file " + run.input_file +
           ": a coordinate beyond +-100");
  Vec3f x(v[0], v[1], v[2]);
  // Reduction comes before the orbit is built, so the first atom of the site is listed inside the
  // cell as well.
  if (run.cell_option) {
    const rt::Array1<float> m = mg::modulo_lat(x);
    x = Vec3f(m(1), m(2), m(3));
  }
  // The suborbits of the space-group orbit under G_k.
  std::array<int32_t, 49> subgroup{};
  // At most 48 of the 49 entries are filled, so the last one stays zero.
  const int ng = std::min(run.gk.n_gk_ops, 48);
  for (int i = 0; i < ng; ++i) subgroup[size_t(i)] = run.gk.op_index[size_t(i)];
  int32_t mult = 0;
  std::array<Vec3f, 192> orbit{};
  std::array<int32_t, 192> numbers{};
  sym::get_suborbits(x, normode_spg, rt::View1<const int32_t>(subgroup.data(), 49), mult,
                     rt::View1<Vec3f>(orbit.data(), 192), rt::View1<int32_t>(numbers.data(), 192));
  int n_sub = 0;
  std::vector<Vec3f> first;
  // A suborbit number higher than those met so far opens a new suborbit, and its first position
  // becomes the starting atom. The numbers 1, 1, 2, 2 give n_sub = 2 with positions 0 and 2 as
  // starting atoms.
  for (int p = 0; p < mult; ++p) {
    if (numbers[size_t(p)] > n_sub) {
      n_sub = numbers[size_t(p)];
      first.push_back(orbit[size_t(p)]);
    }
  }
  if (n_sub < 1) {
    n_sub = 1;
    first.assign(1, x);
  }
  // The first suborbit starts from the atom of the input line, not from the position the library
  // returned for it.
  first[0] = x;
  if (n_sub >= 2) {
    // The suborbit number is written as a single character at the end of the label, hence the
    // limit of nine.
    if (n_sub > 9 || int(run.split_msgs.size()) >= max_split_msgs) {
      fail(" => The atom site " + label + " of line " + std::to_string(line_number) + " of file " + run.input_file +
           " splits into " + std::to_string(n_sub) + " orbits: at most 9 orbits per site and " +
           std::to_string(max_split_msgs) + " split sites are handled");
    }
    run.split_msgs.push_back("   -> The atom site: " + rt::ftext(5, label) + " is split in " +
                             rt::fmt("(i2)", int32_t(n_sub)) + " orbits");
    // A label with room gets the digit appended, and a full one gives up its fifth character: "Fe"
    // becomes "Fe1" and "Fe2", "ABCDE" becomes "ABCD1" and "ABCD2". The loop below then only has
    // to replace the last character.
    if (label.size() < 5) label += "1";
    else
      label[4] = '1';
  }
  for (int k = 1; k <= n_sub; ++k) {
    ++run.n_sites;
    // The test follows the increment, so the excess site is counted but gets no slot.
    // read_input_file sees the flag and reports it after the whole input has been read.
    if (run.n_sites > max_sites) {
      run.too_many_sites = true;
      return;
    }
    if (k > 1) label.back() = char('0' + k);
    new_site_slot();
    generate_site_atoms(run.cell_option, label, k == 1 ? x : first[size_t(k - 1)], run.n_sites);
    run.atoms_given = true;
  }
}

// Applies the elements of G_k to x and keeps an image only if it is not a lattice translation away
// from an atom already kept. An atom on a special position therefore gives fewer atoms than n_gk.
// The slot s must exist, and element 1 is taken to leave x in place.
void generate_site_atoms(bool cell_option, std::string_view label, const Vec3f& x, int s) {
  Site& site = run.sites[size_t(s)];
  const Little_Group_Irreps& g = gk_data;
  site.natoms = 1;
  site.xyz[0] = x;
  site.label[0] = atom_suffix(label, 1);
  site.op_text[0] = "(" + std::string(rt::trim(g.gk_xyz[0])) + ")";
  site.symop[0] = std::string(rt::trim(g.gk_xyz[0]));
  const bool centred = run.lattice_letter != "P" && normode_spg.centring_count >= 2;
  for (int e = 2; e <= g.n_gk; ++e) {
    Vec3f y = apply_op(g.gk_rot[size_t(e - 1)], x, g.gk_trans[size_t(e - 1)]);
    Vec3f r(0.0f, 0.0f, 0.0f);
    for (int i = 1; i <= 3; ++i) {
      // Into [0, 1): floor first (a far coordinate takes one step), then the
      // steps of one that settle a result rounded to 1.
      const float whole = std::floor(y(i));
      // Whatever is added to y is added to r too, so y - r stays the image as the operator gave
      // it. For -0.25 the floor is -1, which makes y = 0.75 and r = 1.
      y(i) -= whole;
      r(i) -= whole;
      while (y(i) < 0.0f) {
        y(i) += 1.0f;
        r(i) += 1.0f;
      }
      // A tiny negative value such as -1e-9 becomes exactly 1.0 in single precision after the
      // floor step; this loop takes it back to 0 and r back to 0 with it.
      while (y(i) >= 1.0f) {
        y(i) -= 1.0f;
        r(i) -= 1.0f;
      }
    }
    if (centred) {
      for (int c = 2; c <= normode_spg.centring_count; ++c) {
        const Vec3f& cv = normode_spg.centring_vectors[size_t(c - 1)];
        // The first centring vector that leaves no component negative is taken off, once. With
        // (1/2, 1/2, 1/2) the point (0.75, 0.5, 0.6) goes to (0.25, 0, 0.1).
        if (y(1) - cv(1) >= 0.0f && y(2) - cv(2) >= 0.0f && y(3) - cv(3) >= 0.0f) {
          y = sub(y, cv);
          r = sub(r, cv);
          break;
        }
      }
    }
    bool known = false;
    for (int j = 0; j < site.natoms && !known; ++j)
      known = sym::lattice_trans(sub(site.xyz[size_t(j)], y), run.lattice_letter);
    if (known) continue;
    if (site.natoms >= max_site_atoms) break;  // cannot happen: at most 48 elements
    const int j = site.natoms++;
    const Vec3f& t = g.gk_trans[size_t(e - 1)];
    if (!cell_option) {
      // Without the cell option the raw image is stored, so the operator text needs no extra
      // translation. With it the reduced y is stored, and r joins the text and the translation of
      // symop so that the operator still takes x to the listed position.
      site.xyz[size_t(j)] = sub(y, r);
      site.op_text[size_t(j)] = "(" + std::string(rt::trim(g.gk_xyz[size_t(e - 1)])) + ")";
      site.symop[size_t(j)] = symsymbi(g.gk_rot[size_t(e - 1)], t);
    } else {
      site.xyz[size_t(j)] = y;
      site.op_text[size_t(j)] = "(" + std::string(rt::trim(g.gk_xyz[size_t(e - 1)])) + ")" + " + " +
                                std::string(rt::trim(su::frac_trans_1dig(r)));
      site.symop[size_t(j)] = symsymbi(g.gk_rot[size_t(e - 1)], add(r, t));
    }
    site.label[size_t(j)] = atom_suffix(label, j + 1);
  }
}

// Takes the atoms of the site from the input instead of generating them, then has check_sublattice
// confirm that they form one orbit. The positions stand on the lines right after the keyword line,
// from column 5 on.
void add_sublattice_site(int idx) {
  const int line_number = idx + 1;
  std::string line = run.lines[size_t(idx)];
  su::cutst(line);
  std::string label(80, ' ');
  su::cutst(line, nullptr, &label);
  label = std::string(rt::trim(label)).substr(0, 5);
  float nv = 0.0f;
  // The two cuts above removed the keyword and the label, so the count is the first number left. A
  // NaN passes the comparison with 1 but differs from its own floor, and is refused by that.
  if (!read_free(line, 1, &nv) || nv < 1.0f || nv != std::floor(nv)) {
    fail(" => Error reading the SUBL line " + std::to_string(line_number) + " of file " + run.input_file +
         ": a label and the number of positions are needed");
  }
  // The count is tested as a real: 1e10 has no integer.
  if (nv > float(max_site_atoms) || run.n_sites + 1 > max_sites) {
    fail(" => The SUBL block " + label + " of line " + std::to_string(line_number) + " of file " + run.input_file +
         " exceeds the capacity: at most " + std::to_string(max_site_atoms) + " positions and " +
         std::to_string(max_sites) + " sites");
  }
  const int n = int(nv);
  ++run.n_sites;
  Site& site = new_site_slot();
  site.natoms = n;
  for (int i = 0; i < n; ++i) {
    const int at = idx + 1 + i;
    float v[3];
    if (at >= int(run.lines.size()) || !read_free(columns(run.lines[size_t(at)], 5, 130), 3, v)) {
      out("  ERROR! -> exception occurred when reading sublattice positions ");
      fail(" => The SUBL block " + label + " of line " + std::to_string(line_number) + " of file " + run.input_file +
           ": position " + std::to_string(i + 1) + " (line " + std::to_string(at + 1) + ") cannot be read");
    }
    site.xyz[size_t(i)] = Vec3f(v[0], v[1], v[2]);
    site.label[size_t(i)] = atom_suffix(label, i + 1);
  }
  // The check also fills op_text and symop, which the input does not give. It throws on a
  // mismatch, so atoms_given is set only for a site that passed.
  check_sublattice(run.n_sites);
  run.atoms_given = true;
}

// Applies the elements of G_k to the first atom and matches each image with a listed atom up to a
// lattice vector. The matching element becomes the operator of that atom. Atoms that no element
// reaches are reported one by one before the run stops.
void check_sublattice(int s) {
  Site& site = run.sites[size_t(s)];
  const Little_Group_Irreps& g = gk_data;
  std::array<bool, max_site_atoms> found{};
  int n_found = 0;
  const Vec3f x1 = site.xyz[0];
  for (int m = 1; m <= g.n_gk && n_found < site.natoms; ++m) {
    const Vec3f y = apply_op(g.gk_rot[size_t(m - 1)], x1, g.gk_trans[size_t(m - 1)]);
    for (int i = 0; i < site.natoms; ++i) {
      if (found[size_t(i)]) continue;
      // The difference is listed atom minus image, so the operator followed by the shift d lands
      // on the position as typed; that is why symop gets the translation d + t.
      const Vec3f d = sub(site.xyz[size_t(i)], y);
      if (!sym::lattice_trans(d, run.lattice_letter)) continue;
      found[size_t(i)] = true;
      ++n_found;
      site.op_text[size_t(i)] = "(" + std::string(rt::trim(g.gk_xyz[size_t(m - 1)])) + ")" + " + " +
                                std::string(rt::trim(su::frac_trans_1dig(d)));
      site.symop[size_t(i)] = symsymbi(g.gk_rot[size_t(m - 1)], add(d, g.gk_trans[size_t(m - 1)]));
      break;
    }
  }
  if (n_found == site.natoms) return;
  rt::write_formatted(listing_unit, "(/,/,a,i2)",
                      rt::OutList(std::string_view(" Fatal error: analysis for site "), int32_t(s)));
  for (int i = 0; i < site.natoms; ++i) {
    if (found[size_t(i)]) continue;
    const Vec3f& p = site.xyz[size_t(i)];
    const std::string text = rt::fmt("(2(a,3f8.4),a)", std::string_view(" => The atom at ("), p(1), p(2), p(3),
                                     std::string_view(") does not belong to the same sublattice as that of ("), x1(1),
                                     x1(2), x1(3), std::string_view(")"));
    out(text);
    console(text);
  }
  console(" => The program has finished with errors!");
  throw Run_Stop{1};
}

}  // namespace normode
