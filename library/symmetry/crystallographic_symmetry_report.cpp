// Listings of the symmetry module: the space-group report, the listing line
// of one operator and the symmetry code of an operator and a lattice
// translation.
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "library/math/string_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/error_state.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace klvr_crystallographic_symmetry {

namespace {

// Two pieces a line make room for 48 pieces in one listing.
constexpr int buffer_lines = 24;
constexpr int line_length = 100;
constexpr int half_length = 50;

template <class... Ts>
void emit(int32_t unit, std::string_view format, const Ts&... items) {
  rt::write_formatted(unit, format, rt::OutList(items...));
}

// Two-column listing: piece k (1-based) goes into the left half of the
// current line when k is odd, into the right half when even; the line
// advances after an even k.
class TwoColumns {
 public:
  TwoColumns() : lines_(buffer_lines, std::string(line_length, ' ')) {}
  void put(int k, std::string_view piece) {
    // Pieces beyond the last line are dropped without notice. Callers pass k = 1, 2, 3 and so on
    // without gaps, because the line moves on only after an even k.
    if (line_ > buffer_lines) return;
    std::string& line = lines_[static_cast<std::size_t>(line_ - 1)];
    if (k % 2 == 1) {
      rt::set_sub(line, 1, half_length, piece);
    } else {
      rt::set_sub(line, half_length + 1, line_length, piece);
      ++line_;
    }
  }
  // After an even number of pieces the current line is the next, still blank one, so a listing of
  // 4 pieces prints 3 lines. The cap matters after piece 48, when line_ is already 25.
  int current() const { return line_ < buffer_lines ? line_ : buffer_lines; }
  const std::string& line(int i) const { return lines_[static_cast<std::size_t>(i - 1)]; }

 private:
  std::vector<std::string> lines_;
  int line_ = 1;
};

std::string vector_text(const Vec3f& v) {
  return std::string(rt::trim(klvr_string_utilities::frac_trans_1dig(v.view())));
}

void centring_block(const Spg_Type& spg, int32_t unit) {
  const bool z = rt::eq_padded(spg.lattice_letter.view(), "Z");
  const int count = std::min(spg.centring_count, max_centring);
  // For letter Z the heading gives the full centring count, for other letters the count without
  // the first vector. The lines below start at the second vector in both cases.
  if (z) emit(unit, "(a,i3)", " => Non-conventional Centring vectors:", spg.centring_count);
  else
    emit(unit, "(a,i3)", " => Centring vectors:", spg.centring_count - 1);
  TwoColumns cols;
  for (int k = 2; k <= count; ++k) {
    // Numbering from 1 also places the first vector in the left column, since put goes by odd and
    // even.
    const int j = k - 1;
    const std::string piece =
        " => Latt(" + rt::fmt("(i2)", j) + "): " + vector_text(spg.centring_vectors[static_cast<std::size_t>(k - 1)]);
    cols.put(j, piece);
  }
  for (int i = 1; i <= cols.current(); ++i) emit(unit, "(a)", cols.line(i));
}

void reduced_block(const Spg_Type& spg, int32_t unit) {
  emit(unit, "(a)", " => List of S.O. without inversion and lattice centring translations");
  TwoColumns cols;
  // Only the leading reduced_count operators are listed; those made by inversion or centring are
  // outside this block.
  const int n = std::min(spg.reduced_count, max_operators);
  for (int i = 1; i <= n; ++i) {
    const std::string piece = " => SYMM(" + rt::fmt("(i2)", i) +
                              "): " + std::string(spg.operator_symbols[static_cast<std::size_t>(i - 1)].trimmed());
    cols.put(i, piece);
  }
  for (int i = 1; i <= cols.current(); ++i) emit(unit, "(a)", rt::trim(cols.line(i)));
}

void full_block(const Spg_Type& spg, int32_t unit) {
  emit(unit, "(/,a,/)", " => List of all Symmetry Operators and Symmetry Symbols");
  std::string symbol(100, ' ');
  const int n = std::min(spg.multiplicity, max_operators);
  for (int i = 1; i <= n; ++i) {
    const rt::FixedText<40>& op = spg.operator_symbols[static_cast<std::size_t>(i - 1)];
    Mat3i r;
    Vec3f t(0.0f, 0.0f, 0.0f);
    // Rotation and translation are read back from the operator's text, so the symbol printed
    // beside it belongs to that same text.
    read_xsym(op.view(), 1, r, t.view());
    symmetry_symbol_str(r, t, symbol);
    emit(unit, "(a,i3,a,a,t50,a,a)", " => SYMM(", i, "): ", op.trimmed(), "Symbol: ", rt::trim(symbol));
  }
}

}  // namespace

// Prints to unit 6 when none is given. The presence of full, not its value, selects the long
// listing with all operators and the Wyckoff positions; otherwise only the reduced operators are
// listed.
void write_spacegroup(const Spg_Type& spg, std::optional<int32_t> unit_opt, std::optional<bool> full) {
  const int32_t unit = unit_opt.value_or(6);
  const bool full_listing = full.has_value();
  emit(unit, "(/,/,a)", "        Information on Space Group: ");
  emit(unit, "(a,/)", "        --------------------------- ");
  emit(unit, "(a,i3)", " =>  Number of Space group: ", spg.number);
  emit(unit, "(a,a)", " => Hermann-Mauguin Symbol: ", spg.hm_symbol.trimmed());
  emit(unit, "(a,a)", " =>            Hall Symbol: ", spg.hall_symbol.trimmed());
  emit(unit, "(a,a)", " =>   Table Setting Choice: ", spg.setting_code.trimmed());
  emit(unit, "(a,a)", " =>           Setting Type: ", spg.setting_text.trimmed());
  emit(unit, "(a,a)", " =>         Crystal System: ", spg.crystal_system.trimmed());
  emit(unit, "(a,a)", " =>             Laue Class: ", spg.laue_class.trimmed());
  emit(unit, "(a,a)", " =>            Point Group: ", spg.point_group.trimmed());
  emit(unit, "(a,a)", " =>        Bravais Lattice: ", spg.lattice_letter.trimmed());
  emit(unit, "(a,a)", " =>         Lattice Symbol: ", spg.lattice_symbol.trimmed());
  emit(unit, "(a,i3)", " => Reduced Number of S.O.: ", spg.reduced_count);
  emit(unit, "(a,i3)", " =>   General multiplicity: ", spg.multiplicity);
  emit(unit, "(a,a)", " =>         Centrosymmetry: ", spg.centre_text.trimmed());
  emit(unit, "(a,i3)", " => Generators (exc. -1&L): ", spg.generator_count);
  const Vec3f& lo = spg.asym_unit[0];
  const Vec3f& hi = spg.asym_unit[1];
  const std::string indent(28, ' ');
  emit(unit, "(a,f6.3,a,f6.3)", " =>        Asymmetric unit: ", lo(1), " <= x <= ", hi(1));
  emit(unit, "(a,f6.3,a,f6.3)", indent, lo(2), " <= y <= ", hi(2));
  emit(unit, "(a,f6.3,a,f6.3)", indent, lo(3), " <= z <= ", hi(3));
  // Centre code 0 is the case of a centre away from the origin, the only one where its position is
  // printed.
  if (spg.centre_code == 0) emit(unit, "(a,a)", " =>              Centre at: ", vector_text(spg.centre_origin));
  // Non-conventional centring vectors cannot be told from the letter Z, so they are printed in the
  // short listing too.
  if (rt::eq_padded(spg.lattice_letter.view(), "Z") || full_listing) centring_block(spg, unit);
  if (!full_listing) {
    reduced_block(spg, unit);
    return;
  }
  full_block(spg, unit);
  if (spg.wyckoff.orbit_count > 0) write_wyckoff(spg.wyckoff, spg.hm_symbol.trimmed(), unit);
}

// Prints one operator as symbol, label, coordinate triplet and Seitz text. The table used follows
// the module-wide hexagonal_setting, not an argument. An operator missing from the tables is still
// printed, with question marks, and searchop's error state remains set for the caller.
void write_sym(int32_t unit, int32_t number, const Mat3i& rotation, const Vec3f& translation, float phase,
               bool magnetic) {
  rt::clear_error(symm_error, symm_error_message);
  const bool hex = hexagonal_setting;
  int32_t q = 0;
  if (hex) searchop(rotation, 25, 36, q);
  else
    searchop(rotation, 1, 24, q);
  int e = 0;
  // Turns the signed reference number into a 1-based table entry, proper rotations first and
  // inverted ones behind them. Hexagonal: 26 becomes 2 and -26 becomes 14, within 1 to 24. Cubic:
  // 2 stays 2 and -2 becomes 26, within 1 to 48.
  if (q != 0) {
    if (hex) e = q > 0 ? q - 24 : std::abs(q) - 12;
    else
      e = q > 0 ? q : std::abs(q) + 24;
  }
  auto entry = [&](const Holohedry_Texts& table) -> std::string_view {
    // Entry 0 must return before the lookup, where e - 1 would wrap to a huge index.
    if (e == 0) return {};
    return hex ? table.hexagonal[static_cast<std::size_t>(e - 1)] : table.cubic[static_cast<std::size_t>(e - 1)];
  };

  std::string xyz(35, ' ');
  get_symsymbi(rotation, translation, xyz);

  // Seitz-type text {R|t}: R from the table, each translation component in
  // four characters (sign and tabulated fraction, "****" for another value).
  std::string seitz = "{";
  if (e != 0) {
    const std::string_view f = entry(xyz_forms);
    // Drops the first and last character of the tabulated form, as the braces of the Seitz text
    // take their place.
    seitz += f.substr(1, f.size() - 2);
  } else {
    std::string r(35, ' ');
    // A zero translation leaves only the rotation part in the text, since the translation has its
    // own place after the bar.
    get_symsymbi(rotation, Vec3f(0.0f, 0.0f, 0.0f), r);
    seitz += rt::trim(r);
  }
  seitz += "|";
  for (int i = 1; i <= 3; ++i) {
    const float v = translation(i);
    bool found = false;
    for (const Fraction_Value& fv : fraction_values) {
      // Magnitudes are compared, so the table needs no negative fractions; the sign is written
      // separately. A component of -0.5 gives a minus followed by the text for 0.5.
      if (std::abs(fv.value - std::abs(v)) < 2.0e-4f) {
        seitz += v >= 0.0f ? ' ' : '-';
        seitz += fv.text;
        found = true;
        break;
      }
    }
    if (!found) seitz += "****";
  }
  seitz += "}";
  seitz = rt::ftext(40, seitz);

  const std::string_view symbol = e != 0 ? entry(symmetry_element_symbols) : std::string_view("  ?");
  const std::string_view label = e != 0 ? entry(operation_labels) : std::string_view("  ?");
  emit(unit, "(i4,a,a,a,a,a,a,a,a)", number, " :: ", rt::trim(symbol), " :: ", rt::trim(label), " :: ", rt::trim(xyz),
       " :: ", rt::trim(seitz));
  if (magnetic) {
    std::string moment = rt::ftext(19, e != 0 ? entry(moment_forms) : std::string_view("(  ?  )"));
    // Cubic moment texts are cut to 13 characters, hexagonal ones keep 19, so that the phase
    // column lines up within a setting.
    if (!hex) moment.resize(13);
    emit(unit, "(a,i2,a,a,a,f12.4)", "      (", number, "): ", moment, " MPhas: ", phase);
  }
}

// Builds a code such as _3.654 for operator 3 with translation (1, 0, -1): each digit is the cell
// shift plus 5. An operator number of zero or less gives blank text.
void write_symtrans_code(int32_t n, const Vec3f& translation, std::string& code) {
  rt::assign(code, "");
  if (n <= 0) return;
  std::string s = "_" + std::string(rt::trim(rt::adjustl(rt::fmt("(i3)", n))));
  int32_t v[3];
  bool all_five = true;
  for (int i = 0; i < 3; ++i) {
    const float x = translation(i + 1);
    // Nearest integer, halves away from zero; a value beyond any cell count
    // prints as "*" like every value outside 0 .. 9.
    v[i] = std::abs(x) < 1.0e6f ? static_cast<int32_t>(std::lround(x)) + 5 : 99;
    all_five = all_five && v[i] == 5;
  }
  if (all_five) {
    // The identity without translation needs no code. The length test keeps operators 10 to 19,
    // which also begin with 1, from being cleared.
    if (s.size() == 2 && s[1] == '1') s.clear();
  } else {
    // The digits are written only when some shift is nonzero; operator 3 in the home cell is just
    // _3.
    s += "." + rt::fmt("(3i1)", v[0], v[1], v[2]);
  }
  rt::assign(code, s);
}

}  // namespace klvr_crystallographic_symmetry
