// Descriptions of the profile functions and the profile block of a phase in
// a pattern: starting parameters, cell volume, cell constraints, the cell
// report, local rotation matrices and the copied orthogonalisation
// matrices.
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "library/math/math_general.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/tables/powder_profiles_finger.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "refinement/refinable_families.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/setup/setup_output.h"
#include "refinement/setup/phase_setup.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {

namespace {

// Unit 7 takes all the text written below; unit 8 receives only the line that names the selected
// profile function.
constexpr int out = 7, sum = 8;
using setup_output::put;
// The text travels as a data item under the fixed format (a), so the parentheses, commas and
// slashes in the formulas are printed as they stand and not read as format edits.
void line(int unit, std::string_view text) { rt::write_formatted(unit, "(a)", rt::OutList(text)); }

// The slot sits between phase and pattern here, while the other calls take phase and pattern side
// by side; swapped arguments would still compile, as all three are int.
float pp(int p, int slot, int n) { return phase_pattern_parameters.value(p, slot, n); }

void axial_divergence_lines() {
  static constexpr std::string_view lines[] = {
      "    This function is convoluted with asymmetry due to axial ",
      "    divergence as formulated by: ",
      "    C.J. Howard, J. Appl. Cryst. 15, 615-620 (1982); van Laar & Yelon, J. Appl. Cryst. 17, 47-54 (1984)",
      "    and using the method of:",
      "    L.W. Finger, D.E. Cox & A.P. Jephcoat, J. Appl. Cryst. 27, 892-900 (1994)",
      "    The axial-divergence calculation follows the routine published",
      "    with the method (J. Appl. Cryst. 27, 892-900, 1994)",
  };
  for (auto l : lines) line(out, l);
}

void build_axial_tables() {
  // Profile functions 7 and 12 both come here, possibly for several patterns, so the ready flag
  // skips the work once the tables exist.
  if (!klvr_powderprofiles_finger::prof_val_tables_ready) klvr_powderprofiles_finger::init_prof_val();
}

// The blanks around the atom's type text are trimmed first; after that the match is exact,
// including upper case.
bool multipolar_keyword(std::string_view t) {
  t = rt::trim(t);
  return t == "MULT" || t == "DIPO" || t == "QUAD" || t == "HXAP" || t == "DISP";
}

}  // namespace

// Works from the pattern's Npr alone, not from a phase's own choice. A number without a case below
// gets the selection line and no description. Besides writing text, cases 7 and 12 make sure the
// axial-divergence tables exist.
void describe_profile_function(int n) {
  const int npr = pattern_control.npr(n);
  const int uni = pattern_control.uni(n);
  for (int u : {out, sum}) put(u, "(a,i4,a)", rt::OutList(" => The ", npr, "th default profile function was selected"));
  switch (npr) {
    case 4:
      line(out, " => Tripled pseudo-Voigt function (ETA unique)");
      line(out, "      p4(x) = X*pV(x-D) + (1-X-Y)*pV(x) + Y*pV(x+D) ");
      line(out, "          D = Shp1*tan(theta)      ");
      line(out, "      pV(x) = ETA*L(x)+(1-ETA)*G(x)");
      break;
    case 5:
    case 12:
      line(out, " => Pseudo-Voigt function (ETA variable)");
      line(out, "                 X-parameter correspond to: ETA=ETA0+X*2theta");
      line(out, "                       pV(x)= ETA*L(x)+(1-ETA)*G(x)");
      // Functions 5 and 12 share the pseudo-Voigt text; only 12 adds the axial-divergence note and
      // needs its tables.
      if (npr == 12) {
        axial_divergence_lines();
        line(out, "");
        build_axial_tables();
      }
      break;
    case 6:
      line(out, " => Normalized Pearson VII (m exponent variable)");
      line(out, "                 X and Y parameters correspond to:");
      line(out, "                m=m0+100*X/2theta+10000*Y/2theta**2 ");
      break;
    case 7:
      if (uni == 1) {
        line(out, " => T-C-H Pseudo-Voigt function for Time-of-flight");
        line(out, "    This function is supposedly appropriate for pulse-shaping TOF machines ");
      } else {
        line(out, " => T-C-H Pseudo-Voigt function ");
        axial_divergence_lines();
      }
      line(out, "");
      // Built for both branches above, so a time-of-flight pattern gets the tables too although
      // its text does not mention axial divergence.
      build_axial_tables();
      break;
    case 8: line(out, " => Numerical profile provided by user in file GLOBAL.SHP"); break;
    case 9:
    case 10:
      line(out, " => T.O.F Profile Function #1 ");
      line(out, "    Decay double Exponential convoluted with pseudo-Voigt:");
      line(out, "    Omega(DT) = (1-eta)N {Exp(u).Erfc(y)+ Exp(v).Erfc(z)} +  ");
      line(out, "                2N eta/pi{-Im[Exp(p)E1(p)]-Im[Exp(q)E1(q)]}  ");
      break;
    case 11:
      line(out, " => Split pseudo-Voigt function ");
      line(out, "    For x<=0 eta and FWHM (H) are different than for x>0");
      line(out, "     x<=0    pV(x)= {ETAl*L(x,Hl)+(1-ETAl)*G(x,Hl)}/(N/4)");
      line(out, "     x>0     pV(x)= {ETAr*L(x,Hr)+(1-ETAr)*G(x,Hr)}/(N/4)");
      line(out, "   L(x,H)=1/{1+4*(x/H)^2};  G(x,H)= exp{-4Ln2*(x/H)^2}");
      line(out, "   N ={Hl*((pi-a)*ETAl+a)+Hr*((pi-a)*ETAr+a)}; a=sqrt(pi/Ln2)");
      break;
    case 13:
      line(out, " => T.O.F Profile Function #3 ");
      line(out, "    Ikeda-Carpenter function convoluted with pseudo-Voigt:");
      line(out, "    Omega(DT) =  (1+delta(t)*R) <*> TCH-Pseudo-Voigt  ");
      break;
    default: break;
  }
}

void profile_block_head(int p, int n) {
  line(out, "");
  if (phase_control.irf(p)(n) == 4 || run_control.cry == 4)
    put(out, "(a,i3)", rt::OutList(" =>-------> SCALE FACTORS, EXTINCTION AND CELL PARAMETERS FOR PATTERN:", n));
  else
    put(out, "(a,i3)", rt::OutList(" =>-------> PROFILE PARAMETERS FOR PATTERN:", n));

  using klvr_math_general::cosd_sp;
  const float a = pp(p, slots::cell_a, n), b = pp(p, slots::cell_b, n), c = pp(p, slots::cell_c, n);
  const float ca = cosd_sp(pp(p, slots::cell_alpha, n)), cb = cosd_sp(pp(p, slots::cell_beta, n)),
              cg = cosd_sp(pp(p, slots::cell_gamma, n));
  // The square of the volume of a cell with unit edges. For angles of 90, 90 and 120 degrees, cg =
  // -0.5 and q = 1 - 0.25 = 0.75, giving a volume of 0.866 * a * b * c. Angles that cannot close a
  // cell make q zero or negative; the test in the next line then stores 0 instead of taking the
  // root of a negative number.
  const float q = 1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg;
  phase_setup_state.cell_volume(p)(n) = q > 0.0f ? a * b * c * std::sqrt(q) : 0.0f;

  // The phase's function, not the pattern's, decides whether the absorption coefficients are set.
  // Their argument is sin(theta): a bank at 2theta = 90 degrees holds 1.4142 in parameter 9, and
  // half of it is 0.7071.
  const int npr = phase_npr(p, n);
  const int abscor = pattern_control.iabscor(n);
  // TOF_2Theta holds 2 sin(theta) of the bank.
  if ((npr == 4 || npr >= 8) && pattern_control.uni(n) == 1 && (abscor == 2 || abscor == 4))
    cylinder_absorption_coefficients(pattern_parameters.value(9, n) / 2.0f);
}

void profile_block_starting_parameters(int p, int n) {
  if (pattern_control.uni(n) == 1) return;  // the time-of-flight list is written with the scale factors
  line(out, "");
  put(out, "(a,e14.6)", rt::OutList(" => Overall scale factor: ", pp(p, 1, n)));
  put(out, "(a,f8.4)", rt::OutList(" => ETA (p-Voigt) OR M (Pearson VII): ", pp(p, 17, n)));
  put(out, "(a,f12.5)", rt::OutList(" => Overall temperature factor: ", pp(p, 2, n)));
  put(out, "(a,3f12.5)", rt::OutList(" => Halfwidth U,V,W: ", pp(p, 3, n), pp(p, 4, n), pp(p, 5, n)));
  put(out, "(a,2f12.4)", rt::OutList(" => X and Y parameters: ", pp(p, 15, n), pp(p, 16, n)));
  // Slots 6 to 11 hold the reciprocal-metric coefficients once the cell
  // line is read; the direct cell is kept beside them.
  rt::OutList cell(" => Direct cell parameters: ");
  for (float v : phase_pattern_state.cell_parameters(p)(n)) cell.add(v);
  put(out, "(a,6f9.4)", cell);
  put(out, "(a,2f8.4)", rt::OutList(" => Preferred orientation parameters: ", pp(p, 12, n), pp(p, 13, n)));
  // Parameters that belong together need not have neighbouring slots: asymmetry takes 14 and then
  // 35 to 37, and size takes 34 and 51, so a run over consecutive slots would print other
  // quantities.
  put(out, "(a,4f12.5)",
      rt::OutList(" => Asymmetry parameters     : ", pp(p, 14, n), pp(p, 35, n), pp(p, 36, n), pp(p, 37, n)));
  put(out, "(a,3f12.5)", rt::OutList(" => Strain parameters        : ", pp(p, 18, n), pp(p, 19, n), pp(p, 20, n)));
  put(out, "(a,2f12.5)", rt::OutList(" => Size   parameters        : ", pp(p, 34, n), pp(p, 51, n)));
}

bool local_frame_rotation(int p, int a, rt::Mat3<float>& rot) {
  // Both the atom number and the record number k count from 1, hence the -1 at each array access.
  // The range check must come before ff_object is indexed, since a k of 0 would read in front of
  // the array.
  const int k = atom_state.spc[a - 1];
  if (k < 1 || k > limits::n_ff_objects) return false;
  const Ff_Object& obj = atom_state.ff_object[k - 1];
  if (obj.local_frame_given) {
    // Frames defined by neighbouring atoms are built by the local-frame
    // stage; without it the atom keeps its current matrix.
    if (setup_hooks.local_frame_from_atoms == nullptr) return false;
    // The result counts as a success whatever the stage does with rot, so the caller stores the
    // matrix as it then stands.
    setup_hooks.local_frame_from_atoms(p, a, rot);
    return true;
  }
  // The local axes are the Cartesian axes turned by the angle about the
  // axis; the rotation to them turns by the opposite angle.
  const klvr_crystal_metrics::Vec3f axis(obj.axis[0], obj.axis[1], obj.axis[2]);
  // With an axis along Cartesian z and a turn of 30 degrees, the opposite turn gives a first row
  // of (0.866, 0.5, 0), which is the local x axis in Cartesian components. A positive angle would
  // give the transposed matrix, with the local axes in its columns.
  rot = klvr_crystal_metrics::rot_matrix(axis, -obj.angle, &phase_cells(p));
  return true;
}

void profile_block_cell(int p, int n) {
  (void)n;
  const auto& spg = phase_space_groups(p);
  line(out, "");
  line(out, " => Cell constraints according to Laue symmetry: " + std::string(rt::trim(spg.laue_class.view())));
  const auto& cell = phase_cells(p);
  auto& st = phase_setup_state;
  // Only the last reported phase is remembered, which is enough because the phase loop finishes
  // the patterns of one phase before the next. Calls that alternated between phases would repeat
  // the report.
  if (st.cell_report_phase != p) {
    st.cell_report_phase = p;
    klvr_crystal_metrics::write_crystal_cell(cell, out);
    // The atoms of the phases share one numbering. With 5 atoms before this phase and 3 in it, a
    // runs from 6 to 8 and the arrays are read at 5 to 7.
    const int o = atoms_before(p);
    for (int a = o + 1; a <= o + phase_control.nat(p); ++a) {
      const std::string_view key = atom_texts.typ[a - 1].view();
      if (!multipolar_keyword(key)) continue;
      // The identity is only a defined starting value: when no frame can be built the atom is
      // skipped, and its entry in local_rotation stays as it was.
      rt::Mat3<float> rot = rt::Mat3<float>::identity();
      if (!local_frame_rotation(p, a, rot)) continue;
      st.local_rotation[a - 1] = rot;
      line(out, "");
      line(out, " => Rotation matrix to local cartesian axis for atom: " + atom_texts.label[a - 1].str() + "  " +
                    std::string(rt::trim(key)));
      for (int i = 1; i <= 3; ++i) put(out, "(3f12.4)", rt::OutList(rot(i, 1), rot(i, 2), rot(i, 3)));
      line(out, "");
    }
  }
  // These copies lie outside the first-pattern test, so each call refreshes them from the phase's
  // cell.
  st.cr_orth(p) = cell.Cr_Orth_cel;
  st.orth_cr(p) = cell.Orth_Cr_cel;
  // Stores the transpose, so that element (1,3) of orth_cr_t comes from element (3,1) of the
  // cell's matrix.
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) st.orth_cr_t(p)(i, j) = cell.Orth_Cr_cel(j, i);
}

}  // namespace tessaro
