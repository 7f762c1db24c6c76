/*
 * Builds a space group from a symbol or a generator list and turns groups into the display fields
 * and text reports of the program. The build functions work on the one group held by state(),
 * emptying it before the library fills it, and tell the caller through a Build_Outcome whether to
 * show, clear or report. The display and report functions take a group as an argument and leave
 * that state alone, so they can be called in any order once a group exists. Library counts are
 * limited to the array sizes before they are used as indices, and reports are capped at
 * max_report_length.
 */
#include "programs/orbitra/model/orbitra_model.h"

#include <array>
#include <cmath>

#include "library/reflections/reflection_conditions.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"

namespace orbitra {

namespace cs = klvr_crystallographic_symmetry;

namespace {

// Counts bytes, not characters, and returns shorter text unchanged.
std::string cut(std::string s, std::size_t n) { return s.size() > n ? s.substr(0, n) : s; }
std::string trimmed(std::string_view s) { return std::string(rt::trim(rt::adjustl(s))); }
std::string right_trimmed(std::string_view s) { return std::string(rt::trim(s)); }

// Places text from column col (1-based) of line, blank-padding before it.
void put_at(std::string& line, int col, std::string_view text) {
  // Anything already at or after col is dropped, so columns must be filled from left to right.
  // With col = 15 a 7-character line gets 7 blanks and the text starts at the 15th character.
  if (static_cast<int>(line.size()) < col - 1) line.resize(static_cast<std::size_t>(col - 1), ' ');
  line.resize(static_cast<std::size_t>(col - 1));
  line += text;
}

// Trailing blanks go before the cut, so they do not use up the limit.
std::string capped(std::string text) { return cut(right_trimmed(text), max_report_length); }

// A build the library refused: the reason said (the library's message
// alone had been empty for symbols such as P 9 9 9), the group emptied and
// the shown one to be cleared (it had stayed on show under the new text).
Build_Outcome refused(std::string_view what, std::string_view why_default);

}  // namespace

// Constructed on the first call and shared by every caller for the rest of the run; the reference
// stays valid.
Orbitra_State& state() {
  static Orbitra_State s;
  return s;
}

namespace {

// Leaves generator_failure alone; build_from_generators sets it after this returns. The library's
// message is added in brackets only when it is not blank.
Build_Outcome refused(std::string_view what, std::string_view why_default) {
  Orbitra_State& s = state();
  const std::string library = trimmed(cs::symm_error_message);
  Build_Outcome o;
  o.error = std::string(what) + " cannot be built: " + std::string(why_default) +
            (library.empty() ? std::string() : " (" + library + ")");
  o.clear = true;
  s.current_group = Spg_Type{};
  s.built = false;
  return o;
}

}  // namespace

// A blank field returns a default outcome before the state is touched, so the group already built
// stays current. The field is cut to 40 bytes before trimming, so leading blanks count towards the
// limit.
Build_Outcome build_from_symbol(std::string_view field) {
  Build_Outcome o;
  const std::string text = trimmed(cut(std::string(field), 40));
  if (text.empty()) return o;
  Orbitra_State& s = state();
  s.current_group = Spg_Type{};
  cs::set_spacegroup(text, s.current_group);
  // A group without operators counts as refused even when the library raises no error.
  if (cs::symm_error || s.current_group.multiplicity < 1)
    return refused("The space group " + text,
                   "it is no Hermann-Mauguin symbol, Hall symbol or number from 1 to 230 that the tables know");
  s.built = true;
  o.show = true;
  return o;
}

// "x,y,z; -x,-y,z;" gives two pieces, the second keeping its leading blank, since only the last
// unterminated piece is trimmed. An empty piece between two semicolons is kept as an empty string.
// Reading stops at max_generators, and the remaining text is not used.
std::vector<std::string> split_generators(std::string_view field) {
  std::vector<std::string> list;
  std::string rest = rt::adjustl(cut(std::string(field), 512));
  while (static_cast<int>(list.size()) < max_generators) {
    const std::size_t semi = rest.find(';');
    if (semi == std::string::npos) {
      const std::string last = trimmed(rest);
      if (!last.empty()) list.push_back(cut(last, 60));
      break;
    }
    list.push_back(cut(rest.substr(0, semi), 60));
    rest = rest.substr(semi + 1);
    if (trimmed(rest).empty()) break;  // a closing ";" ends the list
  }
  return list;
}

// A blank field leaves the group as it was and sets only the information text; the earlier group
// is then shown again if it is built and generator_failure is not set.
Build_Outcome build_from_generators(std::string_view field) {
  Build_Outcome o;
  Orbitra_State& s = state();
  if (rt::trim(cut(std::string(field), 512)).empty()) {
    o.info = "You need introduce generators separed by \";\" !";
  } else {
    std::vector<std::string> gens = split_generators(field);
    s.current_group = Spg_Type{};
    cs::set_spacegroup(" ", s.current_group, rt::View1<const std::string>(gens.data(), static_cast<int>(gens.size())),
                       static_cast<int32_t>(gens.size()), "GEN");
    if (cs::symm_error || s.current_group.multiplicity < 1) {
      // o is replaced as a whole, so the outcome carries the refusal's error and clear flag. The
      // failure flag is set afterwards and stays until a generator list succeeds.
      o = refused("The group of the generators " + trimmed(cut(std::string(field), 512)),
                  "they are no symmetry operators (such as x+1/2,-y,z) of a space group");
      s.generator_failure = true;
      return o;
    }
    s.generator_failure = false;
    s.built = true;
  }
  o.show = !s.generator_failure && s.built;
  return o;
}

// Five blank rows, the same minimum that group_display fills up to, so the grid keeps its height
// without a group.
Group_Display no_group_display() {
  Group_Display d;
  d.rows.assign(5, Grid_Row{"", "", false});
  return d;
}

Group_Display group_display(const Spg_Type& g, bool full) {
  Group_Display d;
  d.number = g.number;
  d.hm = trimmed(g.hm_symbol.view());
  d.hall = trimmed(g.hall_symbol.view());
  d.system = trimmed(g.crystal_system.view());
  d.laue = trimmed(g.laue_class.view());
  d.point_group = trimmed(g.point_group.view());
  d.lattice = trimmed(g.lattice_letter.view());
  d.reduced = g.reduced_count;
  d.multiplicity = g.multiplicity;
  d.centre = trimmed(g.centre_text.view());
  // full chooses all operators of the group, otherwise the reduced set. The clamp keeps i - 1
  // inside operator_symbols and turns a negative count into no rows.
  const int n = std::clamp(full ? g.multiplicity : g.reduced_count, 0, cs::max_operators);
  for (int i = 1; i <= n; ++i) d.rows.push_back({rt::fmt("(i3)", i), g.operator_symbols[i - 1].str(), true});
  // A group with two operators gets blank rows 3 to 5; with five or more this loop adds nothing.
  // The false flag tells these fillers from operator rows.
  for (int i = n + 1; i <= 5; ++i) d.rows.push_back({"", "", false});
  d.setting_line = cut("Setting: " + trimmed(g.setting_text.view()), 60);
  return d;
}

std::string operators_report(const Spg_Type& g, bool full) {
  const int n = std::clamp(full ? g.multiplicity : g.reduced_count, 0, cs::max_operators);
  // The operators from column 21, the symbols after the longest of them
  // and a blank (from column 42 at the least).
  std::size_t longest = 0;
  for (int i = 1; i <= n; ++i) longest = std::max(longest, trimmed(g.operator_symbols[i - 1].view()).size());
  // A longest operator of 26 characters puts the symbols at 21 + 27 = 48; up to 20 characters they
  // stay at 42. One column for the whole report keeps the symbols aligned.
  const int symbol_column = 21 + static_cast<int>(std::max<std::size_t>(21, longest + 1));
  std::string text;
  for (int i = 1; i <= n; ++i) {
    std::string symbol(60, ' ');
    cs::symmetry_symbol_xyz(g.operator_symbols[i - 1].view(), symbol);
    std::string line = "Symm. Operator" + rt::fmt("(i4)", i) + ":";
    put_at(line, 21, trimmed(g.operator_symbols[i - 1].view()));
    put_at(line, symbol_column, "Symbol: " + trimmed(symbol));
    // The line break goes before each line but the first, so the report ends without one.
    if (i > 1) text += "\r\n";
    text += right_trimmed(line);
  }
  return capped(text);
}

namespace {

// Why a group shows no Wyckoff positions, in one line.
std::string no_wyckoff_positions(const Spg_Type& g) {
  // Tested first because the lookup below needs a table number.
  if (g.number <= 0)
    return "No Wyckoff positions: a group built from generators is not identified with a setting of the tables";
  const std::string hm = trimmed(g.hm_symbol.view());
  // Special positions belong to the group's type: when its standard
  // setting has none, no setting has.
  Spg_Type standard;
  // The number as text, such as "62", selects the group by number. Building into a local object
  // keeps the caller's group intact, but symm_error now speaks of this lookup.
  cs::set_spacegroup(std::to_string(g.number), standard);
  if (cs::symm_error || standard.wyckoff.orbit_count <= 0)
    return "No special Wyckoff positions in " + hm + ": every position is general";
  return "No Wyckoff positions for the setting " + hm + " (" + trimmed(g.hall_symbol.view()) +
         "): the tables hold none for it; its standard setting " + trimmed(standard.hm_symbol.view()) + " has them";
}

}  // namespace

std::string wyckoff_report(const Spg_Type& g) {
  const int orbits = std::min(g.wyckoff.orbit_count, cs::max_wyckoff_orbits);
  if (orbits <= 0) return no_wyckoff_positions(g);
  // Three positions to a line from column 30, 20 columns each, or the
  // longest position and a blank.
  std::size_t longest = 0;
  for (int k = 1; k <= orbits; ++k) {
    const cs::Wyckoff_Orbit_Type& o = g.wyckoff.orbits[k - 1];
    for (int j = 0; j < std::clamp(o.position_count, 0, cs::max_orbit_positions); ++j)
      longest = std::max(longest, trimmed(o.positions[j].view()).size());
  }
  // With positions of up to 19 characters the columns start at 30, 50 and 70; a longest one of 24
  // gives width 25 and columns 30, 55 and 80. The width is found over all orbits first, so every
  // line shares it.
  const int width = static_cast<int>(std::max<std::size_t>(20, longest + 1));
  std::string text = "Special Wyckoff Positions for " + trimmed(g.hm_symbol.view()) + "\r\n";
  text += "    Multp    Site           Representative Coordinates (centring translations excluded)\r\n";
  // Runs from the last orbit to the first, so the letters come out in reverse order of
  // wyckoff_letters.
  for (int k = orbits; k >= 1; --k) {
    const cs::Wyckoff_Orbit_Type& o = g.wyckoff.orbits[k - 1];
    const int p = std::clamp(o.position_count, 0, cs::max_orbit_positions);
    // Seven positions take three lines of 3, 3 and 1, and only the first carries multiplicity and
    // letter. The second condition gives an orbit without positions its one line.
    for (int first = 0; first < p || (first == 0 && p == 0); first += 3) {
      std::string line = "    ";
      if (first == 0) {
        line += rt::fmt("(i3)", o.multiplicity);
        put_at(line, 15, std::string(1, cs::wyckoff_letters[static_cast<std::size_t>(k - 1)]));
      }
      for (int j = 0; j < 3 && first + j < p; ++j) put_at(line, 30 + width * j, trimmed(o.positions[first + j].view()));
      text += right_trimmed(line) + "\r\n";
      if (p == 0) break;
    }
  }
  return capped(text);
}

std::string extinctions_report(const Spg_Type& g) {
  // The library writes into these lines through a view, so all 100 must exist beforehand.
  std::vector<std::string> lines(100, std::string(132, ' '));
  int n = 0;
  klvr_reflections_utilities::search_extinctions_file(g, n, rt::View1<std::string>(lines.data(), 100));
  std::string text;
  // n is the library's own count; the limit keeps the loop within the 100 lines.
  for (int i = 0; i < std::min(n, 100); ++i) text += right_trimmed(lines[static_cast<std::size_t>(i)]) + "\r\n";
  return capped(text);
}

// Returns false, with text unchanged, when the first 60 bytes of the field do not read as three
// numbers or one of them is not finite.
bool orbit_report(const Spg_Type& g, std::string_view field, std::string& text) {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  const rt::InList items(&x, &y, &z);
  if (rt::list_read(cut(std::string(field), 60), items) != 0 || !rt::all_finite(items)) return false;
  std::array<cs::Vec3f, cs::max_operators> images{};
  int32_t m = 0;
  // Without a built group m stays 0 and the report is the heading alone.
  if (g.multiplicity > 0)
    cs::get_orbit(cs::Vec3f(x, y, z), g, m, rt::View1<cs::Vec3f>(images.data(), cs::max_operators));
  std::string t = "  Equivalent positions of the atom provided in Orbit of an Atom\r\n";
  t += "  =============================================================\r\n\r\n";
  // m is the count returned by get_orbit, so unused entries of images are not printed.
  for (int i = 1; i <= m; ++i) {
    const cs::Vec3f& v = images[static_cast<std::size_t>(i - 1)];
    t += right_trimmed(rt::fmt("(i3,a,3f10.6)", i, ": ", v(1), v(2), v(3))) + "\r\n";
  }
  text = capped(t);
  return true;
}

}  // namespace orbitra
