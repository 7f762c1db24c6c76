// A dialog made of item records as Curvane's largest are, offscreen: 200
// records set (labels, integer edits with their spinners, real edits,
// check boxes) with OK and Cancel, laid out, built, started (every record
// into its control, the scanners writing the values) and shown, then every
// control read back as OK reads them, and the dialog closed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "panelo/dialogs.h"
#include "panelo/dialogs_shown.h"
#include "panelo/windows.h"
#include "platform/gui/gui.h"

namespace {

using namespace panelo;

// Rows of four records in two columns of rows: label, integer edit with
// spinner, real edit, check box.
void set_items(std::vector<dialog_t>& items, int rows) {
  items.assign(static_cast<std::size_t>(4 * rows + 2), dialog_t{});
  for (int r = 0; r < rows; ++r) {
    dialog_t* row = &items[static_cast<std::size_t>(4 * r)];
    const bool new_column = r == rows / 2;
    set_dialog_item(row[0], {.item_type = DLG_STATIC, .text = "Cycles " + std::to_string(r + 1),
                             .x = new_column ? DLG_NEW_COLUMN : DLG_AUTO, .width = 40});
    set_dialog_item(row[1], {.item_type = DLG_EDIT, .value = r, .x = DLG_NEXT_TO, .width = 40,
                             .value_kind = DLG_INTEGER | DLG_SPINNER, .int_max = 1000, .int_min = 0});
    set_dialog_item(row[2], {.item_type = DLG_EDIT, .x = DLG_NEXT_TO, .width = 50, .value_kind = DLG_REAL,
                             .real_value = 0.5f * static_cast<float>(r), .format = "(f10.4)"});
    set_dialog_item(row[3], {.item_type = DLG_CHECKBOX, .text = "Refine", .value = r % 2, .x = DLG_NEXT_TO});
  }
  set_dialog_item(items[items.size() - 2], {.item_type = DLG_OK});
  set_dialog_item(items[items.size() - 1], {.item_type = DLG_CANCEL, .x = DLG_NEXT_TO});
}

void drain() {
  gui::pump_display(true);
  while (gui::poll_message().type != gui::msg_none) {
  }
}

void BM_RecordDialogBuildShowRead(benchmark::State& state) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!gui::init()) {
    state.SkipWithError("no display");
    return;
  }
  create_main_window("Bench", {.pixel_width = 800, .pixel_height = 600});
  const int rows = static_cast<int>(state.range(0)) / 4;
  std::vector<dialog_t> items;
  long long sum = 0;
  for (auto _ : state) {
    set_items(items, rows);
    const int window = dialog_box(items, {.title = "Refinement settings", .modeless = true});
    if (window == 0) {
      state.SkipWithError("the dialog was not shown");
      break;
    }
    gui::pump_display(true);
    set_dialog_data(window, items);
    for (const dialog_t& it : items) sum += it.value + it.text_length;
    end_dialog(window, 1);
    drain();
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(items.size()));
  gui::finish();
}
BENCHMARK(BM_RecordDialogBuildShowRead)->Arg(40)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
