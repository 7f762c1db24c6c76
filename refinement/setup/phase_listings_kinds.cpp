// What kind of model each phase is, in the listing and the summary: the
// visualisation outputs, the model-kind lines of the phase in each pattern,
// time reversal and magnetic domains, profile matching with its Jbt/Irf
// check; and the propagation vectors and soft constraints of the phase.
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/format.h"
#include "refinement/modulation_symmetry.h"
#include "refinement/setup/setup_output.h"
#include "refinement/setup/setup_stages.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/structure_factors/kernel_contract.h"

namespace tessaro {

namespace {

using setup_output::out;
using setup_output::put;
using setup_output::sum;

void text(int unit, std::string_view t) { put(unit, "(a)", rt::OutList(t)); }
void both_text(std::string_view t) {
  text(out, t);
  text(sum, t);
}
void with_phase(int unit, std::string_view t, int p) { put(unit, "(a,i2)", rt::OutList(t, p)); }

void conical_comments(int p) {
  text(out, "");
  put(out, "(a,i3)", rt::OutList(" ==> Comments on Magnetic Refinement of phase:", p));
  for (std::string_view l :
       {"    Magnetic structure factor calculated for a conical", "    structure following the reference:", " ",
        "  -> Phys. Rev. 126, 556 (1962)", " ", "  -> P6 is the magnetic moment of the atom (in Bohr magnetons)",
        "  -> P7 is the half-angle cone of the atom (degrees)", "  -> P8 is the magnetic phase of the atom ",
        "  -> P9    of the first atom correspond to Phi", "  -> P10   of the first atom correspond to Theta",
        "  (Phi,Theta) are the spherical angles(degrees) of the cone axis", " ",
        "   It is recommended to generate the reflections using L-1 as ",
        "   Space group symbol and use for conical structures the value",
        "   IRF=0 (Generates satellites+ fundamentals). For a pure helix", "   IFR=-1 (only satellites are generated)",
        "   L=P,A,B,C,F,I,R is the lattice type -> Primitive or Centered)", "   ", ""})
    text(out, l);
}

}  // namespace

// Writes to the listing only; list_phase_model_kind adds the line for the summary itself.
void list_rigid_body_banner(int p) {
  text(out, "");
  text(out, "");
  with_phase(out, " ==>  Rigid Body constraints for phase ", p);
  text(out, "==>   General Rigid-Body-constraints/TLS Subroutine for Rietveld Refinements   <==");
  text(out, "     Rigid-body and TLS constraints module of the refinement program");
  text(out, "                 See Tessaro Manual for more informations");
  text(out, "                 =========================================");
  text(out, "");
}

void list_phase_output_files(int p) {
  // A phase with more = 0 announces no output files, whatever jvi holds.
  if (phase_control.more(p) == 0) return;
  const int jvi = phase_control.jvi(p);
  std::string_view t;
  // The sign matters for 1 and 2, which must be positive, but not for 11 and 12. Other values
  // announce nothing.
  if (jvi == 1) t = " => Schakal File (*.sch) is output for phase:";
  else if (jvi == 2)
    t = " => STRUPLO File (*.sch) is output for phase:";
  else if (std::abs(jvi) == 11 || std::abs(jvi) == 12)
    t = " => Clusters of overlapped reflections is output for phase:";
  else
    return;
  with_phase(out, t, p);
  with_phase(sum, t, p);
}

// The blocks below are separate tests, not alternatives, so one phase can get several lines: Jbt =
// -15 with hel = 2, for example, gives the modulated line, the spherical crystal + magnetic line
// and the helix description.
void list_phase_model_kind(int p, int n) {
  const int jbt = phase_control.jbt(p);
  const int a = std::abs(jbt);
  const int irf = phase_control.irf(p)(n);
  // Both signs mean that integrated intensities or flipping ratios are the observations; only -4
  // also announces the partial structure factors.
  if (std::abs(irf) == 4) {
    for (int u : {out, sum}) {
      with_phase(u, " => Integrated intensities or Flipping Ratios as observations for phase: ", p);
      if (irf == -4) text(u, "    Partial Structure Factors, Fp=A+iB, read from file");
    }
    // A change of state inside a listing step: str belongs to the whole phase, so finding |Irf| =
    // 4 in pattern n clears it for the other patterns as well. Code that reads str has to run
    // after this to see the change.
    phase_control.str(p) = 0;
  }
  if (jbt == 0) {
    text(out, " => Crystal Structure Refinement");
    with_phase(sum, " => Crystal Structure Refinement for phase:", p);
  }
  // 1, 2 and 3 stand for the a, b and c axes and index the table below after subtracting 1;
  // another value means the phase is not described as layered.
  const int layer = phase_state.layer_axis(p);
  if (layer >= 1 && layer <= 3) {
    static constexpr std::string_view axis[] = {"a: x", "b: y", "c: z"};
    const std::string stem = " => Layered structure along " + std::string(axis[layer - 1]) +
                             "-coordinates in Angstroms trasformed to fractional";
    text(out, stem + " ");
    with_phase(sum, stem + "for phase:", p);
  }
  if (a == 4) {
    text(out, " => Structural model: Rigid-Body refinement");
    list_rigid_body_banner(p);
    with_phase(sum, " => Rigid-Body refinement for phase:", p);
  }
  if (a == 6) {
    text(out, " => Structural model: Structure refinement in terms of amplitudes of symmetry modes");
    with_phase(sum, " => Structure refinement in terms of amplitudes of symmetry modes for phase:", p);
  }
  if (jbt == 1) {
    text(out, " => Magnetic Structure Refinement");
    with_phase(sum, " => Magnetic Structure Refinement for phase:", p);
  }
  if (jbt == -1) {
    text(out, " => Magnetic Structure Refinement (Spherical)");
    with_phase(sum, " => Magnetic Structure Refinement (Spherical) for phase:", p);
  }
  // The size of Jbt says whether the structure is modulated (15) or not (10), and its sign whether
  // the magnetic part is spherical. The second line is shared by both sizes.
  if (a == 10 || a == 15) {
    if (a == 15) text(out, " => Modulated structure description");
    const std::string_view t = jbt < 0 ? " => Crystal+Magnetic(Spherical) Structure or Magnetic Form-Factor Refinement"
                                       : " => Crystal+Magnetic Structure or Magnetic Form-Factor Refinement";
    text(out, t);
    with_phase(sum, std::string(t) + " for phase:", p);
  }
  // hel is looked at whatever Jbt is. The summary gets a shortened description of the
  // multi-helical case, while the listing has the full set of definitions.
  const int hel = phase_control.hel(p);
  if (hel == 1) {
    both_text(" => Fourier coefficients: S=1/2 (m1 u+ i m2 v), with u.v=0");
    text(out, "    ( -> M3(imag) or Phi(imag) is calculated to satisfy u.v=0 )");
  } else if (hel == 2) {
    for (std::string_view l :
         {" => Multi Helical structure described in real space",
          "    Parameters/atom: Mr, Mi, Chi, Phi, Theta, Phase (Chi & Phase should not be refined simultaneously)",
          "    Fourier coefficients: Sk=1/2 (Mr u + i Mi v) exp{-2pii Phase}",
          "    The angles Chi,Phi,Theta correspond to the orientation of the orthonormal frame (u,v,w)",
          "    The moment amplitudes Mr and Mi should be equal for a circular enveloppe helix"})
      text(out, l);
    text(sum, " => Multi Helical structure described in real space: Mr, Mi, Chi, Phi, Theta, Phase ");
  }
  // The conical comments accompany each phase with |Jbt| = 5, whatever the sign.
  if (a == 5) {
    text(out, " => Magnetic model provided by user");
    conical_comments(p);
    with_phase(sum, " => Magnetic model provided by user for phase:", p);
  }
}

void list_magnetic_domains(int p, int n) {
  (void)n;
  if (phase_state.mag_sym_below(p) == 1) text(out, " => Time reversal operations used to describe magnetic symmetry");
  // The phase holds the number of its domain record, counted from 1. A number outside the table
  // means no domains were read, and only the time-reversal line above can appear.
  const int set = phase_control.magdom_index(p);
  if (set < 1 || set > phase_limits::magdom_records) return;
  const Magdom_Type& d = magdom(set);
  const Magdom_Extra& e = phase_state.magdom_extra[set - 1];
  for (int u : {out, sum}) with_phase(u, " => Magnetic Domains read for phase:", p);
  if (d.two_components) text(out, "    Chirality domains are included for this phase");
  // Held to the size of the domain tables, which are read at k - 1 below.
  const int count = std::min(d.count, phase_limits::magdom_domains);
  for (int k = 1; k <= count; ++k) {
    const auto& pop = d.pop[k - 1];
    const auto& code = d.code[k - 1];
    // With chirality domains each matrix carries two populations and two codes; otherwise only the
    // first of each pair has a meaning and is printed.
    if (d.two_components)
      put(out, "(a,i2,a,2f12.4,a,2f12.4)",
          rt::OutList("      Matrix of Magnetic Domain #:", k, " -> Populations: ", pop[0], pop[1], "  Codes:", code[0],
                      code[1]));
    else
      put(out, "(a,i2,a,f12.4,a,f12.4)",
          rt::OutList("      Matrix of Magnetic Domain #:", k, " -> Population: ", pop[0], "  Code:", code[0]));
    const auto& m = e.dmat[k - 1];  // column by column
    for (int i = 0; i < 3; ++i) put(out, "(20x,3i4)", rt::OutList(m[i], m[i + 3], m[i + 6]));
  }
}

void list_profile_matching(int p, int n) {
  const int jbt = phase_control.jbt(p);
  const int a = std::abs(jbt);
  const int irf = phase_control.irf(p)(n);
  // The sign of Jbt tells what a reflection file holds: positive for integrated intensities,
  // negative for squared structure factors. The text is printed for |Jbt| of 2 and 3 only.
  const std::string_view input =
      jbt > 0 ? " => Input data if irf=2: Integrated Intensities" : " => Input data if irf=2: F(H)^2";
  if (a == 2) {
    text(out, " => Profile Matching (fixed scale)");
    text(out, input);
    with_phase(sum, " => Profile Matching (fixed scale) for phase:", p);
  }
  if (a == 3) {
    text(out, " => Profile Matching (variable scale)");
    text(out, input);
    with_phase(sum, " => Profile Matching (variable scale) for phase:", p);
    // A variable scale needs the reflection file of Irf = 2. The check uses Irf of pattern n, so a
    // phase may pass in one pattern and be refused in another; |Jbt| = 2 has no such condition.
    if (irf != 2) {
      message_with_values("  Illegal JBT and IRF for phase:", p, 0.0f, 1);
      window_message_writer("  If ABS(JBT)=3 then IRF must be = 2");
      stop_warning_box(" Illegal JBT and IRF ", 1);
    }
  }
  if (irf == 3) text(out, " => Reflection list & partial structure factors read from file");
}

// ---------------------------------------------------------------------------
// Propagation vectors
// ---------------------------------------------------------------------------

void list_propagation_vectors(int p) {
  // Held to n_eq, the limit also used for the vector numbers of the atoms; a phase without vectors
  // prints nothing and leaves its flags as they are.
  const int nvk = std::min(phase_control.nvk(p), limits::n_eq);
  if (nvk <= 0) return;
  const auto& spg = phase_space_groups(p);
  // A reference into the stored state, not a copy: the flags set below remain available after the
  // listing is written.
  auto& equiv = k_equiv_minus_k(p);
  // One element more than there are vectors, so that it can be indexed from 1 like the vectors;
  // element 0 is not used.
  std::vector<bool> used(static_cast<std::size_t>(nvk) + 1, true);
  for (int i = 1; i <= nvk; ++i) {
    const klvr_crystallographic_symmetry::Vec3f k(
        propagation_vectors.value(1, i, p), propagation_vectors.value(2, i, p), propagation_vectors.value(3, i, p));
    equiv[static_cast<std::size_t>(i)] = equals_opposite(k, spg) ? 1 : 0;
  }
  // In an augmented list the second half holds the opposites of the first. With nvk = 4, vectors 3
  // and 4 are -K of 1 and 2; if 3 equals its own opposite it repeats vector 1 and is dropped. The
  // flags of the loop above must be complete before this, and without augmentation no vector is
  // dropped.
  if (nvk_negative(p) == 'Y')
    for (int i = nvk / 2 + 1; i <= nvk; ++i)
      if (equiv[static_cast<std::size_t>(i)] == 1) used[static_cast<std::size_t>(i)] = false;
  // A vector equal to its opposite is decided here once for the run: its
  // satellites are listed once, each with both halves of the waves. Moved
  // off that point, k and -k give two satellites of other intensities, and
  // at the point the intensities do not change with k to first order: a
  // refinement of it would end at a model that a run from its own file
  // does not reproduce.
  for (int i = 1; i <= nvk; ++i) {
    // Dropped vectors are passed over, so a pair k and -k leads to one message, not two.
    if (equiv[static_cast<std::size_t>(i)] != 1 || !used[static_cast<std::size_t>(i)]) continue;
    bool refined = false;
    // A nonzero parameter number on any one component is enough to count the vector as refined.
    for (int c = 1; c <= 3; ++c) refined = refined || propagation_vectors.number(c, i, p) != 0;
    if (!refined) continue;
    const std::string text = rt::fmt("(a,i0,a,i0,a)", " Propagation vector ", i, " of phase ", p,
                                     " equals its opposite (k = -k): it cannot be refined from there;"
                                     " fix its codes or start it off that point");
    put(out, "(a)", rt::OutList(" =>" + text));
    stop_warning_box(text, 1);
  }
  // The wording follows the same mark as the dropping above: a plain count for 'N', and otherwise
  // the count of K and -K together, which includes the dropped ones.
  if (nvk_negative(p) == 'N') {
    put(out, "(/,a,i3)", rt::OutList(" => Number of propagation vectors [K] = ", nvk));
  } else {
    put(out, "(/,a,/,/)", rt::OutList(" => The list of [K] vectors has been augmented with [-K]"));
    put(out, "(a,i3,a)",
        rt::OutList(" => Number of propagation vectors [K]+[-K] = ", nvk,
                    " -> The effective number may be lower if some Ks are equivalent to -K"));
  }
  for (int i = 1; i <= nvk; ++i) {
    rt::OutList l(" => Vector [K]: ");
    l.add(i);
    for (int c = 1; c <= 3; ++c) l.add(propagation_vectors.value(c, i, p));
    // A dropped vector is still listed with its number and codes, as the atoms refer to vectors by
    // these numbers; only the remark at the end of its line differs.
    if (used[static_cast<std::size_t>(i)]) put(out, "(a,i3,3f8.4)", l);
    else
      put(out, "(a,i3,3f8.4,a)", l.add(" -> Not used (eq. to a previous k-vector)"));
    rt::OutList c("          Code: ");
    c.add(i);
    for (int j = 1; j <= 3; ++j) c.add(propagation_vectors.code(j, i, p));
    put(out, "(a,i3,3f8.2)", c);
  }
}

// ---------------------------------------------------------------------------
// Distance, angle and moment constraints
// ---------------------------------------------------------------------------

namespace {

// ITnum and rotation text of an operator code.
void operator_line(int code, const std::array<float, 3>& t) {
  namespace cs = klvr_crystallographic_symmetry;
  // The size of the code selects the table and the row, and its sign selects the half of the
  // table. 1 to 24 are cubic forms, where 5 gives entry 5 and -5 entry 29. 25 to 36 are hexagonal,
  // where 26 gives entry 2 and -26 entry 14. Any other code, 0 included, prints entry 0 with a
  // question mark and reads neither table.
  const int c = std::abs(code);
  int entry = 0;
  std::string_view rotation;
  if (c >= 1 && c <= 24) {
    // The negative codes lie 24 rows further on, so the entries run from 1 to 48.
    entry = code > 0 ? c : c + 24;
    rotation = cs::xyz_forms.cubic[entry - 1];
  } else if (c >= 25 && c <= 36) {
    // Subtracting 24 gives rows 1 to 12 for positive codes; subtracting only 12 gives rows 13 to
    // 24 for negative ones.
    entry = code > 0 ? c - 24 : c - 12;
    rotation = cs::xyz_forms.hexagonal[entry - 1];
  } else {
    rotation = "(   ?  )";
  }
  put(out, "(a,i2,a,a14,a,3f8.4,a)", rt::OutList("     (", entry, ") ", rotation, " + {", t[0], t[1], t[2], "}"));
}

constexpr std::string_view column_line = "    ITnum  Rotation part       Associated Translation";
constexpr std::string_view see_output = "    (See output file *.OUT for symmetry details)";

}  // namespace

void list_soft_constraints(int p) {
  const auto& ps = phase_state;
  // Each count is held to the number of constraints actually stored for the phase, so a larger
  // count in the control data cannot lead past the end of the vectors. A count of 0 leaves its
  // whole section out.
  const int nd = std::min<int>(phase_control.dis(p), static_cast<int>(ps.dis[p - 1].size()));
  const int na = std::min<int>(phase_control.ang(p), static_cast<int>(ps.ang[p - 1].size()));
  const int nm = std::min<int>(phase_control.mom(p), static_cast<int>(ps.mom[p - 1].size()));
  if (nd > 0) {
    put(out, "(/,a,i3,/)", rt::OutList(" => Constraints on distances for phase", p));
    put(sum, "(a,i3)", rt::OutList(" => Constraints on distances for phase", p));
    for (int i = 1; i <= nd; ++i) {
      const auto& d = ps.dis[p - 1][i - 1];
      const rt::OutList l("    Distance between ", d.labels[0].view(), " and ", d.labels[1].view(), " is ", d.value,
                          " with standard error: ", d.sigma);
      // The same row goes to both units, but the operator applied is written to the listing only;
      // the summary refers to it once, after the last distance.
      for (int u : {out, sum}) put(u, "(a,a,a,a,a,f9.5,a,f9.5)", l);
      text(out, " -> The following operation will be applied to the second atom:");
      text(out, column_line);
      operator_line(d.op, d.trans);
    }
    text(sum, see_output);
  }
  if (na > 0) {
    put(out, "(/,a,i3,/)", rt::OutList(" => Constraints on angles for phase", p));
    put(sum, "(a,i3)", rt::OutList(" => Constraints on angles for phase", p));
    for (int i = 1; i <= na; ++i) {
      const auto& g = ps.ang[p - 1][i - 1];
      const rt::OutList l("    Angle between atoms ", g.labels[0].view(), ", ", g.labels[1].view(), " and ",
                          g.labels[2].view(), " is ", g.value, " with standard error: ", g.sigma);
      for (int u : {out, sum}) put(u, "(a,a,a,a,a,a,a,f9.5,a,f9.5)", l);
      text(out, " -> The following operation will be applied to the second and third atoms:");
      text(out, column_line);
      // The six translations are stored in one row: the first three belong to the operator of the
      // second atom, the last three to that of the third. The first atom is used as it stands.
      operator_line(g.ops[0], {g.trans[0], g.trans[1], g.trans[2]});
      operator_line(g.ops[1], {g.trans[3], g.trans[4], g.trans[5]});
    }
    text(sum, see_output);
  }
  // A moment constraint concerns a single atom, so there is no operator to show and the summary
  // needs no reference to the listing.
  if (nm > 0) {
    put(out, "(/,a,i3,/)", rt::OutList(" => Constraints on magnetic moments for phase", p));
    put(sum, "(a,i3)", rt::OutList(" => Constraints on magnetic moments for phase", p));
    for (int i = 1; i <= nm; ++i) {
      const auto& m = ps.mom[p - 1][i - 1];
      const rt::OutList l("    Moment of ", m.name.view(), " is ", m.value, " with standard error: ", m.sigma);
      for (int u : {out, sum}) put(u, "(a,a,a,f8.3,a,f8.5,/)", l);
    }
  }
}

}  // namespace tessaro
