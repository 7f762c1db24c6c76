// Every hook of the model's hook records is set by the program's start-up:
// a hook left empty makes its service do nothing without a word (the
// limits not recomputed after a fit, a box never closed). The records'
// members are taken in turn as an aggregate's fields, so a hook added
// later is checked as well.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <utility>

#include "curvane/model/calc/calculation_hooks.h"
#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/calc/irf_resolution.h"
#include "curvane/model/calc/peak_search.h"
#include "curvane/model/calc/tof_fit_state.h"
#include "curvane/model/exports/exports.h"
#include "curvane/model/files/file_hooks.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plotfiles/plot_files.h"
#include "curvane/model/results/results_state.h"
#include "curvane/model/script/script_hooks.h"
#include "curvane/model/shell/commands.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/process_helpers.h"
#include "curvane/model/shell/profile_commands.h"
#include "curvane/model/tools/cellmult_input.h"
#include "curvane/model/tools/indexing_frontends.h"
#include "curvane/model/tools/run_hooks.h"
#include "curvane/screens/shell/main_window.h"
#include "tests/support/files.h"

namespace {

// Converts to any field's type: T{field, field, ...} compiles for as many
// as the aggregate has members.
struct Any_Field {
  template <class T>
  operator T() const;  // never called: only its type is looked at
};

template <class T, class... F>
constexpr int field_count() {
  if constexpr (requires { T{F{}..., Any_Field{}}; })
    return field_count<T, F..., Any_Field>();
  else
    return sizeof...(F);
}

// Each member of the record, with its number from 1, handed to f.
template <class T, class Fn>
void for_each_hook(T& t, Fn f) {
  constexpr int n = field_count<T>();
  static_assert(n >= 1 && n <= 16, "a hook record of 1 to 16 members");
  const auto each = [&](auto&... m) {
    int k = 0;
    (f(++k, m), ...);
  };
  if constexpr (n == 1) {
    auto& [a] = t;
    each(a);
  } else if constexpr (n == 2) {
    auto& [a, b] = t;
    each(a, b);
  } else if constexpr (n == 3) {
    auto& [a, b, c] = t;
    each(a, b, c);
  } else if constexpr (n == 4) {
    auto& [a, b, c, d] = t;
    each(a, b, c, d);
  } else if constexpr (n == 5) {
    auto& [a, b, c, d, e] = t;
    each(a, b, c, d, e);
  } else if constexpr (n == 6) {
    auto& [a, b, c, d, e, g] = t;
    each(a, b, c, d, e, g);
  } else if constexpr (n == 7) {
    auto& [a, b, c, d, e, g, h] = t;
    each(a, b, c, d, e, g, h);
  } else if constexpr (n == 8) {
    auto& [a, b, c, d, e, g, h, i] = t;
    each(a, b, c, d, e, g, h, i);
  } else if constexpr (n == 9) {
    auto& [a, b, c, d, e, g, h, i, j] = t;
    each(a, b, c, d, e, g, h, i, j);
  } else if constexpr (n == 10) {
    auto& [a, b, c, d, e, g, h, i, j, k] = t;
    each(a, b, c, d, e, g, h, i, j, k);
  } else if constexpr (n == 11) {
    auto& [a, b, c, d, e, g, h, i, j, k, l] = t;
    each(a, b, c, d, e, g, h, i, j, k, l);
  } else if constexpr (n == 12) {
    auto& [a, b, c, d, e, g, h, i, j, k, l, m] = t;
    each(a, b, c, d, e, g, h, i, j, k, l, m);
  } else if constexpr (n == 13) {
    auto& [a, b, c, d, e, g, h, i, j, k, l, m, o] = t;
    each(a, b, c, d, e, g, h, i, j, k, l, m, o);
  } else if constexpr (n == 14) {
    auto& [a, b, c, d, e, g, h, i, j, k, l, m, o, p] = t;
    each(a, b, c, d, e, g, h, i, j, k, l, m, o, p);
  } else if constexpr (n == 15) {
    auto& [a, b, c, d, e, g, h, i, j, k, l, m, o, p, q] = t;
    each(a, b, c, d, e, g, h, i, j, k, l, m, o, p, q);
  } else {
    auto& [a, b, c, d, e, g, h, i, j, k, l, m, o, p, q, r] = t;
    each(a, b, c, d, e, g, h, i, j, k, l, m, o, p, q, r);
  }
}

// The members of the record that are empty, by number.
template <class T>
std::string empty_hooks(T& record) {
  std::string empty;
  for_each_hook(record, [&empty](int k, const auto& hook) {
    if (!hook) empty += " " + std::to_string(k);
  });
  return empty;
}

TEST(CurvaneStartupHooks, EveryHookOfTheModelIsSet) {
  using namespace curvane;
  install_program_hooks();
  // Each record: the numbers of its empty members.
  const std::map<std::string, std::string> empty{
      {"shell_hooks", empty_hooks(shell_hooks)},
      {"command_hooks", empty_hooks(command_hooks)},
      {"profile_hooks", empty_hooks(profile_hooks)},
      {"process_hooks", empty_hooks(process_hooks)},
      {"calculation_hooks", empty_hooks(calculation_hooks)},
      {"cwl_fit_hooks", empty_hooks(cwl_fit_hooks)},
      {"tof_fit_hooks", empty_hooks(tof_fit_hooks)},
      {"irf_hooks", empty_hooks(irf_hooks)},
      {"peak_search_hooks", empty_hooks(peak_search_hooks)},
      {"file_hooks", empty_hooks(file_hooks)},
      {"export_hooks", empty_hooks(export_hooks)},
      {"plotfile_hooks", empty_hooks(plotfile_hooks)},
      {"plot_hooks", empty_hooks(plot_hooks)},
      {"results_hooks", empty_hooks(results_hooks)},
      {"script_hooks", empty_hooks(script_hooks)},
      {"run_hooks", empty_hooks(run_hooks)},
      {"indexing_hooks", empty_hooks(indexing_hooks)},
      {"cellmult_hooks", empty_hooks(cellmult_hooks)}};
  for (const auto& [record, members] : empty) EXPECT_EQ(members, "") << record << ": its empty members by number";
  // Every hook record the model's headers declare is one of them.
  const std::regex declared(R"(^inline\s+\w+_Hooks\s+(\w+)\s*;)");
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(klvr_test::source_path("curvane/model"))) {
    if (entry.path().extension() != ".h") continue;
    std::ifstream f(entry.path());
    for (std::string line; std::getline(f, line);) {
      std::smatch m;
      if (std::regex_search(line, m, declared))
        EXPECT_TRUE(empty.contains(m[1].str())) << m[1] << " of " << entry.path() << " is not checked here";
    }
  }
}

}  // namespace
