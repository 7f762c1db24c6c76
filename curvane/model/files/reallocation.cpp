/*
 * Remakes the shared pattern arrays at the sizes a file needs and gives the sigmas a column per
 * pattern. Both jobs take the same course: what must survive is copied to locals, the arrays are
 * made anew, and the copies are written back. A reader that needs both resizes first, since the
 * sigma columns are counted from the MaxCourbes in force at that moment.
 */
#include "curvane/model/files/reallocation.h"

#include <algorithm>
#include <string>
#include <vector>

#include "curvane/model/files/data_lines.h"
#include "curvane/model/settings/settings_file.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/init_param.h"

namespace curvane {

void reallocate_patterns(int courbes, int points) {
  const int format = Num_file_format;
  const std::string name = current_file_name;
  const bool command_line = run_Curvane_by_command_line;
  const int on_screen = num_file_on_screen;
  tmp_file_format = format;
  tmp_file_name = name;
  tmp_logical_var = command_line;
  files_detail::arrays_renewed = true;
  deallocate_arrays();
  MaxCourbes = courbes;
  MaxPoints = points;
  allocate_arrays();
  allocate_tmp_arrays();
  read_curvane_set(false);
  definition_couleurs();
  init_param();
  Num_file_format = format;
  current_file_name = name;
  run_Curvane_by_command_line = command_line;
  num_file_on_screen = on_screen;
}

bool resize_for_raw_data(int needed, int courbes, int points) {
  if (MaxCourbes < needed) reallocate_patterns(courbes, points);
  Npat = std::max(Npat, 1);
  return true;
}

void own_sigma_columns() {
  // Every pattern has its column already: each keeps its sigmas.
  if (sigma_arrays && sigY.allocated() && sigY.cols() >= MaxCourbes) return;
  const int last = Npat - 1;  // the pattern read last before this file
  std::vector<float> column_1;
  if (sigY.allocated()) column_1.assign(sigY.data(), sigY.data() + sigY.rows());
  const rt::Array1<char> had_sigma = sigma, had_raw_sigma = raw_sigma;
  sigma_arrays = true;
  allocate_sigma_arrays();
  sigY.fill(0.0f);
  const int n = std::min(static_cast<int>(column_1.size()), sigY.rows());
  // With Npat = 3, last is 2 and the saved column goes to column 2; with Npat = 1, last is 0 and
  // nothing is copied.
  if (last >= 1 && last <= sigY.cols())
    for (int i = 1; i <= n; ++i) sigY(i, last) = column_1[static_cast<std::size_t>(i - 1)];
  // With last = 2, pattern 1 loses its flag because its column is now zeros, while patterns 2 and
  // up keep theirs.
  for (int i = 1; i <= std::min(had_sigma.size(), sigma.size()); ++i) sigma(i) = had_sigma(i) && i >= last;
  for (int i = 1; i <= std::min(had_raw_sigma.size(), raw_sigma.size()); ++i) raw_sigma(i) = had_raw_sigma(i);
}

}  // namespace curvane
