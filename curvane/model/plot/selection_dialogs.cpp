/*
 * Turns the ticked boxes of the selection dialogs into the state that says what is plotted. Boxes
 * count from 0 while patterns, sections and counters count from 1, so the functions shift the
 * index by one. Sections and counters share the pattern flags: section s owns the ten patterns
 * 10(s-1)+1 to 10s. The counter functions work on num_section_to_plot, which sections_closed sets
 * when a single section is plotted.
 */
#include "curvane/model/plot/selection_dialogs.h"

#include <algorithm>

#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "platform/runtime/format.h"

namespace curvane {

int listed_patterns() { return Npat + sup; }

std::string select_files_title() {
  return file_type.multicolonnes ? "Select columns to plot -" : "Select files to plot -";
}

void select_files_closed(bool ok, const std::vector<bool>& boxes) {
  nb_pattern_to_plot = 0;
  select_files = false;
  if (!ok) {
    // Cancel counts all Npat patterns again but leaves the trace_pattern flags as they were.
    nb_pattern_to_plot = Npat;
    return;
  }
  select_files = true;
  int first = 0;
  for (int i = 1; i <= listed_patterns() && i <= static_cast<int>(boxes.size()); ++i) {
    const bool on = boxes[static_cast<std::size_t>(i - 1)];
    trace_pattern(i) = on;
    if (on) {
      ++nb_pattern_to_plot;
      if (first == 0) first = i;
    }
  }
  // The first ticked pattern becomes the current one: boxes off, on, on give a count of 2 and
  // pattern 2. With nothing ticked the current pattern stays and the count is 0.
  if (first != 0) num_file_on_screen = first;
}

void new_select_files_closed(bool ok, const std::vector<bool>& boxes) {
  select_files_closed(ok, boxes);
  // With one pattern ticked, num_file_on_screen is that pattern, so the base function must run
  // before its title is taken.
  if (nb_pattern_to_plot == 1 && !file_type.TSXSEQ_hkl && num_file_on_screen >= 1)
    legend_main.text = data_file(num_file_on_screen).title;
}

std::string section_caption(int s) { return "section " + rt::fmt("(I2)", s); }

std::string counter_caption(int c) { return "counter " + rt::fmt("(I2)", 10 * (num_section_to_plot - 1) + c); }

void sections_closed(bool ok, const std::array<bool, 7>& boxes) {
  if (ok) {
    int count = 0;
    for (int s = 1; s <= 7; ++s) {
      const bool on = boxes[static_cast<std::size_t>(s - 1)];
      trace_section(s) = on;
      // Section 3 switches patterns 21 to 30; the size test stops a section that reaches past the
      // end of the table.
      for (int p = 10 * (s - 1) + 1; p <= 10 * s && p <= trace_pattern.size(); ++p) trace_pattern(p) = on;
      if (on) ++count;
    }
    if (count != 0) nb_section_to_plot = count;
  }
  // Runs after Cancel as well, building the title from the flags as they stand. One section gives
  // "Section no:", all seven give no title, and sections 1, 3 and 4 give "Sections no: 1,3,4".
  if (nb_section_to_plot == 1) {
    for (int s = 1; s <= 7; ++s)
      if (trace_section(s)) {
        num_section_to_plot = s;
        break;
      }
    legend_main.text = "Section no: " + rt::fmt("(I2)", num_section_to_plot);
    legend_filename.write = true;
  } else if (nb_section_to_plot == 7) {
    legend_main.text.clear();
  } else {
    std::string list;
    for (int s = 1; s <= 7; ++s)
      if (trace_section(s)) list += (list.empty() ? "" : ",") + std::to_string(s);
    legend_main.text = "Sections no: " + list;
  }
}

void counters_closed(bool ok, const std::array<bool, 10>& boxes) {
  nb_pattern_to_plot = 0;
  if (!ok) return;
  for (int c = 1; c <= 10; ++c) {
    const int p = 10 * (num_section_to_plot - 1) + c;
    const bool on = boxes[static_cast<std::size_t>(c - 1)];
    if (p <= trace_pattern.size()) trace_pattern(p) = on;
    if (on) ++nb_pattern_to_plot;
  }
}

std::string column_label(int i) { return curve_title(i).substr(0, 22); }

void columns_closed(bool ok, const std::vector<bool>& x_boxes, const std::vector<bool>& y_boxes,
                    std::vector<bool>* x_selected, std::vector<bool>& y_selected) {
  click_on_ok = false;
  if (!ok) return;
  click_on_ok = true;
  if (x_selected) *x_selected = x_boxes;
  // The boxes are copied before the check, so a refused dialog still leaves its all-false choice
  // in the caller's lists; click_on_ok is what tells the caller not to go on. When x_selected is
  // null, x_boxes is ignored.
  y_selected = y_boxes;
  const bool any = std::ranges::find(y_boxes, true) != y_boxes.end() ||
                   (x_selected && std::ranges::find(x_boxes, true) != x_boxes.end());
  if (!any) {
    info_box = message_box("! No selected column !", message_caption);
    click_on_ok = false;
  }
}

}  // namespace curvane
