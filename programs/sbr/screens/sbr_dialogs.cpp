// The launcher's dialogs (see sbr_dialogs.h).
#include "programs/sbr/screens/sbr_dialogs.h"

#include <array>
#include <cmath>

#include "library/message_windows/message_windows.h"
#include "platform/gui/choosers.h"
#include "platform/gui/gui.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"
#include "programs/sbr/model/sbr_dimensions.h"
#include "programs/sbr/model/sbr_help.h"
#include "programs/sbr/model/sbr_settings.h"
#include "programs/sbr/screens/sbr_window.h"

namespace sbr_window {

namespace mw = klvr_message_windows;
using gui::ControlDecl;
using K = gui::ControlKind;

namespace {

// Id 0 marks the labels and group titles, which no code addresses. The other ids are repeated as
// numbers in edit_settings and tool_rows, so a change here must be made there too.
constexpr ControlDecl settings_controls[] = {
    {0, K::group, "Tessaro Suite Programs"},
    {0, K::label, "Tessaro:"},         {1011, K::edit, ""}, {1038, K::push, "Browse"},
    {0, K::label, "Curvane:"},         {1012, K::edit, ""}, {1039, K::push, "Browse"},
    {0, K::group, "General Programs"},
    {0, K::label, "Editor:"},          {1014, K::edit, ""}, {1040, K::push, "Browse"},
    {0, K::label, "Browser:"},         {1015, K::edit, ""}, {1041, K::push, "Browse"},
    {0, K::label, "PDF Viewer:"},      {1001, K::edit, ""}, {1042, K::push, "Browse"},
    {0, K::label, "PS Viewer:"},       {1003, K::edit, ""}, {1043, K::push, "Browse"},
    {0, K::group, "External Programs"},
    {0, K::label, "Program 1:"},       {1005, K::edit, ""}, {1034, K::push, "Browse"},
    {0, K::label, "Label Program:"},   {1019, K::edit, ""},
    {0, K::label, "Program 2:"},       {1020, K::edit, ""}, {1035, K::push, "Browse"},
    {0, K::label, "Label Program:"},   {1023, K::edit, ""},
    {0, K::label, "Program 3:"},       {1024, K::edit, ""}, {1036, K::push, "Browse"},
    {0, K::label, "Label Program:"},   {1027, K::edit, ""},
    {0, K::label, "Program 4:"},       {1028, K::edit, ""}, {1037, K::push, "Browse"},
    {0, K::label, "Label Program:"},   {1031, K::edit, ""},
    {1032, K::check, "Toolbar always on TOP"},
    {0, K::label, "Prefix for console programs"}, {1045, K::edit, ""},
    {1033, K::push, "Save settings"},
    {1, K::ok, "OK"},                  {2, K::cancel, "Cancel"},
};

// The four spin fields must keep the consecutive ids 1048 to 1051 in the order of the limits,
// because edit_dimensions_file addresses them as 1048 + i.
constexpr ControlDecl dimensions_controls[] = {
    {0, K::label, "Maximum number of data points per pattern"},
    {1048, K::spin, ""},
    {0, K::label, "Maximum number of reflections"},
    {1049, K::spin, ""},
    {0, K::label, "Maximum number of free parameters"},
    {1050, K::spin, ""},
    {0, K::label, "Maximum number of reflections contributing to a point"},
    {1051, K::spin, ""},
    {0, K::label, "Fractional size of the windows reserved for wtessarun"},
    {1052, K::real, ""},
    {1, K::ok, "OK"},
    {2, K::cancel, "Cancel"},
};

constexpr ControlDecl script_controls[] = {
    {0, K::label, "Name of the Program/Script:"},
    {1046, K::edit, ""},
    {1047, K::push, "Browse"},
    {1, K::ok, "OK"},
    {2, K::cancel, "Cancel"},
};

// The tool rows of dialog 108: command and label fields, Browse button.
struct Tool_Row {
  int command, label, browse;
};
// The position in this table is the index into the settings' tools. The command ids 1005, 1020,
// 1024 and 1028 are not evenly spaced, so they are listed and not computed.
constexpr std::array<Tool_Row, 4> tool_rows = {{{1005, 1019, 1034}, {1020, 1023, 1035}, {1024, 1027, 1036},
                                                {1028, 1031, 1037}}};

// A program picked for a setting; the current directory stays where it was.
std::optional<std::string> browse_program(std::string_view title, std::string_view start) {
  const std::string here = rt::current_directory();
  gui::FileDialogSetup setup;
  setup.title = title;
  setup.initial = start;
  setup.filter = "Programs files|*.exe;*|";
  setup.must_exist = true;
  const auto chosen = gui::choose_file_name(setup);
  // Done before the test for a cancelled choice, so the directory is put back on both ways out.
  rt::set_current_directory(here);
  if (!chosen) return std::nullopt;
  return chosen->path;
}

// "/opt/bin/curvane" gives "curvane"; a path without the separator is returned whole.
std::string name_only(const std::string& path, char sep) {
  const auto k = path.rfind(sep);
  return k == std::string::npos ? path : path.substr(k + 1);
}

}  // namespace

// A const object at namespace level is normally private to its source file. The extern
// declarations in sbr_dialogs.h, seen first, make these three visible to other files.
const gui::DialogDecl settings_dialog{108, "Settings for Tessaro Suite Toolbar", settings_controls};
const gui::DialogDecl dimensions_dialog{101, "Setting the dimensions of Tessaro Arrays", dimensions_controls};
const gui::DialogDecl script_dialog{103, "Running a Script File or a Program", script_controls};

// Fills the fields from the settings, shows the dialog until OK or Cancel, and after OK takes all
// fields back into the settings. A browsed program goes into its setting and its field at once,
// while typed text is read only after OK.
void edit_settings() {
  sbr::Toolbar_Settings& s = launcher().settings;
  const bool windows = s.opsystem == "WIND";
  gui::dialog_load(settings_dialog);
  gui::dialog_put_string(1011, s.refinement);
  gui::dialog_put_string(1012, s.plotting);
  gui::dialog_put_string(1014, s.editor);
  gui::dialog_put_string(1015, s.browser);
  // On Windows the PDF viewer is not used: its field stays unfilled here, its Browse button is
  // passed over below, and OK stores an empty setting.
  if (!windows) gui::dialog_put_string(1001, s.pdf_viewer);
  gui::dialog_put_string(1003, s.ps_viewer);
  for (std::size_t t = 0; t < tool_rows.size(); ++t) {
    gui::dialog_put_string(tool_rows[t].command, s.tools[t].command);
    gui::dialog_put_string(tool_rows[t].label, s.tools[t].label);
  }
  gui::dialog_put_check(1032, sbr::stays_on_top(s) ? 1 : 0);
  gui::dialog_put_string(1045, s.prefix);
  // Ties a Browse button to the setting it changes and the field that shows it. The pointers lead
  // into the launcher's settings, which outlive the dialog.
  struct Browse {
    int button;
    std::string_view title;
    std::string* setting;
    int field;
    bool name_only;
  };
  // The two suite programs are stored by name alone, without their folder; the editor, browser and
  // viewers keep the full path.
  const std::array<Browse, 6> browses = {{
      {1038, "Select Tessaro program", &s.refinement, 1011, true},
      {1039, "Select Curvane program", &s.plotting, 1012, true},
      {1040, "Select editor program", &s.editor, 1014, false},
      {1041, "Select browser program", &s.browser, 1015, false},
      {1042, "Select PDF viewer program", &s.pdf_viewer, 1001, false},
      {1043, "Select PostScript viewer program", &s.ps_viewer, 1003, false},
  }};
  for (;;) {
    const int button = gui::dialog_show_modal();
    // A result of 0 is treated like Cancel.
    if (button == gui::dialog_cancel || button == 0) {
      gui::dialog_unload();
      return;
    }
    if (button == gui::dialog_ok) break;
    if (button == 1033) {
      save_settings(true);
      continue;
    }
    // The button is looked up in both tables. One found in neither changes nothing, and the dialog
    // is shown again.
    for (const Browse& b : browses) {
      if (b.button != button || (windows && b.button == 1042)) continue;
      if (const auto chosen = browse_program(b.title, *b.setting)) {
        *b.setting = b.name_only ? name_only(*chosen, s.sep) : *chosen;
        gui::dialog_put_string(b.field, *b.setting);
      }
    }
    for (std::size_t t = 0; t < tool_rows.size(); ++t) {
      if (tool_rows[t].browse != button) continue;
      const std::string title = "Select external program #" + std::to_string(t + 1);
      if (const auto chosen = browse_program(title, s.tools[t].command)) {
        // This may fill a place beyond tool_count. The count is not touched here, as
        // set_tools_from_rows rebuilds it after OK.
        s.tools[t].command = *chosen;
        gui::dialog_put_string(tool_rows[t].command, *chosen);
      }
    }
  }
  // Reads from the loaded dialog, so each use has to come before dialog_unload.
  auto field = [](int id) { return std::string(rt::trim(gui::dialog_get_string(id))); };
  s.refinement = field(1011);
  s.plotting = field(1012);
  s.editor = field(1014);
  s.browser = field(1015);
  s.pdf_viewer = windows ? std::string() : field(1001);
  s.ps_viewer = field(1003);
  // A separate array is needed because set_tools_from_rows empties s.tools before it reads the
  // rows. The braces below follow the member order of User_Tool, label first and then command.
  std::array<sbr::User_Tool, 4> rows;
  for (std::size_t t = 0; t < tool_rows.size(); ++t) rows[t] = {field(tool_rows[t].label), field(tool_rows[t].command)};
  sbr::set_tools_from_rows(s, rows);
  s.prefix = field(1045);
  // stays_on_top compares with exactly "onTop", so the spelling must not change.
  s.behaviour = gui::dialog_get_check(1032) == 1 ? "onTop" : "Expose";
  gui::dialog_unload();
  // The rows may have been renumbered, so the menu texts and the enabled state are set anew.
  show_user_tools();
}

// A reading error is shown, but the dialog still opens with the values that read_dimensions
// returned.
void edit_dimensions_file() {
  const std::string path = launcher().settings.dimensions_file;
  std::string error;
  sbr::Dimensions_Lines d = sbr::read_dimensions(path, &error);
  if (!error.empty()) mw::error_box(error);
  gui::dialog_load(dimensions_dialog);
  for (std::size_t i = 0; i < 4; ++i) gui::dialog_put_integer(1048 + static_cast<int>(i), d.limits[i]);
  // A Fortran edit descriptor: ten characters wide with three decimals.
  gui::dialog_put_real(1052, d.shorten, "(f10.3)");
  // Only the outcome is kept here, since the fields must be read before the dialog is unloaded.
  // After Cancel the values read are dropped and nothing is written.
  const bool ok = gui::dialog_show_modal() == gui::dialog_ok;
  for (std::size_t i = 0; i < 4; ++i) d.limits[i] = gui::dialog_get_integer(1048 + static_cast<int>(i));
  const double shorten = gui::dialog_get_real(1052);
  gui::dialog_unload();
  if (!ok) return;
  // An infinite value or a NaN is refused before writing, so the file keeps its old contents.
  if (!std::isfinite(shorten)) {
    mw::error_box(" The fractional size of the windows is not a number: " + path + " is left as it was");
    return;
  }
  d.shorten = static_cast<float>(shorten);
  if (const std::string message = sbr::write_dimensions(path, d); !message.empty()) mw::error_box(message);
}

// Browse puts the chosen path into the field and shows the dialog again; any other button ends it.
void run_script() {
  gui::dialog_load(script_dialog);
  for (;;) {
    const int button = gui::dialog_show_modal();
    if (button == 1047) {
      const auto chosen = gui::select_open_file("Select Script/Program", "", "Programs/Scripts files|*.exe;*;*.bat|");
      if (chosen) gui::dialog_put_string(1046, *chosen);
      continue;
    }
    // Taken before the unload, while the field still exists. The name is used only when the button
    // was OK.
    const std::string name = gui::dialog_get_string(1046);
    gui::dialog_unload();
    if (button == gui::dialog_ok) start_command(sbr::script_command(launcher().settings.prefix, name));
    return;
  }
}

}  // namespace sbr_window
