// Results of one phase: its heading, the shifts of its atom parameters
// (positions, B, occupation, anisotropic betas) and their listings.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "refinement/atom_state.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/phase_state.h"
#include "refinement/reflections/reflection_state.h"
#include "refinement/setup/phase_setup_state.h"

namespace tessaro {

namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i - 1); }
void out(std::string_view f, const rt::OutList& items) { rt::write_formatted(7, f, items); }
void sum(std::string_view f, const rt::OutList& items) { rt::write_formatted(8, f, items); }
void rpa(std::string_view f, const rt::OutList& items) { rt::write_formatted(2, f, items); }

// Listed standard deviations of positions, B and occupation stop below 1.
float capped(float s) { return s >= 1.0f ? 0.999999f : s; }

void phase_heading(int p, bool structural) {
  const auto& sc = shift_call;
  const int jbt = phase_control.jbt[at(p)];
  const std::string dashes87 = " " + std::string(87, '-');
  if (sc.list_out) {
    out("(a)", rt::OutList(dashes87));
    out("(a,i2,a,a70)", rt::OutList(" => Phase ", p, " Name: ", phase_texts.name[at(p)].str()));
    out("(a)", rt::OutList(dashes87));
    if (structural) {
      out("(a)", rt::OutList(" => New parameters, shifts, and standard deviations"));
      out("(a)", rt::OutList(""));
      out("(3a)", rt::OutList(" Atom        x       dx      sx       y       dy      sy       ",
                              "z       dz      sz       B       dB      sB", "      occ.    docc.   socc."));
      out("(a)", rt::OutList(""));
    }
  }
  if (!sc.list_sum) return;
  const std::string dashes78(78, '-');
  sum("(a)", rt::OutList(""));
  sum("(a)", rt::OutList(dashes78));
  sum("(a,i2,1x,a40,a20)",
      rt::OutList(" => Phase No. ", p, phase_texts.name[at(p)].str(), phase_state.sg_symbol[at(p)].str()));
  sum("(a)", rt::OutList(dashes78));
  sum("(a)", rt::OutList(""));
  for (int k = 1; k <= run_dimensions.npatt; ++k) {
    if (run_dimensions.w_pat[at(k)] == 0 || phase_control.ph_contr[at(p)][at(k)] == 0) continue;
    const bool integrated = std::abs(phase_control.irf[at(p)][at(k)]) == 4;
    const int count = integrated ? reflection_phases.nobs[at(p)][at(k)] : reflection_phases.nrefl[at(p)][at(k)];
    const bool doublet = std::fabs(pattern_control.lambda1[at(k)] - pattern_control.lambda2[at(k)]) > 1.0e-6f;
    sum("(a,i3,a,i6,a/)", rt::OutList(" =>  No. of reflections for pattern#: ", k, ":", count, doublet ? "/2" : "  "));
  }
  if (run_control.rpa > 0) {
    rpa("(a,i1,1x,a30)", rt::OutList("PHAS", p, phase_texts.name[at(p)].str()));
    rpa("(a,a20)", rt::OutList("SPGR ", phase_state.sg_symbol[at(p)].str()));
    rpa("(a,i4)", rt::OutList("NATM ", phase_control.nat[at(p)]));
    rpa("(a,4i4)", rt::OutList("COND ", jbt, phase_control.atom_lines[at(p)], phase_control.str[at(p)],
                               phase_control.furth[at(p)]));
  }
  if (structural) {
    sum("(/a/)", rt::OutList(" ==> ATOM PARAMETERS:"));
    sum("(a)", rt::OutList("  Name      x     sx       y     sy       z      sz      B   sB   occ. socc.  Mult"));
  }
}

// The anisotropic betas of the phase's atoms (slots 13 to 18).
void beta_block(int p, int first_atom) {
  const auto& sc = shift_call;
  if (sc.list_out) {
    out("(a)", rt::OutList(""));
    out("(2a)", rt::OutList(" Atom         B11      DB11      SB11       B22      DB22",
                            "      SB22       B33      DB33      SB33"));
    out("(2a)", rt::OutList("              B12      DB12      ",
                            "SB12       B13      DB13      SB13       B23      DB23      SB23"));
  }
  if (sc.list_sum) {
    sum("(/a/)", rt::OutList(" =>   Anisotropic Betas*1E04"));
    sum("(a)", rt::OutList(" Name        B11     B22     B33     B12     B13     B23  "));
    sum("(a/)", rt::OutList("            sB11    sB22    sB33    sB12    sB13    sB23  "));
  }
  for (int a = first_atom; a < first_atom + phase_control.nat[at(p)]; ++a) {
    std::array<float, 6> v{}, d{}, s{};
    for (int j = 0; j < 6; ++j) {
      const int slot = slots::atom_beta11 + j;
      float& value = atom_parameters.value(a, slot);
      const Shift_Result r =
          apply_shift_rule(value, atom_parameters.code(a, slot), atom_parameters.number(a, slot), run_control.r_an);
      v[static_cast<std::size_t>(j)] = value;
      d[static_cast<std::size_t>(j)] = r.shift;
      s[static_cast<std::size_t>(j)] = r.sigma;
    }
    const std::string label = atom_texts.label[at(a)].str();
    if (sc.list_out) {
      rt::OutList l1(" ", label), l2("       ");
      for (std::size_t j = 0; j < 3; ++j) l1.add(v[j]).add(d[j]).add(s[j]);
      for (std::size_t j = 3; j < 6; ++j) l2.add(v[j]).add(d[j]).add(s[j]);
      out("(2a,9f10.6)", l1);
      out("(a,9f10.6)", l2);
    }
    if (sc.list_sum) {
      rt::OutList l1(" ", label, " "), l2("        ");
      for (std::size_t j = 0; j < 6; ++j) l1.add(v[j] * 10000.0f);
      for (std::size_t j = 0; j < 6; ++j) l2.add(s[j] * 10000.0f);
      sum("(3a,6f8.1)", l1);
      sum("(a,6f8.1)", l2);
    }
    if (sc.final_call) {
      if (cycle_results_hooks.adp_eigen_analysis == nullptr) routine_not_available("adp_eigen_analysis");
      std::array<float, 12> b{};
      for (std::size_t j = 0; j < 6; ++j) {
        b[j] = v[j] * 10000.0f;
        b[j + 6] = s[j] * 10000.0f;
      }
      cycle_results_hooks.adp_eigen_analysis(p, rt::View1<const float>(b.data(), 12));
    }
  }
}

}  // namespace

void apply_phase_atom_shifts(int p) {
  auto& sc = shift_call;
  const int jbt = std::abs(phase_control.jbt[at(p)]);
  const bool magnetic = jbt == 1 || jbt == 5 || ((jbt == 10 || jbt == 15) && phase_control.magmat[at(p)] != 0);
  const bool structural = jbt != 2 && jbt != 3;
  const int level = phase_control.atom_lines[at(p)];
  if (jbt == 4) routine_not_available("rigid_body_results");
  if (jbt == 15 && phase_state.depmat[at(p)] != 0) routine_not_available("displacement_wave_results");
  if (level == 3 || level == 4) routine_not_available("form_factor_results");

  sc.layer_scale = {1.0f, 1.0f, 1.0f, 1.0f};
  const int axis = phase_state.layer_axis[at(p)];
  if (axis >= 1 && axis <= 3) sc.layer_scale[static_cast<std::size_t>(axis - 1)] = phase_cells[at(p)].lengths(axis);

  phase_heading(p, structural);
  if (!structural) return;

  int first = 1;
  for (int q = 1; q < p; ++q) first += phase_control.nat[at(q)];
  const int s_last = magnetic ? 5 : 8;
  const auto& ls = sc.layer_scale;
  bool anisotropic_magnetic = false;
  for (int a = first; a < first + phase_control.nat[at(p)]; ++a) {
    std::array<float, 8> v{}, d{}, s{};
    for (int slot = 1; slot <= s_last; ++slot) {
      float& value = atom_parameters.value(a, slot);
      const Shift_Result r =
          apply_shift_rule(value, atom_parameters.code(a, slot), atom_parameters.number(a, slot), run_control.r_at);
      v[at(slot)] = value;
      d[at(slot)] = r.shift;
      s[at(slot)] = capped(r.sigma);
    }
    if (magnetic && atom_texts.n_t[at(a)] == 3) anisotropic_magnetic = true;
    const std::string label = atom_texts.label[at(a)].str();
    if (sc.list_sum && run_control.rpa > 0) {
      rpa("(2a,5f10.5,2i3,i5)", rt::OutList("ATOM ", label, v[0], v[1], v[2], v[3], v[4], atom_state.in[at(a)],
                                            atom_state.fin[at(a)], atom_state.spc[at(a)]));
      rpa("(a,5f10.5)", rt::OutList("SIGM     ", s[0], s[1], s[2], s[3], s[4]));
    }
    if (sc.list_out) {
      rt::OutList l(" ", label, "  ");
      for (std::size_t j = 0; j < 5; ++j) {
        const float f = j < 3 ? ls[j] : ls[3];
        l.add(v[j] * f).add(d[j] * f).add(s[j] * f);
      }
      out("(3a,5(3f8.5,1x))", l);
    }
    if (sc.list_sum) {
      rt::OutList l(" ", label, " ");
      for (std::size_t j = 0; j < 3; ++j) l.add(v[j] * ls[j]).add(static_cast<std::int32_t>(s[j] * 100000.0f * ls[j]));
      for (std::size_t j = 3; j < 5; ++j) l.add(v[j]).add(static_cast<std::int32_t>(s[j] * 1000.0f));
      l.add(phase_setup_state.atom_multiplicity[at(a)]);
      sum("(3a,3(f8.5,'(',i4,') '),2(f6.3,'(',i3,') '),i4)", l);
    }
  }
  if (level == 1 || level == 4 || anisotropic_magnetic) beta_block(p, first);
}

}  // namespace tessaro
