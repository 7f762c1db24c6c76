// Structure factors of a reflection list through the module's tables:
// reflist_structure_factors, modify_sf_list, the table fillers fill_otf,
// fill_aj_bj and fill_hr_htr, the summations sum_sf_xray and
// sum_sf_neutron, and the listing list_reflection_sf.
#include <cmath>
#include <vector>

#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "library/reflections/reflections_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "library/structure_factors/sf_calculation_internal.h"

namespace klvr_sf_calculation {

namespace {

using klvr_crystallographic_symmetry::Symop_Type;

// Aj and Bj of atom i at reflection j from HR and HTR.
void atom_sums(const Atom_Site_Type& at, int32_t i, int32_t j, int32_t nops, bool centric) {
  // HR and HTR must already hold column j. With one identity operator, h = (1, 0, 0) and x = 0.25,
  // the phase is pi/2, so a is about 0 and b is 1. In the centric case the sines of
  // inversion-related operators cancel, so Bj is left untouched.
  float a = 0.0f, b = 0.0f;
  const bool aniso = detail::is_aniso(at);
  for (int32_t k = 1; k <= nops; ++k) {
    const Vec3i& h = hr(k, j);
    const float hx = static_cast<float>(h(1)) * at.coords(1) + static_cast<float>(h(2)) * at.coords(2) +
                     static_cast<float>(h(3)) * at.coords(3);
    const float phi = detail::two_pi_times(htr(k, j) + hx);
    // The anisotropic factor depends on the rotated indices and so differs between operators. That
    // is why it enters here and not in OTF, which has one value per atom and reflection.
    const float t = aniso ? detail::aniso_exp(at, h) : 1.0f;
    a += t * std::cos(phi);
    if (!centric) b += t * std::sin(phi);
  }
  aj(i, j) = a;
  if (!centric) bj(i, j) = b;
}

// Modulus, phase (0 to 360), real and imaginary part into an item.
void store(klvr_reflections_utilities::Reflist_Item_Type& item, float re, float im) {
  item.f_calc = std::sqrt(re * re + im * im);
  float phase = klvr_math_general::atan2d_sp(im, re);
  // Moves negative angles up one turn: re = 0, im = -2 gives modulus 2 and phase 270.
  if (phase < 0.0f) phase += 360.0f;
  item.phase = phase;
  item.f_real = re;
  item.f_imag = im;
}

void sum_by_radiation(Reflist_Type& reflex, const Atom_Site_List_Type& atoms, const Spg_Type& grp,
                      std::optional<std::string_view> radiation) {
  // Electrons share the X-ray summation because their factors also stand in AF0. Case matters:
  // "nuc" matches no branch, and the items keep their previous values.
  if (!radiation.has_value() || detail::same_code(*radiation, "XRA") || detail::same_code(*radiation, "ELE")) {
    sum_sf_xray(reflex, atoms, grp.centre_code);
  } else if (detail::same_code(*radiation, "NUC")) {
    sum_sf_neutron(reflex, atoms, grp.centre_code);
  }
}

}  // namespace

void fill_otf(const Reflist_Type& reflex, const Atom_Site_List_Type& atoms) {
  for (int32_t j = 1; j <= reflex.n_items; ++j) {
    const float stl = reflex.items(j).stl;
    for (int32_t i = 1; i <= atoms.n_atoms; ++i) {
      const Atom_Site_Type& at = atoms.atoms(i);
      // Full occupancy with B = 2 and stl = 0.5 gives exp(-0.5), about 0.607.
      otf(i, j) = at.occupancy * std::exp(-at.b_iso * stl * stl);
    }
  }
}

// Needs HR and HTR for the first n reflections. Clearing both tables first matters for centric
// groups, where atom_sums never writes Bj.
void fill_aj_bj(int32_t n, const Atom_Site_List_Type& atoms, const Spg_Type& grp) {
  aj.fill(0.0f);
  bj.fill(0.0f);
  const int32_t nops = n_reduced_operators(grp);
  const bool centric = grp.centre_code == 2;
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= atoms.n_atoms; ++i) atom_sums(atoms.atoms(i), i, j, nops, centric);
}

void fill_hr_htr(const Reflist_Type& reflex, const Spg_Type& grp) {
  const int32_t nops = n_reduced_operators(grp);
  if (nops <= 0) return;
  for (int32_t j = 1; j <= reflex.n_items; ++j) {
    const Vec3i& h = reflex.items(j).indices;
    for (int32_t k = 1; k <= nops; ++k) {
      const Symop_Type& op = grp.operators[static_cast<std::size_t>(k - 1)];
      hr(k, j) = klvr_reflections_utilities::hr_i(h, op.rotation);
      // The phase shift uses the original indices h, not the rotated ones, since h . (R x + t) =
      // (h R) . x + h . t.
      htr(k, j) = static_cast<float>(h(1)) * op.translation(1) + static_cast<float>(h(2)) * op.translation(2) +
                  static_cast<float>(h(3)) * op.translation(3);
    }
  }
}

void sum_sf_xray(Reflist_Type& reflex, const Atom_Site_List_Type& atoms, int32_t centre_code) {
  const int32_t na = std::max(atoms.n_atoms, 0);
  for (int32_t j = 1; j <= reflex.n_items; ++j) {
    float re = 0.0f, im = 0.0f;
    // With the centre at the origin the sine sums vanish, so the imaginary part comes from f''
    // alone.
    if (centre_code == 2) {
      for (int32_t i = 1; i <= na; ++i) {
        re += af0(i, j) * otf(i, j) * aj(i, j);
        im += afpp(i) * otf(i, j) * aj(i, j);
      }
    } else {
      for (int32_t i = 1; i <= na; ++i) {
        // Real and imaginary parts of (AF0 + i f'')(Aj + i Bj), weighted by OTF.
        re += af0(i, j) * otf(i, j) * aj(i, j) - afpp(i) * otf(i, j) * bj(i, j);
        im += af0(i, j) * otf(i, j) * bj(i, j) + afpp(i) * otf(i, j) * aj(i, j);
      }
    }
    store(reflex.items(j), re, im);
  }
}

void sum_sf_neutron(Reflist_Type& reflex, const Atom_Site_List_Type& atoms, int32_t centre_code) {
  const int32_t na = std::max(atoms.n_atoms, 0);
  for (int32_t j = 1; j <= reflex.n_items; ++j) {
    auto& item = reflex.items(j);
    float re = 0.0f, im = 0.0f;
    for (int32_t i = 1; i <= na; ++i) {
      re += afp(i) * otf(i, j) * aj(i, j);
      if (centre_code != 2) im += afp(i) * otf(i, j) * bj(i, j);
    }
    if (centre_code == 2) {
      // A real structure factor needs no arctangent, its sign gives the phase: re = -3.2 stores
      // modulus 3.2 and phase 180.
      item.f_calc = std::fabs(re);
      item.phase = re < 0.0f ? 180.0f : 0.0f;
      item.f_real = re;
    } else {
      store(item, re, im);
    }
  }
  if (centre_code == 2)
    for (int32_t j = 1; j <= reflex.n_items; ++j) reflex.items(j).f_imag = 0.0f;
}

// Runs the steps in the order their data require: HR, HTR and the factors from the set-up, then
// OTF, Aj and Bj, then the sums. Once tables_ready is true the set-up is skipped and lambda is not
// read, so the existing tables must fit this list, these atoms and this radiation.
void reflist_structure_factors(const Atom_Site_List_Type& atoms, const Spg_Type& grp, Reflist_Type& reflex,
                               std::optional<std::string_view> radiation, std::optional<float> lambda) {
  if (!tables_ready) {
    alloc_sf_tables(reflex, atoms, grp, radiation, lambda);
    // Without its tables nothing can be summed: the items stay as they are
    // and the error state tells why.
    if (err_sf_calc) return;
  }
  fill_otf(reflex, atoms);
  fill_aj_bj(reflex.n_items, atoms, grp);
  sum_by_radiation(reflex, atoms, grp, radiation);
}

// The tables must already be filled for this list. Entries of the listed atoms are overwritten,
// not added to, so a repeated atom number does no harm. An option other than "CO" or "TH"
// refreshes nothing, but the sums are still redone.
void modify_sf_list(Reflist_Type& reflex, const Atom_Site_List_Type& atoms, const Spg_Type& grp,
                    rt::View1<const int32_t> atom_numbers, int32_t count, std::optional<std::string_view> option,
                    std::optional<std::string_view> radiation) {
  std::string opt = "CO";
  if (option.has_value()) opt = klvr_string_utilities::u_case(rt::ftext(2, rt::adjustl(*option)));
  const int32_t nops = n_reduced_operators(grp);
  const bool centric = grp.centre_code == 2;
  // HR and HTR do not depend on the atoms and are reused. A change of anisotropic coefficients
  // also belongs here, since atom_sums applies them.
  if (opt == "CO") {
    for (int32_t j = 1; j <= reflex.n_items; ++j)
      for (int32_t n = 1; n <= count; ++n) {
        const int32_t a = atom_numbers(n);
        atom_sums(atoms.atoms(a), a, j, nops, centric);
      }
  } else if (opt == "TH") {
    for (int32_t j = 1; j <= reflex.n_items; ++j) {
      const float stl = reflex.items(j).stl;
      for (int32_t n = 1; n <= count; ++n) {
        const int32_t a = atom_numbers(n);
        const Atom_Site_Type& at = atoms.atoms(a);
        otf(a, j) = at.occupancy * std::exp(-at.b_iso * stl * stl);
      }
    }
  }
  sum_by_radiation(reflex, atoms, grp, radiation);
}

void list_reflection_sf(int32_t unit, const Reflist_Type& reflex, std::optional<std::string_view> radiation) {
  std::string_view title = "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)";
  std::string_view rule = "    =================================================";
  // The two blank records are written when radiation is given, even if its code selects the
  // default X-ray title.
  if (radiation.has_value()) {
    const std::string code = rt::ftext(3, *radiation);
    if (code == "NUC" || code == "nuc") {
      title = "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(NEUTRONS)";
      rule = "    ===================================================";
    } else if (code == "ELE" || code == "ele") {
      title = "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(ELECTRONS)";
      rule = "    ====================================================";
    }
    rt::write_record(unit, "");
    rt::write_record(unit, "");
  }
  rt::write_record(unit, title);
  rt::write_record(unit, rule);
  rt::write_record(unit, "");
  rt::write_record(unit,
                   "   H   K   L   Mult    SinTh/Lda       dspc          |Fc|         Phase          F-Real        "
                   "F-Imag       |Fc|^2      Num");
  rt::write_record(unit, "");
  for (int32_t j = 1; j <= reflex.n_items; ++j) {
    const auto& it = reflex.items(j);
    // The spacing follows from Bragg's law as d = 1 / (2 sin(theta)/lambda): stl 0.25 prints 2.0.
    // The last column is the reflection's number in the list, which is also its column in the
    // tables.
    rt::write_formatted(unit, "(3i4,i5,6f14.5,f14.3,i8)",
                        rt::OutList(it.indices(1), it.indices(2), it.indices(3), it.multiplicity, it.stl,
                                    0.5f / it.stl, it.f_calc, it.phase, it.f_real, it.f_imag, it.f_calc * it.f_calc,
                                    j));
  }
}

}  // namespace klvr_sf_calculation
