// The fixture of the indexing front ends' tests: one pattern "quartz.dat",
// the dialogs answered from the test, the programs' starts recorded, and
// 25 peaks as the current list. The automatic list and the mouse selection
// live in two headers that cannot be included together (they declare the
// peak list with two types), so each test file includes one and sets the
// list it holds through PEAK_LIST_HOLDER.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "curvane/model/shell/process_helpers.h"
#include "curvane/model/tools/indexing_frontends.h"
#include "tests/curvane/model/files/files_fixture.h"

using namespace curvane;
namespace fs = std::filesystem;

class CurvaneIndexing : public CurvaneFilesTest {
 protected:
  std::deque<std::optional<Indexing_Fields>> answers;  // the dialog's answers in turn
  std::vector<Indexing_Fields> shown;                  // the fields it was opened on
  std::vector<std::string> started;                    // the command lines started
  std::vector<std::string> folders;                    // the folders they started in

  void SetUp() override {
    CurvaneFilesTest::SetUp();
    const auto dialog = [this](const Indexing_Fields& f) -> std::optional<Indexing_Fields> {
      shown.push_back(f);
      if (answers.empty()) return std::nullopt;
      auto a = answers.front();
      answers.pop_front();
      return a;
    };
    indexing_hooks = {};
    indexing_hooks.dialog_box_dicvol06 = indexing_hooks.dialog_box_treor = indexing_hooks.dialog_box_ito =
        indexing_hooks.dialog_box_mcmaille = dialog;
    indexing_hooks.clock = [] { return std::array<int, 6>{5, 3, 2026, 9, 7, 2}; };
    process_hooks = {};
    process_hooks.spawn = [this](std::string_view line, std::string_view folder) {
      started.emplace_back(line);
      folders.emplace_back(folder);
    };
    dicvol_parameters = {};
    treor_choice = 0;
    ito_zero_shift = mcmaille_zero_shift = 0.0f;
    peak_search_jobtyp = 1;
    Npat = 1;
    num_file_on_screen = 1;
    data_file(1).title = "quartz.dat";
    data_file(1).format = 10;
    longueur_d_onde(1) = 1.540598f;
    legend_main.text = "Quartz";
    X_space = 1;
  }
  void TearDown() override {
    indexing_hooks = {};
    process_hooks = {};
    CurvaneFilesTest::TearDown();
  }
  // 25 peaks at 12.5, 15, ... 72.5 (intensity 100 k + 0.25, background
  // 50.5), as the automatic list, a mouse selection or a cancelled display.
  static void peaks(int kind) {
    hold_list(kind);
    // The list is pattern 2: the last one shown, or the one after it.
    const int pattern = 2;
    Npat = kind == 1 ? 1 : 2;
    for (int k = 1; k <= 25; ++k) {
      const float x = 10.0f + 2.5f * static_cast<float>(k), y = 100.0f * static_cast<float>(k) + 0.25f;
      if (kind != 1) hold_peak(kind, k, x, y);
      X(k, pattern) = x;
    }
    nombre_de_points(pattern) = 25;
    peak_search = kind != 1;
    set_automatic(kind == 2);
    selected_points_number = kind == 1 ? 0 : 25;
    npeak = kind == 2 ? 25 : 0;
  }
  // The list of the kind sized, one peak set, the automatic flag (by the
  // test file that holds the list's header).
  static void hold_list(int kind);
  static void hold_peak(int kind, int k, float x, float y);
  static void set_automatic(bool on);
  static std::string golden(const std::string& name) {
    return klvr_test::read_file(klvr_test::source_path("tests/curvane/model/tools/golden/" + name));
  }
  // The shown fields with some texts replaced.
  Indexing_Fields edited(const Indexing_Fields& f, std::vector<std::pair<std::size_t, std::string>> texts) {
    Indexing_Fields a = f;
    for (auto& [i, t] : texts) a.texts[i] = t;
    return a;
  }
  // The dialog opened once to see its fields, then answered with them.
  template <class F>
  Indexing_Fields fields_of(F command) {
    answers.clear();
    command();
    Indexing_Fields f = shown.back();
    shown.clear();
    boxes.clear();
    return f;
  }
};
