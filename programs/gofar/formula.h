// Chemical formulas: Fe2O3, Ca3(PO4)2, (NH4)2SO4, Si8.000O16.000.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gofar {

// The most entries a formula may give.
inline constexpr std::size_t max_formula_entries = 20;

// Parses the formula into one entry per symbol occurrence (HOH gives H, O,
// H; entries are not merged). A symbol is one character, or two when the
// second is a lower-case letter; the digits and points after it (at most
// six characters kept) are its count. A group in parentheses may be
// followed by a multiplier that applies to the whole group, nested groups
// included; a multiplier with no group before it is ignored. s counts the
// distinct non-blank symbols. Returns false with a message in error for a
// count that is not a number, unbalanced parentheses or more than
// max_formula_entries entries.
bool parse_chemical_formula(std::string_view formula, std::vector<std::string>& elem, std::vector<float>& coef, int& m,
                            int& s, std::string& error);

// One group without parentheses: its symbols and counts.
bool parse_formula_group(std::string_view group, std::vector<std::string>& elem, std::vector<float>& coef,
                         std::string& error);

}  // namespace gofar
