// read_pattern_data: opening (or reading on in) the data file, the
// dispatch on INSTR and the common tail.
#include "refinement/patterns/pattern_data.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "library/math/string_utilities.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/patterns/pattern_layouts.h"
#include "refinement/patterns/pattern_reader_support.h"
#include "refinement/refinement_arrays.h"
#include "refinement/run_files.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"

namespace tessaro {

namespace pr = pattern_reader;
namespace su = klvr_string_utilities;

namespace {

std::string file_key(int p) {
  return std::string(rt::trim(run_identity.data_file_name(p))) + std::string(rt::trim(run_identity.data_file_ext(p)));
}

void dispatch(int p, int instr) {
  switch (instr) {
    case 0: read_free_format_pattern(p); return;
    case 1: read_two_axis_counts_pattern(p); return;
    case 2: read_two_axis_fixed_pattern(p); return;
    case 3: read_two_axis_run_pattern(p); return;
    case 4: read_synchrotron_pattern(p); return;
    case -4: read_synchrotron_sets_pattern(p); return;
    case 5: read_two_axis_multicolumn_pattern(p); return;
    case 6: read_high_resolution_pattern(p); return;
    case 7: read_triplet_pattern(p); return;
    case 8: read_hrpt_dmc_pattern(p); return;
    case 9: read_uxd_pattern(p); return;
    case 10: read_xy_sigma_pattern(p); return;
    case 11:
    case -11: read_variable_time_pattern(p); return;
    case 12: read_gsas_pattern(p); return;
    case 13: read_panalytical_pattern(p); return;
    case 14:
    case -14: read_multibank_tof_pattern(p); return;
    default: break;
  }
  stop_warning_box(" Invalid INSTR parameter ", 1);
  rt::stop_program(1);
}

// Whether a record other than a blank one follows on the unit; the unit is
// left where it was.
bool records_left(int unit) {
  std::string record;
  int read = 0;
  bool found = false;
  while (rt::read_record(unit, record) == 0) {
    ++read;
    if (record.find_first_not_of(" \t\r") != std::string::npos) {
      found = true;
      break;
    }
  }
  for (int k = 0; k < read; ++k) rt::backspace_unit(unit);
  return found;
}

void common_tail(int p) {
  auto& pc = pattern_control;
  auto& pi = pattern_input;
  const int npatt = run_dimensions.npatt;
  const int maxpoint = run_dimensions.maxpoint;

  // Keep the file open only for a next pattern naming the same file.
  if (npatt <= 1 || p == npatt || file_key(p) != file_key(p + 1)) {
    rt::close_unit(pr::data_unit);
    pr::data_file_open = false;
  } else {
    pr::data_file_open = true;
  }

  // Data reduction: every Ste-th point (at least one point stays).
  const int ste = pc.ste(p);
  if (ste > 1) {
    const int n = std::max(1, pi.npts(p) / ste);
    pi.npts(p) = n;
    pc.step(p) = pc.step(p) * static_cast<float>(ste);
    pc.thmax(p) = pc.thmin(p) + static_cast<float>(n - 1) * pc.step(p);
    for (int i = 2; i <= n; ++i) {
      const int j = 1 + (i - 1) * ste;
      y(i, p) = y(j, p);
      var(i, p) = var(j, p);
      iww(i, p) = iww(j, p);
      txv(i, p) = txv(j, p);
    }
  }
  const int npts = pi.npts(p);

  // The values read are finite and bounded; a count or a variance that a
  // layout forms from them (a bin width, a monitor, a counting time) must
  // be so too.
  for (int i = 1; i <= npts; ++i)
    if (!std::isfinite(y(i, p)) || !std::isfinite(var(i, p))) {
      window_message_writer(" => Count or variance of point" + rt::fmt("(i8)", i) + " is not a finite number");
      pr::fail_intensity_file();
    }
  pr::leave_out_negative_counts(p, ste);

  // The rows beyond the pattern's points are cleared, so that the maximum
  // is that of the points read.
  for (int i = npts + 1; i <= maxpoint; ++i) y(i, p) = 0.0f;
  float ymax = -std::numeric_limits<float>::max();
  for (int i = 1; i <= maxpoint; ++i) ymax = std::max(ymax, y(i, p));
  pi.ymax(p) = ymax;

  for (int i = 1; i <= maxpoint; ++i) yc(i, p) = 0.0f;

  // One abscissa beyond the last point, when the column has a row for it.
  if (npts < maxpoint) {
    if (npts >= 2) txv(npts + 1, p) = 2.0f * txv(npts, p) - txv(npts - 1, p);
    else if (npts == 1)
      txv(2, p) = txv(1, p) + pc.step(p);
  }
}

}  // namespace

void read_pattern_data(int p) {
  assert(p >= 1 && p <= run_dimensions.npatt);
  auto& pi = pattern_input;
  pi.const_step(p) = 1;
  pi.cnorm(p) = 1.0f;

  // A file kept open for this pattern that holds nothing more (its one
  // pattern read already: the same data refined twice) is read again from
  // its start; one that holds more (the next bank) is read on.
  if (pr::data_file_open && !records_left(pr::data_unit)) {
    rt::close_unit(pr::data_unit);
    pr::data_file_open = false;
  }
  if (!pr::data_file_open) {
    su::init_findfmt();
    pr::line_count = 0;
    io_error = false;
    open_run_file(5, p, 1);
    if (io_error) {
      stop_warning_box(rt::trim(io_error_message), 1);
      rt::stop_program(1);
    }
    pr::current_file_name = std::string(rt::trim(rt::unit_file_name(pr::data_unit)));
  }

  pr::listing_line("");
  pr::listing_line(" => Reading Intensity data  =>>");
  pr::listing_line("");

  for (int i = 1; i <= run_dimensions.maxpoint; ++i) iww(i, p) = 1;
  pr::negative_counts.clear();

  dispatch(p, control_file_head.ins(p));
  common_tail(p);
}

}  // namespace tessaro
