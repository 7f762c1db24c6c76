// The keyword structure-file (qzf) writer: a whole structure, or the atom
// block alone.
#include <string>

#include "library/atoms/atom_lists.h"
#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace klvr_atom_lists {

namespace cm = klvr_crystal_metrics;

namespace {

// Writes a structure as keyword lines on a numbered unit: an optional title, two "!" lines, the
// cell, the group symbol and then the atoms. Both public writers end in the same atom block; the
// full writer hands it the cell, while the atoms-only writer may pass null, which drops the
// converted tensor lines. Values and their sigmas become fixed-width text, and a converted tensor
// goes on a line opening with "!" under the stored one.
void line(int32_t unit, std::string_view text) { rt::write_formatted(unit, "(a)", rt::OutList(text)); }

// value(sigma) text shown in a field of width characters.
std::string num_std(float value, float sigma, std::size_t width) {
  // The text goes in already 30 blanks long and setnum_std puts its result there; the field width
  // is applied only afterwards.
  std::string text(30, ' ');
  klvr_string_utilities::setnum_std(value, sigma, text);
  return rt::ftext(width, text);
}

std::string six_texts(const Tensor6& values, const Tensor6& sigmas) {
  std::string s;
  for (std::size_t k = 0; k < 6; ++k) s += num_std(values[k], sigmas[k], 14);
  return s;
}

void atom_block(const Atom_Site_List_Type& atoms, int32_t unit, const Cell_Type* cell) {
  if (atoms.n_atoms == 0) {
    line(unit, "!  No atoms ...");
    return;
  }
  // The count and the array size are separate numbers, so the smaller bounds both loops: a count
  // of 10 over 8 stored atoms writes 8.
  const int32_t n = std::min(atoms.n_atoms, atoms.atoms.size());
  // The label column is at least 4 wide and grows with the longest label. With a longest label of
  // 6, the heading gets 8 blanks and each label is right-justified in 7 characters.
  int w = 4;
  for (int32_t i = 1; i <= n; ++i) w = std::max(w, rt::len_trim(atoms.atoms(i).label.view()));
  line(unit, "!" + std::string(static_cast<std::size_t>(w + 2), ' ') +
                 "Atom  Type     x/a           y/b           z/c           Biso          Occ           Spin    "
                 "Charge    Info");
  for (int32_t i = 1; i <= n; ++i) {
    const Atom_Site_Type& a = atoms.atoms(i);
    std::string s = "Atom   ";
    s += rt::adjustr(rt::ftext(static_cast<std::size_t>(w + 1), rt::trim(a.label.view())));
    s += "  ";
    s += a.element_symbol.view();
    s += "   ";
    for (int k = 1; k <= 3; ++k) s += num_std(a.coords(k), a.coords_sigma(k), 14);
    s += num_std(a.b_iso, a.b_iso_sigma, 14);
    s += num_std(a.occupancy, a.occupancy_sigma, 14);
    s += rt::fmt("(2f8.2)", a.moment, a.charge);
    s += "   # ";
    s += a.info.view();
    line(unit, s);
    if (!rt::eq_padded(a.thermal_kind.view(), "aniso")) continue;
    if (rt::eq_padded(a.aniso_kind.view(), "beta")) {
      line(unit, "Beta   " + six_texts(a.aniso, a.aniso_sigma));
      // Going between betas and U needs the cell, so a null cell leaves only the stored tensor.
      // The conversion scales each component by its own factor, which is why the sigmas can go
      // through the same call as the values.
      if (cell != nullptr)
        line(unit,
             "!U_ij  " + six_texts(cm::convert_betas_u(a.aniso, *cell), cm::convert_betas_u(a.aniso_sigma, *cell)));
    } else if (rt::eq_padded(a.aniso_kind.view(), "u_ij")) {
      line(unit, "U_ij  " + six_texts(a.aniso, a.aniso_sigma));
      if (cell != nullptr)
        line(unit,
             "!Beta  " + six_texts(cm::convert_u_betas(a.aniso, *cell), cm::convert_u_betas(a.aniso_sigma, *cell)));
    } else if (rt::eq_padded(a.aniso_kind.view(), "b_ij")) {
      // The keyword reader takes B_IJ lines, so these values reach the file
      // too.
      line(unit, "B_ij  " + six_texts(a.aniso, a.aniso_sigma));
      if (cell != nullptr)
        line(unit,
             "!Beta  " + six_texts(cm::convert_b_betas(a.aniso, *cell), cm::convert_b_betas(a.aniso_sigma, *cell)));
    }
  }
}

}  // namespace

std::string qzf_group_symbol(const Spg_Type& spg) {
  // hm_symbol wins over hall_symbol. Leading blanks are removed before the test, so an all-blank
  // symbol counts as empty; an "unknown" first symbol gives way to the second. The result is a
  // copy because t only views a string local to the loop.
  for (const std::string_view symbol : {spg.hm_symbol.view(), spg.hall_symbol.view()}) {
    const std::string adjusted = rt::adjustl(symbol);
    const std::string_view t = rt::trim(adjusted);
    if (!t.empty() && t != "unknown") return std::string(t);
  }
  return {};
}

void write_qzf(int32_t unit, const Cell_Type& cell, const Spg_Type& spg, const Atom_Site_List_Type& atoms,
               std::optional<std::string_view> title) {
  if (title.has_value()) line(unit, "TITLE " + std::string(rt::trim(*title)));
  line(unit, "!  Automatically generated QZF file (Write_QZF)");
  line(unit, "!  ");
  std::string s = "Cell ";
  for (int k = 1; k <= 3; ++k) s += num_std(cell.lengths(k), cell.lengths_sigma(k), 12);
  for (int k = 1; k <= 3; ++k) s += num_std(cell.angles(k), cell.angles_sigma(k), 12);
  line(unit, s);
  const std::string symbol = qzf_group_symbol(spg);
  // With neither symbol usable, the raw hm_symbol is written, so the line can hold blanks or
  // "unknown".
  line(unit, "Spgr  " + (symbol.empty() ? std::string(spg.hm_symbol.view()) : rt::ftext(20, symbol)));
  atom_block(atoms, unit, &cell);
}

void qzf_write_atoms(const Atom_Site_List_Type& atoms, std::optional<int32_t> unit, const Cell_Type* cell) {
  atom_block(atoms, unit.value_or(6), cell);
}

}  // namespace klvr_atom_lists
