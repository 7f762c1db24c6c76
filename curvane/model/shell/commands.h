// The rules of Curvane's command handler that hold whatever the screens:
// an id no action takes, the choice of a pattern format with its
// refusals, the view kept around a read, and the commands that open
// pattern, raw-data and buffer files. The dialogs, the conversions of the
// plot and the redraw are neighbours' routines, reached through
// command_hooks (the screens set them, tests set recording ones); the
// readers are reached through reading_entry.h.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace curvane {

struct Command_Hooks {
  // The pattern-format and raw-data format dialogs: set Num_file_format
  // (left 0 when cancelled) and file_filter.
  std::function<void()> dialog_box_format, dialog_box_format_raw_data;
  // The open dialog on a file name with its title, starting in
  // data_directory with file_filter, the file must exist: the full name
  // chosen, nothing when cancelled.
  std::function<std::optional<std::string>(std::string_view name, std::string_view title)> select_open_file;
  // Converts the X values of the loaded patterns between two spaces
  // ("2theta", "q", "d", "stl", "1sd") and sets X_space.
  std::function<void(std::string_view from, std::string_view to)> transf_x_space;
  // Puts the Y values on a scale (0 linear, 1 logarithmic, 2 square root,
  // 3 Y.Q2) and sets scale_Y; mode "plot" redraws, "no_plot" does not.
  std::function<void(int scale, std::string_view mode)> y_scale;
  // The plot drawn again; the file-information window refreshed when it
  // is open; the full reset; the menus brought up to date.
  std::function<void()> dessin, display_file_infos, reinitialisation, modification_menus;
  // One menu item given a state (0 enabled, 1 greyed, 8 checked).
  std::function<void(int id, int state)> menu_item_state;
};
inline Command_Hooks command_hooks;

// The names of the X spaces 1 to 5 for the conversions ("" for others).
std::string_view x_space_name(int space);
// The name chosen in an open dialog made the current file (and
// scroll_name.selected): its folder the data folder, its bare name
// fichier_reduit.
void take_name(const std::string& chosen);
// The code of the Y scale in force: 0 linear, 1 logarithmic, 2 square
// root, 3 Y.Q2.
int y_scale_code();

// An id no action takes: false for the window layer's own ids (bit
// 0x4000), with nothing done; otherwise "Command not yet implemented"
// (and its log warning) and true.
bool unassigned_command(int id);

// The choice of a pattern format (raw: the raw-data dialog and its rules):
// sets Num_file_format and format_correct.
void choose_pattern_format(bool raw);

// The view around a read: the patterns converted to 2theta and, for a
// pattern file, to the linear scale before the reader; the space and the
// scale put back after it, whether the file was read or not.
struct Kept_View {
  int space = 1;
  int scale = 0;
  bool scale_changed = false;
};
Kept_View view_before_read(bool linear_scale);
void view_after_read(const Kept_View& view);

// "&Open pattern file" (101), "Open &raw data file" (102) and "open
// &Buffer file" (110).
void open_pattern_file();
void open_raw_data_file();
void open_buffer_file();

}  // namespace curvane
