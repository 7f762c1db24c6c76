// Stages of the phase loop of the run set-up kept with the pattern stages:
// the multiple-cell listing, local frames defined by atoms, the header of
// the magnetic-domain file (_mdom.hkl), the anode column of a phase in a
// pattern and the initial form factors of the special atom kinds.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "library/math/math_3d.h"
#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/intensity_refinement.h"
#include "refinement/refinable_families.h"
#include "refinement/scattering/scattering_coefficients.h"
#include "refinement/setup/phase_setup.h"
#include "refinement/setup/setup_output.h"
#include "refinement/setup/setup_stages.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/structure_factors/special_form_factors.h"

namespace tessaro {

using namespace setup_output;

namespace {

// The pattern's anode column, kept while the phase's own column is in use
// (between the anode stage and the form-factor stage of one phase).
struct Anode_Swap {
  bool active = false;
  int pattern = 0;
  std::int32_t saved = 0;
};
Anode_Swap anode_swap;

// The phase and pattern whose domain header was written last, so that a
// new run (which starts again from an earlier phase) creates the file anew.
int domain_header_phase = 0, domain_header_pattern = 0;

bool multipolar_kind(std::string_view key) {
  return key == "MULT" || key == "DIPO" || key == "QUAD" || key == "HXAP" || key == "DISP";
}

}  // namespace

// ---- multiple cell and local frames ----

void list_multiple_cell(int phase) {
  const int jdi = phase_control.jdi(phase);
  if (std::abs(jdi) != 2) return;
  line(out, " => Transformation Matrix for Multiple Cell coordinate calculations: ");
  line(out, jdi == 2 ? "    International Tables convention :   (a',b',c') = (a, b, c) . M "
                     : "    Transpose of International Tables convention :   (a',b',c')t = M . (a, b, c)t  ");
  const auto& m = atom_state.cell_transform(phase);
  for (int i = 0; i < 3; ++i) put(out, "(3f6.1,f8.5)", rt::OutList(m[i][0], m[i][1], m[i][2], m[i][3]));
}

void atom_frame_rotation(int offset, int phase, std::string_view text, rt::Mat3<float>& r) {
  static rt::Vec3<float> pos[4];  // kept between calls, as the work area of the routine
  r = rt::Mat3<float>::identity();
  std::string words[6];
  for (auto& w : words) w = rt::ftext(6);
  int nw = 0;
  klvr_string_utilities::getword(text, rt::View1<std::string>(words, 6), nw);
  std::int32_t ia = 0, ip = 0;
  bool usable =
      nw >= 2 && rt::list_read(words[0], rt::InList(&ia)) == 0 && rt::list_read(words[1], rt::InList(&ip)) == 0;
  if (usable && (ia < 1 || ia > 3 || ip < 1 || ip > 3 || ia == ip)) usable = false;
  if (usable) {
    const int i3 = 6 - ia - ip;
    const int nat = phase_control.nat(phase);
    for (int f = 0; f < 4 && f + 2 < nw; ++f) {
      const std::string_view want = rt::trim(words[f + 2]);
      for (int a = offset + 1; a <= offset + nat; ++a) {
        if (rt::trim(atom_texts.label[a - 1].view()) != want) continue;
        for (int k = 1; k <= 3; ++k) pos[f](k) = atom_parameters.value(a, k);
        break;
      }
    }
    const auto& c = phase_cells(phase).Cr_Orth_cel;
    auto cart = [&](const rt::Vec3<float>& a, const rt::Vec3<float>& b) {
      rt::Vec3<float> d;
      for (int i = 1; i <= 3; ++i) d(i) = c(i, 1) * (a(1) - b(1)) + c(i, 2) * (a(2) - b(2)) + c(i, 3) * (a(3) - b(3));
      return d;
    };
    auto norm = [](const rt::Vec3<float>& v) { return std::sqrt(v(1) * v(1) + v(2) * v(2) + v(3) * v(3)); };
    rt::Vec3<float> d1 = cart(pos[1], pos[0]);
    const rt::Vec3<float> d2 = cart(pos[3], pos[2]);
    const float n1 = norm(d1);
    if (n1 >= 1.0e-7f) {
      for (int i = 1; i <= 3; ++i) d1(i) /= n1;
      rt::Vec3<float> w = klvr_math_3d::cross_product_sp(d1, d2);
      const float nw3 = norm(w);
      if (nw3 >= 1.0e-7f) {
        for (int i = 1; i <= 3; ++i) w(i) /= nw3;
        const rt::Vec3<float> u = klvr_math_3d::cross_product_sp(w, d1);
        for (int i = 1; i <= 3; ++i) {
          r(i, ia) = d1(i);
          r(i, ip) = u(i);
          r(i, i3) = w(i);
        }
        return;
      }
    }
  }
  put(out, "(/,a)",
      rt::OutList("  => WARNING! The given atom information cannot be used for calculating the rotation matrix"));
  put(out, "(a,/)",
      rt::OutList("     The input line is:" + std::string(rt::trim(text)) +
                  " -> The rotation matrix is fixed to be the unit matrix"));
}

void local_frame_from_atoms(int phase, int a, rt::Mat3<float>& rotation) {
  const int k = atom_state.spc[a - 1];
  const std::string_view text =
      k >= 1 && k <= limits::n_ff_objects ? atom_state.ff_object[k - 1].frame_line.view() : std::string_view();
  rt::Mat3<float> axes;
  atom_frame_rotation(atoms_before(phase), phase, text, axes);
  // The columns of axes are the local axes; the rotation to them has them
  // as its rows, as a frame given by an angle and an axis has.
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) rotation(i, j) = axes(j, i);
}

// The rotations are built while the cell block lists them (through
// setup_hooks.local_frame_from_atoms); nothing is left for this stage.
void set_local_frames(int, int) {}

// ---- the magnetic-domain file ----

int domain_file_unit(int n) { return pattern_control.uni(n) == 10 ? 30 : magnetic_domain_unit; }

std::string domain_heading_line(int ndom, bool chiral) {
  std::string l(31, ' ');
  for (int d = 1; d <= ndom; ++d) l += "      D:" + rt::fmt("(i2)", d);
  if (chiral)
    for (int d = 1; d <= ndom; ++d) l += "     Ch:" + rt::fmt("(i2)", d);
  return std::string(rt::trim(l));
}

void write_domain_file_header(int phase, int n) {
  const int rec = phase_control.magdom_index(phase);
  if (rec < 1 || rec > phase_limits::magdom_records) return;
  const Magdom_Type& md = magdom(rec);
  const Magdom_Extra& ex = phase_state.magdom_extra[rec - 1];
  const int unit = domain_file_unit(n);
  const bool new_run = phase < domain_header_phase || (phase == domain_header_phase && n <= domain_header_pattern);
  if (new_run || !rt::unit_connected(unit)) {
    rt::OpenOptions o;
    o.status = rt::OpenStatus::replace;
    o.action = rt::OpenAction::readwrite;
    const std::string name = std::string(rt::trim(run_identity.file_code)) + "_mdom.hkl";
    if (rt::open_unit(unit, name, o) != 0) {
      window_message_writer(" => The magnetic-domain file cannot be opened: " + name);
      return;
    }
  }
  domain_header_phase = phase;
  domain_header_pattern = n;
  const int nd = std::clamp(md.count, 0, phase_limits::magdom_domains);
  const bool chiral = md.two_components;
  put(unit, "(a,i2)",
      rt::OutList(" => Contributions to the square of Magnetic interaction vector of Magnetic Domains for phase:",
                  phase));
  line(unit, " => Calculations displayed only for the first cycle");
  std::string heading;
  if (chiral) {
    line(unit, "  => Chirality domains are included for this phase");
    heading = "  = h      k      l      F2mag      F2-for each domain + F2-for each chirality domain =";
  } else {
    heading = "  = h      k      l      F2mag                  F2-for each domain                    =";
  }
  for (int d = 1; d <= nd; ++d) {
    const auto& pop = md.pop[d - 1];
    const auto& cod = md.code[d - 1];
    if (chiral)
      put(unit, "(a,i2,a,2f12.4,a,2f12.4)",
          rt::OutList("      Matrix of Magnetic Domain #:", d, " -> Populations: ", pop[0], pop[1], "  Codes:", cod[0],
                      cod[1]));
    else
      put(unit, "(a,i2,a,f12.4,a,f12.4)",
          rt::OutList("      Matrix of Magnetic Domain #:", d, " -> Population: ", pop[0], "  Code:", cod[0]));
    const auto& m = ex.dmat[d - 1];  // column by column
    for (int i = 0; i < 3; ++i) {
      if (chiral) put(unit, "(20x,3i4,f8.4)", rt::OutList(m[i], m[3 + i], m[6 + i], ex.dt[d - 1][i]));
      else
        put(unit, "(20x,3i4)", rt::OutList(m[i], m[3 + i], m[6 + i]));
    }
  }
  const std::string rule = "  " + std::string(85, '=');
  put(unit, "(a)", rt::OutList("   "));
  line(unit, rule);
  line(unit, heading);
  line(unit, rule);
  line(unit, domain_heading_line(nd, chiral));
}

// ---- anode column and initial form factors ----

void set_phase_anode_index(int phase, int n) {
  auto& ai = scattering_tables.anode_index;
  if (anode_swap.active) ai(anode_swap.pattern) = anode_swap.saved;
  anode_swap = Anode_Swap{};
  const int jtyp = std::abs(phase_control.job_phase(phase)(n));
  if ((jtyp == 0 || jtyp == 2 || jtyp == 4) && std::abs(phase_control.irf(phase)(n)) == 4) {
    anode_swap = Anode_Swap{true, n, ai(n)};
    ai(n) = anode_column(reflection_phases.lambda(phase)(n));
  }
}

void set_initial_magnetic_form_factors(int phase, int n) {
  if (anode_swap.active && anode_swap.pattern == n) {
    scattering_tables.anode_index(n) = anode_swap.saved;
    anode_swap = Anode_Swap{};
  }
  const int offset = atoms_before(phase);
  for (int a = offset + 1; a <= offset + phase_control.nat(phase); ++a) {
    const std::string key(atom_texts.typ[a - 1].view().substr(0, 4));
    const bool mpol = key == "MPOL";
    if (!mpol && !multipolar_kind(key)) continue;
    line(out, "");
    line(out, " => Initial magnetic form-factor for atom: " + atom_texts.label[a - 1].str() + "  " + key);
    line(out, "    100 values starting at sinTheta/Lambda=0.01 and ending at sinTheta/Lambda=1.00 (step=0.01): ");
    line(out, "");
    rt::OutList values;
    // The values are listed along the local x axis.
    const rt::Vec3<float> axis(1.0f, 0.0f, 0.0f);
    for (int j = 1; j <= 100; ++j) {
      const float s = 0.01f * static_cast<float>(j);
      const float s2 = s * s;
      float re = 0.0f, im = 0.0f;
      if (mpol) magnetic_form_factor_expansion(n, -scattering_tables.magnetic(a, n), a, s2, re, im);
      else
        multipolar_form_factor(n, a, s2, axis, re, im);
      values.add(re);
    }
    put(out, "(10f12.5)", values);
  }
}

}  // namespace tessaro
