// The preferences dialog's events: the rules of the changed fields on the
// working copy, the colour buttons with their "Same color" rules, Palette A,
// the saves and the load of the local file, and the browse buttons that
// set the environment at once.
#include <filesystem>
#include <string>
#include <vector>

#include "curvix/model/state/initialize.h"
#include "curvix/screens/files/file_openers.h"
#include "curvix/screens/mouse/mouse_contour.h"
#include "curvix/screens/mouse/mouse_drag.h"
#include "curvix/screens/mouse/mouse_edit_lists.h"
#include "curvix/screens/transform/mouse_scaling.h"
#include "curvix/screens/mouse/mouse_standard.h"
#include "curvix/screens/plot/plot_contour.h"
#include "curvix/screens/plot/plot_dispatch.h"
#include "curvix/screens/plot/plot_graph2d.h"
#include "curvix/screens/plot/plot_graph3d.h"
#include "curvix/model/state/plot_limits.h"
#include "curvix/screens/plot/plot_marks.h"
#include "curvix/screens/preferences/preferences_dialog.h"
#include "curvix/screens/preferences/preferences_dialog_tables.h"
#include "library/message_windows/message_windows.h"
#include "platform/gui/choosers.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "platform/runtime/ftext.h"

namespace crv::pref_internal {

namespace {

namespace p = pref_ids;

// The layer's RRGGBB and R + 256 G + 65536 B differ by the order of red and
// blue, so one exchange turns either into the other.
int32_t from_layer(uint32_t rrggbb) { return static_cast<int32_t>(rgb_to_layer(static_cast<int32_t>(rrggbb))); }

// Kept at file scope so that every opening of the colour chooser during the run is given the same
// sixteen custom colours.
std::array<uint32_t, 16> custom_colours{};

// The colour chooser from a colour; true with the choice when confirmed.
bool choose(int32_t from, int32_t& chosen) {
  // The records hold red in the lowest byte and the chooser takes it in the highest, so the colour
  // is converted both ways: pure red is 255 in the record and 0xFF0000 in the chooser. On cancel,
  // chosen is left untouched and the callers must test the result.
  const auto c = gui::choose_colour(rgb_to_layer(from), custom_colours, "Color");
  if (!c) return false;
  chosen = from_layer(*c);
  return true;
}

// Turns a control id into its slot index from 0, or -1 when the id is not in the array. Slot 0 is
// a valid answer, so callers compare with >= 0 instead of testing for non-zero.
template <std::size_t N>
int index_of(const std::array<int, N>& ids, int id) {
  for (std::size_t k = 0; k < N; ++k)
    if (ids[k] == id) return static_cast<int>(k);
  return -1;
}

std::vector<std::string> numbered(std::initializer_list<std::string_view> first, int n) {
  std::vector<std::string> v(first.begin(), first.end());
  for (int i = 1; i <= n; ++i) v.push_back(std::to_string(i));
  return v;
}

// Puts the chosen kinds of list back for all slots after a change to every slot. The values are
// read from pref_working, so the change must be stored there first. The lists are given in full,
// six styles and eight markers, because the new value may be one that the shorter lists lack.
void refill_slot_lists(bool styles, bool pitches, bool markers) {
  gui::dialog_select(p::profiles);
  const std::vector<std::string> six{"-None-", "Solid", "Dotted", "Dashed", "DotDash", "DotDotDash"};
  std::vector<std::string> eight;
  for (const Marker_Option& m : marker_options) eight.emplace_back(m.name);
  for (std::size_t k = 0; k < n_profile_styles; ++k) {
    const ProfileStyle& s = pref_working.profile[k];
    if (styles) {
      gui::dialog_put_options(p::line_style[k], six);
      gui::dialog_put_option(p::line_style[k], s.linestyle + 2);
    }
    if (pitches) {
      gui::dialog_put_options(p::line_pitch[k], numbered({}, 5));
      gui::dialog_put_option(p::line_pitch[k], s.linewidth);
    }
    if (markers) {
      gui::dialog_put_options(p::marker_type[k], eight);
      gui::dialog_put_option(p::marker_type[k], s.markertype);
    }
  }
}

// A browse button: the chooser, then the setting and its field at once.
void browse(int field, std::string& setting, std::string_view title) {
  // The choice goes straight into the live setting, so leaving the dialog by Exit does not take it
  // back. A cancelled chooser changes nothing.
  const bool windows = rt::trim(opsystem) == "WIND";
  gui::FileDialogSetup setup;
  setup.title = title;
  const std::string start(rt::trim(setting));
  setup.initial = start;
  setup.filter = windows ? "Programs files|*.exe;*|" : "Programs|*|";
  setup.must_exist = true;
  const auto c = gui::choose_file_name(setup);
  if (!c) return;
  // At most 180 characters of the path are kept. The field is then filled from the setting, not
  // from the chooser's answer, so it shows what was stored.
  rt::assign(setting, c->path.substr(0, 180));
  gui::dialog_select(p::environment);
  gui::dialog_put_string(field, rt::trim(setting));
}

// Without a local file the dialog and the settings stay as they are. The error_code form of
// is_regular_file is used so that an unreadable path counts as not found instead of throwing.
void load_local() {
  const std::string path = preferences_file_path("local", false);
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
    gui::message_box(1, 2, 1, "ERROR: Local preferences file not found", "Loading preferences file");
    return;
  }
  bool error = false;
  std::string message;
  read_preferences_file(path, error, message);
  if (error) {
    gui::message_box(1, 2, 1,
                     "ERROR: Reading local preferences file.\r\n" + std::string(rt::trim(message)) +
                         "The preferences default will be restore",
                     "Loading preferences file");
    // A failed read may have changed part of the settings, so the defaults replace them all before
    // the dialog is filled.
    default_preferences();
  }
  // Filling takes a new working copy from the settings just read, so edits not yet applied are
  // lost; the plot is then drawn with the loaded values.
  fill_preferences_dialog();
  plot_redraw();
}

// Neither reads the fields nor runs Apply, so the buttons leave pending edits pending.
void save(std::string_view scope) {
  bool error = false;
  std::string message;
  write_preferences_file(error, message, scope);
  if (error) klvr_message_windows::error_box("Trouble saving preferences! Check file!");
}

}  // namespace

// Carries one changed field into the working copy and adjusts the controls that depend on it. The
// page is selected first because the field is read from the selected page. Fields not named here
// are left for Apply to read.
void preferences_field_changed(int page, int id) {
  Pref_Working& w = pref_working;
  gui::dialog_select(page);
  if (page == p::profiles) {
    if (const int k = index_of(p::line_style, id); k >= 0) {
      ProfileStyle& s = w.profile[static_cast<std::size_t>(k)];
      // Position 1 is no line, stored as -1, and position 2 is solid, stored as 0. The width list
      // follows at once: it is disabled when there is no line.
      s.linestyle = gui::dialog_get_option(id) - 2;
      gui::dialog_enable(p::line_pitch[static_cast<std::size_t>(k)], s.linestyle != -1);
    } else if (const int k2 = index_of(p::line_pitch, id); k2 >= 0) {
      w.profile[static_cast<std::size_t>(k2)].linewidth = gui::dialog_get_option(id);
    } else if (const int k3 = index_of(p::match, id); k3 >= 0) {
      const bool match = gui::dialog_get_check(id) == 1;
      set_marker_matching(static_cast<std::size_t>(k3), match);
      gui::dialog_enable(p::marker_button[static_cast<std::size_t>(k3)], !match);
      refresh_swatches();
    } else if (id == p::all_style) {
      const int pos = gui::dialog_get_option(id);
      // Position 1 is the placeholder and changes nothing. From there on 2 gives -1 (none), 3
      // gives 0 (solid) and 7 gives 4 (DotDotDash).
      if (pos <= 1) return;
      set_all_line_styles(pos - 3);
      // The slots are changed before their lists are refilled from them. The list for all slots
      // then returns to its placeholder, so it works like a command and the same style can be
      // picked again.
      refill_slot_lists(true, false, false);
      gui::dialog_put_option(p::all_style, 1);
      for (int pitch : p::line_pitch) gui::dialog_enable(pitch, pos != 2);
      // With no lines at all there is no width to set for all slots either, so this list is
      // disabled too, until a visible style is chosen for all.
      gui::dialog_enable(p::all_pitch, pos != 2);
    } else if (id == p::all_pitch) {
      const int pos = gui::dialog_get_option(id);
      if (pos <= 1) return;
      // Only the placeholder stands before the widths, so position 2 means width 1.
      set_all_line_widths(pos - 1);
      refill_slot_lists(false, true, false);
      gui::dialog_put_option(p::all_pitch, 1);
    } else if (id == p::all_marker) {
      const int pos = gui::dialog_get_option(id);
      if (pos <= 1) return;
      set_all_markers(pos - 1);
      refill_slot_lists(false, false, true);
      gui::dialog_put_option(p::all_marker, 1);
    }
    // Profile ids end here. The switch below goes by the id alone, so the ids it names must be
    // unique across the other pages.
    return;
  }
  switch (id) {
    case p::calc_style: w.prf.calclinestyle = gui::dialog_get_option(id) - 1; break;
    case p::diff_style: w.prf.difflinestyle = gui::dialog_get_option(id) - 1; break;
    case p::calc_pitch: w.prf.calclinewidth = gui::dialog_get_option(id); break;
    case p::diff_pitch: w.prf.difflinewidth = gui::dialog_get_option(id); break;
    case p::refl_pitch: w.prf.ticklinewidth = gui::dialog_get_option(id); break;
    case p::live: w.prf.livereflections = gui::dialog_get_check(id) == 1; break;
    case p::excl_match:
      // Ticking the box copies the area colour into the excluded regions at once and disables
      // their button. Clearing it only enables the button again: the copied colour stays. The
      // state of the box itself is not stored here but read by Apply.
      if (gui::dialog_get_check(id) == 1) {
        w.prf.exclcolour = w.graph2d.areacolour;
        refresh_swatches();
        gui::dialog_enable(p::excl_button, false);
      } else {
        gui::dialog_enable(p::excl_button, true);
      }
      break;
    case p::type_surface:
      w.surface.surfacetype = gui::dialog_get_option(id);
      refresh_swatches();
      break;
    case p::type_contour: w.contour.contourtype = gui::dialog_get_option(id); break;
    case p::granularity:
      // The five entries stand for 4, 8, 12, 16 and 20 levels. Both the buttons and the grey
      // swatches depend on the number, so they are brought up to date after it is stored.
      w.contour.customlevels = 4 * gui::dialog_get_option(id);
      enable_palette_buttons(w.contour.customlevels);
      refresh_swatches();
      break;
    // This box and the next write the live settings, not the working copy, so they hold without
    // Apply.
    case p::always_save: alwayssavecontext = gui::dialog_get_check(id) == 1; break;
    case p::internal_editor:
      useinternaleditor = gui::dialog_get_check(id) == 1;
      gui::dialog_enable(p::editor, !useinternaleditor);
      gui::dialog_enable(p::select_editor, !useinternaleditor);
      break;
    default: break;
  }
}

void preferences_button(int page, int id) {
  Pref_Working& w = pref_working;
  if (page == p::dialog) {
    if (id == p::apply) apply_dialog();
    if (id == p::save_global) save("global");
    if (id == p::save_local) save("local");
    if (id == p::load_local) load_local();
    // The actions above may leave a tab page selected, so the main dialog is selected again.
    gui::dialog_select(p::dialog);
    return;
  }
  if (page == p::environment) {
    if (id == p::search_suite) {
      const auto d = gui::select_folder("Select Tessaro Directory", rt::trim(suitedir));
      // Leaves before the assignment, so a cancelled choice keeps the directory and its field.
      if (!d) return;
      rt::assign(suitedir, *d);
      gui::dialog_select(p::environment);
      gui::dialog_put_string(p::suite_dir, rt::trim(suitedir));
    } else if (id == p::select_program) {
      gui::FileDialogSetup setup;
      setup.title = "Select Tessaro Executable file";
      const std::string start(rt::trim(programtable(1)));
      setup.initial = start;
      setup.filter = rt::trim(opsystem) == "WIND" ? "Input executable Tessaro File |*.exe|" : "Programs|*|";
      setup.must_exist = true;
      const auto c = gui::choose_file_name(setup);
      if (!c) return;
      // When the path cannot be taken, the user is told so and the field is not rewritten.
      if (!take_program_path(c->path, programtable(1))) {
        klvr_message_windows::error_box(path_too_long);
        return;
      }
      gui::dialog_select(p::environment);
      gui::dialog_put_string(p::program, rt::trim(programtable(1)));
    } else if (id == p::select_editor) {
      browse(p::editor, editorprog, "Select text editor program");
    } else if (id == p::select_browser) {
      browse(p::browser, browserprog, "Select web navigator program");
    } else if (id == p::select_pdf) {
      browse(p::pdf, pdfviewerprog, "Select PDF reader program");
    } else if (id == p::select_cif) {
      browse(p::cif, cifviewerprog, "Select CIF viewer program");
    } else if (id == p::select_ps) {
      browse(p::ps, psviewerprog, "Select PS viewer program");
    } else if (id == p::select_compression) {
      browse(p::compression, archiverprog, "Select Compression program");
    }
    return;
  }
  if (page == p::contour && id == p::palette_a) {
    // The palette is worked out from the level count and the present colours, and the result
    // replaces the whole array in the working copy.
    w.contour.levelcolour = palette_a(w.contour.customlevels, w.contour.levelcolour);
    refresh_swatches();
    return;
  }
  if (page == p::profiles && id == p::all_line_colour) {
    int32_t c = 0;
    // The chooser opens on the first slot's colour, standing for all slots; a cancel leaves every
    // slot as it was.
    if (!choose(w.profile[0].linecolour, c)) return;
    set_all_line_colours(c);
    refresh_swatches();
    return;
  }
  if (page == p::profiles && id == p::all_marker_colour) {
    int32_t c = 0;
    if (!choose(w.profile[0].markercolour, c)) return;
    set_all_marker_colours(c);
    refresh_swatches();
    return;
  }
  // The remaining colour buttons all go through the shared table: the pair with this page and
  // button is found, handled, and ends the search.
  for (const Colour_Pair& pair : colour_pairs()) {
    if (pair.page != page || pair.button != id) continue;
    int32_t c = 0;
    const bool chosen = choose(*pair.colour, c);
    // A line colour is set by its slot through set_line_colour and not by the pointer, because the
    // slot's marker may be matched to it. All other colours are written directly.
    const int line = page == p::profiles ? index_of(p::line_button, id) : -1;
    if (chosen && line >= 0) set_line_colour(static_cast<std::size_t>(line), c);
    else if (chosen) *pair.colour = c;
    // A new area colour carries over to the excluded regions when their match box is ticked. The
    // box is asked on its own page, since the working copy's flag is not updated by its change
    // event.
    if (id == p::fore2d_button) {
      gui::dialog_select(p::prf);
      if (gui::dialog_get_check(p::excl_match) == 1) w.prf.exclcolour = w.graph2d.areacolour;
    }
    refresh_swatches();
    return;
  }
}

}  // namespace crv::pref_internal
