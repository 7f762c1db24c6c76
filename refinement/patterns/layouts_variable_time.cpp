// Variable counting time (INSTR 11 and -11): a constant-step scan of pairs
// (counting time, counts), normalised to the mean counting time.
#include <algorithm>
#include <span>
#include <string>

#include "platform/runtime/ftext.h"
#include "refinement/patterns/layouts_support.h"
#include "refinement/patterns/pattern_layouts.h"
#include "refinement/refinement_arrays.h"

namespace tessaro {

using namespace layouts;

// The array bk serves as a temporary store for the counting times. It has to hold them until every
// count is scaled, because the mean needs the whole scan first.
void read_variable_time_pattern(int p) {
  listing(" -> Heading of input data:");
  listing("");
  std::string line;
  if (next_record(line) != 0) stop_intensity();
  read_tsamp_keyword(line, p);
  listing_fmt("(a,a)", "   -> ", rt::trim(line));
  for (int k = 2; k <= 4; ++k) {
    if (next_record(line) != 0) stop_intensity();
    listing_fmt("(a,a)", "   -> ", rt::trim(line));
  }
  float t0 = 0.0f, st = 0.0f, t1 = 0.0f;
  if (list_from_file(rt::InList(&t0, &st, &t1)) != 0) stop_intensity();
  const int n = points_from_range(t0, st, t1);
  thmin(p) = t0;
  step(p) = st;
  thmax(p) = t1;
  listing_fmt("(a,3f10.4,i8)", "   -> THMIN,STEP,THMAX, NPTS: ", t0, st, t1, n);
  check_point_limit(n);
  npts(p) = n;
  // The points are checked after all records are read, so their lines are derived from this one:
  // with five pairs a record, point 6 lies on first_line + 1.
  const int first_line = line_number() + 1;
  for (int first = 1; first <= n; first += 5) {
    if (next_record(line) != 0) stop_intensity();
    rt::InList items;
    for (int i = first; i <= std::min(n, first + 4); ++i) items.add(&bk(i, p)).add(&y(i, p));
    if (formatted_from_text(line, "(5(f6.0,f10.0))", items) != 0) stop_intensity();
  }
  float time_sum = 0.0f;
  for (int i = 1; i <= n; ++i) {
    // Refused here because the scaling below divides by the time.
    if (bk(i, p) < 1.0e-6f) stop_with(" Zero time in *.DAT ", first_line + (i - 1) / 5);
    note_if_negative(i, first_line + (i - 1) / 5, y(i, p));
    txv(i, p) = t0 + static_cast<float>(i - 1) * st;
    time_sum += bk(i, p);
  }
  const float mean_time = time_sum / static_cast<float>(n);
  for (int i = 1; i <= n; ++i) {
    // Times 10 and 30 have the mean 20, so counts of 100 and 300 both become 200.
    y(i, p) = mean_time * y(i, p) / bk(i, p);
    var(i, p) = floored_variance(y(i, p));
    // Cleared so that no counting time is left behind in the array.
    bk(i, p) = 0.0f;
  }
  listing_fmt("(a,a,f10.4)", " => Variable time data collection,", " Normalizing Time: ", mean_time);
}

}  // namespace tessaro
