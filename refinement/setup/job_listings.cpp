// The job and option summary of the run set-up: the data-file lines and
// the title at the head of the summary, the per-pattern option lines of the
// first pattern loop, the global linear restraints, the input/output
// options with the records of the run-record file.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/setup/setup_output.h"
#include "refinement/setup/setup_stages.h"
#include "refinement/state/global_state.h"
#include "refinement/state/setup_state.h"
#include "refinement/state/tail_state.h"

namespace tessaro {

using namespace setup_output;

namespace {

// Fixed unit numbers; list_input_output_options checks that each is connected before it writes
// there.
constexpr int sym_unit = 3, rpa_unit = 2;

// True for a pattern of integrated intensities, even in a run whose cry is 0; such a pattern skips
// the profile options.
bool integrated(int p) { return control_file_head.int_flag(p); }

}  // namespace

// Drops a leading COMM keyword, so that the title shown is the text after it. The listing, the
// summary and the run-record file all take their title from here.
std::string job_title_text() {
  const std::string& t = control_file_head.title;
  std::string_view text = t;
  if (rt::sub(t, 1, 4) == "COMM") text = rt::sub(t, 5, static_cast<int>(t.size()));
  return std::string(rt::trim(text));
}

// Joins name and extension without a separator, so an extension has to bring its own dot.
std::string data_file_code_line(int p) {
  const std::string code(rt::trim(run_identity.data_file_name(p)));
  const std::string ext(rt::trim(run_identity.data_file_ext(p)));
  std::string name = code + ext;
  // An empty name is replaced by one blank, which keeps a text item in the name's place in the
  // format.
  if (name.empty()) name = " ";
  const std::string l = rt::fmt("(a,a,t40,a,f7.4)", " => DAT file code: ", name,
                                " -> Relative contribution:", control_file_head.w_pat(p));
  // The line is brought to 132 characters, or to its own trimmed length when a long file name
  // makes it longer, so that the contribution at its end is not cut off.
  return rt::ftext(std::max<std::size_t>(132, rt::trim(l).size()), l);
}

void list_data_file_codes() {
  for (int p = 1; p <= run_dimensions.npatt; ++p) both(data_file_code_line(p));
}

void list_summary_title() { line(sum, " => Title:" + job_title_text()); }

void list_corrections_file_line(int) { both(" => Intensities corrections in file *.cor"); }

void list_xray_calculation_line(int p) {
  // Changes state besides writing the line: list_pattern_conditions tests this flag right
  // afterwards to decide on the geometry lines.
  setup_state.xray_flag(p) = true;
  line(out, " => Pattern calculation, X-ray");
}

void list_neutron_calculation_line(int) { line(out, " => Pattern calculation, Neutrons"); }

// Writes to the listing the title, the counts and the choices of orientation model and weighting
// for pattern p. It reads state and changes none.
void list_pattern_title_and_counts(int p) {
  line(out, " => Title:" + job_title_text());
  line(out, "");
  put(out, "(a,i4)", rt::OutList(" => Number of phases: ", run_control.nph));
  put(out, "(a,i4)", rt::OutList(" => Number of excluded regions: ", pattern_control.nex(p)));
  // The sign of nsc is dropped here, as the line gives a count; the run-record file gets the value
  // with its sign.
  put(out, "(a,i4)", rt::OutList(" => Number of scattering factors supplied: ", std::abs(pattern_control.nsc(p))));
  switch (pattern_control.nor(p)) {
    case 1: line(out, " => March-Dollase model for preferred orientation"); break;
    case 2: line(out, " => Multi-axial March-Dollase model for preferred orientation"); break;
    case 3: line(out, " => Multi-axial March-Dollase-Wright model for preferred orientation"); break;
    default: break;
  }
  // Integrated intensities come either from the whole run (cry not 0) or from this one pattern.
  // The same weighting code then stands for another formula, so the texts below come in two
  // versions.
  const bool single = run_control.cry != 0 || integrated(p);
  // The six weighting coefficients a to f are held in this order in w[0] to w[5].
  const auto& w = control_file_head.weighting(p);
  switch (pattern_control.iwg(p)) {
    case 1:
      line(out, single ? " => Same weights for all reflections will be applied, using average variance"
                       : " => Maximum Likelihood weighting scheme ( w=1/(calculated variance) )");
      break;
    case 2:
      // A profile's variances are set to 1 after reading, and each point is
      // weighted with its observed and calculated counts besides; integrated
      // intensities keep their variances, with 0.01 ((Gobs + 2 Gcal)/3)^2
      // added in the fit and in the agreement factors alike.
      line(out, single ? " => Modified weights: w(H)=1.0/(Variance(GobsH)+(0.1*(GobsH+2GcalH)/3)^2)"
                       : " => Modified weights: w=1.0/(1.0+(0.2*(yobs+2ycal)/3)^2) (unit variances)");
      break;
    case 3:
      // Single reflections use all six coefficients, as the formula has terms in
      // sin(theta)/lambda.
      if (single) {
        line(out, " => SHELX-like weights: w = q / [ variance(Fo^2) + (a*P)^2 + b*P + d + e*sin(theta)/Lambda ]");
        line(out, "    with P = f*max(0,Fo^2)+(1-f)*Fc^2");
        line(out, "    q=exp[c*(sin(theta)/lambda)^2] if c is positive");
        line(out, "    q=1-exp[c*(sin(theta)/lambda)^2] if c is negative");
        line(out, "");
        line(out, "    User=gigen weighting coefficients:   a        b        c        d        e        f");
        put(out, "(a,6f9.4)", rt::OutList("    WGHT                            ", w[0], w[1], w[2], w[3], w[4], w[5]));
      } else {
        // A profile point has no terms in sin(theta)/lambda, so c and e drop out. The values
        // printed below are therefore w[0], w[1], w[3] and w[5], under the headings a, b, d and f.
        line(out, " => SHELX-like weights: w = 1 / [ variance(yobs) + (a*P)^2 + b*P + d ]");
        line(out, "    with P = f*max(0,yobs)+(1-f)*ycal");
        line(out, "");
        line(out, "    User=gigen weighting coefficients:   a        b        d        f");
        put(out, "(a,4f9.4)", rt::OutList("    WGHT                            ", w[0], w[1], w[3], w[5]));
      }
      break;
    // Takes code 0 and also every code not listed above.
    default: line(out, " => Conventional weights: w=1.0/Variance(yobs)"); break;
  }
}

void list_asymmetry_line(int) { line(out, " => Asymmetry correction as in J.Appl.Cryst. 26,128(1993)"); }

// Builds the left side of a restraint, to which list_linear_restraints adds value and sigma.
// Coefficients 1 and -1 on parameters 5 and 6 give "1.0000 * Par(  5) + -1.0000 * Par(  6) ->":
// each term ends in a plus sign, and the last plus is turned into the arrow.
std::string restraint_terms_line(const Linear_Restraint& r) {
  // The count is held to the size of the coefficient arrays, so a count that is negative or too
  // large cannot lead outside them.
  const int n = std::clamp(r.ncoeff, 0, tail_limits::restraint_coefficients);
  rt::OutList items;
  for (int k = 0; k < n; ++k)
    items.add(r.coeff[static_cast<std::size_t>(k)]).add(" * Par(").add(r.param[static_cast<std::size_t>(k)]).add(") +");
  // With no terms the format is not run at all and the line stays blank. The fixed width of 256
  // leaves room behind the last term for the arrow head.
  std::string l = rt::ftext(256, n > 0 ? rt::format_text("(10(f8.4,a,i3,a))", items) : std::string());
  const int last = rt::len_trim(l);
  // last counts characters from 1, so the last character has index last - 1 and the one after it
  // index last. A blank line has last = 0 and is left alone.
  if (last >= 1 && l[static_cast<std::size_t>(last - 1)] == '+') {
    l[static_cast<std::size_t>(last - 1)] = '-';
    // When the text fills the whole width there is no place for the arrow head, and the line ends
    // in the minus sign.
    if (static_cast<std::size_t>(last) < l.size()) l[static_cast<std::size_t>(last)] = '>';
  }
  return std::string(rt::trim(l));
}

void list_linear_restraints() {
  // The number given in the control file may exceed the restraints that can be held; the loop goes
  // no further than the table.
  const int nli = std::min(run_control.nli, limits::n_linc);
  if (nli < 1) return;
  put(out, "(/a/)", rt::OutList(" ==>  GLOBAL LINEAR RESTRAINTS"));
  put(out, "(a,i2,a)", rt::OutList(" =>  A set of ", nli, " linear restraints have been provided:"));
  for (int i = 1; i <= nli; ++i) {
    const Linear_Restraint& r = tail_state.restraints[i - 1];
    put(out, "(a,a,a,i3,a)", rt::OutList("    Restraint named: ", r.name.view(), " with ", r.ncoeff, " coefficients"));
    // The value is printed straight after the arrow, so the line reads as sum -> value +/- sigma.
    put(out, "(a,f10.5,a,f10.5)", rt::OutList(restraint_terms_line(r), r.value, "+/-", r.sigma));
  }
}

namespace {

// The option records of the run-record file.
void write_run_record_options() {
  // Each REM record gives the column headings for the records that follow it. Run-wide values come
  // from run_control and control_file_head, pattern values from pattern_control, with one record
  // per pattern.
  const int np = run_dimensions.npatt;
  const auto& pc = pattern_control;
  const auto& rc = run_control;
  const auto& h = control_file_head;
  put(rpa_unit, "(a,a)", rt::OutList("TITL ", job_title_text()));
  put(rpa_unit, "(a,a)", rt::OutList("FILES => PCR-file : ", rt::trim(run_identity.file_code)));
  // All data-file names go on one FILES entry, collected first and written by a single call; the
  // format provides for twenty names.
  rt::OutList files("FILES => DAT-files: ");
  for (int p = 1; p <= np; ++p) files.add(run_identity.data_file_name(p));
  put(rpa_unit, "(a,20a)", files);
  put(rpa_unit, "(a,a)", rt::OutList("DATE & TIME ", date_line));
  line(rpa_unit, "REM   NPHASE    IDUM   IASG    NRELL   ICRYG ");
  put(rpa_unit, "(a,5(i5,3x))", rt::OutList("GLB1 ", rc.nph, rc.dum, rc.ias, rc.nre, rc.cry));
  line(rpa_unit, "REM   JOBTYP   NPROF  NBCKGD   NEXCRG   NSCAT   NORI");
  // The background number goes through signed_nba here, as in the other set-up stages, and nsc
  // keeps its sign too.
  for (int p = 1; p <= np; ++p)
    put(rpa_unit, "(a,6(i5,3x))",
        rt::OutList("GLB1 ", pc.job(p), pc.npr(p), signed_nba(p), pc.nex(p), pc.nsc(p), pc.nor(p)));
  line(rpa_unit, "REM    IWGT    ILOR   IRESO    ISTEP    IXUNIT  ICORR ");
  for (int p = 1; p <= np; ++p)
    put(rpa_unit, "(a,6(i5,3x))",
        rt::OutList("GLB2 ", pc.iwg(p), pc.ilo(p), pc.res(p), pc.ste(p), pc.uni(p), pc.cor(p)));
  put(rpa_unit, "(a,a)", rt::OutList("REM  ", " IOT   IPL   IPC   MAT   NXT  lst1  lst2  lst3  NLIN  PL_PRF"));
  // mat, pcr and nli belong to the whole run and are repeated on the record of each pattern, so
  // that every record fills all ten columns.
  for (int p = 1; p <= np; ++p)
    put(rpa_unit, "(a,10(i4,2x))",
        rt::OutList("OUT1 ", pc.ipr(p), pc.ppl(p), pc.ioc(p), rc.mat, rc.pcr, pc.ls1(p), pc.ls2(p), pc.ls3(p), rc.nli,
                    pc.prf(p)));
  put(rpa_unit, "(a,a)", rt::OutList("REM  ", " instr  JCIL  JSY  jlkh  jfou ISHOR ianaly"));
  for (int p = 1; p <= np; ++p)
    put(rpa_unit, "(a,7(i4,2x))",
        rt::OutList("OUT2 ", h.ins(p), rc.rpa, h.sym, pc.hkl(p), pc.fou(p), rc.sho, h.ana(p)));
  // From here the same options are written a second time, with the run-wide ones apart from those
  // of the patterns. OUT1 and OUT2 thus occur with two layouts each, and the REM record above
  // tells which one applies.
  line(rpa_unit, "REM    MAT   NXT   NLIN  JCIL  JSY  ISHOR ");
  put(rpa_unit, "(a,6(i4,2x))", rt::OutList("OUT1 ", rc.mat, rc.pcr, rc.nli, rc.rpa, h.sym, rc.sho));
  line(rpa_unit, "REM    IOT   IPL   IPC  LST1  LST2  LST3  ");
  for (int p = 1; p <= np; ++p)
    put(rpa_unit, "(a,10(i4,2x))",
        rt::OutList("OUT2 ", pc.ipr(p), pc.ppl(p), pc.ioc(p), pc.ls1(p), pc.ls2(p), pc.ls3(p)));
  line(rpa_unit, "REM  PL_PRF INSTR  JLKH JFOU  IANALY");
  for (int p = 1; p <= np; ++p)
    put(rpa_unit, "(a,10(i4,2x))", rt::OutList("OUT3 ", pc.prf(p), h.ins(p), pc.hkl(p), pc.fou(p), h.ana(p)));
}

}  // namespace

// Besides listing the options, this is where the title goes to the symmetry unit and the option
// records to the run-record unit.
void list_input_output_options() {
  put(out, "(/a/)", rt::OutList(" ==> INPUT/OUTPUT OPTIONS:"));
  // The option alone is not enough: the unit must also be connected, otherwise the title is left
  // out without a message.
  if (control_file_head.sym == 1 && rt::unit_connected(sym_unit))
    put(sym_unit, "(1x,a)", rt::OutList(job_title_text()));
  if (run_control.rpa >= 1 && rt::unit_connected(rpa_unit)) write_run_record_options();
  // Plots, background files and profile output belong to powder patterns, so they are listed when
  // cry is 0 and, within such a run, for the patterns that are not integrated.
  if (run_control.cry == 0) {
    for (int p = 1; p <= run_dimensions.npatt; ++p) {
      if (integrated(p)) continue;
      const auto& pc = pattern_control;
      if (pc.ipr(p) != 0) line(out, " => Output Obs and Calc intensities on last cycle");
      switch (pc.ppl(p)) {
        case 1: line(out, " => Generate line printer plot"); break;
        case 2: line(out, " => Generate bacground file *.bac"); break;
        case 3: line(out, " => Difference curve in file *.bac "); break;
        default: break;
      }
      if (pc.prf(p) != 0) line(out, " => Generate file *.PRF for plot");
      if (pc.ioc(p) != 0) line(out, " => Output Integrated Intensities");
      if (pc.ls1(p) != 0) line(out, " => Print reflection list");
    }
  }
  // A correlation needs at least two refined parameters; with fewer, the line is left out even
  // when the matrix was asked for.
  if (run_control.mat != 0 && run_control.nref_par >= 2) line(out, " => Output Correlation Matrix");
  if (run_control.pcr != 0) line(out, " => Generate new input file *.PCR");
}

// ---- search settings ----

void list_monte_carlo_line() {
  // One item list serves both units, so the listing and the summary show the same number. The
  // number of searched parameters is nre, which is also the count of parameter limits.
  const rt::OutList items(" => Montecarlo search for a number of ", run_control.nre, " parameters");
  put(out, "(a,i3,a)", items);
  put(sum, "(a,i3,a)", items);
}

void list_annealing_line() {
  const rt::OutList items(" => Simulated Annealing for a number of ", run_control.nre, " parameters");
  put(out, "(a,i3,a)", items);
  put(sum, "(a,i3,a)", items);
}

// Lists the settings for cry = 2 (random configurations) and cry = 3 (annealing); for any other
// value it writes nothing.
void list_search_settings() {
  const auto& t = tail_state;
  if (run_control.cry == 2) {
    put(out, "(/,a,i7,a,i4,a)",
        rt::OutList("  => A number of ", t.ncyclm, " random configurations will be tested on ", run_control.num_ref,
                    " observations"));
    put(out, "(a,i3,a)", rt::OutList("     The best ", t.nsolu, " solutions will be printed"));
    if (t.nscalef != 0) line(out, "     The scale factor will be calculated automatically");
    // The random search has no temperatures, steps or starting configuration, so its listing ends
    // here.
    return;
  }
  if (run_control.cry != 3) return;
  put(out, "(/,a,/)", rt::OutList("  => SIMULATED ANNELING PARAMETERS"));
  put(out, "(a,f8.3)", rt::OutList("  => The Initial temperature for SA is    :", t.t_ini));
  put(out, "(a,f8.3)", rt::OutList("  => The annealing parameter        is    :", t.anneal));
  put(out, "(a,f8.3)", rt::OutList("  => The minimun accepted conf.(%)  is    :", t.accept));
  put(out, "(a,i8)", rt::OutList("  => The maximum number of temperatures is:", t.num_temps));
  line(out, t.init_conf != 0 ? "  => The initial configuration is read from PCR file"
                             : "  => The initial configuration is selected at random");
  put(out, "(a,i7,a,i4,a)",
      rt::OutList("  => A number of ", t.ncyclm, " cycles/temperature will be performed on ", run_control.num_ref,
                  " observations"));
  put(out, "(a,i7,a)",
      rt::OutList("  => A number of ", t.num_th_cyc,
                  " thermalization cycles will be performed before taking averages"));
  put(out, "(a,i3,a)", rt::OutList("     The best ", t.nsolu, " solutions will be printed"));
  if (t.iswap != 0) line(out, "  => Swaping of coordinates are allowed in this SAn run");
  if (t.var_real_imag != 0) {
    // The stored value serves as flag and as count: not 0 turns the option on, and the number of
    // coefficients listed is that value held to the array size. A negative value prints the
    // heading with no numbers after it.
    const int n = std::clamp(t.var_real_imag, 0, tail_limits::real_imag_coefficients);
    rt::OutList items(" => Coefficients allowed to switch Real/Imaginary:");
    for (int k = 0; k < n; ++k) items.add(t.real_imag_coefficients[static_cast<std::size_t>(k)]);
    put(out, "(a,12i4)", items);
  }
  // Both states are reported here, while the random search mentions the scale factor just when it
  // is calculated automatically.
  line(out, t.nscalef != 0 ? "     The scale factor will be calculated automatically"
                           : "     The scale factor is fixed (or in the parameter set)");
  line(out, t.nalgor == 0 ? "     The Corana Algorithm is selected (variable steps)"
                          : "     The steps in parameter space are fixed by user");
}

}  // namespace tessaro
