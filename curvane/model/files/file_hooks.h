// The hooks through which the pattern readers reach the screens: the
// reading box, the dialogs a reader asks (the kind of a variable-time
// file, the columns of a many-column file to show), the redraw after a
// scan is stepped, and the slide show's stop box and its wait. The
// screens set them at start-up; a hook left empty does nothing (the
// variable-time dialog then answers "normalised data", the wait returns at
// once). Tests set recording hooks.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace curvane {

// The choices of the variable-counting-time dialog.
inline constexpr int instrm11_normalised = 1, instrm11_raw = 2;

struct File_Hooks {
  // The reading box with its stage word ("read", "process"), and its close.
  std::function<void(std::string_view stage)> reading_box;
  std::function<void()> close_reading_box;
  // "normalised data" or "raw un-normalised data"; none when cancelled.
  std::function<std::optional<int>()> instrm11_data_type;
  // "Type of GSAS data" asked and its answer applied (data_tof, or the
  // refusal to mix the kinds: Lecture_ok false; two_theta_tof_closed).
  std::function<void()> gsas_data_kind;
  // The file-selection dialog over the nb_item items of the loaded patterns.
  std::function<void()> select_files;
  // The plot redrawn (dessin) and the file-information window refreshed
  // when it is open.
  std::function<void()> redraw;
  std::function<void()> display_file_infos;
  // The slide show's box with its button "Stop HKLrama" (whose action is
  // proc_stop_hklrama), opened and closed; the wait of one second between
  // two scans, during which the window layer handles that button.
  std::function<void()> open_stop_box, close_stop_box;
  std::function<void()> wait_one_second;
  // ".UXD data:": true for "Counts per second", false for "Countings";
  // none when cancelled.
  std::function<std::optional<bool>()> uxd_counts_per_second;
  // The summary window of a constant-time normalisation: its title and
  // lines (the window left from the last call closed first).
  std::function<void(std::string_view title, const std::vector<std::string>& lines)> normalisation_window;
};
inline File_Hooks file_hooks;

}  // namespace curvane
