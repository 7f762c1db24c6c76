// The extinction report: the integral, zonal and serial conditions of a
// space group on a unit or as a list of lines.
#include <algorithm>
#include <cstdint>
#include <string>

#include "library/math/string_utilities.h"
#include "library/reflections/reflection_conditions.h"
#include "library/reflections/reflections_utilities.h"
#include "platform/runtime/error_state.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace klvr_reflections_utilities {

namespace {

using klvr_crystallographic_symmetry::Spg_Type;

constexpr std::size_t read_buffer = 132;  // longest line read back from the report

void ensure_texts() {
  if (condition_texts_ready) return;
  init_ref_cond();
  condition_texts_ready = true;
}

void run_reports(const Spg_Type& spg, std::optional<int32_t> unit) {
  integral_conditions(spg, unit);
  glide_planes_conditions(spg, unit);
  screw_axis_conditions(spg, unit);
}

}  // namespace

void search_extinctions_iunit(const Spg_Type& spg, std::optional<int32_t> unit) {
  ensure_texts();
  run_reports(spg, unit);
}

void search_extinctions_file(const Spg_Type& spg, int32_t& n, rt::View1<std::string> lines) {
  n = 0;
  for (int i = 1; i <= lines.size(); ++i) {
    std::string& s = lines(i);
    s.assign(s.size(), ' ');
  }
  rt::clear_error(refl_error, refl_error_message);
  ensure_texts();

  // The report goes through a scratch file: a unique name in the system's
  // temporary directory, removed by the system as soon as it is closed,
  // whichever way this routine is left.
  int32_t unit = -1;
  klvr_string_utilities::get_logunit(unit);
  if (unit < 0) {
    rt::set_error(refl_error, refl_error_message, "Extinction search: no free unit for the temporary report file");
    return;
  }
  rt::OpenOptions opt;
  opt.status = rt::OpenStatus::scratch;
  opt.action = rt::OpenAction::readwrite;
  if (rt::open_unit(unit, "", opt) != 0) {
    rt::set_error(refl_error, refl_error_message, "Extinction search: the temporary report file cannot be created");
    return;
  }

  run_reports(spg, unit);

  bool short_list = false;
  if (rt::rewind_unit(unit) == 0) {
    std::string record;
    while (rt::read_record(unit, record) == 0) {
      if (n >= lines.size()) {
        short_list = true;
        break;
      }
      if (record.size() > read_buffer) record.resize(read_buffer);
      ++n;
      rt::assign(lines(n), rt::trim(record));
    }
  }
  rt::close_unit(unit);
  if (short_list) {
    rt::set_error(refl_error, refl_error_message, "Extinction search: the list of lines is shorter than the report");
  }
}

}  // namespace klvr_reflections_utilities
