// The runs of a sequential series.
#include "refinement/run/series_runs.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/runtime/files.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/data_file_numbers.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/run_files.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace {

void remove_file(const std::string& name) {
  std::error_code ec;
  std::filesystem::remove(std::filesystem::path(name), ec);
}

// Copies a result file of the run when it exists, through a temporary
// beside the copy; a copy that fails is said in the log. Never over the
// series' data file (a series of .hkl files).
void copy_result_file(const std::string& from, const std::string& to, const std::string& data_file) {
  if (!rt::file_exists(from) || to == data_file) return;
  if (const int error = rt::copy_file(from, to, true); error != 0)
    window_message_writer(" => Cannot copy " + from + " to " + to + ": " + std::system_category().message(error));
}

// The result files of the run kept under the name of the series' file. A
// job of several patterns ends the names of its profile, reflection and
// microstructure files with "_" and the pattern's number (job_2.prf,
// job1_2.hkl): each is kept with the same ending (name_2.prf,
// name_1_2.hkl), and the calculated pattern of every pattern after the
// first, named after its own data file, which the next run replaces, is
// kept as name_2.calc ... (pattern 1's is the series' file's own).
void keep_result_files(const Series_Files& s, const std::string& name, const std::string& data_file) {
  const auto keep_copy = [&](const std::string& from, const std::string& to) { copy_result_file(from, to, data_file); };
  const std::string c(rt::trim(s.job));
  const int npatt = suffix_mode ? std::clamp(run_dimensions.npatt, 1, limits::npatt) : 0;
  std::vector<std::string> endings;
  if (npatt == 0) endings.emplace_back();
  for (int p = 1; p <= npatt; ++p) endings.push_back("_" + std::to_string(p));
  const int nph = std::clamp(run_control.nph, 0, limits::npht);
  for (const std::string& e : endings) {
    if (s.save_prf) keep_copy(c + e + ".prf", name + e + ".prf");
    for (int k = 1; k <= nph; ++k) {
      const std::string i = std::to_string(k);
      if (s.save_hkl) keep_copy(c + i + e + ".hkl", name + "_" + i + e + ".hkl");
      if (s.save_mic_str_siz) keep_copy(c + i + e + ".mic", name + "_" + i + e + ".mic");
    }
  }
  for (int k = 1; k <= nph; ++k) {
    const std::string i = std::to_string(k);
    if (s.save_mic_str_siz) {
      keep_copy(c + "_strain_" + i + ".str", name + "_strain_" + i + ".str");
      keep_copy(c + "_size_" + i + ".siz", name + "_size_" + i + ".siz");
    }
    if (s.save_dis) keep_copy(c + "_" + i + ".dis", name + "_" + i + ".dis");
  }
  if (write_calc_file)
    for (int p = 2; p <= npatt; ++p)
      keep_copy(std::string(rt::trim(run_identity.data_file_name(p))) + ".calc",
                name + "_" + std::to_string(p) + ".calc");
}

}  // namespace

std::string series_result_line(std::string_view name) {
  return rt::format_text("(t6,a,t60,a,g12.3)",
                         rt::OutList(" ## Tessaro processing " + std::string(name), ": Chi2 = ", pattern_chi2(1)));
}

std::vector<std::string> run_series_files(const Series_Files& s, const Series_Hooks& hooks) {
  const std::int32_t step = s.last < s.first ? -1 : 1;
  const std::int64_t count = std::llabs(static_cast<std::int64_t>(s.last) - s.first) + 1;
  const auto running = [&](std::string_view name) {
    if (hooks.running) hooks.running(name);
  };
  const std::string job(rt::trim(s.job)), code(rt::trim(s.data_code)), ext(rt::trim(s.ext));
  std::vector<std::string> not_processed;
  for (std::int64_t i = 0; i < count; ++i) {
    const auto n = static_cast<std::int32_t>(s.first + i * step);
    const std::string name = code + number_text(n, s.width);
    const std::string file = name + ext;
    // A file missing from the series, or one whose temperature cannot be
    // read (the series records no temperature that was not read), is named
    // and listed at the end.
    if (const auto refusal = series_file_refusal(file)) {
      hooks.report(*refusal);
      not_processed.push_back(file);
      continue;
    }
    rt::assign(run_identity.data_file_name(1), name);
    rt::assign(run_identity.data_file_ext(1), ext);
    screen_state.message_unit = series_log_unit;
    running(file);
    // A run that stops on an error (a pattern that cannot be read, a
    // temperature not found) is named and skipped: the rest of the series
    // runs.
    const auto run = [&] {
      if (hooks.run) hooks.run();
    };
    const bool processed = run_series_file(run, file, hooks.report, hooks.reason);
    running("");
    screen_state.message_unit = series_log_unit;
    if (processed) {
      ++sequence_counter;
      hooks.result_line(series_result_line(file));
      remove_file(job + ".out");
      remove_file(job + ".sum");
      keep_result_files(s, name, file);
    } else {
      not_processed.push_back(file);
    }
    rt::write_record(series_log_unit, std::string(80, '-'));
  }
  return not_processed;
}

int series_end_status(bool names_matched, const std::vector<std::string>& not_processed) {
  return names_matched && not_processed.empty() ? 0 : 1;
}

}  // namespace tessaro
