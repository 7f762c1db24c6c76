// The restraints editor: range limits of refined parameters, linear
// restraints between parameters, and the distance, angle and moment
// restraints of a phase, as rows that the dialog shows in its grids and
// stores back page by page.
//
// The rows hold what a grid shows: menu positions for the variables and
// rotations, the translation as its text, and a mark for a row with a
// cell that held no value. Filling touches the model only to read it;
// storing checks a page whole before it writes any of it, so a page with a
// fault leaves the model as it was.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace dossel {

// ---- menus

// Entry 1 blank, then every entry of the four name lists (gl, xl, pa, nv).
inline std::vector<std::string> restraint_variable_names;
void build_restraint_variable_names();
// The entry (from 1) of the quantity that carries parameter number n; 1
// (blank) when none does.
int variable_entry(int n);
// The parameter number of an entry; 0 for the blank entry or a name of no
// quantity.
int variable_number(int entry);

// The rotation menu of 39 entries: blank, the frame headings and the 36
// rotations.
inline constexpr std::array<std::string_view, 39> rotation_menu_entries{"",
                                                                        "Non-Hexagonal Frames",
                                                                        "( x, y, z)",
                                                                        "(-x,-y, z)",
                                                                        "(-x, y,-z)",
                                                                        "( x,-y,-z)",
                                                                        "( z, x, y)",
                                                                        "( z,-x,-y)",
                                                                        "(-z,-x, y)",
                                                                        "(-z, x,-y)",
                                                                        "( y, z, x)",
                                                                        "(-y, z,-x)",
                                                                        "( y,-z,-x)",
                                                                        "(-y,-z, x)",
                                                                        "( y, x,-z)",
                                                                        "(-y,-x,-z)",
                                                                        "( y,-x, z)",
                                                                        "(-y, x, z)",
                                                                        "( x, z,-y)",
                                                                        "(-x, z, y)",
                                                                        "(-x,-z,-y)",
                                                                        "( x,-z, y)",
                                                                        "( z, y,-x)",
                                                                        "( z,-y, x)",
                                                                        "(-z, y, x)",
                                                                        "(-z,-y,-x)",
                                                                        "Hexagonal Frames",
                                                                        "( x,    y, z)",
                                                                        "(  -y, x-y, z)",
                                                                        "(-x+y,-x  , z)",
                                                                        "(-x   ,   -y, z)",
                                                                        "(   y,-x+y, z)",
                                                                        "( x-y, x  , z)",
                                                                        "(    y, x  ,-z)",
                                                                        "( x-y,   -y,-z)",
                                                                        "(-x   ,-x+y,-z)",
                                                                        "(   -y,-x   ,-z)",
                                                                        "(-x+y,   y,-z)",
                                                                        "( x   , x-y,-z)"};
const std::vector<std::string>& rotation_menu();
// A code +-c shows as entry c + 2 (c <= 24) or c + 3 (c <= 36), "C" ticked
// when negative; 0 and codes beyond +-36 show the blank entry.
int rotation_entry(int code);
// The code of an entry with its "C" box; 0 when the entry names no
// rotation (blank, a frame heading).
int rotation_code(int entry, bool centred);

// A translation's three components side by side; blank gives 0 0 0,
// anything but three reals gives none.
std::string translation_text(const float* t, int width, int decimals);
std::optional<std::array<float, 3>> read_translation(std::string_view text);

// ---- capacities of the count fields

inline constexpr int limit_field = 1214, linear_field = 1371, distance_field = 1256, angle_field = 1257,
                     moment_field = 1258;
// The largest count a field takes: what its grid and the model hold.
int restraint_capacity(int field);
// "" when value fits, else the message naming the field.
std::string restraint_count_message(int field, int value);

// ---- rows

struct Limit_Row {
  int variable = 1;
  float low = 0, high = 0, step = 0;
  bool boundary = false;
  bool undefined = false;
};
struct Linear_Row {
  std::string name;  // 8 characters stored
  int terms = 0;
  float value = 0, sigma = 0;
  std::array<float, 10> coeff{};
  std::array<int, 10> variable{};  // entries, 1 blank
  bool undefined = false;
};
struct Distance_Row {
  std::string atom1, atom2;
  int rotation = 1;  // menu entry
  bool centred = false;
  std::string translation;
  float distance = 0, sigma = 0;
  bool undefined = false;
};
struct Angle_Row {
  std::string atom1, atom2, atom3;
  std::array<int, 2> rotation{1, 1};
  std::array<bool, 2> centred{};
  std::array<std::string, 2> translation;
  float angle = 0, sigma = 0;
  bool undefined = false;
};
struct Moment_Row {
  std::string atom;
  float moment = 0, sigma = 0;
  bool undefined = false;
};

// The soft restraints of one phase as the pages show them.
struct Phase_Restraints {
  std::vector<Distance_Row> distances;
  std::vector<Angle_Row> angles;
  std::vector<Moment_Row> moments;
};

std::vector<Limit_Row> limit_rows();
std::vector<Linear_Row> linear_rows();
Phase_Restraints phase_restraints(int phase);
// Moments for |Jbt| 1 or 5, angles for the others.
bool magnetic_phase(int phase);

// The stores. A fault leaves the model unchanged by that store and comes
// with its message, blank for an undefined real of the distance and
// angle pages (the dialog stays open without one).
struct Store_Result {
  bool ok = true;
  std::string message;
};
Store_Result store_limits(const std::vector<Limit_Row>& rows);
Store_Result store_linear_restraints(const std::vector<Linear_Row>& rows);
Store_Result store_distances(int phase, const std::vector<Distance_Row>& rows);
Store_Result store_angles(int phase, const std::vector<Angle_Row>& rows);
Store_Result store_moments(int phase, const std::vector<Moment_Row>& rows);

// ---- what follows the refined parameters and atoms

// The limits and linear-restraint terms of parameters moved to other
// numbers (old to new) follow them; those of other numbers stay.
void renumber_parameter_references(const std::map<int, int>& moved);
// The limits and linear-restraint terms of the numbers gone (no quantity
// left refines them) removed, and a restraint left without a term with
// them; the distance and angle restraints of phase naming an atom label
// of labels removed. What was removed, in words, one item a line; blank
// when nothing was.
std::string drop_references(int phase, const std::set<std::string>& labels, const std::set<int>& gone);

// The editor: dialog 139 from opening to closing (panel button 1006).
void restraints_editor();

}  // namespace dossel
