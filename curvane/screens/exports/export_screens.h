// The screens of the exports: the Save-as dialog they ask through, the
// range dialogs of the XY and free-format files, the bitmap's size dialog,
// the plot drawn into a bitmap and written as a .BMP file, and the entries
// of the File and Points menus' export commands (each installs the
// export hooks first).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace curvane {

// Starts a program of the settings (its command's words, no shell) on a
// file, without waiting: 0 when it started, -1 without a command or when
// it could not start.
int start_program_on(std::string_view command, const std::string& file);

// The Save-as dialog: a name proposed, the system's title when blank, the
// starting folder, one filter; with ask_overwrite an existing file is
// replaced only after the user's Yes. The chosen path; none on Cancel.
std::optional<std::string> save_as_dialog(std::string_view name, std::string_view title, std::string_view folder,
                                          std::string_view description, std::string_view pattern,
                                          bool ask_overwrite = false);

// The model's export hooks and the close's savers of picked points.
void install_export_hooks();

// The width and height typed; click_on_ok.
void bitmap_sizes_dialog_box(int& width, int& height);

// The plot as a bitmap file: mode "" asks for the name (".BMP" added to a
// bare one), shows the result and offers the bitmap viewer; "CMD" names it
// after the data file without a question; any other mode writes to the
// last name used.
void create_bmp_file(std::string_view mode);

// The menu commands' entries.
void save_sup_file_entry();
void save_as_multi_file_entry();
void save_as_xyy_file_entry();
void save_as_xy_file_entry();
void save_as_instrm_0_file_entry();
void save_as_single_scans_entry();
void create_bmp_file_entry();
void save_peaks_entry();
void save_peaks_prn_entry();
void save_background_points_entry();
void save_selected_points_entry();

}  // namespace curvane
