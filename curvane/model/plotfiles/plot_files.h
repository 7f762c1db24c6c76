// What the plot files (.PGF plot description, .TPL template, .CVQ plot
// state) and the graphics exports (PostScript, HPGL) share: the hooks to
// their dialogs and to the viewer offer, the clock of their date lines,
// the features of the curve being written, the line a reader names in its
// message, the Latin-1 form of the texts, and the writing of a file beside
// its name. Module state beside curvane_params (same namespace).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "curvane/model/plot/plot_state.h"
#include "platform/runtime/system.h"

namespace curvane {

// A save dialog as the writers ask it: its title, the filter's description
// and patterns, the start folder and the proposed name.
struct Save_Request {
  std::string title, filter_description, filter_pattern, folder, proposed;
};

struct Plotfile_Hooks {
  // The chosen path; none when the dialog is cancelled.
  std::function<std::optional<std::string>(const Save_Request&)> get_save_file_name;
  // The offer to start the viewer of a file just written ("PS", "HGL").
  std::function<void(std::string_view kind)> launch_appli;
};
inline Plotfile_Hooks plotfile_hooks;

// The clock of the files' date lines (tests fix it).
inline std::function<rt::DateTime()> plot_file_clock = [] { return rt::date_and_time(); };
// "DD-MM-YYYY  at hh:mm:ss" of the clock.
std::string plot_file_date();

// The features of the curve being written (get_plot_features' results)
// and the file name (without folder) of its data.
inline int current_color = 0, current_type = 0, current_style = 0, current_pen_width = 0;
inline float current_size = 0.0f;

// The line a plot-file reader was reading, for the caller's message.
inline std::string message_line;
// Why a plot-file reader could not open its file ("permission denied",
// "it is a folder"); empty when it opened it.
inline std::string unopened_reason;
// The message of a plot file its reader refused: the file's name and
// unopened_reason, else message_line.
std::string plot_file_refusal(const std::string& file);
// Whether the last refusal has a message to say (a line or a reason);
// the reader has said the others itself.
bool plot_file_refusal_due();

// Sets the current features of curve i from the table of its kind, and
// current_file with data_directory on the routes that name a data file.
void select_plot_features(int i);

// The X SPACE kind of a plot file: -1 or -2 for a microstructure plot
// (X_space becomes 0), else 0, 1, 2 for 2theta, time-of-flight or energy
// data; last when no flag says (and kept as the next last).
int x_space_kind(int& last);
// The frame line of the plot files: the width, then none, five (the older
// layout, the Y ticks copying the X ones) or nine integers; false for
// another count or a number that does not read. The width is the one read.
bool read_frame_features(const std::vector<std::string>& fields);
// The values of the settings lines both plot files write alike: the
// limits of X (axis 1) or Y with the graduations in effect and their
// automatic flags, the numbers of intervals, the text flags, the grid and
// the frame features.
std::string limits_fields(int axis);
std::string graduations_fields();
std::string write_text_fields();
std::string grid_fields();
std::string frame_fields();
// A position line's values: position X and Y, rotation.
std::string position_fields(const legend_t& legend);
// A thickness or length outside 0 to 9 takes its default.
void keep_ticks_in_range();

// The wavelength of the reflection labels: the shown pattern's when one
// pattern is plotted, else the first drawn pattern's (pattern 1's when
// none is drawn).
float label_wavelength();
// The position text of a reflection at x of the given phase: x in F12.4
// (outside 2theta or without wavelength), else x and " [d = d A]" as the
// phase's switches ask.
std::string reflection_position_text(float x, int phase, float lambda);

// The UTF-8 texts of the program in the files' single-byte code page and
// back (a text that is not UTF-8 is taken as Latin-1 already).
std::string latin1_text(std::string_view utf8);
std::string utf8_text(std::string_view latin1);

// The lines written to path.XXXX beside it, then renamed over it; false
// (nothing left behind) when the folder cannot be written.
bool write_lines_beside(const std::string& path, const std::vector<std::string>& lines);

// The path as the writers' commands take it: "\" read as "/", the
// extension added when the file-name part has no dot.
std::string chosen_path(std::string_view typed, std::string_view extension);

}  // namespace curvane
