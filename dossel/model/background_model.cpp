// The background kind, the excluded regions and the additional scattering
// sets of one pattern, on the model side.
#include <algorithm>
#include <cmath>
#include <optional>

#include "dossel/model/job_dialogs.h"
#include "dossel/model/job_tables.h"
#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"

namespace dossel {

using namespace tessaro;

// ---- background kind

int background_position(int nba) {
  if (nba >= 2) return background_linear;
  if (nba <= -5) return background_splines;
  return choice_position(background_kinds, nba);
}

int background_code(int position, int old_nba) {
  if (position == background_linear) return old_nba >= 2 ? old_nba : 10;
  if (position == background_splines) return old_nba <= -5 ? old_nba : -10;
  for (const auto& e : background_kinds)
    if (e.position == position) return e.code;
  return old_nba;
}

void store_background(int c, int position, float bkpos, float window) {
  pattern_control.bkpos(c) = bkpos;
  const int nba = background_code(position, pattern_control.nba(c));
  // The editor holds Nba signed and the write undoes the sign where the
  // reader's flag says so: the flag follows the sign.
  pattern_control.nba(c) = nba;
  control_file_head.nba_sign(c) = nba < 0 ? -1 : 1;
  if (position == background_fourier_filter) pattern_blocks.fourier_window(c) = window;
}

Background_Kind open_background_kind(int c) {
  Background_Kind k;
  k.origin = pattern_control.bkpos(c);
  k.position = background_position(pattern_control.nba(c));
  if (k.position == background_fourier_filter) k.fourier_window = pattern_blocks.fourier_window(c);
  return k;
}

std::vector<std::array<float, 2>> open_excluded_regions(int c) {
  std::vector<std::array<float, 2>> rows;
  const int n = std::clamp(pattern_control.nex(c), 0, excluded_region_rows);
  for (int j = 1; j <= n; ++j) rows.push_back({control_file_head.exc_low(j, c), control_file_head.exc_high(j, c)});
  return rows;
}

// ---- excluded regions

std::string store_excluded_regions(int c, int count, const std::vector<std::array<std::string, 2>>& rows) {
  if (count < 0 || count > excluded_region_rows)
    return "The number of excluded regions must be between 0 and " + std::to_string(excluded_region_rows);
  pattern_control.nex(c) = count;
  for (int column = 0; column < 2; ++column) {
    std::vector<float> v;
    for (int j = 0; j < count; ++j) {
      const auto r =
          j < static_cast<int>(rows.size()) ? typed_real(rows[static_cast<std::size_t>(j)][column]) : std::nullopt;
      if (!r) return std::string(cells_undefined);
      v.push_back(*r);
    }
    for (int j = 1; j <= count; ++j)
      (column == 0 ? control_file_head.exc_low(j, c) : control_file_head.exc_high(j, c)) =
          v[static_cast<std::size_t>(j - 1)];
  }
  return {};
}

// ---- additional scattering sets

namespace {

bool neutron_pattern(int c) {
  const int job = std::abs(pattern_control.job(c));
  return job == 1 || job == 3;
}

std::string cell(float v) { return real_text(v, 12, 5); }

std::string symbol_text(const Scattering_Entry& s) { return std::string(s.name.trimmed()); }

}  // namespace

std::string too_many_sets() {
  return "A pattern holds at most " + std::to_string(scattering_sets) + " additional scattering sets";
}

std::string too_many_points(int set) {
  return "Tabulated set " + std::to_string(set) + " has more than " + std::to_string(tabulated_points) + " points";
}

Scattering_Grids open_scattering_sets(int c) {
  Scattering_Grids g;
  const int nsc = pattern_control.nsc(c);
  g.total = std::abs(nsc);
  const bool neutron = neutron_pattern(c);
  for (int k = 1; k <= std::min(std::abs(nsc), scattering_sets); ++k) {
    const Scattering_Entry& s = control_file_head.entry(k, c);
    std::array<std::string, 12> row{};
    row[0] = symbol_text(s);
    row[1] = cell(s.value1);
    // Sets of a pattern with tabulated factors are written as tables (the
    // analytic kinds without table are the b and Df',Df'' sets).
    const bool table = nsc < 0 && !(s.type == 0 && neutron) && s.type != 2;
    if (table) {
      for (int j = 0; j < std::max(s.count, 1); ++j) {
        std::array<std::string, 5> r{};
        if (j == 0) r = {row[0], cell(s.value1), cell(s.value2), "", ""};
        if (j < s.count) {
          r[3] = cell(s.x[static_cast<std::size_t>(j)]);
          r[4] = cell(s.f[static_cast<std::size_t>(j)]);
        }
        g.tabulated.push_back(r);
      }
      if (s.count > 0) g.tabulated.push_back({});
      ++g.tabulated_count;
      continue;
    }
    int cells = 0;
    if (s.type == 0 && neutron) cells = 2;
    else if (s.type == 0)
      cells = 12;
    else if (s.type == 1)
      cells = 10;
    else if (s.type == 2)
      cells = 3;
    if (cells == 0) {
      ++g.tabulated_count;  // a kind the grids do not show
      continue;
    }
    if (cells >= 3) row[2] = cell(s.value2);
    for (int j = 3; j < cells; ++j) row[static_cast<std::size_t>(j)] = cell(s.f[static_cast<std::size_t>(j - 3)]);
    g.analytic.push_back(row);
  }
  g.analytic_count = static_cast<int>(g.analytic.size());
  return g;
}

std::vector<std::string> store_scattering_sets(int c, const Scattering_Grids& g) {
  std::vector<std::string> messages;
  const int na = std::max(g.analytic_count, 0), nt = std::max(g.tabulated_count, 0);
  if (na + nt > scattering_sets) return {too_many_sets()};

  // Tabulated sets: a set begins at a row whose symbol, Df' or Df'' is
  // filled (a set may have a blank symbol); its points are its rows with
  // both abscissa and value.
  struct Table {
    std::string symbol;
    std::optional<float> df1, df2;
    std::vector<std::pair<float, float>> points;
    bool bad = false;
  };
  std::vector<Table> tables;
  if (nt > 0)
    for (const auto& r : g.tabulated) {
      if (!rt::trim(rt::adjustl(r[0])).empty() || !rt::trim(r[1]).empty() || !rt::trim(r[2]).empty()) {
        if (static_cast<int>(tables.size()) == nt) break;
        tables.push_back({std::string(rt::trim(rt::adjustl(r[0]))), typed_real(r[1]), typed_real(r[2]), {}, false});
        if (!tables.back().df1 || !tables.back().df2) tables.back().bad = true;
      }
      if (tables.empty()) continue;
      const auto x = typed_real(r[3]), y = typed_real(r[4]);
      const bool blank_x = rt::trim(r[3]).empty(), blank_y = rt::trim(r[4]).empty();
      if (x && y) tables.back().points.emplace_back(*x, *y);
      else if (!(blank_x && blank_y))
        tables.back().bad = true;
    }
  for (std::size_t t = 0; t < tables.size(); ++t)
    if (static_cast<int>(tables[t].points.size()) > tabulated_points) return {too_many_points(static_cast<int>(t) + 1)};

  // Analytic rows: the number of cells filled from the first decides the
  // kind. A pattern with tabulated sets writes every set with coefficients
  // as a table: such sets cannot stand beside tabulated ones.
  // The symbol counts as filled: a set may have a blank one.
  auto filled_cells = [&](int r) {
    int filled = 1;
    if (r < static_cast<int>(g.analytic.size()))
      while (filled < 12 &&
             !rt::trim(g.analytic[static_cast<std::size_t>(r)][static_cast<std::size_t>(filled)]).empty())
        ++filled;
    return filled;
  };
  const bool neutron = neutron_pattern(c);
  if (nt > 0)
    for (int r = 0; r < na; ++r)
      if (filled_cells(r) == 10 || filled_cells(r) == 12) return {std::string(coefficients_with_tables)};
  for (int r = 0; r < na; ++r) {
    const std::array<std::string, 12> row = r < static_cast<int>(g.analytic.size())
                                                ? g.analytic[static_cast<std::size_t>(r)]
                                                : std::array<std::string, 12>{};
    const int filled = filled_cells(r);
    std::vector<float> v;
    bool numbers = true;
    for (int j = 1; j < filled; ++j) {
      const auto x = typed_real(row[static_cast<std::size_t>(j)]);
      numbers = numbers && x.has_value();
      v.push_back(x.value_or(0.0f));
    }
    int kind = -1;
    if (filled == 2 && neutron) kind = 0;
    else if (filled == 3)
      kind = 2;
    else if (filled == 10)
      kind = 1;
    else if (filled == 12)
      kind = 0;
    // Coefficient lines are told from table points by their third
    // coefficient: a set with it zero would be read back as a table.
    if ((filled == 10 || filled == 12) && numbers && std::fabs(v[4]) <= 0.001f) kind = -1;
    if (kind < 0 || !numbers) {
      messages.emplace_back(format_incompatible);
      continue;
    }
    Scattering_Entry& s = control_file_head.entry(r + 1, c);
    s.name = rt::adjustl(row[0]);
    s.type = kind;
    s.value1 = v[0];
    if (filled >= 3) s.value2 = v[1];
    for (int j = 2; j < filled - 1; ++j) s.f[static_cast<std::size_t>(j - 2)] = v[static_cast<std::size_t>(j)];
  }

  for (std::size_t t = 0; t < tables.size(); ++t) {
    Scattering_Entry& s = control_file_head.entry(na + static_cast<int>(t) + 1, c);
    s.name = tables[t].symbol;
    s.type = 0;
    s.value1 = tables[t].df1.value_or(0.0f);
    s.value2 = tables[t].df2.value_or(0.0f);
    s.count = static_cast<int>(tables[t].points.size());
    for (int j = 0; j < s.count; ++j) {
      s.x[static_cast<std::size_t>(j)] = tables[t].points[static_cast<std::size_t>(j)].first;
      s.f[static_cast<std::size_t>(j)] = tables[t].points[static_cast<std::size_t>(j)].second;
    }
    s.x[static_cast<std::size_t>(s.count)] = -100.0f;
  }
  // A faulty row keeps the dialog open: its set keeps what it held.
  if (!messages.empty()) return messages;
  if (nt > 0) {
    bool ok = static_cast<int>(tables.size()) == nt;
    for (const auto& t : tables) ok = ok && !t.bad && !t.points.empty();
    if (!ok) {
      messages.emplace_back(input_incorrect);
      return messages;
    }
  }
  pattern_control.nsc(c) = nt == 0 ? na : -(na + nt);
  return messages;
}

}  // namespace dossel
