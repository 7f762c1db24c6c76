// The files of best solutions: <code>.so1 .. <code>.so9, each holding, for
// every phase of the run, the phase block of the control file from its
// title comment to the last atom, with the atoms at one stored solution.
// The last file written is solution 1, which the model keeps.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/global_search/global_search.h"
#include "refinement/global_search/search_detail.h"
#include "refinement/refinable_families.h"
#include "refinement/refinement_arrays.h"
#include "refinement/refinement_codes.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/tail_state.h"
#include "refinement/structure_factors/structure_factor_magnetic.h"

namespace tessaro {

namespace {

namespace su = klvr_string_utilities;

// The writers below share this unit and expect write_best_solutions to have opened it, so only one
// solution file can be open at a time.
constexpr int unit = 50;
float val(int a, int s) { return atom_parameters.value(a, s); }
// The slot's number and multiplier as one codeword.
float code(int a, int s) {
  // Number and multiplier are held apart in the model and joined only for output. The result is a
  // temporary, so callers store it in a variable or vector before adding it to an output list.
  return compose_codeword(static_cast<std::int32_t>(atom_parameters.number(a, s)), atom_parameters.code(a, s));
}

void line(const std::string& s) { rt::write_record(unit, s); }

// Writes items with fmt, keeping the named texts alive for the list.
template <class... Ts>
void write(const std::string& fmt, const Ts&... xs) {
  rt::write_formatted(unit, fmt, rt::OutList(xs...));
}

// Slots from .. to of atom a, then their codes, each list in the given
// format group.
void slot_pair(int a, int from, int to, const std::string& fmt) {
  // The values go first and then the codes, in the order in which fmt takes them. The codes are
  // collected completely before the first is added, since a growing vector could move floats the
  // list refers to.
  rt::OutList l;
  for (int s = from; s <= to; ++s) l.add(atom_parameters.value(a, s));
  std::vector<float> codes;
  for (int s = from; s <= to; ++s) codes.push_back(code(a, s));
  for (const float& c : codes) l.add(c);
  rt::write_formatted(unit, fmt, l);
}

// The MAGDOM command lines of phase g carry the populations and codes of
// their domains after the colon; the rewritten lines stay in the model.
void rewrite_magdom_lines(int g) {
  // A phase without domains has nothing to rewrite. Otherwise the first MAGDOM line with a colon
  // belongs to the first domain, the second to the second and so on, so the lines must stand in
  // the order of the domains.
  Magdom_Type* md = search_detail::domains_of(g);
  if (md == nullptr) return;
  int d = 0;
  for (int j = 0; j < std::clamp(phase_control.n_command_lines(g), 0, phase_limits::command_lines); ++j) {
    auto& cl = phase_texts.command_lines[g - 1][static_cast<std::size_t>(j)];
    std::string text(cl.view());
    const auto colon = text.find(':');
    // Lines passed over here do not advance d, so other commands between the MAGDOM lines do not
    // shift the domains.
    if (su::u_case(text).find("MAGDOM") == std::string::npos || colon == std::string::npos) continue;
    // Lines beyond max_domains reuse the last domain instead of reading past the table.
    const auto k = static_cast<std::size_t>(std::min(d++, limits::max_domains - 1));
    const auto domain_code = [&](int c) {
      // Number 12 with multiplier 1.0 gives 10 * 12 + 1 = 121.
      return 10.0f * md->number[k][static_cast<std::size_t>(c)] + md->code[k][static_cast<std::size_t>(c)];
    };
    const float c1 = domain_code(0), c2 = domain_code(1);
    // With two components both populations come first, then both codes. A single population of 0.5
    // with code 121 is written as 0.50000 in ten columns and 121.00 in eight.
    const std::string values =
        md->two_components ? rt::format_text("(2f10.5,2f8.2)", rt::OutList(md->pop[k][0], md->pop[k][1], c1, c2))
                           : rt::format_text("(f10.5,f8.2)", rt::OutList(md->pop[k][0], c1));
    // What follows the colon is replaced, not extended, so rewriting the same line for the next
    // solution file does not make it grow. Text beyond the 132 characters of the stored line is
    // cut off.
    text = text.substr(0, colon + 1) + values;
    cl = rt::FixedText<132>(text.substr(0, std::min<std::size_t>(text.size(), 132)));
  }
}

// Writes the block from its title comment to the option lines. The figure in the title is the cost
// stored for solution k, which sits at index k - 1. The command lines and irf may be changed in
// the model on the way, not only in the file.
void write_header(int p, int g, int k) {
  auto& pc = phase_control;
  auto& ps = phase_state;
  line("!");
  write("(a,i3,a,f8.2)", std::string("!  Data for PHASE number: "), g, std::string("  ==> Current R_Bragg: "),
        solution_costs[static_cast<std::size_t>(k - 1)]);
  // Has to come before the option line below, which prints irf.
  if (std::abs(pc.jbt(g)) == 2 && pc.irf(g)(p) != 2) pc.irf(g)(p) = 2;
  line(std::string(phase_texts.name(g).view()));
  line("!");
  const int ncom = std::clamp(pc.n_command_lines(g), 0, phase_limits::command_lines);
  if (ncom > 0) {
    // The populations and codes must be in the command lines before the loop prints them.
    rewrite_magdom_lines(g);
    line("COMMANDS");
    for (int j = 0; j < ncom; ++j)
      line(std::string(phase_texts.command_lines[g - 1][static_cast<std::size_t>(j)].view()));
    line("END COMMANDS");
  }
  line(std::string("!Nat Dis Mom Pr1 Pr2 Pr3 Jbt") + " Irf Isy Str Furth     ATZ   Nvk Npr More");
  // For a phase marked 'Y' the stored count is halved and given a minus sign, so 4 is written as
  // -2.
  const int nvk = nvk_negative(g) == 'Y' ? -(pc.nvk(g) / 2) : pc.nvk(g);
  const auto& pr = ps.pr(g)(p);
  write("(3i4,3f4.1,5i4,f12.2,3i4)", pc.nat(g), pc.dis(g), pc.mom(g), pr[0], pr[1], pr[2], pc.jbt(g), pc.irf(g)(p),
        pc.isy(g), pc.str(g), pc.furth(g), ps.atz(g), nvk, ps.npr(g)(p), pc.more(g));
  line("!");
  // This second option line is written only when the last number of the line above, more, is not
  // 0, so the two must agree.
  if (pc.more(g) != 0) {
    line(std::string("!Jvi Jdi Hel Sol Mom Ter  Brind") + "   RMua    RMub    RMuc   Jtyp");
    write("(6i4,4f8.4,i4)", pc.jvi(g), pc.jdi(g), pc.hel(g), pc.sol(g), ps.mom_more(g), pc.ter(g), ps.brind(g)(p),
          ps.rmua(g)(p), ps.rmub(g)(p), ps.rmuc(g)(p), pc.job_phase(g)(p));
    line("!");
  }
}

// The form depends on isy: 0 writes the symbol without operators, a negative value writes the
// stored symmetry lines as text, and a positive one writes the operators as numbers from the
// phase's space group.
void write_symmetry(int g) {
  const auto& pc = phase_control;
  const auto& ps = phase_state;
  const int jbt = std::abs(pc.jbt(g));
  const std::string symbol(ps.sg_symbol(g).view());
  line(rt::ftext(20, symbol) + (ps.mag_sym_below(g) == 0 ? "     <--Space group symbol" : " Magnetic symmetry below"));
  if (pc.isy(g) == 0) {
    if (jbt == 10 && ps.mag_sym_below(g) == 1) {
      line("! Time Reversal Operations on Crystal Space Group");
      // One value more than nsym is written when cen is not 1: nsym 8 gives 9 values with cen 2
      // and 8 values with cen 1. The cap keeps the count within the time-reversal table.
      const int m = std::min(pc.cen(g) != 1 ? pc.nsym(g) + 1 : pc.nsym(g), phase_limits::time_reversal);
      rt::OutList l;
      for (int i = 0; i < m; ++i) l.add(ps.time_rev(g)[static_cast<std::size_t>(i)]);
      rt::write_formatted(unit, "(24i3)", l);
    }
    return;
  }
  line("!Nsym Cen Laue MagMat");
  write("(4i4)", pc.nsym(g), pc.cen(g), pc.laue(g), pc.magmat(g));
  if (pc.isy(g) < 0) {
    for (int i = 0; i < ps.n_symlines(g); ++i)
      line(std::string(rt::trim(ps.sym_lines[g - 1][static_cast<std::size_t>(i)].view())));
    line("!");
    return;
  }
  // Without operators the column headings would have no rows, so the block ends after the count
  // line.
  if (pc.nsym(g) == 0) return;
  line(std::string("!S11 S12 S13     T1        S21 S22 S23     T2") + "    S31 S32 S33       T3");
  if (pc.magmat(g) != 0) line("!M11 M12 M13  M21 M22 M23  M31 M32 M33     Ph");
  const auto& group = phase_space_groups(g);
  const bool magnetic = (jbt == 1 || jbt == 5 || jbt == 10) && pc.magmat(g) > 0;
  for (int j = 1; j <= std::min(pc.nsym(g), phase_limits::operators); ++j) {
    const auto jj = static_cast<std::size_t>(j - 1);
    const auto& op = group.operators[jj];
    rt::OutList l;
    // The elements are copied to named arrays that live until the write, because the list may
    // refer to them. Each row adds three rotation elements and then its translation, which matches
    // the three groups of the format.
    std::array<std::int32_t, 9> r{};
    std::array<float, 3> t{};
    for (int i = 1; i <= 3; ++i) {
      for (int c = 1; c <= 3; ++c) r[static_cast<std::size_t>(3 * (i - 1) + c - 1)] = op.rotation(i, c);
      t[static_cast<std::size_t>(i - 1)] = static_cast<float>(op.translation(i));
      for (int c = 1; c <= 3; ++c) l.add(r[static_cast<std::size_t>(3 * (i - 1) + c - 1)]);
      l.add(t[static_cast<std::size_t>(i - 1)]);
    }
    rt::write_formatted(unit, "(3(3i4,f12.6))", l);
    if (!magnetic) continue;
    // The magnetic matrices follow their own operator at once, one line for each q. mag_code holds
    // a matrix as one value, which magnetic_rotation turns back into nine elements; the phase
    // closes the line.
    for (int q = 0; q < std::min(pc.magmat(g), phase_limits::matrices); ++q) {
      const rt::Mat3<std::int32_t> m = magnetic_rotation<std::int32_t>(ps.mag_code(g)[jj][static_cast<std::size_t>(q)]);
      std::array<std::int32_t, 9> e{};
      rt::OutList ml;
      for (int i = 1; i <= 3; ++i)
        for (int c = 1; c <= 3; ++c) {
          e[static_cast<std::size_t>(3 * (i - 1) + c - 1)] = m(i, c);
          ml.add(e[static_cast<std::size_t>(3 * (i - 1) + c - 1)]);
        }
      const float ph = ps.mag_phase(g)[jj][static_cast<std::size_t>(q)];
      ml.add(ph);
      rt::write_formatted(unit, "(9i4,f12.6)", ml);
    }
  }
}

// Solution k into the atoms of phase g: the first slot of each limited
// number takes the stored value, the later ones follow by their
// multipliers.
void put_solution(int p, int g, int k) {
  const std::vector<char> limited = search_detail::limited_flags(limited_parameters());
  // limited is indexed by parameter number, so its last usable number is its size less 1. The
  // second bound keeps the number within the rows of soluc.
  const int top = std::min(static_cast<int>(limited.size()) - 1, soluc.rows());
  // Both tables are new for each call and so for each phase: a number shared by two phases takes
  // the stored value directly in its first slot of each.
  std::vector<char> taken(limited.size(), 0);
  std::vector<float> shift(limited.size(), 0.0f);
  const int offset = atoms_before(g);
  for (int a = offset + 1; a <= offset + phase_control.nat(g); ++a)
    for (int s = 1; s <= limits::nat_p; ++s) {
      const int n = static_cast<int>(atom_parameters.number(a, s));
      // A slot without a number, or whose number is not limited, has no stored solution and keeps
      // its current value.
      if (n <= 0 || n > top || !limited[static_cast<std::size_t>(n)]) continue;
      float& v = atom_parameters.value(a, s);
      const auto kn = static_cast<std::size_t>(n);
      if (!taken[kn]) {
        // The shift must be taken before v is overwritten. With a stored 0.30 and a current 0.25
        // it is 0.05, and a later slot at 0.75 with multiplier -1 goes to 0.70. It is measured
        // from the present value, so an earlier solution need not be undone first.
        shift[kn] = soluc(n, k) - v;
        v = soluc(n, k);
        taken[kn] = 1;
      } else {
        v += atom_parameters.code(a, s) * shift[kn];
      }
    }
  (void)p;
}

std::string label(int a) { return std::string(atom_texts.label[a - 1].view()); }
std::string type(int a) { return std::string(atom_texts.typ[a - 1].view()); }
std::string comment(int a) { return std::string(atom_state.atom_comment[a - 1].view()); }

// Each atom gets a line of values and a line of codes, and n_t may add more: 2 or -2 adds slots 13
// to 18, 4 or -4 adds slots 19 to 32 in two groups of seven, and 5 or -5 adds both, with 13 to 18
// last.
void nuclear_atoms(int g, int offset) {
  line(std::string("!Atom   Typ       X        Y        Z     Biso") + "      Occ     In Fin N_t  /Codes");
  if (phase_control.atom_lines(g) != 0)
    line(std::string("!      beta11   beta22   beta33   beta12") + "   beta13   beta23  /Codes");
  for (int a = offset + 1; a <= offset + phase_control.nat(g); ++a) {
    const std::string lb = label(a), ty = type(a);
    const float v1 = val(a, 1), v2 = val(a, 2), v3 = val(a, 3), v4 = val(a, 4), v5 = val(a, 5);
    const float c1 = code(a, 1), c2 = code(a, 2), c3 = code(a, 3), c4 = code(a, 4), c5 = code(a, 5);
    const int nt = atom_texts.n_t[a - 1];
    write("(a,1x,a,2x,5f9.5,3i4/13x,5f9.2)", lb, ty, v1, v2, v3, v4, v5, atom_state.in[a - 1], atom_state.fin[a - 1],
          nt, c1, c2, c3, c4, c5);
    if (std::abs(nt) == 2) slot_pair(a, 13, 18, "(4x,6f9.5/4x,6f9.2)");
    if (std::abs(nt) == 4 || std::abs(nt) == 5) {
      line("! Form-factor refinable parameters");
      slot_pair(a, 19, 25, "(4x,7f9.5/4x,7f9.2)");
      slot_pair(a, 26, 32, "(4x,7f9.5/4x,7f9.2)");
      if (std::abs(nt) == 5) slot_pair(a, 13, 18, "(4x,6f9.5/4x,6f9.2)");
    }
  }
}

// The label of an atom chooses among three layouts, and deg and kind decide which slots are
// converted to degrees. The conversion is made on copies, so the model keeps its own units.
void rigid_body_atoms(int g, int offset) {
  line("!Atom   Typ       x        y        z         B      Occ       P6     THETA     PHI  Spc");
  line("!        d      theta     phi       X0       Y0       Z0      CHI    P16:SAT   DEG  KIND");
  for (int a = offset + 1; a <= offset + phase_control.nat(g); ++a) {
    const int deg = atom_state.deg[a - 1], kind = atom_state.kind[a - 1], spc = atom_state.spc[a - 1];
    // 57.29578 is the number of degrees in a radian, so with deg at least 1 a stored 1.5708 is
    // written as 90.000. The codes are not scaled.
    const float gf = deg >= 1 ? 57.29578f : 1.0f;
    const std::string lb = label(a), ty = type(a), cm = comment(a);
    // Entry 0 is left unused so that the index equals the slot number. V and C return references
    // into these vectors, which outlive the lists built from them below.
    std::vector<float> v(65), c(65);
    for (int s = 1; s <= 64; ++s) {
      v[static_cast<std::size_t>(s)] = val(a, s);
      c[static_cast<std::size_t>(s)] = code(a, s);
    }
    const auto V = [&](int s) -> const float& { return v[static_cast<std::size_t>(s)]; };
    const auto C = [&](int s) -> const float& { return c[static_cast<std::size_t>(s)]; };
    // This long form writes slots 1 to 16. The second group has eight values but only seven codes,
    // as slot 16 is written without one.
    if (label_index_is_one(lb)) {
      rt::OutList l;
      l.add(lb).add(ty);
      if (deg < 1) {
        for (int s = 1; s <= 8; ++s) l.add(V(s));
        l.add(spc).add(cm);
        for (int s = 1; s <= 8; ++s) l.add(C(s));
        for (int s = 9; s <= 16; ++s) l.add(V(s));
        l.add(deg).add(kind);
        for (int s = 9; s <= 15; ++s) l.add(C(s));
        rt::write_formatted(unit, "(a,1x,a,2x,8f9.5,i3,2x,a/11x,8f9.2/2x,8f9.5,2i6/ 2x,7f9.2)", l);
      } else {
        // In this form slots 7, 8, 10, 11 and 15 are the angles. The scaled values are named
        // variables so that they last until the write.
        const float v7 = V(7) * gf, v8 = V(8) * gf, v10 = V(10) * gf, v11 = V(11) * gf, v15 = V(15) * gf;
        for (int s = 1; s <= 6; ++s) l.add(V(s));
        l.add(v7).add(v8).add(spc).add(cm);
        for (int s = 1; s <= 8; ++s) l.add(C(s));
        l.add(V(9)).add(v10).add(v11).add(V(12)).add(V(13)).add(V(14)).add(v15).add(V(16)).add(deg).add(kind);
        for (int s = 9; s <= 15; ++s) l.add(C(s));
        rt::write_formatted(unit, "(a,1x,a,2x,6f9.5,2f9.3,i3,2x,a/13x,8f9.2/4x,f9.5,2f9.3,3f9.5,2f9.3,2i6/4x,7f9.2)",
                            l);
      }
      continue;
    }
    const std::string zeros = " 0 0 0 ";
    write("(a,1x,a,2x,5f9.5,20x,a,i3,2x,a)", lb, ty, V(1), V(2), V(3), V(4), V(5), zeros, spc, cm);
    // Here slots 9 to 14 are written as they are stored, whatever deg says.
    if (lacks_nonzero_digit(lb)) {
      rt::OutList l;
      for (int s = 1; s <= 5; ++s) l.add(C(s));
      for (int s = 9; s <= 14; ++s) l.add(V(s));
      for (int s = 9; s <= 14; ++s) l.add(C(s));
      rt::write_formatted(unit, "(13x,5f9.2/4x,6f9.5/4x,6f9.2)", l);
      continue;
    }
    rt::OutList l;
    for (int s = 1; s <= 5; ++s) l.add(C(s));
    const float v10 = V(10) * gf, v11 = V(11) * gf;
    // kind tells which of slots 10 and 11 are angles: neither for 1, both for 0 and 3, only slot
    // 10 for 2. With deg below 1 the three values go out unscaled and kind does not matter.
    if (deg < 1 || kind == 1) {
      l.add(V(9)).add(V(10)).add(V(11));
      for (int s = 9; s <= 11; ++s) l.add(C(s));
      rt::write_formatted(unit, "(13x,5f9.2/4x,3f9.5/4x,3f9.2)", l);
    } else if (kind == 0 || kind == 3) {
      l.add(V(9)).add(v10).add(v11);
      for (int s = 9; s <= 11; ++s) l.add(C(s));
      rt::write_formatted(unit, "(13x,5f9.2/4x,f9.5,2f9.3/4x,3f9.2)", l);
    } else if (kind == 2) {
      l.add(V(9)).add(v10).add(V(11));
      for (int s = 9; s <= 11; ++s) l.add(C(s));
      rt::write_formatted(unit, "(13x,5f9.2/4x,f9.5,f9.3,f9.5/4x,3f9.2)", l);
    }
  }
}

void nuclear_magnetic_atoms(int g, int offset) {
  const int jbt = phase_control.jbt(g);
  line(std::string("!Atom   Typ    Mag Vek      X         Y    ") + "     Z       Biso      Occ    N_type");
  line("!Line below:Codes");
  if (jbt == -10) line(std::string("!       Rm      Rphi   Rtheta        Im   ") + "    Rphi     Rtheta      MagPh");
  else
    line(std::string("!       Rx       Ry        Rz        Ix   ") + "     Iy        Iz      MagPh");
  line("!Line below:Codes or...");
  line(std::string("!    beta11   beta22   beta33   beta12") + "   beta13   beta23  /Line below:Codes");
  for (int a = offset + 1; a <= offset + phase_control.nat(g); ++a) {
    const std::string lb = label(a), ty = type(a);
    const int nt = atom_texts.n_t[a - 1];
    write("(a,1x,a,3x,i4,a,1x,5f10.5,i5)", lb, ty, atom_state.mag[a - 1], vek_field(atom_state.vek[a - 1]), val(a, 1),
          val(a, 2), val(a, 3), val(a, 4), val(a, 5), nt);
    // The codes are complete before a list is built from them, so the vector no longer moves. Slot
    // s is at index s - 1.
    std::vector<float> c;
    for (int s = 1; s <= 18; ++s) c.push_back(code(a, s));
    const auto codes = [&](int from, int to, const std::string& fmt) {
      rt::OutList l;
      for (int s = from; s <= to; ++s) l.add(c[static_cast<std::size_t>(s - 1)]);
      rt::write_formatted(unit, fmt, l);
    };
    const auto values = [&](int from, int to, const std::string& fmt, const std::string& tail) {
      rt::OutList l;
      for (int s = from; s <= to; ++s) l.add(atom_parameters.value(a, s));
      l.add(tail);
      rt::write_formatted(unit, fmt, l);
    };
    codes(1, 5, "(22x,5f10.2)");
    const std::string mag_tail = " <-MagPar", beta_tail = " <-Betas";
    // An n_t of 1 adds slots 6 to 12, 2 adds slots 13 to 18, and 3 adds both in this order. With
    // other values the atom ends after its first two lines.
    if (nt == 1 || nt == 3) {
      values(6, 12, "(7f10.5,a)", mag_tail);
      codes(6, 12, "(7f10.2)");
    }
    if (nt == 2 || nt == 3) {
      values(13, 18, "(6f10.5,a)", beta_tail);
      codes(13, 18, "(6f10.2)");
    }
  }
}

void magnetic_atoms(int g, int offset) {
  const int jbt = phase_control.jbt(g);
  const std::string first = "!Atom   Typ  Mag Vek    X      Y      Z    ";
  // Only the comment lines differ between these kinds of phase; the slots, their order and the
  // format below are the same for all of them.
  if (jbt == 1 && phase_control.isy(g) == -2) {
    line(first + "   Biso   Occ      C1      C2      C3");
    line(std::string("!       C4     C5     C6      C7      C8    ") + "  C9     MagPh");
  } else if (jbt == 1) {
    line(first + "   Biso   Occ      Rx      Ry      Rz");
    line(std::string("!       Ix     Iy     Iz    beta11  beta22  ") + "beta33   MagPh");
  } else if (jbt == -1) {
    line(first + "   Biso   Occ      Rm      Rphi  Rtheta");
    line(std::string("!       Im   Iphi   Itheta  beta11  beta22  ") + "beta33   MagPh");
  } else {
    line(first + "   Biso   Occ      Mom     Phic   Phase");
    line("!     Phi & Theta  of Cone-axis + unused params");
  }
  // One write for all atoms: the format starts again for each atom.
  std::vector<std::string> texts;
  std::vector<float> codes;
  const int nat = phase_control.nat(g);
  // The list may refer to the stored strings and floats, so the vectors must not reallocate while
  // it grows. An atom needs 3 texts and 8 + 7 = 15 codes; 10 atoms reserve 30 and 150. Whoever
  // adds an item to the loop has to raise these figures too.
  texts.reserve(static_cast<std::size_t>(3 * nat));
  codes.reserve(static_cast<std::size_t>(15 * nat));
  rt::OutList l;
  for (int a = offset + 1; a <= offset + nat; ++a) {
    texts.push_back(label(a));
    l.add(texts.back());
    texts.push_back(type(a));
    l.add(texts.back());
    l.add(atom_state.mag[a - 1]);
    texts.push_back(vek_field(atom_state.vek[a - 1]));
    l.add(texts.back());
    for (int s = 1; s <= 8; ++s) l.add(atom_parameters.value(a, s));
    for (int s = 1; s <= 8; ++s) {
      codes.push_back(code(a, s));
      l.add(codes.back());
    }
    // Slot 12 goes out after 13 to 15, because the headings put MagPh in the last column. The
    // codes below have to keep the same order to stand under their values.
    for (int s : {9, 10, 11, 13, 14, 15, 12}) l.add(atom_parameters.value(a, s));
    for (int s : {9, 10, 11, 13, 14, 15, 12}) {
      codes.push_back(code(a, s));
      l.add(codes.back());
    }
  }
  // An atom supplies 4 + 8 + 8 + 7 + 7 = 34 items, exactly one pass through the format, and the
  // next atom starts it again on a new line. A different count would shift all atoms after the
  // first.
  rt::write_formatted(unit, "(a,1x,a,i3,a,1x,5f8.5,3f8.3/18x,8f8.2/2x,6f8.3,f8.5/2x,7f8.2)", l);
}

void write_phase_block(int p, int g, int k) {
  write_header(p, g, k);
  write_symmetry(g);
  // Has to come before the atom writers, which read the values from the model. The atoms are
  // changed in place, so the phase stays at solution k after its block is written.
  put_solution(p, g, k);
  const int offset = atoms_before(g);
  switch (std::abs(phase_control.jbt(g))) {
    case 0: nuclear_atoms(g, offset); break;
    case 4: rigid_body_atoms(g, offset); break;
    case 10: nuclear_magnetic_atoms(g, offset); break;
    // Kinds other than 0, 4 and 10 share the magnetic layout.
    default: magnetic_atoms(g, offset); break;
  }
}

}  // namespace

void write_best_solutions(int p) {
  // The clamp keeps the file suffix to one digit, and with 0 solutions no file is written.
  const int files = std::clamp(tail_state.nsolu, 0, 9);
  // Where outputs are written beside their files, the solutions are held
  // with the end-of-run output and renamed with it, the control file last:
  // a stop heard between the two leaves the last run's whole set, not new
  // solutions beside the old control file.
  const bool together = rt::outputs_written_beside();
  // The setting found here is put back at the end, so outputs that a caller already holds are not
  // released by this function.
  const bool held = rt::closed_outputs_held();
  if (together) rt::hold_closed_outputs(true);
  // Counting down matters because each pass overwrites the atoms of the model: counting up would
  // leave them at the highest solution.
  for (int k = files; k >= 1; --k) {
    rt::OpenOptions o;
    o.status = rt::OpenStatus::unknown;
    o.action = rt::OpenAction::write;
    // The code "lab6" with k = 2 gives "lab6.so2".
    const std::string name = std::string(rt::trim(run_identity.file_code)) + ".so" + std::to_string(k);
    if (rt::open_unit(unit, name, o) != 0) {
      // A file that cannot be opened is reported and passed over, and the loop goes on with the
      // next lower number.
      window_message_writer(" => Cannot open the file of best solutions: " + name);
      continue;
    }
    for (int g = 1; g <= run_control.nph; ++g) write_phase_block(p, g, k);
    rt::close_unit(unit);
  }
  if (together) rt::hold_closed_outputs(held);
}

}  // namespace tessaro
