// The symmetry of a phase: its space-group line (symbol, Hall form, the
// reflection-file check), the operators from the symbol, as matrices or as
// texts with their magnetic and displacement matrices and basis functions,
// the reduction of the centring copies, the time-reversal line, and the
// writing of all of it.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "library/math/math_3d.h"
#include "library/math/string_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/control_file/phase_internal.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {

namespace su = klvr_string_utilities;
namespace cs = klvr_crystallographic_symmetry;

namespace {

using namespace phase_io;

// Turns the symmetry section of a phase into a group record and a list of operators, held as
// signed rotation codes with translations, and writes the section back. The symbol line comes
// first and, for isy 0, already builds the group; read_phase_symmetry then takes the operators
// from it, or reads them as matrices (isy above 0) or texts (isy below 0) and builds the group
// from those. The stages share phase_state, phase_control and phase_space_groups(p). The symmetry
// module keeps one global error state, which is cleared around its calls so that an old error is
// not taken for a new one.
constexpr int max_ops = phase_limits::operators;
constexpr int max_mats = phase_limits::matrices;
bool failed() { return su::findfmt_status != 0; }
int iabs(int v) { return v < 0 ? -v : v; }

}  // namespace

namespace phase_io {

// One record per phase, kept for the whole run. p is clamped to the array, and entry 0 is spare
// because phases count from 1. read_phase_symmetry resets the record, then stores the operators'
// own Laue number and the line of the count.
Operators_Laue& operators_laue(int p) {
  static std::array<Operators_Laue, limits::npht + 1> by_phase{};
  return by_phase[static_cast<std::size_t>(std::clamp(p, 0, limits::npht))];
}

// The argument what ends the sentence. Laue numbers start at 1 and the symbol table at 0, so
// number 3 is entry 2; a number outside 1 to 14, such as 0 for no class found, shows as "?".
std::string laue_misfit_text(int p, std::string_view what) {
  const int own = operators_laue(p).number;
  const std::string_view name =
      own >= 1 && own <= 14 ? cs::laue_class_symbols[static_cast<std::size_t>(own - 1)] : std::string_view("?");
  return phase_text(" The operators of phase ", p, "(i2)") + " are of Laue class " + std::string(name) +
         rt::fmt("(a,i0,a,i0)", " (Laue ", own, "): Laue number ", phase_control.laue(p)) + std::string(what);
}

// True when operators of class own already force the cell metric of class given, so that imposing
// that metric asks nothing new of the cell. The relation runs one way: given 3 with own 13 is
// true, given 13 with own 3 is false.
bool laue_metric_implied(int given, int own) {
  if (given == own || given == 1) return true;
  const auto among = [own](std::initializer_list<int> classes) {
    return std::find(classes.begin(), classes.end(), own) != classes.end();
  };
  switch (given) {
    case 1: return true;
    case 2: return among({2, 3, 4, 5, 13, 14});
    case 3: return among({3, 4, 5, 13, 14});
    case 4:
    case 5: return among({4, 5, 13, 14});
    // Classes 6 and 7 are trigonal on rhombohedral axes and have another metric than the same
    // classes on hexagonal axes, 8 and 9: given 7 with own 9 is false.
    case 6:
    case 7: return among({6, 7, 13, 14});
    case 13:
    case 14: return among({13, 14});
    default: return among({8, 9, 10, 11, 12});  // one hexagonal metric
  }
}

}  // namespace phase_io

namespace {

// The Laue number of the operators of a group record: that of the proper
// rotations det(R) R of its operators with the centre added (a record built
// from a list holding the inversion among its operators, Cen 1, names no
// class of its own); 0 when the rotations make none.
int operators_laue_number(const cs::Spg_Type& g) {
  // Starting from the identity keeps the set non-empty even for a record without operators, and
  // the search below then does not add it twice.
  std::vector<cs::Mat3i> proper{cs::Mat3i::rows(1, 0, 0, 0, 1, 0, 0, 0, 1)};
  const int n = std::min(g.multiplicity, static_cast<int>(g.operators.size()));
  for (int k = 0; k < n; ++k) {
    cs::Mat3i r = g.operators[static_cast<std::size_t>(k)].rotation;
    // Negating an improper rotation makes it proper, so a mirror and the twofold axis normal to it
    // become one entry: diag(1,-1,1) turns into diag(-1,1,-1).
    if (klvr_math_3d::determ_a_i(r) < 0)
      for (int i = 1; i <= 3; ++i)
        for (int c = 1; c <= 3; ++c) r(i, c) = -r(i, c);
    if (std::find(proper.begin(), proper.end(), r) == proper.end()) proper.push_back(r);
  }
  // The scratch record below is filled by index and does not grow, so a larger set of rotations is
  // answered with 0.
  if (proper.size() > g.operators.size()) return 0;
  cs::Spg_Type t;
  t.centre_code = 2;
  t.reduced_count = static_cast<int>(proper.size());
  for (std::size_t k = 0; k < proper.size(); ++k) t.operators[k].rotation = proper[k];
  // Besides describing the set, this flag picks the number of a trigonal class further down: -3 is
  // 8 on hexagonal axes and 6 otherwise.
  t.hexagonal = cs::is_hexa(t.reduced_count, rt::View1<const cs::Mat3i>(proper.data(), t.reduced_count));
  std::string laue(5, ' '), pg(5, ' ');
  cs::get_laue_pg(t, laue, pg);
  // A failed classification is reported through the returned number, not through the module's
  // error state, so that state is cleared for the next caller.
  cs::init_err_symm();
  const std::string_view lc = rt::trim(laue);
  // The trigonal classes: on rhombohedral axes -3 R and -3m R, on
  // hexagonal axes -3 and -3m1 (-31m named as such).
  if (lc == "-3") return t.hexagonal ? 8 : 6;
  if (lc == "-3m") return t.hexagonal ? 9 : 7;
  return cs::get_laue_num(lc);
}
// The sign of jbt plays no part: -10 is as magnetic as 10.
bool is_magnetic(int jbt) {
  const int a = iabs(jbt);
  return a == 1 || a == 5 || a == 10 || a == 15;
}

// The signed reference rotation of a code (zero matrix for code 0).
cs::Mat3i rotation_of(int code) {
  cs::Mat3i r;
  // Codes count from 1 and carry the sign of the rotation: 5 is table entry 4, and -5 is that
  // matrix negated. The guard keeps the table index in range and answers with zeros.
  if (code == 0 || iabs(code) > 36) return r;
  const cs::Mat3i& ref = cs::reference_rotations[static_cast<std::size_t>(iabs(code) - 1)];
  const int s = code < 0 ? -1 : 1;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) r(i, j) = s * ref(i, j);
  return r;
}

// Looks for r among the reference rotations a to b. The result starts at 0, which
// read_phase_symmetry takes as not found. The search may leave the module's error set, so callers
// clear or report it.
int search_code(const cs::Mat3i& r, int a, int b) {
  int s = 0;
  cs::searchop(r, a, b, s);
  return s;
}

// Text of the symmetry module's error, cleared.
std::string take_symm_error() {
  // The text is copied before the error state is reset, since the reset may wipe it.
  std::string why(rt::trim(cs::symm_error_message));
  cs::init_err_symm();
  return why;
}

// ---------------------------------------------------------------------------
// The space-group line
// ---------------------------------------------------------------------------

int free_unit() {
  // Units below 80 are left alone; 200 is the answer when 80 to 199 are all connected.
  for (int u = 80; u < 200; ++u)
    if (!rt::unit_connected(u)) return u;
  return 200;
}

// Reflection files of a |Jbt| = 3 phase: the symbol of their second line
// (between ":" and ";") replaces a symbol that it does not contain.
void check_reflection_files(int p) {
  auto& ps = phase_state;
  for (int i = 1; i <= run_dimensions.npatt; ++i) {
    const std::string& name = ps.hkl_file[p - 1](i);
    if (rt::len_trim(name) == 0) continue;
    const int u = free_unit();
    if (rt::open_old_readonly(u, rt::trim(name)) != 0) {
      // One file that cannot be opened ends the check for the remaining patterns too;
      // read_space_group_line looks at the status afterwards.
      stop_warning_box(" => Error opening the file " + std::string(rt::trim(name)) + " when checking space group", 1);
      return;
    }
    std::string l1, l2;
    const bool two = rt::read_record(u, l1) == 0 && rt::read_record(u, l2) == 0;
    rt::close_unit(u);
    // A file with fewer than two records has no symbol to compare and is passed over. The unit is
    // closed before this test, so that skipping does not leave it connected.
    if (!two) continue;
    const int a = rt::index(l2, ":");
    const int b = rt::index(l2, ";");
    if (a == 0 || b <= a) continue;
    // Positions from rt::index count from 1, so a is at once the place of the colon and the
    // zero-based start of the text after it. In "SPGR: P m;" a is 5 and b is 10, which gives the
    // four characters " P m".
    const std::string t = l2.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a - 1));
    const std::string sym(rt::trim(ps.sg_symbol(p).view()));
    // Containment is enough to keep the phase's symbol: "P m" stays when the file says "P m m a".
    if (t.find(sym) == std::string::npos) ps.sg_symbol(p) = rt::ftext(20, rt::adjustl(t));
  }
}

// Reads the space-group line; false with the message set on failure.
bool read_space_group_line(int p, int& line_no) {
  auto& ps = phase_state;
  std::string line;
  std::string sym, tag;
  int counted = 0;
  for (;;) {
    if (read_raw_line(line, 512, true) != 0) {
      // Raw reading leaves the line counter where it was, so the lines taken so far are added
      // first; the 1 added below then names the line that failed.
      su::inc_linenum(counted);
      reader_error_at_line(100, phase_text(" Error reading the space group symbol of phase ", p, "(i2)"),
                           su::findfmt_line_count + 1);
      return false;
    }
    counted += 1;
    line = rt::adjustl(line);
    sym = std::string(rt::sub(line, 1, 20));
    tag = std::string(rt::sub(line, 21, 30));
    const std::string a = rt::adjustl(sym);
    // "#" marks a comment here as on the free-format lines.
    if (a[0] == '!' || a[0] == '#') continue;
    break;
  }
  su::inc_linenum(counted);
  line_no = su::findfmt_line_count;
  // The symbol takes columns 1 to 20, its tag follows: a symbol whose last
  // word runs on past column 20 would be read cut, as another group.
  if (const std::size_t end = line.find_first_of("<!#");
      (end == std::string::npos || end > 20) && line[19] != ' ' && line.size() > 20 && line[20] != ' ') {
    // The message quotes the text up to a label or comment mark, past column 20, so that the user
    // sees the word that would have been cut.
    const std::string whole(rt::trim(std::string_view(line).substr(0, end)));
    set_reader_message(100, {phase_text(" The space group symbol '" + whole + "' of phase ", p, "(i2)"),
                             " is longer than the 20 characters the control file takes",
                             " => Please check your input file at line: " + rt::fmt("(i6)", line_no) + " !"});
    return false;
  }
  // Text from "<" on is a label, not symbol; padding brings the string back to 20 characters.
  if (const std::size_t lt = sym.find('<'); lt != std::string::npos) sym = rt::ftext(20, sym.substr(0, lt));
  // Runs of blanks inside the symbol shrink to one. Each pass removes one blank and appends one at
  // the end, so the length stays 20 and the padding is not searched: "P  n  m" needs two removals.
  for (;;) {
    const int len = rt::len_trim(sym);
    const std::size_t dbl = sym.substr(0, static_cast<std::size_t>(len)).find("  ");
    if (dbl == std::string::npos) break;
    sym.erase(dbl + 1, 1);
    sym += ' ';
  }
  ps.sg_symbol(p) = sym;
  const int jbt = iabs(phase_control.jbt(p));
  // Placed after the symbol is tidied and before the group is built, so that a symbol taken from a
  // reflection file is the one used below.
  if (jbt == 3) {
    check_reflection_files(p);
    if (failed()) return false;
  }
  ps.mag_sym_below(p) = 0;
  if (jbt == 10 || jbt == 15) {
    // The tag starts at column 21. The writer puts "Magnetic" in column 22, so "Mag" is found at
    // position 1.
    const std::size_t m = tag.find("Mag");
    if (m != std::string::npos && m < 8) ps.mag_sym_below(p) = 1;
  }
  auto& group = phase_space_groups(p);
  // With isy 0 the symbol alone defines the group, so it must be valid here. Otherwise the group
  // is built later from the listed operators.
  if (phase_control.isy(p) == 0) {
    const std::string a = rt::adjustl(std::string(ps.sg_symbol(p).view()));
    cs::init_err_symm();
    group = cs::Spg_Type{};
    std::string used;
    // The prefix is accepted in either case and dropped from the stored symbol, which keeps at
    // most the 16 characters of columns 5 to 20. sg_source 1 records it, so that the writer can
    // put the prefix back.
    if (su::u_case(a.substr(0, 4)) == "HALL") {
      ps.sg_source(p) = 1;
      ps.sg_symbol(p) = rt::ftext(20, rt::adjustl(std::string(rt::sub(a, 5, 20))));
      used = std::string(rt::trim(ps.sg_symbol(p).view()));
      cs::set_spacegroup(ps.sg_symbol(p).view(), group, std::nullopt, std::nullopt, "HAL");
    } else {
      ps.sg_source(p) = 0;
      ps.sg_symbol(p) = rt::ftext(20, a);
      used = std::string(rt::trim(a));
      cs::set_spacegroup(ps.sg_symbol(p).view(), group);
    }
    // A group without operators is refused even if the module reported no error.
    if (cs::symm_error || group.multiplicity < 1) {
      const std::string why = take_symm_error();
      set_reader_message(100, {phase_text(" Wrong space group symbol '" + used + "' of phase ", p, "(i2)"), " " + why,
                               " => Please check your input file at line: " + rt::fmt("(i6)", line_no) + " !"});
      return false;
    }
    // Provisional: read_phase_symmetry replaces it with the number of operators it keeps.
    phase_control.nsym(p) = group.reduced_count;
  } else {
    ps.sg_source(p) = 2;
  }
  // Neutral values until read_phase_symmetry derives both factors from the centre and the
  // centring.
  ps.sym_factor_sq(p) = 1;
  ps.sym_factor(p) = 1.0f;
  return true;
}

// ---------------------------------------------------------------------------
// The operators and their matrices
// ---------------------------------------------------------------------------

struct Symmetry_Reading {
  // Phases count from 1, while sym_lines is indexed by p - 1.
  int p = 0;
  int counted = 0;  // text-form lines read for the current operator
  bool text_form = false;
};

// Next data line of the text form (comments skipped; kept when keep_comments).
bool next_text_line(Symmetry_Reading& s, std::string& line, bool keep_comments) {
  auto& ps = phase_state;
  auto& lines = ps.sym_lines[s.p - 1];
  for (;;) {
    // The failed line is one beyond those counted, hence the 1 added to its number.
    if (read_raw_line(line, 512, true) != 0)
      return refuse(phase_text(" End of file or read error in the symmetry lines of phase ", s.p, "(i2)"),
                    su::findfmt_line_count + s.counted + 1);
    s.counted += 1;
    const bool comment = line[0] == '!';
    // A line that is stored here comes back unchanged when the section is written. Kept comments
    // use up the limit of stored lines just as operators do.
    if (!comment || keep_comments) {
      if (static_cast<int>(lines.size()) >= phase_limits::sym_lines)
        return refuse(phase_text(" Too many symmetry lines (at most 960). Phase: ", s.p, "(i2)"),
                      su::findfmt_line_count + s.counted);
      // The stored copy is fitted to 256 characters; the caller still parses the line as it was
      // read.
      lines.emplace_back(rt::ftext(256, line));
    }
    if (!comment) return true;
  }
}

// Holds while the text lines of the current operator have not yet been added to the line counter;
// read_phase_symmetry adds them once the operator is complete.
int current_line(const Symmetry_Reading& s) { return su::findfmt_line_count + s.counted; }

// One magnetic or displacement matrix with its phase.
bool matrix_of_line(const Symmetry_Reading& s, const std::string& line, cs::Mat3i& m, float& phase) {
  // Cleared first, so that the test below answers for this line and not for an earlier call.
  cs::init_err_symm();
  cs::read_msymm(line, m, phase);
  if (cs::symm_error) {
    const std::string why = take_symm_error();
    return refuse(phase_text(" Wrong symmetry matrix (" + why + ") in phase ", s.p, "(i2)"), current_line(s));
  }
  return true;
}

// In the text form the line goes through next_text_line, which also stores it for writing. In the
// number form nine integers and the phase come from one free-format line.
bool read_matrix(Symmetry_Reading& s, bool keep_comments, cs::Mat3i& m, float& phase) {
  if (s.text_form) {
    std::string line;
    if (!next_text_line(s, line, keep_comments)) return false;
    return matrix_of_line(s, line, m, phase);
  }
  std::array<std::int32_t, 9> e{};
  rt::InList items;
  for (auto& v : e) items.add(&v);
  items.add(&phase);
  if (!read_fields("IIIIIIIIIF", items)) return false;
  // The integers are given row by row: e[5] becomes row 2, column 3.
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) m(i, j) = e[static_cast<std::size_t>(3 * (i - 1) + (j - 1))];
  return true;
}

// The displacement and magnetic matrices of operator j in the text form,
// each line taken by its word ("DSYM" or "MSYM"), in either order; a line
// without a word fills the displacements first, as the count line lists
// them.
bool read_marked_matrices(Symmetry_Reading& s, int j, std::array<cs::Mat3i, max_mats>& dep,
                          std::array<cs::Mat3i, max_mats>& mag) {
  auto& ps = phase_state;
  const int ndep = ps.depmat(s.p), nmag = phase_control.magmat(s.p);
  int d = 0, m = 0;
  // Runs until both counts are met, so marked lines may mix in any order. An operator with too few
  // lines takes the following ones until the counts are reached or a line is refused.
  while (d < ndep || m < nmag) {
    std::string line;
    if (!next_text_line(s, line, d < ndep)) return false;
    const std::string word = su::u_case(rt::adjustl(line).substr(0, 4));
    // Default for a line without a word: with DepMat 1 and MagMat 1, two unmarked lines fill the
    // displacement and then the magnetic matrix.
    bool displacement = d < ndep;
    if (word == "DSYM" || word == "MSYM") {
      displacement = word == "DSYM";
      // A marked line for a list already full is refused, which keeps the indices below within
      // their counts. An unmarked line needs no such test: once the displacements are complete,
      // the loop condition leaves room for a magnetic matrix.
      if ((displacement ? d >= ndep : m >= nmag))
        return refuse(phase_text(displacement ? " More DSYM lines than DepMat gives for an operator of phase "
                                              : " More MSYM lines than MagMat gives for an operator of phase ",
                                 s.p, "(i2)"),
                      current_line(s));
    }
    float ph = 0.0f;
    const auto jj = static_cast<std::size_t>(j - 1);
    if (displacement) {
      if (!matrix_of_line(s, line, dep[static_cast<std::size_t>(d)], ph)) return false;
      ps.dep_phase(s.p)[jj][static_cast<std::size_t>(d++)] = ph;
    } else {
      if (!matrix_of_line(s, line, mag[static_cast<std::size_t>(m)], ph)) return false;
      ps.mag_phase(s.p)[jj][static_cast<std::size_t>(m++)] = ph;
    }
  }
  return true;
}

// Reads, for operator j, one line of real parts per representation and a second of imaginary parts
// when magmat is negative. t_before shifts the representation number so that the phases share one
// numbering: after earlier phases with 3 in total, this phase's first is stored as 4.
bool read_basis_lines(Symmetry_Reading& s, int j, int t_before) {
  auto& ps = phase_state;
  auto& pc = phase_control;
  const int nreps = iabs(pc.magmat(s.p));
  const int nbas = pc.n_bas(s.p);
  const bool complex_basis = pc.magmat(s.p) < 0;
  for (int r = 1; r <= nreps; ++r) {
    const int g = t_before + r;
    for (int part = 0; part < (complex_basis ? 2 : 1); ++part) {
      std::string line;
      if (!next_text_line(s, line, false)) return false;
      std::vector<float> v(static_cast<std::size_t>(3 * nbas), 0.0f);
      rt::InList items;
      for (auto& x : v) items.add(&x);
      // The numbers begin at column 5, after a four-letter word. They run through the three
      // components of one function before the next, so v[4] is component 2 of function 2.
      if (rt::list_read(rt::sub(line, 5, 512), items) != 0)
        return refuse(phase_text(part == 0 ? " Error Reading BASR! ...less Basis Functions than asked. Phase: "
                                           : " Error Reading BASI! ...less Basis Functions than asked. Phase: ",
                                 s.p, "(i2)"),
                      current_line(s));
      for (int b = 1; b <= nbas; ++b)
        for (int c = 1; c <= 3; ++c) {
          const float x = v[static_cast<std::size_t>(3 * (b - 1) + (c - 1))];
          if (part == 0) ps.basis_r(c, b, g, j) = x;
          else
            ps.basis_i(c, b, g, j) = x;
        }
    }
  }
  return true;
}

// The count line and its checks (operators given in the file).
bool read_count_line(int p, int& n, int& t_before) {
  auto& pc = phase_control;
  auto& ps = phase_state;
  const int jbt = iabs(pc.jbt(p));
  const int isy = pc.isy(p);
  if (jbt == 15) {
    // The order of the fields depends on the kind of phase: jbt 15 has DepMat before MagMat, while
    // for isy -2 the fourth number counts representations and a fifth counts basis functions.
    // write_space_group_and_symmetry must keep the same orders.
    if (!read_fields("iiiii", rt::InList(&n, &pc.cen(p), &pc.laue(p), &ps.depmat(p), &pc.magmat(p)))) return false;
  } else if (isy == -2) {
    if (!read_fields("iiiii", rt::InList(&n, &pc.cen(p), &pc.laue(p), &pc.magmat(p), &pc.n_bas(p)))) return false;
  } else {
    if (!read_fields("iiii", rt::InList(&n, &pc.cen(p), &pc.laue(p), &pc.magmat(p)))) return false;
  }
  const int line_no = su::findfmt_line_count;
  if (n < 0 || n > max_ops)
    return refuse(phase_text(" Wrong number of symmetry operators (at most 48) in phase ", p, "(i2)"), line_no);
  // Sums over the earlier phases, so their counts must already have been read. The absolute value
  // is taken because a negative count marks complex basis functions.
  t_before = 0;
  for (int q = 1; q < p; ++q) t_before += iabs(pc.magmat(q));
  const bool magnetic = is_magnetic(pc.jbt(p));
  if (isy == -2 && magnetic) {
    ps.total_irreps = iabs(pc.magmat(p)) + t_before;
    if (ps.total_irreps > limits::nireps)
      return refuse(phase_text(" Too many irreducible representations. Phase: ", p, "(i3)"), line_no);
  }
  // Counts that do not apply to this kind of phase are dropped, whatever the line said, so that
  // the loops over matrices further on do nothing.
  if (!magnetic) pc.magmat(p) = 0;
  if (jbt != 15) ps.depmat(p) = 0;
  if (pc.magmat(p) > max_mats)
    return refuse(phase_text(" Too many magnetic rotation matrices in phase ", p, "(i2)"), line_no);
  if (ps.depmat(p) > max_mats)
    return refuse(phase_text(" Too many atomic shifts rotation matrices in phase ", p, "(i2)"), line_no);
  if (isy == -2) {
    if (pc.n_bas(p) < 0 || pc.n_bas(p) > 12)
      return refuse(phase_text(" Wrong number of basis functions N_Bas (0 to 12) in phase ", p, "(i2)"), line_no);
    // The line is read with room for 12 indicators, and those beyond N_Bas are stored as 0 even if
    // the line gives them.
    std::array<std::int32_t, 12> ci{};
    rt::InList items;
    for (auto& c : ci) items.add(&c);
    if (!read_fields("iiiiiiiiiiii", items)) return false;
    for (int b = 0; b < 12; ++b)
      ps.ci_indicator(p)[static_cast<std::size_t>(b)] = b < pc.n_bas(p) ? ci[static_cast<std::size_t>(b)] : 0;
  }
  return true;
}

// The time-reversal line(s) of a magnetic phase whose operators come from
// its symbol: one sign per operator (and one for the inversion).
bool read_time_reversal(int p) {
  auto& pc = phase_control;
  auto& ps = phase_state;
  pc.magmat(p) = 1;
  const int nsym = pc.nsym(p);
  // The extra sign belongs to the inversion, which is not among the operators kept when the group
  // has a centre at the origin of its list.
  const int m = pc.cen(p) == 1 ? nsym : nsym + 1;
  auto& tr = ps.time_rev(p);
  // Cleared to 0, which is no valid sign, so that entries the file leaves out are caught by the
  // test below.
  tr.fill(0);
  int got = 0;
  while (got < m) {
    // At most 25 signs stand on a line: 30 of them take one line of 25 and one of 5, the same
    // split the writer makes.
    const int now = std::min(25, m - got);
    rt::InList items;
    for (int i = 0; i < now; ++i) items.add(&tr[static_cast<std::size_t>(got + i)]);
    if (!read_fields(std::string(25, 'i'), items)) return false;
    got += now;
  }
  for (int i = 0; i < m; ++i)
    if (tr[static_cast<std::size_t>(i)] == 0)
      return refuse(
          rt::fmt("(a,i2,a)", " Error Reading time reversal symbols! ...please provide +1 or -1 for the first ", m,
                  " symmetry operators"),
          su::findfmt_line_count);
  for (int n = 1; n <= nsym; ++n) {
    const auto j = static_cast<std::size_t>(n - 1);
    const int c = ps.rot_code(p)[j];
    // A moment is an axial vector, so its matrix is the rotation times its determinant times the
    // time-reversal sign. A mirror with sign +1 thus gets the negated code, a proper rotation, and
    // with sign -1 its own code.
    int theta = tr[j];
    if (klvr_math_3d::determ_a_i(rotation_of(c)) < 0) theta = -theta;
    ps.mag_code(p)[j][0] = theta * c;
    ps.mag_phase(p)[j][0] = 0.0f;
  }
  return true;
}

// Works in four steps: the source of the operators and the intensity factors, the loop that reads,
// codes and thins them out, the group built from a list with its Laue check, and the final
// reduction. It needs the symbol line to have been read. False means a refusal with its message
// set.
bool read_phase_symmetry(int p) {
  auto& pc = phase_control;
  auto& ps = phase_state;
  const int isy = pc.isy(p);
  const int jbt = iabs(pc.jbt(p));
  const bool magnetic = is_magnetic(pc.jbt(p));
  auto& group = phase_space_groups(p);
  Symmetry_Reading s;
  s.p = p;
  s.text_form = isy < 0;
  // Emptied first, so that a second reading of the phase does not add to the lines of the first.
  ps.sym_lines[p - 1].clear();
  int n = 0;
  int ncent = 1;
  bool hexagonal = false;
  int t_before = 0;
  int count_line = 0;
  operators_laue(p) = {};
  if (isy == 0) {
    // Runs through the whole group, centring and inversion copies included; the loop and the
    // reduction after it take the copies out.
    n = group.multiplicity;
    pc.laue(p) = cs::get_laue_num(group.laue_class.view());
    pc.cen(p) = std::max(group.centre_code, 1);
    // The centring of the group built (a symbol given by its number has no
    // lattice letter of its own).
    cs::latsym(group.lattice_letter.view());
    cs::init_err_symm();
    ncent = cs::current_lattice_count;
    // Makes up for the operators left out of the list: a centre and a lattice of two points give
    // 4, and 16 for the square.
    ps.sym_factor_sq(p) = (pc.cen(p) * ncent) * (pc.cen(p) * ncent);
    ps.sym_factor(p) = static_cast<float>(pc.cen(p) * ncent);
    hexagonal = group.hexagonal;
    pc.magmat(p) = magnetic ? pc.magmat(p) : 0;
    ps.depmat(p) = 0;
  } else {
    if (!read_count_line(p, n, t_before)) return false;
    count_line = su::findfmt_line_count;
    pc.nsym(p) = n;
    cs::latsym(ps.sg_symbol(p).view());
    cs::init_err_symm();
    ncent = cs::current_lattice_count;
    // The centre's doubling is the phase's factor, as for a symbol, unless
    // the moments alone scatter: their kernel doubles the sums itself (a
    // phase with a crystal part halves them again).
    if (pc.magmat(p) == 0 || jbt == 10 || jbt == 15) {
      ps.sym_factor(p) = static_cast<float>(ncent * pc.cen(p));
      ps.sym_factor_sq(p) = (ncent * pc.cen(p)) * (ncent * pc.cen(p));
      // The factor above already holds the centring. Setting 1 here turns off the search for
      // centring copies, so the listed operators are kept as given.
      if (pc.magmat(p) == 0) ncent = 1;
    } else {
      ps.sym_factor(p) = static_cast<float>(ncent);
      ps.sym_factor_sq(p) = ncent * ncent;
    }
    // Laue numbers 8 to 12 are the classes on hexagonal axes.
    hexagonal = pc.laue(p) >= 8 && pc.laue(p) <= 12;
  }
  // Operators as texts, the form in which set_spacegroup takes a list. Columns of matrices are
  // turned into texts for it, and the blank entries beyond n are not passed on.
  std::vector<std::string> texts(static_cast<std::size_t>(max_ops), rt::ftext(80));
  std::vector<std::pair<cs::Mat3i, cs::Vec3f>> given;  // the operators as read
  const bool basis_mode = isy == -2 && magnetic;
  bool generators = false;
  int count = 0;
  // Rotations are looked up among the reference rotations of one family only, 25 to 36 on
  // hexagonal axes and 1 to 24 otherwise. One of the other family therefore ends with code 0,
  // which the Laue check below relies on.
  const int lo = hexagonal ? 25 : 1;
  const int hi = hexagonal ? 36 : 24;
  for (int j = 1; j <= n; ++j) {
    cs::Mat3i r;
    cs::Vec3f t;
    s.counted = 0;
    if (isy == 0) {
      r = group.operators[static_cast<std::size_t>(j - 1)].rotation;
      t = group.operators[static_cast<std::size_t>(j - 1)].translation;
    } else if (isy > 0) {
      std::array<std::int32_t, 9> e{};
      std::array<float, 3> tt{};
      // Each row of three integers is followed by its own translation, as the writer lays the line
      // out.
      if (!read_fields("iiifiiifiiif", rt::InList(&e[0], &e[1], &e[2], &tt[0], &e[3], &e[4], &e[5], &tt[1], &e[6],
                                                  &e[7], &e[8], &tt[2])))
        return false;
      for (int i = 1; i <= 3; ++i) {
        for (int c = 1; c <= 3; ++c) r(i, c) = e[static_cast<std::size_t>(3 * (i - 1) + (c - 1))];
        t(i) = tt[static_cast<std::size_t>(i - 1)];
      }
      std::string op = rt::ftext(80);
      cs::get_symsymbi(r, t, op);
      texts[static_cast<std::size_t>(j - 1)] = op;
    } else {
      std::string line;
      if (!next_text_line(s, line, false)) return false;
      // A first line that starts with "gen" or "GEN" declares the whole list as generators, which
      // changes how the centre is added and how the group is built below.
      if (j == 1 && (line.compare(0, 3, "gen") == 0 || line.compare(0, 3, "GEN") == 0)) generators = true;
      // The operator begins at column 6, after a four-letter word and a blank.
      texts[static_cast<std::size_t>(j - 1)] = rt::ftext(80, rt::sub(line, 6, 85));
      cs::init_err_symm();
      cs::read_xsym(line, 6, r, rt::View1<float>(t));
      if (cs::symm_error) {
        const std::string why = take_symm_error();
        return refuse(phase_text(" Wrong symmetry operator (" + why + ") in phase ", p, "(i2)"), current_line(s));
      }
    }
    std::array<cs::Mat3i, max_mats> dep{}, mag{};
    if (isy != 0) {
      // The case in which both kinds of matrix can follow one text operator, so its lines are told
      // apart by their words. In the other cases displacement matrices come first, then magnetic
      // ones or basis functions.
      const bool marked = s.text_form && jbt == 15 && magnetic && !basis_mode;
      if (marked) {
        if (!read_marked_matrices(s, j, dep, mag)) return false;
      } else if (jbt == 15)
        for (int q = 1; q <= ps.depmat(p); ++q) {
          float ph = 0.0f;
          if (!read_matrix(s, true, dep[static_cast<std::size_t>(q - 1)], ph)) return false;
          ps.dep_phase(p)[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(q - 1)] = ph;
        }
      if (basis_mode) {
        if (!read_basis_lines(s, j, t_before)) return false;
      } else if (magnetic && !marked) {
        for (int q = 1; q <= pc.magmat(p); ++q) {
          float ph = 0.0f;
          if (!read_matrix(s, false, mag[static_cast<std::size_t>(q - 1)], ph)) return false;
          ps.mag_phase(p)[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(q - 1)] = ph;
        }
      }
      // Moves the line counter past the operator and its matrices in one step. Until then messages
      // add s.counted themselves, so an earlier move would count the lines twice.
      if (s.text_form) su::inc_linenum(s.counted);
    }
    given.emplace_back(r, t);
    const int code = search_code(r, lo, hi);
    // A rotation not found is no error yet: its code stays 0 and is judged once the group is
    // built.
    cs::init_err_symm();
    bool copy = false;
    // An operator is a centring copy when a kept one has the same rotation code and a translation
    // that differs by a lattice vector. Copies are left out of the list because sym_factor already
    // counts them.
    if (j > 1 && ncent != 1) {
      for (int u = std::min(count, max_ops); u >= 1 && !copy; --u) {
        if (ps.rot_code(p)[static_cast<std::size_t>(u - 1)] != code) continue;
        const auto& tu = ps.rot_trans(p)[static_cast<std::size_t>(u - 1)];
        for (int c = 2; c <= ncent && !copy; ++c) {
          const cs::Vec3f& lc = cs::current_lattice_vectors[static_cast<std::size_t>(c - 1)];
          float sum = 0.0f;
          for (int i = 1; i <= 3; ++i) {
            float v = tu[static_cast<std::size_t>(i - 1)] + lc(i);
            // Brings the sum back into one cell: a kept 0.5 plus a centring of 0.5 gives 0 and so
            // matches an operator with translation 0. The small tolerance below absorbs the
            // rounding of thirds.
            if (v >= 1.0f) v -= 1.0f;
            sum += std::abs(v - t(i));
          }
          if (sum < 0.0001f) copy = true;
        }
      }
    }
    // count numbers the operators kept, while j numbers those read. Beyond 48 an operator is not
    // stored; count is set back to the limit and the user is warned.
    if (!copy) {
      count += 1;
      if (count <= max_ops) {
        const auto c = static_cast<std::size_t>(count - 1);
        ps.rot_trans(p)[c] = {t(1), t(2), t(3)};
        ps.rot_code(p)[c] = code;
      } else {
        window_message_writer(" Warning!!, symmetry op. are possibly wrong!");
        window_message_writer(" Please, supply your own symmetry operators");
        count = max_ops;
      }
    }
    if (isy != 0) {
      const auto jj = static_cast<std::size_t>(j - 1);
      for (int q = 1; q <= ps.depmat(p); ++q) {
        // These matrices are searched over both families, 1 to 36, as they need not belong to the
        // one the Laue number selects.
        ps.dep_code(p)[jj][static_cast<std::size_t>(q - 1)] = search_code(dep[static_cast<std::size_t>(q - 1)], 1, 36);
        cs::init_err_symm();
      }
      if (magnetic && !basis_mode)
        for (int q = 1; q <= pc.magmat(p); ++q) {
          ps.mag_code(p)[jj][static_cast<std::size_t>(q - 1)] =
              search_code(mag[static_cast<std::size_t>(q - 1)], 1, 36);
          // An unknown magnetic matrix is reported and the reading goes on.
          if (cs::symm_error) window_message_writer(take_symm_error());
        }
    }
  }
  if (isy != 0 && n > 0) {
    // The centre of a list given as centrosymmetric (Cen 2) is part of the
    // group: its multiplicity and centrosymmetry are the structure's.
    int listed = n;
    // Among generators the inversion is added as one more; in a full list the inverse of each
    // operator is added instead. Two operators become four, with the copies placed right behind
    // the listed ones, so the texts passed on have no gap.
    if (pc.cen(p) == 2) {
      if (generators) {
        texts.insert(texts.begin() + listed++, rt::ftext(80, "-x,-y,-z"));
      } else {
        for (int j = 1; j <= n; ++j) {
          const auto& [r, t] = given[static_cast<std::size_t>(j - 1)];
          cs::Mat3i mr;
          cs::Vec3f mt;
          for (int i = 1; i <= 3; ++i) {
            for (int c = 1; c <= 3; ++c) mr(i, c) = -r(i, c);
            // Brings the negated translation into the range from 0 up to 1: 0.25 becomes 0.75, and
            // 0 stays 0.
            mt(i) = -t(i) - std::floor(-t(i));
          }
          std::string op = rt::ftext(80);
          cs::get_symsymbi(mr, mt, op);
          texts.insert(texts.begin() + listed++, op);
        }
      }
    }
    cs::init_err_symm();
    // Rebuilt from an empty record, so that nothing of a group read earlier for this phase
    // remains.
    group = cs::Spg_Type{};
    cs::set_spacegroup(ps.sg_symbol(p).view(), group, rt::View1<const std::string>(texts.data(), listed), listed,
                       generators ? "GEN" : "FIX");
    if (cs::symm_error) {
      const std::string why = take_symm_error();
      return refuse(phase_text(" The symmetry operators do not form a group (" + why + ") in phase ", p, "(i2)"),
                    su::findfmt_line_count);
    }
    // The Laue number of the count line chooses the table the operators'
    // rotations are looked up in (hexagonal or not) and the cell's
    // constraints: one of the other family turns rotations into no operator
    // (wrong structure factors), one of a higher metric rewrites the cell.
    // A lower class of the same family (-1 for any operators not on
    // hexagonal axes) only leaves the cell freer.
    const int own = operators_laue_number(group);
    operators_laue(p) = {own, count_line};
    bool unread = false;
    // Looks for kept operators whose rotation was not in the table that the Laue number selected.
    for (int u = 1; u <= std::min(count, max_ops); ++u)
      unread = unread || ps.rot_code(p)[static_cast<std::size_t>(u - 1)] == 0;
    // Needs a known class to compare with, so own 0 does not lead to this refusal. The message
    // points at the count line, where the Laue number stands, and not at the last operator read.
    if (own != 0 && unread) return refuse(laue_misfit_text(p, " does not fit them"), count_line);
  }
  ps.n_symlines(p) = static_cast<int>(ps.sym_lines[p - 1].size());
  int kept = count;
  // With a centre, the operators with a negative code repeat the positive ones apart from the
  // inversion, and sym_factor already counts them. The list is closed up in place, which is sound
  // because kept does not run ahead of the entry being read: codes 1, -1, 2, -2 become 1, 2.
  if (isy == 0 && pc.cen(p) == 2) {
    kept = 0;
    for (int u = 1; u <= count; ++u) {
      const auto c = static_cast<std::size_t>(u - 1);
      if (ps.rot_code(p)[c] < 0) continue;
      ps.rot_code(p)[static_cast<std::size_t>(kept)] = ps.rot_code(p)[c];
      ps.rot_trans(p)[static_cast<std::size_t>(kept)] = ps.rot_trans(p)[c];
      kept += 1;
    }
  }
  // The final count, by which the time-reversal line and the writer go.
  pc.nsym(p) = kept;
  // The waves of a modulated phase given by its symbol are carried by the
  // rotations of its operators: one displacement matrix per operator, the
  // operator's own (its phase is set once the vectors are read).
  if (isy == 0 && jbt == 15) {
    ps.depmat(p) = 1;
    for (int u = 1; u <= std::min(kept, max_ops); ++u) {
      const auto c = static_cast<std::size_t>(u - 1);
      ps.dep_code(p)[c][0] = ps.rot_code(p)[c];
      ps.dep_phase(p)[c][0] = 0.0f;
    }
  }
  // A phase that scatters through its moments alone (Jbt 1 or 5) takes its
  // moments' symmetry from the magnetic matrices or the basis functions:
  // with neither (its symmetry from the symbol, or a count of 0) every
  // magnetic intensity would be zero without a word.
  if ((jbt == 1 || jbt == 5) && !basis_mode && (isy == 0 || pc.magmat(p) == 0))
    window_message_writer(phase_text(" Warning!!, magnetic phase ", p, "(i2)") +
                          " has no magnetic matrices: its intensities are zero");
  // Comes last because the signs are counted by the final nsym and combined with the final
  // rotation codes.
  if (isy == 0 && (jbt == 10 || jbt == 15) && ps.mag_sym_below(p) == 1) return read_time_reversal(p);
  return true;
}

void rec(int unit, std::string_view s) { write_pcr_record(unit, s); }

// The matrix is rebuilt from its code, as the numbers read are not kept; code 0 gives nine zeros.
void write_matrix_line(int unit, int code, float phase) {
  const cs::Mat3i m = rotation_of(code);
  Pcr_Line l;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) l.i(4, m(i, j));
  l.f(12, 6, phase);
  rec(unit, l.str());
}

}  // namespace

std::vector<std::string> matrix_operator_lines(int p) {
  const auto& pc = phase_control;
  const auto& ps = phase_state;
  std::vector<std::string> lines;
  if (pc.isy(p) <= 0) return lines;
  auto text = [](const cs::Mat3i& r, const cs::Vec3f& t) {
    std::string op = rt::ftext(80);
    cs::get_symsymbi(r, t, op);
    return std::string(rt::trim(rt::adjustl(op)));
  };
  auto matrix = [&](std::string_view word, int code, float phase) {
    std::string uvw = text(rotation_of(code), cs::Vec3f());
    // Magnetic and displacement matrices are written in u, v, w. The shift relies on the letters
    // being consecutive: y is one past x and becomes v, one past u.
    for (char& ch : uvw)
      if (ch == 'x' || ch == 'y' || ch == 'z') ch = static_cast<char>(ch - 'x' + 'u');
    char digits[32];
    // Without a precision, to_chars gives the shortest text that reads back as the same float, so
    // 0.25 stays "0.25"; 32 characters are ample for it.
    const auto r = std::to_chars(digits, digits + sizeof digits, phase);
    return std::string(word) + " " + uvw + "," + std::string(digits, r.ptr);
  };
  const auto& group = phase_space_groups(p);
  const int jbt = iabs(pc.jbt(p));
  // Limited to the size of the operator arrays. The rotation and translation come from the group
  // record, the matrices after them from their codes.
  for (int j = 1; j <= std::min(pc.nsym(p), max_ops); ++j) {
    const auto jj = static_cast<std::size_t>(j - 1);
    const auto& op = group.operators[jj];
    lines.push_back("SYMM " + text(op.rotation, op.translation));
    if (jbt == 15)
      for (int q = 0; q < std::min(ps.depmat(p), max_mats); ++q)
        lines.push_back(matrix("DSYM", ps.dep_code(p)[jj][static_cast<std::size_t>(q)],
                               ps.dep_phase(p)[jj][static_cast<std::size_t>(q)]));
    if (is_magnetic(pc.jbt(p)))
      for (int q = 0; q < std::min(pc.magmat(p), max_mats); ++q)
        lines.push_back(matrix("MSYM", ps.mag_code(p)[jj][static_cast<std::size_t>(q)],
                               ps.mag_phase(p)[jj][static_cast<std::size_t>(q)]));
  }
  return lines;
}

// The second step needs the symbol and, for isy 0, the group the first one built, so a refused
// symbol line ends the reading. The caller learns of a failure from findfmt_status.
void read_space_group_and_symmetry(int p) {
  int line_no = 0;
  if (!read_space_group_line(p, line_no)) return;
  read_phase_symmetry(p);
}

void write_space_group_and_symmetry(int unit, int p) {
  const auto& pc = phase_control;
  const auto& ps = phase_state;
  const int jbt = iabs(pc.jbt(p));
  const std::string sym(rt::trim(ps.sg_symbol(p).view()));
  // The reader takes the symbol from the first 20 columns: a Hall symbol
  // of 16 characters follows its prefix without a blank.
  const std::string prefix = sym.size() < 16 ? "HALL " : "HALL";
  if (ps.mag_sym_below(p) == 1) {
    // The magnetic tag begins in column 22; a Hall symbol keeps its prefix
    // (it is no Hermann-Mauguin symbol).
    rec(unit, rt::ftext(20, ps.sg_source(p) == 1 ? prefix + sym : sym) + " Magnetic symmetry below");
  } else if (ps.sg_source(p) == 1) {
    rec(unit, prefix + rt::ftext(20, sym));
  } else if (jbt == 1 || jbt == 5) {
    rec(unit, rt::ftext(20, sym) + "     <--Space group symbol for hkl generation");
  } else {
    rec(unit, rt::ftext(20, sym) + "     <--Space group symbol");
  }
  const int isy = pc.isy(p);
  if (isy == 0) {
    // The same condition under which read_phase_symmetry asks for the signs; a mismatch would
    // shift the lines that follow.
    if ((jbt == 10 || jbt == 15) && ps.mag_sym_below(p) == 1) {
      rec(unit, "! Time Reversal Operations on Crystal Space Group");
      const int m = std::min(pc.cen(p) == 1 ? pc.nsym(p) : pc.nsym(p) + 1, phase_limits::time_reversal);
      for (int from = 0; from < m; from += 25) {
        Pcr_Line l;
        for (int i = from; i < std::min(m, from + 25); ++i) l.i(3, ps.time_rev(p)[static_cast<std::size_t>(i)]);
        rec(unit, l.str());
      }
    }
    return;
  }
  // The kinds are tested in the same order as in read_count_line, jbt 15 before isy -2, so that
  // each number lands in the field from which it is read.
  if (jbt == 15) {
    rec(unit, "!Nsym Cen Laue DepMat MagMat");
    rec(unit, Pcr_Line().i(4, pc.nsym(p)).i(4, pc.cen(p)).i(4, pc.laue(p)).i(4, ps.depmat(p)).i(4, pc.magmat(p)).str());
  } else if (isy == -2) {
    rec(unit, "! Nsym   Cen  Laue Ireps N_Bas");
    rec(unit, Pcr_Line().i(6, pc.nsym(p)).i(6, pc.cen(p)).i(6, pc.laue(p)).i(6, pc.magmat(p)).i(6, pc.n_bas(p)).str());
    rec(unit, "! Real(0)-Imaginary(1) indicator for Ci");
    Pcr_Line l;
    for (int b = 0; b < std::clamp(pc.n_bas(p), 0, 12); ++b) l.i(3, ps.ci_indicator(p)[static_cast<std::size_t>(b)]);
    rec(unit, l.str());
  } else {
    rec(unit, "!Nsym Cen Laue MagMat");
    rec(unit, Pcr_Line().i(4, pc.nsym(p)).i(4, pc.cen(p)).i(4, pc.laue(p)).i(4, pc.magmat(p)).str());
  }
  // The text form is written from the stored lines, with the comments that were kept, and not from
  // the codes, so a change to the codes alone does not show in the file.
  if (isy < 0) {
    rec(unit, "!");
    for (int i = 0; i < ps.n_symlines(p); ++i)
      rec(unit, rt::trim(ps.sym_lines[p - 1][static_cast<std::size_t>(i)].view()));
    rec(unit, "!");
    return;
  }
  // Without operators the column headings are left out as well.
  if (pc.nsym(p) == 0) return;
  rec(unit, "!S11 S12 S13     T1        S21 S22 S23     T2    S31 S32 S33       T3");
  if (pc.magmat(p) != 0) rec(unit, "!M11 M12 M13  M21 M22 M23  M31 M32 M33     Ph");
  if (ps.depmat(p) != 0) rec(unit, "!D11 D12 D13  D21 D22 D23  D31 D32 D33     Ph");
  const auto& group = phase_space_groups(p);
  const bool magnetic = is_magnetic(pc.jbt(p));
  for (int j = 1; j <= std::min(pc.nsym(p), max_ops); ++j) {
    const auto jj = static_cast<std::size_t>(j - 1);
    const auto& op = group.operators[jj];
    Pcr_Line l;
    for (int i = 1; i <= 3; ++i) {
      for (int c = 1; c <= 3; ++c) l.i(4, op.rotation(i, c));
      l.f(12, 6, op.translation(i));
    }
    rec(unit, l.str());
    // Displacement matrices come before magnetic ones, since the number form has no words and the
    // reader tells them apart by order and count.
    if (jbt == 15)
      for (int q = 0; q < std::min(ps.depmat(p), max_mats); ++q)
        write_matrix_line(unit, ps.dep_code(p)[jj][static_cast<std::size_t>(q)],
                          ps.dep_phase(p)[jj][static_cast<std::size_t>(q)]);
    if (magnetic)
      for (int q = 0; q < std::min(pc.magmat(p), max_mats); ++q)
        write_matrix_line(unit, ps.mag_code(p)[jj][static_cast<std::size_t>(q)],
                          ps.mag_phase(p)[jj][static_cast<std::size_t>(q)]);
  }
}

}  // namespace tessaro
