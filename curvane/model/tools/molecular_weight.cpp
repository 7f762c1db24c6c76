/*
 * Works out a molecule's weight and its atomic and weight percentages in a line-by-line dialogue.
 * The element table is first rebuilt in upper case, then each atom's label and count are read, and
 * each label is resolved to a table slot before the next atom is asked for. Totals come after the
 * last atom, since every percentage needs them. Results stay in the shared mol_ variables, which
 * each run clears at its start. A read that returns nothing means the user closed the window, so
 * the command then returns without closing it again.
 */
#include "curvane/model/tools/molecular_weight.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"

namespace curvane {

namespace atomic_data {

namespace {

// The symbols as entered and the weights of the elements 1 to 103
// (lawrencium keeps its older symbol Lw).
constexpr std::array<std::pair<std::string_view, float>, 103> elements{{
    {"H", 1.0079f},      {"He", 4.0026f},     {"Li", 6.941f},     {"Be", 9.01218f},   {"B", 10.81f},
    {"C", 12.011f},      {"N", 14.0067f},     {"O", 15.9994f},    {"F", 18.998403f},  {"Ne", 20.179f},
    {"Na", 22.98977f},   {"Mg", 24.305f},     {"Al", 26.98154f},  {"Si", 28.0855f},   {"P", 30.97376f},
    {"S", 32.06f},       {"Cl", 35.453f},     {"Ar", 39.9484f},   {"K", 39.0983f},    {"Ca", 40.08f},
    {"Sc", 44.9559f},    {"Ti", 47.905f},     {"V", 50.9415f},    {"Cr", 51.996f},    {"Mn", 54.938f},
    {"Fe", 55.847f},     {"Co", 58.9332f},    {"Ni", 58.7f},      {"Cu", 63.546f},    {"Zn", 65.38f},
    {"Ga", 69.72f},      {"Ge", 72.59f},      {"As", 74.9216f},   {"Se", 78.96f},     {"Br", 79.904f},
    {"Kr", 83.8f},       {"Rb", 85.4678f},    {"Sr", 87.62f},     {"Y", 88.9059f},    {"Zr", 91.22f},
    {"Nb", 92.9064f},    {"Mo", 95.94f},      {"Tc", 98.0f},      {"Ru", 101.07f},    {"Rh", 102.9055f},
    {"Pd", 106.4f},      {"Ag", 107.868f},    {"Cd", 112.41f},    {"In", 114.82f},    {"Sn", 118.69f},
    {"Sb", 121.75f},     {"Te", 127.6f},      {"I", 126.9045f},   {"Xe", 131.3f},     {"Cs", 132.9024f},
    {"Ba", 137.33f},     {"La", 138.9055f},   {"Ce", 140.12f},    {"Pr", 140.9077f},  {"Nd", 144.24f},
    {"Pm", 145.0f},      {"Sm", 150.4f},      {"Eu", 151.96f},    {"Gd", 157.25f},    {"Tb", 158.9254f},
    {"Dy", 162.5f},      {"Ho", 164.9304f},   {"Er", 167.26f},    {"Tm", 168.9342f},  {"Yb", 173.04f},
    {"Lu", 174.967f},    {"Hf", 178.49f},     {"Ta", 180.9479f},  {"W", 183.85f},     {"Re", 186.207f},
    {"Os", 190.2f},      {"Ir", 192.22f},     {"Pt", 195.09f},    {"Au", 196.9665f},  {"Hg", 200.59f},
    {"Tl", 204.37f},     {"Pb", 207.2f},      {"Bi", 208.9804f},  {"Po", 209.0f},     {"At", 210.0f},
    {"Rn", 222.0f},      {"Fr", 223.0f},      {"Ra", 226.0f},     {"Ac", 227.0278f},  {"Th", 232.0381f},
    {"Pa", 231.0359f},   {"U", 238.029f},     {"Np", 237.0482f},  {"Pu", 244.0f},     {"Am", 243.0f},
    {"Cm", 247.0f},      {"Bk", 247.0f},      {"Cf", 251.0f},     {"Es", 252.0f},     {"Fm", 257.0f},
    {"Md", 258.0f},      {"No", 259.0f},      {"Lw", 260.0f},
}};

}  // namespace

// Slots 1 to 103 follow the atomic number, so slot 26 holds FE with 55.847. The last slot is D,
// which is thus entered as a label of its own beside H.
void definition_data() {
  for (int i = 1; i <= atom_slots; ++i) {
    atom_symbol(i) = std::string(2, ' ');
    atom_weight(i) = 0.0f;
  }
  for (int z = 1; z <= static_cast<int>(elements.size()); ++z) {
    rt::assign(atom_symbol(z), elements[z - 1].first);
    atom_weight(z) = elements[z - 1].second;
  }
  rt::assign(atom_symbol(atom_slots), "D");
  atom_weight(atom_slots) = 2.0158f;
  // atom_slot compares upper-case text, so a symbol left as "Fe" would never match.
  for (int i = 1; i <= atom_slots; ++i) atom_symbol(i) = klvr_string_utilities::u_case(atom_symbol(i));
}

// Both sides are brought to four characters, so the two-character "H " matches the label "H   ".
// The result is the slot number, or 0 when no symbol matches.
int atom_slot(std::string_view label) {
  const std::string wanted = rt::ftext(4, klvr_string_utilities::u_case(label));
  for (int i = 1; i <= atom_slots; ++i) {
    // A label can be blank, for instance after typing only a comma; without this skip it would
    // match an unfilled slot.
    if (rt::trim(atom_symbol(i)).empty()) continue;
    if (rt::ftext(4, atom_symbol(i)) == wanted) return i;
  }
  return 0;
}

}  // namespace atomic_data

namespace {

using namespace weight_module;

const std::string dashes = "     -----------------------------------------------";

// A typed line, none when the window was closed.
std::optional<std::string> ask(const Line_Dialogue& w, std::string_view prompt) {
  w.write("");
  w.write(prompt);
  return w.read();
}

// The line's first number, list-directed; none when it cannot be read.
template <class T>
std::optional<T> first_number(const std::string& line) {
  T v{};
  if (rt::list_read(line, rt::InList(&v)) != 0) return std::nullopt;
  // An infinite count would pass the caller's test for a value above zero and spoil the totals.
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(v)) return std::nullopt;
  return v;
}

// The whole part of a count as the formula writes it.
std::string count_digits(float count) {
  // The fraction is cut, not rounded: 2.5 is written as 2, though the weight uses 2.5. From 1000
  // up the formula shows the symbol without a number.
  const int whole = static_cast<int>(count);
  if (count < 10.0f) return rt::fmt("(I1)", whole);
  if (count < 100.0f) return rt::fmt("(I2)", whole);
  if (count < 1000.0f) return rt::fmt("(I3)", whole);
  return "";
}

// Trailing blanks of the formula go before the text is added, which closes up one-letter symbols:
// "H " then "2 " then "O " then "1 " ends as "H2O1 ".
void append(std::string& formula, std::string_view text) {
  formula = std::string(rt::trim(formula)) + std::string(text);
}

}  // namespace

// mol_weight is set only once all atoms are accepted, so a run given up earlier leaves it at 0,
// while mol_formula may already hold the first atoms.
void molecular_weight(const Line_Dialogue& window) {
  atomic_data::definition_data();
  mol_formula.clear();
  mol_weight = 0.0f;
  for (int i = 1; i <= max_kinds; ++i) {
    mol_label(i) = std::string(4, ' ');
    mol_count(i) = 0.0f;
    mol_index(i) = 0;
    mol_percent_atomic(i) = mol_percent_weight(i) = 0.0f;
  }
  window.write(dashes);
  window.write("            Molecular weight calculation");
  window.write(dashes);
  window.write("");

  int n = 0;
  // An unreadable line asks again, whereas a blank one ends the command.
  for (std::string_view prompt = "   >> Enter number of different atoms in the molecule (max=10):";;) {
    window.write(prompt);
    const auto line = window.read();
    if (!line) return;
    if (rt::trim(*line).empty()) return window.close();
    if (const auto v = first_number<int>(*line)) {
      n = *v;
      break;
    }
    window.write("");
  }
  if (n == 0 || n > max_kinds) return window.close();

  for (int i = 1; i <= n; ++i) {
    std::optional<std::string> line;
    do {
      line = ask(window, "  > Enter label for atom type #" + rt::fmt("(I2)", i));
      if (!line) return;
    } while (rt::trim(*line).empty());
    {
      // Only the first word counts, up to a blank or comma, and at most four characters of it:
      // "Sodium" becomes "SODI" and is refused below.
      std::string first = std::string(rt::adjustl(*line));
      first = first.substr(0, first.find_first_of(" ,"));
      mol_label(i) = rt::ftext(4, klvr_string_utilities::u_case(first.substr(0, std::min<std::size_t>(first.size(), 4))));
    }
    for (;;) {
      line = ask(window, "  > Enter number of atoms (integer value) for atom type #" + rt::fmt("(I2)", i));
      if (!line) return;
      if (rt::trim(*line).empty()) continue;
      // Read as a real number despite the prompt, so 0.5 is accepted; zero, negative or unreadable
      // counts ask again.
      const auto count = first_number<float>(*line);
      if (count && *count > 0.0f) {
        mol_count(i) = *count;
        break;
      }
    }
    mol_index(i) = atomic_data::atom_slot(mol_label(i));
    if (mol_index(i) == 0) {
      window.write("");
      window.write(" >>> incorrect atomic symbol !!");
      window.write(" Press [return] key to continue");
      if (window.read()) window.close();
      return;
    }
    // Back to the usual spelling for display, "CL" to "Cl". One-letter labels keep a blank second
    // character, which the formula line below relies on.
    if (rt::len_trim(mol_label(i)) == 2) mol_label(i)[1] = klvr_string_utilities::l_case(mol_label(i).substr(1, 1))[0];
    const std::string& symbol = atomic_data::atom_symbol(mol_index(i));
    append(mol_formula, std::string(1, symbol[0]) + mol_label(i)[1]);
    append(mol_formula, count_digits(mol_count(i)) + " ");
  }

  // An element entered twice keeps two rows and two places in the formula, and both add to the
  // totals.
  float total_weight = 0.0f, total_count = 0.0f;
  for (int i = 1; i <= n; ++i) {
    total_weight += mol_count(i) * atomic_data::atom_weight(mol_index(i));
    total_count += mol_count(i);
  }
  for (int i = 1; i <= n; ++i) {
    // For H 2 and O 1 the total is 18.0152, giving H 11.19 % by weight and 66.67 % by atoms.
    // Accepted counts and matched weights are above zero, so neither total can be zero here.
    mol_percent_weight(i) = mol_count(i) * atomic_data::atom_weight(mol_index(i)) * 100.0f * (1.0f / total_weight);
    mol_percent_atomic(i) = mol_count(i) * (1.0f / total_count) * 100.0f;
  }
  mol_weight = total_weight;
  mol_formula = std::string(rt::trim(mol_formula));

  window.write("");
  window.write("");
  window.write("    Atom   Atomic weight   Stoechiometry        % atomic        % weight");
  window.write("");
  for (int i = 1; i <= n; ++i)
    window.write(rt::adjustr(rt::ftext(8, rt::trim(mol_label(i)))) + std::string(10, ' ') +
                 rt::fmt("(F8.4)", atomic_data::atom_weight(mol_index(i))) + std::string(8, ' ') +
                 rt::fmt("(F6.2)", mol_count(i)) + std::string(10, ' ') + rt::fmt("(F6.2)", mol_percent_atomic(i)) +
                 std::string(10, ' ') + rt::fmt("(F6.2)", mol_percent_weight(i)));
  window.write("");
  // Right-aligns the formula with the 22-column weight below: "H2O1" gets 18 blanks, and a formula
  // of 22 characters or more gets none.
  const int pad = 22 - static_cast<int>(mol_formula.size());
  window.write(" >> Molecular formula   :  " + std::string(pad > 0 ? pad : 0, ' ') + mol_formula);
  window.write(" >> Molecular weight (g):  " + rt::fmt("(F22.2)", total_weight));
  window.write("");
  window.write("   Press [return] key to exit");
  if (window.read()) window.close();
}

}  // namespace curvane
