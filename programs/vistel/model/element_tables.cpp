// The element colours and sphere radii of the atoms, hydrogen to radon.
#include <string_view>

#include "programs/vistel/model/vistel_model.h"

namespace vistel {

namespace {

// Rows are compile-time constants whose symbols view string literals, so the pointers find_element
// hands out stay valid for the whole run.
struct Element_Row {
  std::string_view symbol;  // as written: first letter upper case, a blank after one letter
  float red, green, blue;
  float radius;
  // When false, element_colour ignores the three colour numbers of the row, while element_radius
  // still uses its radius: "Ar" gives default_colour but 0.71.
  bool own_colour;  // neon and argon take the default grey
};

// Each symbol must be exactly two characters, because find_element compares two characters and
// reads symbol[1] without a check; a one-letter element therefore needs its trailing blank. No two
// rows share a symbol, even in capitals, so the order of the rows does not affect a lookup.
constexpr Element_Row element_rows[] = {
    {"H ", 0.80f, 0.80f, 0.80f, 0.37f, true},
    {"He", 0.80f, 0.80f, 0.80f, 0.32f, true},
    {"Li", 0.80f, 0.20f, 0.45f, 0.90f, true},
    {"Be", 0.10f, 0.50f, 0.65f, 0.50f, true},
    {"B ", 0.40f, 0.90f, 0.25f, 0.32f, true},
    {"C ", 0.60f, 0.60f, 0.60f, 0.77f, true},
    {"N ", 0.20f, 0.70f, 0.20f, 0.75f, true},
    {"O ", 0.80f, 0.10f, 0.10f, 1.26f, true},
    {"F ", 0.23f, 0.23f, 0.89f, 1.18f, true},
    {"Ne", 0.50f, 0.50f, 0.50f, 0.38f, false},
    {"Na", 0.70f, 0.70f, 0.15f, 1.21f, true},
    {"Mg", 0.70f, 0.00f, 0.74f, 0.86f, true},
    {"Al", 0.00f, 0.40f, 0.94f, 0.60f, true},
    {"Si", 0.50f, 0.50f, 0.24f, 1.11f, true},
    {"P ", 0.00f, 0.56f, 0.14f, 1.06f, true},
    {"S ", 0.90f, 0.90f, 0.05f, 1.84f, true},
    {"Cl", 0.05f, 0.90f, 0.10f, 1.67f, true},
    {"Ar", 0.50f, 0.50f, 0.50f, 0.71f, false},
    {"K ", 0.10f, 0.70f, 0.23f, 1.52f, true},
    {"Ca", 0.75f, 0.10f, 0.74f, 1.20f, true},
    {"Sc", 0.78f, 0.98f, 0.24f, 0.95f, true},
    {"Ti", 0.28f, 0.38f, 0.48f, 0.74f, true},
    {"V ", 0.68f, 0.22f, 0.11f, 0.81f, true},
    {"Cr", 0.18f, 0.45f, 0.87f, 0.75f, true},
    {"Mn", 0.68f, 0.07f, 0.68f, 0.81f, true},
    {"Fe", 0.62f, 0.31f, 0.01f, 0.75f, true},
    {"Co", 0.78f, 0.18f, 0.28f, 0.78f, true},
    {"Ni", 0.28f, 0.68f, 0.81f, 0.70f, true},
    {"Cu", 0.05f, 0.05f, 0.59f, 0.70f, true},
    {"Zn", 0.85f, 0.15f, 0.59f, 0.88f, true},
    {"Ga", 0.05f, 0.15f, 0.49f, 0.69f, true},
    {"Ge", 0.45f, 0.45f, 0.49f, 1.22f, true},
    {"As", 0.75f, 0.75f, 0.79f, 1.19f, true},
    {"Se", 0.95f, 0.15f, 0.59f, 1.98f, true},
    {"Br", 0.45f, 0.75f, 0.19f, 1.95f, true},
    {"Kr", 0.95f, 0.65f, 0.89f, 0.88f, true},
    {"Rb", 0.55f, 0.05f, 0.59f, 1.70f, true},
    {"Sr", 0.75f, 0.65f, 0.29f, 1.35f, true},
    {"Y ", 0.85f, 0.65f, 0.59f, 1.09f, true},
    {"Zr", 0.95f, 0.15f, 0.89f, 0.86f, true},
    {"Nb", 0.15f, 0.35f, 0.59f, 0.82f, true},
    {"Mo", 0.45f, 0.55f, 0.39f, 0.78f, true},
    {"Tc", 0.45f, 0.15f, 0.69f, 0.72f, true},
    {"Ru", 0.35f, 0.95f, 0.19f, 0.76f, true},
    {"Rh", 0.75f, 0.15f, 0.19f, 0.74f, true},
    {"Pd", 0.85f, 0.15f, 0.39f, 0.90f, true},
    {"Ag", 0.95f, 0.15f, 0.79f, 1.08f, true},
    {"Cd", 0.05f, 0.15f, 0.89f, 1.09f, true},
    {"In", 0.05f, 0.65f, 0.79f, 0.94f, true},
    {"Sn", 0.05f, 0.85f, 0.49f, 1.41f, true},
    {"Sb", 0.25f, 0.85f, 0.79f, 1.38f, true},
    {"Te", 0.15f, 0.45f, 0.39f, 2.21f, true},
    {"I ", 0.75f, 0.85f, 0.19f, 2.06f, true},
    {"Xe", 0.05f, 0.45f, 0.59f, 1.08f, true},
    {"Cs", 0.15f, 0.35f, 0.59f, 1.85f, true},
    {"Ba", 0.65f, 0.65f, 0.59f, 1.52f, true},
    {"La", 0.85f, 0.05f, 0.89f, 1.40f, true},
    {"Ce", 0.95f, 0.05f, 0.29f, 1.30f, true},
    {"Pr", 0.05f, 0.95f, 0.59f, 1.20f, true},
    {"Nd", 0.15f, 0.15f, 0.89f, 1.18f, true},
    {"Pm", 0.45f, 0.45f, 0.59f, 1.17f, true},
    {"Sm", 0.25f, 0.85f, 0.09f, 1.15f, true},
    {"Eu", 0.85f, 0.15f, 0.59f, 1.25f, true},
    {"Gd", 0.15f, 0.75f, 0.19f, 1.13f, true},
    {"Tb", 0.55f, 0.55f, 0.59f, 1.12f, true},
    {"Dy", 0.85f, 0.85f, 0.06f, 1.10f, true},
    {"Ho", 0.35f, 0.45f, 0.59f, 1.10f, true},
    {"Er", 0.45f, 0.75f, 0.59f, 1.08f, true},
    {"Tm", 0.75f, 0.15f, 0.09f, 1.07f, true},
    {"Yb", 0.12f, 0.65f, 0.49f, 1.15f, true},
    {"Lu", 0.85f, 0.85f, 0.59f, 1.05f, true},
    {"Hf", 0.95f, 0.35f, 0.69f, 0.85f, true},
    {"Ta", 0.55f, 0.15f, 0.59f, 0.83f, true},
    {"W ", 0.75f, 0.95f, 0.79f, 0.76f, true},
    {"Re", 0.55f, 0.45f, 0.59f, 0.72f, true},
    {"Os", 0.85f, 0.95f, 0.59f, 0.70f, true},
    {"Ir", 0.05f, 0.05f, 0.59f, 0.76f, true},
    {"Pt", 0.55f, 0.05f, 0.59f, 0.82f, true},
    {"Au", 0.55f, 0.45f, 0.59f, 1.16f, true},
    {"Hg", 0.45f, 0.45f, 0.59f, 1.16f, true},
    {"Tl", 0.15f, 0.05f, 0.59f, 1.48f, true},
    {"Pb", 0.05f, 0.75f, 0.59f, 1.33f, true},
    {"Bi", 0.85f, 0.65f, 0.59f, 1.46f, true},
    {"Po", 0.35f, 0.35f, 0.59f, 1.08f, true},
    {"At", 0.15f, 0.65f, 0.89f, 0.76f, true},
    {"Rn", 0.35f, 0.35f, 0.59f, 1.20f, true},
};

// Serves both symbols that are not in the table and rows whose own_colour is false, so a change
// here also recolours neon and argon.
constexpr Colour default_colour{0.5f, 0.5f, 0.5f, 1.0f};
// Used only when no row matches; every row in the table supplies its own radius.
constexpr float default_radius = 1.0f;

// The symbol as the table writes it, or that symbol in capitals; exact on
// both characters.
const Element_Row* find_element(std::string_view symbol) {
  // A lone "C" is refused here and ends up with the defaults; the caller has to pass "C ". The
  // check also keeps the reads of s[0] and s[1] below in range.
  if (symbol.size() < 2) return nullptr;
  // Anything after the second character is ignored, so "Fe3+" is looked up as "Fe".
  const std::string_view s = symbol.substr(0, 2);
  for (const Element_Row& row : element_rows) {
    if (s == row.symbol) return &row;
    // In ASCII a capital lies 32 below its small letter: the 'e' of "Fe" is 101 and becomes 69,
    // 'E', so "FE" matches too. A blank is left as it is. The first letter is not folded, so "fe"
    // finds nothing.
    const char upper_second = (row.symbol[1] >= 'a' && row.symbol[1] <= 'z') ? static_cast<char>(row.symbol[1] - 32)
                                                                               : row.symbol[1];
    if (s[0] == row.symbol[0] && s[1] == upper_second) return &row;
  }
  // Null means an unknown symbol; both callers below test for it before they read the row.
  return nullptr;
}

}  // namespace

Colour element_colour(std::string_view symbol) {
  const Element_Row* row = find_element(symbol);
  // The null test must come first, since own_colour can only be read from a row that was found.
  if (!row || !row->own_colour) return default_colour;
  return {row->red, row->green, row->blue, 1.0f};
}

// Never fails: "Na" and "NA" both give 1.21, and an unknown symbol gives 1.0.
float element_radius(std::string_view symbol) {
  const Element_Row* row = find_element(symbol);
  return row ? row->radius : default_radius;
}

}  // namespace vistel
