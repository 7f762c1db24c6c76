// The run's state, the pattern allocation, the time units and the way the
// program refuses input.
#include "programs/gofar/pdf_state.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "library/math/string_utilities.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/memory_guard.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"

namespace gofar {

namespace {
// Built on the first call, so its use does not depend on the order in which static objects of
// different source files are initialised.
Gofar_State& instance() {
  static Gofar_State s;
  return s;
}
}  // namespace

Gofar_State& state() { return instance(); }

// Assigns into the same object: a reference obtained from state() stays valid and now sees the
// defaults.
void reset_state() { instance() = Gofar_State(); }

void say(std::string_view text) { rt::write_record(6, text); }

void allocate_pdf_pattern(PDF_Pattern& pattern, std::optional<int32_t> n) {
  // The count is stored before it is checked, so n = 0 leaves npts at 0 while the arrays stay as
  // they were.
  if (n) pattern.npts = *n;
  const int32_t m = pattern.npts;
  if (m < 1) {
    say("    Attempt to allocate PDF_Pattern with 0-dimension ");
    return;
  }
  pattern.Y.resize(m, 0.0f);
  pattern.YCALC.resize(m, 0.0f);
  pattern.R.resize(m, 0.0f);
  pattern.SIGMA.resize(m, 0.0f);
}

void time_units(float seconds, float& factor, std::string& text) {
  // The rounded time picks the unit, but the factor is applied to the unrounded one: 59.6 rounds
  // to 60 and is reported as about 0.993 minutes.
  const long m = std::lround(seconds);
  if (m < 60) {
    factor = 1.0f;
    text = " seconds";
  } else if (m > 3600) {
    factor = 1.0f / 3600.0f;
    text = " hours";
  } else {
    factor = 1.0f / 60.0f;
    text = " minutes";
  }
}

void report_cpu_time(std::string_view text, float seconds) {
  float factor = 1.0f;
  std::string unit;
  time_units(seconds, factor, unit);
  rt::list_write(6, rt::OutList(text, seconds * factor, unit));
}

void refuse_input(const std::vector<std::string>& lines) {
  for (const std::string& l : lines) say(l);
  Gofar_State& s = state();
  // Nothing of a refused run is left behind: the listing and the debug
  // file opened so far go. Written beside their files, the previous run's
  // stay whole (and one created empty at the opening goes).
  for (const int unit : {s.lun, 10}) {
    if (!rt::unit_connected(unit)) continue;
    if (!rt::unit_written_beside(unit)) {
      rt::close_unit(unit, true);
      continue;
    }
    // The name is fetched first because it is still needed after the unit has been given up.
    const std::string name = rt::unit_file_name(unit);
    rt::discard_unit(unit);
    // With ec these calls do not throw. A failed file_size returns the largest value, not 0, so
    // the file stays and the stop below is still reached.
    std::error_code ec;
    if (std::filesystem::is_regular_file(name, ec) && std::filesystem::file_size(name, ec) == 0)
      std::filesystem::remove(name, ec);
  }
  rt::stop_program(1);
}

void refuse_unless_memory(std::uint64_t bytes, const std::string& what, std::string_view keyword, int32_t line) {
  const Gofar_State& st = state();
  std::string where = "file " + st.input_file;
  if (line > 0) where += ", line " + std::to_string(line);
  for (int32_t l = 1; line <= 0 && !keyword.empty() && l <= st.qzf_lines.n_lines; ++l) {
    const std::string words = klvr_string_utilities::u_case(rt::adjustl(st.qzf_lines.lines(l)));
    // The keyword must be the whole first word: CELL matches "CELL 4.0" but not "CELLS 4.0". Only
    // the line is converted to upper case, so the caller has to pass the keyword in upper case.
    if (words.compare(0, keyword.size(), keyword) == 0 &&
        (words.size() == keyword.size() || words[keyword.size()] == ' ')) {
      where += ", line " + std::to_string(l);
      break;
    }
  }
  std::string message;
  if (!rt::memory_fits(bytes, what, where, &message)) refuse_input({"Error: " + message});
}

}  // namespace gofar
