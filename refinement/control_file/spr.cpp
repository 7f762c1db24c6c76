// The profile-intensity file (.spr) of a global search: the points of a
// powder pattern with the contribution of every reflection to each point.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace su = klvr_string_utilities;

namespace {

// Tied to the read format of the contributions below: 24 skipped columns and eight fields of 12,
// so 120 columns for a full line.
constexpr int values_per_line = 8;

}  // namespace

void read_profile_intensity_file(int d) {
  const std::string given(rt::trim(control_file_head.spr_file_name(d)));
  // The extension is sought in the file-name part only.
  const std::size_t slash = given.find_last_of("/\\");
  // A dot in a directory name must not pass for an extension: "runs.v2/lab" is searched from "lab"
  // onwards, has no dot there and becomes "runs.v2/lab.spr".
  const std::size_t dot = given.find('.', slash == std::string::npos ? 0 : slash + 1);
  const std::string name = dot != std::string::npos ? given : given + ".spr";
  const std::string open_message = " Error reading the profile intensity file: " + given + ".spr";

  int unit = -1;
  su::get_logunit(unit);
  if (unit < 0 || rt::open_old_readonly(unit, name) != 0) {
    set_reader_message(100, {open_message});
    return;
  }
  std::error_code ec;
  const auto file_size = static_cast<std::int64_t>(std::filesystem::file_size(name, ec));
  // The size in bytes bounds the counts the file may claim, so that a damaged count is refused
  // before memory is taken for it. When the size cannot be had the bound is 0, and any positive
  // number of points is refused.
  const std::int64_t budget = ec ? 0 : file_size;

  int line_no = 0;
  // Every failure past the opening names the file and its line.
  auto fail = [&](std::string_view what) {
    rt::close_unit(unit);
    set_reader_message(
        100, {" Error reading the profile intensity file: " + name, std::string(what) + rt::fmt("(i8)", line_no)});
  };
  std::string rec;
  auto next = [&]() {
    // Counted before the read, so a failure names the line that could not be had.
    line_no += 1;
    return rt::read_record(unit, rec) == 0;
  };

  if (!next() || !next()) return fail(" The file ends before its counts, at line:");
  int n = 0, ne = 0;
  if (rt::list_read(std::string_view(rec), rt::InList(&n, &ne)) != 0)
    return fail(" The counts of points and reflections cannot be read, line:");
  // Every point takes at least one line of the file.
  if (n < 0 || static_cast<std::int64_t>(n) > budget) return fail(" Wrong number of points, line:");
  if (!next() || !next()) return fail(" The file ends before its points, at line:");

  auto& rc = run_control;
  npoi = n;
  neff = ne;
  // A number of reflections that is already set is kept; it is the limit tested for each point
  // below.
  if (rc.num_ref == 0) rc.num_ref = ne;
  profile_points.clear();
  // Gives the old storage back before the new table is taken, so the two are not held together.
  profile_points.shrink_to_fit();
  profile_points.resize(static_cast<std::size_t>(n));

  sum_yobs = 0.0f;
  float s = 0.0f;
  const int maxreflx = run_dimensions.maxreflx;
  for (int g = 1; g <= n; ++g) {
    if (!next()) return fail(" The file ends inside the points, at line:");
    int num = 0, i = 0, nref1 = 0, nref2 = 0;
    Profile_Point_Type p;
    if (rt::list_read(std::string_view(rec),
                      rt::InList(&num, &i, &nref1, &nref2, &p.yobs, &p.sigma2, &p.ycal, &p.backg, &p.x_value)) != 0)
      return fail(" A point line cannot be read, line:");
    s += p.sigma2;
    // Computed in 64 bits because the difference of two file values can exceed an int. Reflections
    // 5 to 7 give 3; a range whose end lies before its start gives zero or less, and such a point
    // has no contribution lines.
    const std::int64_t count = static_cast<std::int64_t>(nref2) - nref1 + 1;
    // Contributions take 12 columns each in the file.
    if (count > budget / 12 + values_per_line) return fail(" Wrong reflection range of a point, line:");
    p.n_contrib = static_cast<std::int32_t>(count);
    // Positions are counted from the end of the reflection table, which swaps the order of the two
    // ends: with maxreflx 100, reflections 5 to 7 give ref2 = 94 and ref1 = 96. Neither goes below
    // 1.
    p.ref2_from_end = std::max(1, maxreflx - nref2 + 1);
    p.ref1_from_end = std::max(1, maxreflx - nref1 + 1);
    // A point that reaches past the known reflections ends the pattern: it and all later points
    // are dropped. If this happens at point 41, 40 points remain.
    if (nref2 > rc.num_ref) {
      npoi = g - 1;
      profile_points.resize(static_cast<std::size_t>(npoi));
      break;
    }
    sum_yobs += p.yobs;
    if (p.n_contrib > 0) {
      p.contrib.assign(static_cast<std::size_t>(p.n_contrib), 0.0f);
      // The last line may be short: 19 contributions are read as lines of 8, 8 and 3. The vector
      // has its full size beforehand, so the addresses handed to the list stay valid.
      for (int first = 0; first < p.n_contrib; first += values_per_line) {
        if (!next()) return fail(" The file ends inside the contributions, at line:");
        const int k = std::min(values_per_line, p.n_contrib - first);
        rt::InList items;
        for (int j = 0; j < k; ++j) items.add(&p.contrib[static_cast<std::size_t>(first + j)]);
        if (rt::read_formatted(std::string_view(rec), "(24X,8F12.4)", items) != 0)
          return fail(" A line of contributions cannot be read, line:");
      }
    }
    profile_points[static_cast<std::size_t>(g - 1)] = std::move(p);
  }
  mean_sigma2 = n > 0 ? s / static_cast<float>(n) : 0.0f;
  rt::close_unit(unit);
}

}  // namespace tessaro
