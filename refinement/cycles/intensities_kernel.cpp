// The calculated value of one reflection of an integrated-intensity
// pattern, chosen by the phase kind, with the magnetic part of magnetic
// phases (magnetic and chirality domains) recorded beside the total; and
// the layout helpers shared by the intensity routines.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/intensity_refinement.h"
#include "refinement/refinable_families.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/sinks.h"
#include "refinement/state/chain_multipliers.h"
#include "refinement/state/cycle_state.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/structure_factors/structure_factors.h"

namespace tessaro {

namespace {

// Adds to the entry instead of assigning it, so quantities that share a parameter number sum their
// contributions. Numbers count from 1; 0 and numbers past the end of deriv are dropped silently.
// Nothing is cleared here, so the row must be zeroed before a new reflection is calculated.
void add_deriv(int k, float v) {
  if (k >= 1 && k <= deriv.size()) deriv(k) += v;
}

// The kind of domain the magnetic kernels are told ('T': twins).
char domain_kind = 'N';

enum class Magnetic_Kernel { general, basis, helical };

// Value forms (simulation) take the highest row of the phase's block.
struct Kernel_Form {
  bool value_only = false;
  // Row handed to the value kernels when value_only is set; simulate_crystal_intensities fills it
  // with the last row of the block.
  int first = 0;
};

// The kernels return their intensity through v, which starts at zero. With the default form the
// general and basis kernels run with derivatives, and value_only switches them to their value
// versions. The helical kernel has one form here, so it ignores the request.
float call_magnetic(Magnetic_Kernel kind, int p, int r, int phi, int nsym, int nat, int offset, int cen,
                    const rt::Vec3<float>& h, float s2, const Magnetic_Options& opt, Kernel_Form form = {}) {
  float v = 0.0f;
  switch (kind) {
    case Magnetic_Kernel::helical:
      structure_factor_helical<float>(p, r, phi, nsym, nat, offset, cen, h, s2, v, opt);
      break;
    case Magnetic_Kernel::basis:
      if (form.value_only)
        structure_factor_magnetic_basis_value<float>(p, form.first, r, phi, nsym, nat, offset, cen, h, s2, v, opt);
      else
        structure_factor_magnetic_basis<float>(p, r, phi, nsym, nat, offset, cen, h, s2, v, opt);
      break;
    case Magnetic_Kernel::general:
      if (form.value_only)
        structure_factor_magnetic_value<float>(p, form.first, r, phi, nsym, nat, offset, cen, h, s2, v, opt);
      else
        structure_factor_magnetic<float>(p, r, phi, nsym, nat, offset, cen, h, s2, v, opt);
      break;
  }
  return v;
}

// The domain number d counts from 1. The nine elements are stored column by column, so row 2 of
// column 3 is read from index 3 * 2 + 1 = 7.
rt::Mat3<std::int32_t> domain_matrix(const Magdom_Extra& e, int d) {
  rt::Mat3<std::int32_t> m;
  const auto& a = e.dmat[d - 1];
  for (int c = 1; c <= 3; ++c)
    for (int r = 1; r <= 3; ++r) m(r, c) = a[static_cast<std::size_t>(3 * (c - 1) + r - 1)];
  return m;
}

// Population parameter numbers arrive as floats; the cast drops the fraction, so 12.0 becomes row
// 12 and 0.0 still means no parameter.
int real_number(float v) { return static_cast<int>(v); }

// Intensities of the single domains before they are weighted by their populations. Entries 1 to nd
// of id are filled, and those of jd (the other chirality) only when chiral is set. Without a
// domain set nd stays 0, so loops over the domains do nothing.
struct Domain_Values {
  int nd = 0;
  bool chiral = false;
  rt::Fixed1<float, limits::max_domains> id{}, jd{};
};

// The magnetic part of a satellite or purely magnetic reflection; at a
// nuclear reflection (at_nuclear) without the helical kernel, the
// chirality mixing, the chirality domains and the population derivatives.
float magnetic_part(int p, int r, int phi, int nsym, int nat, int offset, int cen, const rt::Vec3<float>& h, float s2,
                    bool at_nuclear, Domain_Values& dv, Kernel_Form form = {}) {
  Magnetic_Kernel kind = Magnetic_Kernel::general;
  // The helical kernel takes precedence over the basis kernel. At a nuclear reflection it is never
  // chosen, and such a phase falls to the basis or the general kernel according to isy.
  if (!at_nuclear && phase_control.hel(phi) == 2) kind = Magnetic_Kernel::helical;
  else if (phase_control.isy(phi) == -2)
    kind = Magnetic_Kernel::basis;
  const int set = phase_control.magdom_index(phi);
  dv.nd = 0;
  // An index outside the records means the phase has no domain set. Leaving here also keeps the
  // lookups of magdom and magdom_extra below within range.
  if (set < 1 || set > phase_limits::magdom_records) {
    if (at_nuclear || !phase_model_state.chiral_fraction_on(phi))
      return call_magnetic(kind, p, r, phi, nsym, nat, offset, cen, h, s2, {}, form);
    Magnetic_Options other;
    other.other_chirality = true;
    const float i1 = call_magnetic(kind, p, r, phi, nsym, nat, offset, cen, h, s2, {}, form);
    const float i2 = call_magnetic(kind, p, r, phi, nsym, nat, offset, cen, h, s2, other, form);
    const float c = phase_pattern_parameters.value(phi, 39, p);
    const int n = phase_pattern_parameters.number(phi, 39, p);
    // The mixed value is (1 - c) i1 + c i2, so its derivative by c is i2 - i1. With i1 = 100, i2 =
    // 60 and c = 0.25 the value is 90 and the derivative -40, before the slot's multiplier.
    if (n != 0 && !form.value_only) add_deriv(n, slot_multiplier(phi, 39, p) * (i2 - i1));
    return (1.0f - c) * i1 + c * i2;
  }
  const Magdom_Type& md = magdom(set);
  const Magdom_Extra& ex = phase_state.magdom_extra[set - 1];
  // This outlives the call: later reflections still see 'T' until a caller sets the kind back to
  // 'N'.
  if (ex.twin) domain_kind = 'T';
  const int nd = std::clamp(md.count, 0, limits::max_domains);
  dv.nd = nd;
  dv.chiral = md.two_components && !at_nuclear;
  float part = 0.0f;
  for (int d = 1; d <= nd; ++d) {
    Magnetic_Options opt;
    opt.matrix = domain_matrix(ex, d);
    opt.kind = domain_kind;
    // When derivatives are calculated, only the general kernel is given the domain translation; a
    // value-only run passes it whatever the kind. Otherwise the translation keeps the default of
    // Magnetic_Options.
    if (ex.trans && (kind == Magnetic_Kernel::general || form.value_only)) {
      const auto& t = ex.dt[d - 1];
      opt.translation = rt::Vec3<float>(t[0], t[1], t[2]);
    }
    const float id = call_magnetic(kind, p, r, phi, nsym, nat, offset, cen, h, s2, opt, form);
    dv.id(d) = id;
    part += md.pop[d - 1][0] * id;
    if (dv.chiral) {
      // The same options are used again, so both chiralities of a domain share its matrix, kind
      // and translation and differ in this flag alone.
      opt.other_chirality = true;
      const float jd = call_magnetic(kind, p, r, phi, nsym, nat, offset, cen, h, s2, opt, form);
      dv.jd(d) = jd;
      part += md.pop[d - 1][1] * jd;
    }
  }
  if (!at_nuclear && nd > 0 && !form.value_only) {
    if (!dv.chiral) {
      // The last population is treated as one minus the others, so raising population d lowers the
      // last one and the derivative is a difference. With domain values 80 and 50 and populations
      // 0.3 and 0.7 the part is 59, and the derivative by the first population is 30.
      const float last = dv.id(nd);
      for (int d = 1; d < nd; ++d) {
        const int n = real_number(md.number[d - 1][0]);
        if (n != 0) add_deriv(n, md.code[d - 1][0] * (dv.id(d) - last));
      }
    } else {
      // With two chiralities there are 2 nd populations and the dependent one is the second
      // component of the last domain. The loop therefore runs up to nd, because the first
      // component of that domain is still free; its second component gets a difference of zero.
      const float last = dv.jd(nd);
      for (int d = 1; d <= nd; ++d) {
        const int n1 = real_number(md.number[d - 1][0]), n2 = real_number(md.number[d - 1][1]);
        if (n1 != 0) add_deriv(n1, md.code[d - 1][0] * (dv.id(d) - last));
        if (n2 != 0) add_deriv(n2, md.code[d - 1][1] * (dv.jd(d) - last));
      }
    }
  }
  return part;
}

// The magnetic parts occupy the end of the pattern's column of bk, lined up so that row maxreflx
// falls on maxpoint. With maxpoint 1000 and maxreflx 200, reflection 200 goes to row 1000 and
// reflection 1 to row 801.
float& magnetic_slot(int r, int p) { return bk(r + run_dimensions.maxpoint - run_dimensions.maxreflx, p); }

}  // namespace

namespace intensity_detail {

// One line of the magnetic-domain listing.
void domain_listing_line(const rt::Vec3<float>& h, float part, const Domain_Values& dv) {
  if (!rt::unit_connected(magnetic_domain_unit)) return;
  rt::OutList items(h(1), h(2), h(3), part);
  // Counts the values printed after the three indices, starting with the total, because the format
  // needs the exact repeat count. Two domains with both chiralities give 5 and the format
  // (3f7.2,5f10.4).
  int n = 1;
  for (int d = 1; d <= dv.nd; ++d, ++n) items.add(dv.id(d));
  if (dv.chiral)
    for (int d = 1; d <= dv.nd; ++d, ++n) items.add(dv.jd(d));
  rt::write_formatted(magnetic_domain_unit, "(3f7.2," + std::to_string(n) + "f10.4)", items);
}

}  // namespace intensity_detail

// Maps a scale or domain code to its parameter slot. The slots are not contiguous: codes 0 and 1
// share slot 1, 2 to 5 keep their number, 6 goes to 12, 7 to 21 go to 20 to 34, and 22 to 24 go to
// 36 to 38. The slots passed over hold other quantities, such as the cell terms in 6 to 11 and the
// half-wavelength fraction in 35. Slot 0 means that the code has none.
int scale_code_slot(int code) {
  if (code < 0 || code > 24) return 0;
  if (code <= 1) return 1;
  if (code <= 5) return code;
  if (code == 6) return 12;
  if (code <= 21) return code + 13;
  return code + 14;
}

// Populations are indexed from 1 and entry 0 stays zero. Domain d is stored under code d + 1, so
// the loop ends at 23, the last domain with a valid code. The population of domain nd is not read
// but closes the sum to one: with nd = 3 and stored values 0.5 and 0.2, entry 3 becomes 0.3.
std::array<float, 25> domain_population_table(int phi, int p) {
  std::array<float, 25> f{};
  const int nd = std::clamp(phase_control.n_domains(phi), 0, 24);
  for (int d = 1; d <= 23; ++d)
    f[static_cast<std::size_t>(d)] = phase_pattern_parameters.value(phi, scale_code_slot(d + 1), p);
  if (nd > 0) {
    float s = 0.0f;
    for (int d = 1; d < nd; ++d) s += f[static_cast<std::size_t>(d)];
    f[static_cast<std::size_t>(nd)] = 1.0f - s;
  }
  return f;
}

// Blocks are stacked downward from row maxreflx, phase 1 highest. With maxreflx 100 and phases of
// 10 and 20 reflections, phase 1 has rows 91 to 100, phase 2 rows 71 to 90, and total is 30. A
// phase without reflections gets last = first - 1, so loops over its block do not run.
Intensity_Block intensity_block(int phi, int p) {
  Intensity_Block b;
  int upto = 0;
  for (int f = 1; f <= run_control.nph; ++f) {
    const int n = reflection_phases.nrefl_int(f)(p);
    b.total += n;
    if (f <= phi) upto += n;
  }
  const int n = reflection_phases.nrefl_int(phi)(p);
  b.first = std::max(0, run_dimensions.maxreflx - upto) + 1;
  b.last = b.first + n - 1;
  return b;
}

// Adds derivatives to DERIV through the kernels but applies neither scale nor extinction; those
// are the caller's steps. The caller must clear DERIV and set result beforehand, since a phase
// kind with no case here leaves result as it was.
void calculated_intensity(int p, int r, int phi, int nsym, int nat, int offset, int cen, const rt::Vec3<int>& hkl,
                          const rt::Vec3<float>& h, float s2, float& result) {
  // The kind is shared by the whole unit, so without this reset a twinned phase would pass its 'T'
  // on to the next phase calculated.
  domain_kind = 'N';
  const int jbt = phase_control.jbt(phi);
  const int itypdata = reflection_phases.itypdata(phi)(p);
  const int kv = ihkl(r, p);
  Domain_Values dv;
  float part = 0.0f;
  switch (std::abs(jbt)) {
    case 0: structure_factor_nuclear(p, r, phi, nsym, nat, offset, cen, h, s2, result); break;
    case 4:
      need_routine(intensity_kernel_hooks.structure_factor_rigid_body, "structure_factor_rigid_body")(
          p, r, phi, nsym, nat, offset, cen, h, s2, result);
      break;
    case 6: structure_factor_modes(p, r, phi, nsym, nat, offset, cen, h, s2, result); break;
    case 5: {
      rt::Vec3<std::int32_t> hi(hkl(1), hkl(2), hkl(3));
      structure_factor_conical<float>(p, r, phi, nsym, nat, offset, cen, hi, h, s2, result);
      magnetic_slot(r, p) = result;
      part = result;
      break;
    }
    case 1:
      part = magnetic_part(p, r, phi, nsym, nat, offset, cen, h, s2, false, dv);
      result = part;
      magnetic_slot(r, p) = part;
      break;
    case 10:
      if (itypdata == 2) {
        need_routine(intensity_kernel_hooks.structure_factor_multipolar, "structure_factor_multipolar")(
            p, r, phi, nsym, nat, offset, cen, h, s2, result);
      } else if (kv == 0) {
        float nuclear = 0.0f;
        // With both codes zero or negative the nuclear part is skipped and stays zero, so the
        // result can only come from the magnetic part.
        if (icod(r, p) > 0 || iww(r, p) > 0)
          structure_factor_nuclear(p, r, phi, nsym, nat, offset, cen, h, s2, nuclear);
        if ((phase_control.magmat(phi) > 0 && phase_control.nvk(phi) == 0) || phase_state.mag_sym_below(phi) == 1) {
          part = magnetic_part(p, r, phi, nsym, nat, offset, cen, h, s2, true, dv);
          magnetic_slot(r, p) = part;
        }
        result = nuclear + part;
      } else {
        part = magnetic_part(p, r, phi, nsym, nat, offset, cen, h, s2, false, dv);
        result = part;
        magnetic_slot(r, p) = part;
      }
      break;
    case 15: {
      float structural = 0.0f;
      // Guards the index into kvec_magnetic below; the test must come first in that condition.
      const bool kv_ok = kv >= 0 && kv <= limits::n_eq;
      if (sf::modulated_nuclear_part(phi, kv))
        structure_factor_modulated(p, r, phi, nsym, nat, offset, cen, h, s2, structural);
      if (kv_ok && kv > 0 && phase_state.kvec_magnetic(phi)[static_cast<std::size_t>(kv)] != 0 &&
          phase_control.magmat(phi) > 0) {
        if (phase_model_state.chiral_fraction_on(phi)) {
          Magnetic_Options other;
          other.other_chirality = true;
          const float i1 = call_magnetic(Magnetic_Kernel::general, p, r, phi, nsym, nat, offset, cen, h, s2, {});
          const float i2 = call_magnetic(Magnetic_Kernel::general, p, r, phi, nsym, nat, offset, cen, h, s2, other);
          const float c = phase_pattern_parameters.value(phi, 39, p);
          const int n = phase_pattern_parameters.number(phi, 39, p);
          if (n != 0) add_deriv(n, slot_multiplier(phi, 39, p) * (i2 - i1));
          part = (1.0f - c) * i1 + c * i2;
        } else {
          part = call_magnetic(Magnetic_Kernel::general, p, r, phi, nsym, nat, offset, cen, h, s2, {});
        }
        magnetic_slot(r, p) = part;
      }
      result = structural + part;
      break;
    }
    // Returns before the listing, with result untouched.
    default: return;
  }
  if (phase_control.magdom_index(phi) != 0 && pattern_control.hkl(p) == 10 && cycle_state.current_cycle == 1)
    intensity_detail::domain_listing_line(h, part, dv);
}

// Fills ff and corr for the phases that take part, without scales or derivatives. Flipping-ratio
// data skip the extinction correction and get corr = 1.
void simulate_crystal_intensities(int p) {
  for (int phi = 1; phi <= run_control.nph; ++phi) {
    const int nat = phase_control.nat(phi), nsym = phase_control.nsym(phi), cen = phase_control.cen(phi);
    const int this_offset = atoms_before(phi);
    if (std::abs(phase_control.irf(phi)(p)) != 4 && run_control.cry != 4) continue;
    const Intensity_Block b = intensity_block(phi, p);
    need_routine(intensity_kernel_hooks.precompute_atom_reflection_terms, "precompute_atom_reflection_terms")(
        p, phi, this_offset, b.last, b.first);
    // The kind of domain starts again as 'N' for every phase.
    domain_kind = 'N';
    const float qa = phase_pattern_parameters.value(phi, 6, p), qb = phase_pattern_parameters.value(phi, 7, p),
                qc = phase_pattern_parameters.value(phi, 8, p), qd = phase_pattern_parameters.value(phi, 9, p),
                qe = phase_pattern_parameters.value(phi, 10, p), qf = phase_pattern_parameters.value(phi, 11, p);
    const float lambda = reflection_phases.lambda(phi)(p);
    const bool tof = phase_control.job_phase(phi)(p) == -1;
    const int jbt = phase_control.jbt(phi);
    const int itypdata = reflection_phases.itypdata(phi)(p);
    const bool flipping = std::abs(jbt) == 10 && itypdata == 2;
    const Kernel_Form form{true, b.last};
    for (int r = b.last; r >= b.first; --r) {
      const int m = std::abs(irefs(r, p));
      // Three indices are packed into one integer, eight bits each with 128 added, so each index
      // lies between -128 and 127. The sign is not part of the indices and is removed first. For
      // example 8487038 gives bytes 129, 128 and 126, that is (1, 0, -2).
      const rt::Vec3<int> hkl(((m >> 16) & 255) - 128, ((m >> 8) & 255) - 128, (m & 255) - 128);
      const int kv = ihkl(r, p);
      rt::Vec3<float> h(static_cast<float>(hkl(1)), static_cast<float>(hkl(2)), static_cast<float>(hkl(3)));
      if (kv > 0 && kv <= limits::n_eq)
        for (int c = 1; c <= 3; ++c) h(c) += propagation_vectors.value(c, kv, phi);
      // A quarter of the quadratic form in the indices; when the coefficients give 1/d squared,
      // this is (sin theta / lambda) squared. The cross terms go in the order kl, hl, hk. With the
      // first three at 0.04 and the rest zero, (1, 1, 0) gives 0.08 / 4 = 0.02.
      const float s2 = (qa * h(1) * h(1) + qb * h(2) * h(2) + qc * h(3) * h(3) + qd * h(2) * h(3) + qe * h(1) * h(3) +
                        qf * h(1) * h(2)) /
                       4.0f;
      float value = 0.0f, part = 0.0f;
      Domain_Values dv;
      switch (std::abs(jbt)) {
        case 0:
          need_routine(intensity_kernel_hooks.structure_factor_nuclear_value, "structure_factor_nuclear_value")(
              p, b.last, r, phi, nsym, nat, this_offset, cen, h, s2, value);
          break;
        case 4:
          need_routine(intensity_kernel_hooks.structure_factor_rigid_body_value, "structure_factor_rigid_body_value")(
              p, r, phi, nsym, nat, this_offset, cen, h, s2, value);
          break;
        case 6:
          need_routine(intensity_kernel_hooks.structure_factor_modes_value, "structure_factor_modes_value")(
              p, b.last, r, phi, nsym, nat, this_offset, cen, h, s2, value);
          break;
        case 5: {
          rt::Vec3<std::int32_t> hi(hkl(1), hkl(2), hkl(3));
          structure_factor_conical<float>(p, r, phi, nsym, nat, this_offset, cen, hi, h, s2, value);
          part = value;
          magnetic_slot(r, p) = value;
          break;
        }
        case 1:
          part = value = magnetic_part(p, r, phi, nsym, nat, this_offset, cen, h, s2, false, dv, form);
          magnetic_slot(r, p) = part;
          break;
        case 10:
          if (flipping) {
            need_routine(intensity_kernel_hooks.structure_factor_multipolar, "structure_factor_multipolar")(
                p, r, phi, nsym, nat, this_offset, cen, h, s2, value);
          } else if (kv == 0) {
            need_routine(intensity_kernel_hooks.structure_factor_nuclear_value, "structure_factor_nuclear_value")(
                p, b.last, r, phi, nsym, nat, this_offset, cen, h, s2, value);
            if (phase_control.magmat(phi) > 0 && phase_control.nvk(phi) == 0) {
              part = magnetic_part(p, r, phi, nsym, nat, this_offset, cen, h, s2, true, dv, form);
              magnetic_slot(r, p) = part;
              value += part;
            }
          } else {
            part = value = magnetic_part(p, r, phi, nsym, nat, this_offset, cen, h, s2, false, dv, form);
            magnetic_slot(r, p) = part;
          }
          break;
        default:
          // No simulated value for this kind of phase.
          break;
      }
      // Stored before the extinction call, which is not passed the intensity and has to find it in
      // ff.
      ff(r, p) = value;
      if (flipping) corr(r, p) = 1.0f;
      else
        extinction_correction(p, r, phi, h, s2, tof ? refs_at(r, 5, p) : lambda);
      if (phase_control.magdom_index(phi) != 0 && pattern_control.hkl(p) == 10 && cycle_state.current_cycle == 1)
        intensity_detail::domain_listing_line(h, part, dv);
    }
  }
  if (reflection_warning_pending) window_message_writer(reflection_warning_line);
}

}  // namespace tessaro
