// The rows of the restraints editor: menus, translations, the capacities
// of the count fields, and the model's limits, linear restraints and soft
// restraints filled into rows and stored back.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "dossel/model/codewords.h"
#include "dossel/model/restraints.h"
#include "platform/runtime/ftext.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/tail_state.h"

namespace dossel {

using namespace tessaro;

namespace {

// Tells whether n can index all four arrays the limits use by parameter number, counted from 1.
// allocated() is tested before ubound() for each, so an array not yet there gives false. numpar is
// not covered, and store_limits tests it on its own.
bool parameter_in_arrays(int n) {
  return n >= 1 && vlim1.allocated() && n <= vlim1.ubound() && vlim2.allocated() && n <= vlim2.ubound() &&
         nampar.allocated() && n <= nampar.ubound() && ili.allocated() && n <= ili.ubound();
}

// Gives exactly n characters, the width the fixed texts of the model are built with: with n = 4,
// "Fe1" gains one blank and "Fe1234" becomes "Fe12".
std::string cut(std::string_view text, std::size_t n) {
  std::string s(text.substr(0, std::min(n, text.size())));
  s.resize(n, ' ');
  return s;
}

}  // namespace

void build_restraint_variable_names() {
  // Starting again from the single blank entry keeps a second call from doubling the names. The
  // order of the four lists fixes the entry numbers, so rows filled before a rebuild that changes
  // the lists would point at other names.
  restraint_variable_names.assign(1, rt::ftext(20));
  for (const char* g : {"glb", "xl", "par", "nvk"}) {
    build_parameter_name_lists(g);
    const auto& list = *parameter_name_list(g);
    restraint_variable_names.insert(restraint_variable_names.end(), list.begin(), list.end());
  }
}

// Entries count from 1 and the vector from 0, so entry 5 reads element 4. The number is split from
// the quantity's codeword at each call, so it follows a renumbering without the menu being
// rebuilt.
int variable_number(int entry) {
  if (entry < 2 || entry > static_cast<int>(restraint_variable_names.size())) return 0;
  const float* c = named_codeword(restraint_variable_names[entry - 1]);
  return c ? split_codeword(*c).n : 0;
}

int variable_entry(int n) {
  // Without this test n = 0 would match the first name whose quantity is not refined, as
  // variable_number gives 0 for it.
  if (n < 1) return 1;
  // When several quantities share a parameter number the first entry in list order is shown.
  // Storing it back gives the same number, though perhaps under another name than the one chosen.
  for (int e = 2; e <= static_cast<int>(restraint_variable_names.size()); ++e)
    if (variable_number(e) == n) return e;
  return 1;
}

const std::vector<std::string>& rotation_menu() {
  static const std::vector<std::string> menu(rotation_menu_entries.begin(), rotation_menu_entries.end());
  return menu;
}

// The offset is 2 for the blank and the first heading, and 3 once the hexagonal heading at entry
// 27 is passed: code 24 gives 26, code 25 gives 28. The sign is lost here, so the callers keep it
// apart as the "C" box.
int rotation_entry(int code) {
  const int c = std::abs(code);
  if (c >= 1 && c <= 24) return c + 2;
  if (c >= 25 && c <= 36) return c + 3;
  return 1;
}

// The inverse of rotation_entry: entry 28 with the box ticked gives -25. Entries 1, 2 and 27 fall
// in neither range and leave 0, which the stores of distances and angles refuse.
int rotation_code(int entry, bool centred) {
  int c = 0;
  if (entry >= 3 && entry <= 26) c = entry - 2;
  if (entry >= 28 && entry <= 39) c = entry - 3;
  return centred ? -c : c;
}

// The text carries no more than the decimals asked for, and it is what the stores read back:
// 0.33333 with 4 decimals shows as 0.3333 and returns as 0.3333.
std::string translation_text(const float* t, int width, int decimals) {
  std::string s;
  char b[40];
  for (int i = 0; i < 3; ++i) {
    std::snprintf(b, sizeof b, "%*.*f", width, decimals, static_cast<double>(t[i]));
    s += b;
  }
  return s;
}

std::optional<std::array<float, 3>> read_translation(std::string_view text) {
  std::array<float, 3> t{};
  if (rt::len_trim(text) == 0) return t;
  std::string s(text);
  // Commas count as blanks, so "0.5,0,0" and "0.5 0 0" read alike.
  for (char& ch : s)
    if (ch == ',') ch = ' ';
  std::istringstream in(s);
  std::string word;
  int k = 0;
  while (in >> word) {
    // A fourth word is refused here, before it could be written past the end of t.
    if (k == 3) return std::nullopt;
    char* end = nullptr;
    const float v = std::strtof(word.c_str(), &end);
    // The whole word must be a number: "1/2" stops at the slash and is refused. strtof also
    // accepts "inf" and "nan" and gives infinity on overflow, which isfinite turns away.
    if (end == word.c_str() || *end != '\0' || !std::isfinite(v)) return std::nullopt;
    t[static_cast<std::size_t>(k++)] = v;
  }
  // Catches one or two numbers, and a text of commas alone, which is not blank for the test above
  // yet holds no word.
  if (k != 3) return std::nullopt;
  return t;
}

// An unknown field has capacity 0, so restraint_count_message accepts no count for it but 0.
int restraint_capacity(int field) {
  switch (field) {
    case linear_field: return limits::n_linc;  // the model's linear restraints
    case limit_field:
    case distance_field:
    case angle_field:
    case moment_field: return 50;  // the rows of the grids
    default: return 0;
  }
}

std::string restraint_count_message(int field, int value) {
  const int top = restraint_capacity(field);
  const char* what = field == limit_field      ? "Number of  Range Limiting relations"
                     : field == linear_field   ? "Number of linear restrains"
                     : field == distance_field ? "Number of Distance Restraints"
                     : field == angle_field    ? "Number of Angle Restraints"
                                               : "Number of Magnetic Moment Restraints";
  // Zero fits, so a page without rows can be stored and empties its list.
  if (value >= 0 && value <= top) return "";
  return std::string(what) + ": " + std::to_string(value) + " is more than the " + std::to_string(top) +
         " this editor holds";
}

// ---- filling

std::vector<Limit_Row> limit_rows() {
  std::vector<Limit_Row> rows;
  const auto& t = tail_state;
  // The count and the list are separate, so the smaller of the two bounds the loop.
  const int n = std::min(run_control.nre, static_cast<int>(t.limit_param_number.size()));
  for (int i = 1; i <= n; ++i) {
    Limit_Row r;
    const int k = t.limit_param_number[i - 1];
    // A number that no quantity carries any more shows as the blank entry, and store_limits
    // refuses the page until a variable is chosen for that row.
    r.variable = variable_entry(k);
    // Range values are kept by parameter number, not by limit entry. A number outside the arrays
    // leaves the row's low and high at 0.
    if (parameter_in_arrays(k)) {
      r.low = vlim1(k);
      r.high = vlim2(k);
    }
    // The model keeps the size of the step and its sign apart, the sign as a real flag: size 0.5
    // with flag 1 shows as -0.5. store_limits splits it again.
    r.step = t.limit_step[i - 1] * (t.limit_step_negative[i - 1] > 0.01f ? -1.0f : 1.0f);
    r.boundary = t.limit_bound_cond[i - 1] != 0;
    rows.push_back(r);
  }
  return rows;
}

std::vector<Linear_Row> linear_rows() {
  std::vector<Linear_Row> rows;
  for (int i = 1; i <= std::clamp(run_control.nli, 0, limits::n_linc); ++i) {
    const Linear_Restraint& m = tail_state.restraints[i - 1];
    Linear_Row r;
    r.name = std::string(m.name.view());
    // The count is taken as it stands while the loop below stops at the 10 places of the row. A
    // count above 10 is thus shown, and refused on storing.
    r.terms = m.ncoeff;
    r.value = m.value;
    r.sigma = m.sigma;
    // Menu entries count from 1, so the places without a term must hold the blank entry 1 and not
    // the 0 they start with.
    r.variable.fill(1);
    for (int k = 0; k < std::clamp(m.ncoeff, 0, 10); ++k) {
      r.coeff[static_cast<std::size_t>(k)] = m.coeff[static_cast<std::size_t>(k)];
      r.variable[static_cast<std::size_t>(k)] = variable_entry(m.param[static_cast<std::size_t>(k)]);
    }
    rows.push_back(r);
  }
  return rows;
}

bool magnetic_phase(int phase) {
  // The sign of jbt does not matter: -5 counts like 5. The phase must be a valid index of jbt, as
  // no test is made here.
  const int j = std::abs(phase_control.jbt(phase));
  return j == 1 || j == 5;
}

// Fills all three lists whatever the kind of phase; magnetic_phase tells moments from angles. A
// phase outside the storage gives empty lists. Each list stops at the smaller of its count and the
// rows held.
Phase_Restraints phase_restraints(int phase) {
  Phase_Restraints p;
  if (phase < 1 || phase > limits::npht) return p;
  const auto& ps = phase_state;
  const int nd = std::min(phase_control.dis(phase), static_cast<int>(ps.dis[phase - 1].size()));
  for (int i = 0; i < nd; ++i) {
    const auto& d = ps.dis[phase - 1][static_cast<std::size_t>(i)];
    // The sign of op goes to the "C" box and its size to the menu: op -3 becomes entry 5 with the
    // box ticked.
    p.distances.push_back({std::string(d.labels[0].view()), std::string(d.labels[1].view()), rotation_entry(d.op),
                           d.op < 0, translation_text(d.trans.data(), 9, 4), d.value, d.sigma, false});
  }
  const int na = std::min(phase_control.ang(phase), static_cast<int>(ps.ang[phase - 1].size()));
  for (int i = 0; i < na; ++i) {
    const auto& a = ps.ang[phase - 1][static_cast<std::size_t>(i)];
    Angle_Row r;
    r.atom1 = std::string(a.labels[0].view());
    r.atom2 = std::string(a.labels[1].view());
    r.atom3 = std::string(a.labels[2].view());
    for (std::size_t g = 0; g < 2; ++g) {
      r.rotation[g] = rotation_entry(a.ops[g]);
      r.centred[g] = a.ops[g] < 0;
      // The two translations lie one after the other in a single array: g = 0 reads elements 0 to
      // 2, g = 1 elements 3 to 5.
      r.translation[g] = translation_text(a.trans.data() + 3 * g, 11, 5);
    }
    r.angle = a.value;
    r.sigma = a.sigma;
    p.angles.push_back(r);
  }
  const int nm = std::min(phase_control.mom(phase), static_cast<int>(ps.mom[phase - 1].size()));
  for (int i = 0; i < nm; ++i) {
    const auto& m = ps.mom[phase - 1][static_cast<std::size_t>(i)];
    p.moments.push_back({std::string(m.name.view()), m.value, m.sigma, false});
  }
  return p;
}

// ---- storing

namespace {

constexpr std::string_view undefined_message = "There are some fields undefined";

// A fault may carry a blank message, so a caller must look at ok and not at the text to know
// whether the store was made.
Store_Result fault(std::string_view message) { return {false, std::string(message)}; }

template <class Row>
bool any_undefined(const std::vector<Row>& rows) {
  for (const Row& r : rows)
    if (r.undefined) return true;
  return false;
}

}  // namespace

// Works in two passes: the first resolves the variable of each row and may refuse the page, the
// second writes and has no way to fail. The numbers found are kept between them.
Store_Result store_limits(const std::vector<Limit_Row>& rows) {
  if (std::string m = restraint_count_message(limit_field, static_cast<int>(rows.size())); !m.empty()) return fault(m);
  if (any_undefined(rows)) return fault(undefined_message);
  std::vector<int> numbers;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int n = variable_number(rows[i].variable);
    // A relation needs a refined parameter: a blank Variable is a field
    // left undefined.
    if (!parameter_in_arrays(n)) return fault(undefined_message);
    numbers.push_back(n);
  }
  auto& t = tail_state;
  run_control.nre = static_cast<int>(rows.size());
  // The four lists run in parallel, one element of each per row, so they are emptied and refilled
  // together.
  t.limit_param_number.clear();
  t.limit_step.clear();
  t.limit_step_negative.clear();
  t.limit_bound_cond.clear();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int n = numbers[i];
    const Limit_Row& r = rows[i];
    // The range is written by parameter number. Two rows of the same parameter both stay in the
    // lists but share one range, that of the later row.
    vlim1(n) = r.low;
    vlim2(n) = r.high;
    ili(n) = 1;
    if (numpar.allocated() && n <= numpar.ubound()) numpar(n) = 1;
    // The index is in range because variable_number gave a number above 0 for this entry, which it
    // does only for entries from 2 to the size of the list.
    nampar(n) = rt::FixedText<20>(restraint_variable_names[r.variable - 1]);
    t.limit_param_number.push_back(n);
    t.limit_step.push_back(std::fabs(r.step));
    t.limit_step_negative.push_back(r.step < 0.0f ? 1.0f : 0.0f);
    t.limit_bound_cond.push_back(r.boundary ? 1 : 0);
  }
  return {};
}

Store_Result store_linear_restraints(const std::vector<Linear_Row>& rows) {
  if (std::string m = restraint_count_message(linear_field, static_cast<int>(rows.size())); !m.empty()) return fault(m);
  if (any_undefined(rows)) return fault(undefined_message);
  std::vector<Linear_Restraint> stored;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Linear_Row& r = rows[i];
    const std::string row = "Linear restraint " + std::to_string(i + 1);
    // Tested before the loop over the terms, which indexes arrays of 10 places by this count.
    if (r.terms < 1 || r.terms > 10) return fault(row + ": the number of coefficients must be 1 to 10");
    // Value-initialised, so the places beyond the terms in use do not hold stray numbers.
    Linear_Restraint m{};
    m.name = rt::FixedText<8>(cut(r.name, 8));
    m.ncoeff = r.terms;
    m.value = r.value;
    m.sigma = r.sigma;
    for (int k = 0; k < r.terms; ++k) {
      const auto kk = static_cast<std::size_t>(k);
      const int n = variable_number(r.variable[kk]);
      if (n < 1) return fault(row + ": Variable " + std::to_string(k + 1) + " names no refined parameter");
      m.coeff[kk] = r.coeff[kk];
      m.param[kk] = n;
    }
    stored.push_back(m);
  }
  // The rows are all checked by now, and the capacity test keeps their number within the model's
  // array. Slots beyond the new count keep their old content; linear_rows stops at the count.
  run_control.nli = static_cast<int>(rows.size());
  for (std::size_t i = 0; i < stored.size(); ++i) tail_state.restraints[i] = stored[i];
  return {};
}

namespace {

// The phase must belong to the run and fit the storage. For any other phase the stores below
// report success and write nothing.
bool phase_ok(int phase) { return phase >= 1 && phase <= std::min(run_control.nph, limits::npht); }

}  // namespace

Store_Result store_distances(int phase, const std::vector<Distance_Row>& rows) {
  if (std::string m = restraint_count_message(distance_field, static_cast<int>(rows.size())); !m.empty())
    return fault(m);
  if (!phase_ok(phase)) return {};
  std::vector<Phase_State::Distance> stored;
  for (const Distance_Row& r : rows) {
    // Checks go row by row, rotation first, then translation, then undefined reals, so the message
    // is that of the first faulty row.
    const int code = rotation_code(r.rotation, r.centred);
    if (code == 0) return fault("Option no valid");
    const auto t = read_translation(r.translation);
    if (!t) return fault("Three reals are expected");
    if (r.undefined) return fault("");  // an undefined real: no message
    Phase_State::Distance d;
    d.labels = {rt::FixedText<4>(cut(r.atom1, 4)), rt::FixedText<4>(cut(r.atom2, 4))};
    d.op = code;
    d.trans = *t;
    d.value = r.distance;
    d.sigma = r.sigma;
    stored.push_back(d);
  }
  // The count and the list change together, and only after the last row has passed;
  // phase_restraints relies on both.
  phase_control.dis(phase) = static_cast<int>(rows.size());
  phase_state.dis[phase - 1] = stored;
  return {};
}

Store_Result store_angles(int phase, const std::vector<Angle_Row>& rows) {
  if (std::string m = restraint_count_message(angle_field, static_cast<int>(rows.size())); !m.empty()) return fault(m);
  if (!phase_ok(phase)) return {};
  std::vector<Phase_State::Angle> stored;
  for (const Angle_Row& r : rows) {
    Phase_State::Angle a;
    // Both rotations are checked before either translation, so a row with faults of both kinds
    // reports the rotation.
    for (std::size_t g = 0; g < 2; ++g) {
      a.ops[g] = rotation_code(r.rotation[g], r.centred[g]);
      if (a.ops[g] == 0) return fault("Option no valid");
    }
    for (std::size_t g = 0; g < 2; ++g) {
      const auto t = read_translation(r.translation[g]);
      if (!t) return fault("Three reals are expected");
      // Same layout as in phase_restraints: the second translation fills elements 3 to 5.
      for (std::size_t i = 0; i < 3; ++i) a.trans[3 * g + i] = (*t)[i];
    }
    if (r.undefined) return fault("");
    a.labels = {rt::FixedText<4>(cut(r.atom1, 4)), rt::FixedText<4>(cut(r.atom2, 4)),
                rt::FixedText<4>(cut(r.atom3, 4))};
    a.value = r.angle;
    a.sigma = r.sigma;
    stored.push_back(a);
  }
  phase_control.ang(phase) = static_cast<int>(rows.size());
  phase_state.ang[phase - 1] = stored;
  return {};
}

Store_Result store_moments(int phase, const std::vector<Moment_Row>& rows) {
  if (std::string m = restraint_count_message(moment_field, static_cast<int>(rows.size())); !m.empty()) return fault(m);
  if (!phase_ok(phase)) return {};
  // Unlike the distance and angle pages, an undefined real here comes with a message, and the
  // whole page is tested for it before any row is converted.
  if (any_undefined(rows)) return fault("Fields undefined");
  std::vector<Phase_State::Moment> stored;
  for (const Moment_Row& r : rows) {
    Phase_State::Moment m;
    // The atom is held in 2 characters, not the 4 of the distance and angle labels, so "Mn12" is
    // stored as "Mn".
    m.name = rt::FixedText<2>(cut(r.atom, 2));
    m.value = r.moment;
    m.sigma = r.sigma;
    stored.push_back(m);
  }
  phase_control.mom(phase) = static_cast<int>(rows.size());
  phase_state.mom[phase - 1] = stored;
  return {};
}

// ---- what follows the refined parameters and atoms

namespace {

// Limit entry e taken out of every list of the tail (its values by number
// stay where they are).
void erase_limit(std::size_t e) {
  auto& t = tail_state;
  auto erase = [e](auto& v) {
    // The lists may differ in length, since store_limits fills only four of the seven; a list
    // without element e is left alone.
    if (e < v.size()) v.erase(v.begin() + static_cast<std::ptrdiff_t>(e));
  };
  erase(t.limit_param_number);
  erase(t.limit_step);
  erase(t.limit_step_negative);
  erase(t.limit_bound_cond);
  erase(t.limit_name);
  erase(t.limit_line);
  erase(t.limit_in_radians);
  run_control.nre = std::max(run_control.nre - 1, 0);
}

}  // namespace

// Runs in three steps for the limits: take the values, clear the old numbers, write the new ones.
// With 3 to 4 and 4 to 5, a single pass would overwrite the range of 4 before it had moved on to
// 5.
void renumber_parameter_references(const std::map<int, int>& moved) {
  if (moved.empty()) return;
  auto& t = tail_state;
  const int nre = std::min(run_control.nre, static_cast<int>(t.limit_param_number.size()));
  // The values by number are taken before any is written: a limit may move
  // onto the number another leaves.
  struct Held {
    int to;
    float low, high;
    std::int32_t on;
    rt::FixedText<20> name;
  };
  std::vector<std::pair<std::size_t, Held>> moving;
  for (int e = 0; e < nre; ++e) {
    const int n = t.limit_param_number[static_cast<std::size_t>(e)];
    const auto it = moved.find(n);
    // A limit whose old or new number lies outside the arrays keeps its old number, since its
    // range could not be moved with it.
    if (it == moved.end() || !parameter_in_arrays(n) || !parameter_in_arrays(it->second)) continue;
    moving.push_back({static_cast<std::size_t>(e), {it->second, vlim1(n), vlim2(n), ili(n), nampar(n)}});
  }
  // The clearing must end before any writing starts. In the example above, clearing 4 after the
  // range of 3 had been put there would wipe it. limit_param_number still holds the old numbers at
  // this point.
  for (const auto& [e, h] : moving) {
    const int n = t.limit_param_number[e];
    vlim1(n) = 0.0f;
    vlim2(n) = 0.0f;
    ili(n) = 0;
  }
  for (const auto& [e, h] : moving) {
    t.limit_param_number[e] = h.to;
    vlim1(h.to) = h.low;
    vlim2(h.to) = h.high;
    ili(h.to) = h.on;
    nampar(h.to) = h.name;
  }
  for (int i = 0; i < std::min(run_control.nli, limits::n_linc); ++i) {
    Linear_Restraint& r = tail_state.restraints[static_cast<std::size_t>(i)];
    // Each term is looked up once by its old number, so chains are not followed: with 3 to 4 and 4
    // to 5, a term of 3 becomes 4 and not 5.
    for (int k = 0; k < std::clamp(r.ncoeff, 0, tail_limits::restraint_coefficients); ++k)
      if (const auto it = moved.find(r.param[static_cast<std::size_t>(k)]); it != moved.end())
        r.param[static_cast<std::size_t>(k)] = it->second;
  }
}

std::string drop_references(int phase, const std::set<std::string>& labels, const std::set<int>& gone) {
  std::vector<std::string> said;
  auto& t = tail_state;
  // Goes from the last entry down, because erase_limit moves the later entries one place forward
  // and lowers the count.
  for (int e = std::min(run_control.nre, static_cast<int>(t.limit_param_number.size())) - 1; e >= 0; --e) {
    const int n = t.limit_param_number[static_cast<std::size_t>(e)];
    if (!gone.contains(n)) continue;
    // Inserted at the front, so the report lists the limits in their own order although the loop
    // runs backwards.
    said.insert(said.begin(), "the limits of parameter " + std::to_string(n));
    if (parameter_in_arrays(n)) {
      vlim1(n) = 0.0f;
      vlim2(n) = 0.0f;
      ili(n) = 0;
    }
    erase_limit(static_cast<std::size_t>(e));
  }
  std::vector<Linear_Restraint> kept;
  for (int i = 0; i < std::min(run_control.nli, limits::n_linc); ++i) {
    const Linear_Restraint& r = t.restraints[static_cast<std::size_t>(i)];
    // The copy keeps name, value and sigma; the terms are emptied and refilled with those that
    // stay.
    Linear_Restraint m = r;
    m.ncoeff = 0;
    m.coeff.fill(0.0f);
    m.param.fill(0);
    // The number in the report is the restraint's position before the removal, the one the user
    // last saw in the grid.
    const std::string name =
        "linear restraint " + std::to_string(i + 1) + " (" + std::string(rt::trim(r.name.view())) + ")";
    for (int k = 0; k < std::clamp(r.ncoeff, 0, tail_limits::restraint_coefficients); ++k) {
      const auto kk = static_cast<std::size_t>(k);
      if (gone.contains(r.param[kk])) {
        said.push_back("the term of parameter " + std::to_string(r.param[kk]) + " of the " + name);
        continue;
      }
      // The terms left close up: of parameters 3, 7 and 9 with 7 gone, places 0 and 1 hold 3 and 9
      // and the count is 2.
      m.coeff[static_cast<std::size_t>(m.ncoeff)] = r.coeff[kk];
      m.param[static_cast<std::size_t>(m.ncoeff)] = r.param[kk];
      ++m.ncoeff;
    }
    // Only a restraint that lost its terms here is removed; one that had none before is kept. The
    // report then holds a line for each lost term and one for the restraint.
    if (m.ncoeff == 0 && r.ncoeff > 0) {
      said.push_back("the " + name + ", without a term left");
      continue;
    }
    kept.push_back(m);
  }
  // All slots are rewritten, those after the kept restraints with empty ones, so no removed
  // restraint lingers behind the count.
  for (std::size_t i = 0; i < t.restraints.size(); ++i)
    t.restraints[i] = i < kept.size() ? kept[i] : Linear_Restraint{};
  run_control.nli = static_cast<int>(kept.size());
  if (phase_ok(phase) && !labels.empty()) {
    // Stored labels are padded to 4 characters, so they are trimmed before the search; labels must
    // hold them without padding.
    const auto named = [&](std::string_view label) { return labels.contains(std::string(rt::trim(label))); };
    auto& dis = phase_state.dis[phase - 1];
    std::vector<Phase_State::Distance> distances;
    for (int i = 0; i < std::min(phase_control.dis(phase), static_cast<int>(dis.size())); ++i) {
      const auto& d = dis[static_cast<std::size_t>(i)];
      // One label of the two is enough to remove the restraint, and one of the three for the
      // angles below.
      if (named(d.labels[0].view()) || named(d.labels[1].view())) {
        said.push_back("the distance restraint " + std::string(rt::trim(d.labels[0].view())) + "-" +
                       std::string(rt::trim(d.labels[1].view())));
        continue;
      }
      distances.push_back(d);
    }
    dis = distances;
    phase_control.dis(phase) = static_cast<int>(distances.size());
    auto& ang = phase_state.ang[phase - 1];
    std::vector<Phase_State::Angle> angles;
    for (int i = 0; i < std::min(phase_control.ang(phase), static_cast<int>(ang.size())); ++i) {
      const auto& a = ang[static_cast<std::size_t>(i)];
      if (named(a.labels[0].view()) || named(a.labels[1].view()) || named(a.labels[2].view())) {
        said.push_back("the angle restraint " + std::string(rt::trim(a.labels[0].view())) + "-" +
                       std::string(rt::trim(a.labels[1].view())) + "-" + std::string(rt::trim(a.labels[2].view())));
        continue;
      }
      angles.push_back(a);
    }
    ang = angles;
    phase_control.ang(phase) = static_cast<int>(angles.size());
  }
  std::string text;
  // The line break goes before each item but the first, so the text has none at its end and stays
  // blank when nothing was removed.
  for (const std::string& s : said) text += (text.empty() ? "" : "\n") + s;
  return text;
}

}  // namespace dossel
