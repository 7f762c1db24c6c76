// The Patterns dialog and its data-file and geometry dialogs on the screen.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "dossel/screens/editor.h"
#include "dossel/screens/job_screens.h"
#include "dossel/screens/real_fields.h"
#include "dossel/screens/resources.h"
#include "library/tables/scattering_tables.h"
#include "platform/runtime/ftext.h"
#include "refinement/count_changes/count_changes.h"
#include "refinement/patterns/resolution_file.h"
#include "refinement/state/global_state.h"

// ---- dialog 107 on the screen

namespace dossel {

using namespace tessaro;

namespace {

// The background button is in this list although it also has a switch of its own, so whoever sets
// the list must set background afterwards.
constexpr std::array<int, 5> sub_dialog_buttons{dialog107::data, dialog107::background, dialog107::regions,
                                                dialog107::geometry, dialog107::scattering};

// Fields are switched on whichever dialog or page is selected at the time, so the caller must
// select the right one first.
void enable_all(std::initializer_list<int> ids, bool on) {
  for (int id : ids) gui::dialog_enable(id, on);
}

// Pattern c as the model shows it: label, weight, walk buttons, the
// sub-dialogs, the background and the weight.
void show_walk(const Pattern_Walk& w) {
  gui::dialog_put_string(dialog107::pattern_label, w.label);
  // A pattern without a weight leaves the text of the field as it was; whether the field can be
  // edited is decided separately by weight_open below.
  if (w.has_weight) gui::dialog_put_real(dialog107::weight, w.weight, "(f6.4)");
  enable_all({dialog107::first, dialog107::previous}, w.back);
  enable_all({dialog107::next, dialog107::last}, w.forward);
  gui::dialog_enable(dialog107::remove, w.remove);
  for (int id : sub_dialog_buttons) gui::dialog_enable(id, w.sub_dialogs);
  // Must follow the loop, which has just set background from w.sub_dialogs. In the other order the
  // loop would overwrite this pattern's own switch for it.
  gui::dialog_enable(dialog107::background, w.background);
  gui::dialog_enable(dialog107::weight, w.weight_open);
}

// The weight of pattern c taken from its field; false (the field named in
// a box, nothing taken) for a weight that is no number or outside 0 to 1.
bool take_weight(int c) {
  // With no pattern (c is 0) there is nothing to take, and that counts as success, so Add and OK
  // still work on an empty list.
  if (c <= 0) return true;
  float w = 0.0f;
  // A locked weight field is not read at all, so its text can neither be refused nor stored.
  if (!gui::dialog_enabled(dialog107::weight)) return true;
  if (!get_real_fields({{dialog107::weight, "Weight", &w, {0.0, 1.0}}})) return false;
  // Reached once the number has passed the check, so a refused weight leaves the stored one
  // unchanged.
  store_pattern_weight(c, w);
  return true;
}

}  // namespace

// Runs the Patterns dialog with c as the number of the pattern on show, 0 when there is none. A
// button press first takes the weight of pattern c where needed, then changes c or the list, and
// then redraws from pattern_walk. The handler returns true to keep the dialog open and false to
// end it. Sub-dialogs run inside the handler and select this dialog again when they finish.
void edit_patterns() {
  gui::dialog_load(dialog_107);
  // The opening calls pass true to pattern_walk and the calls inside the loop pass false; keep
  // that difference when adding a call.
  int c = pattern_walk(0, true).count >= 1 ? 1 : 0;
  show_walk(pattern_walk(c, true));
  run_own_loop(dialog_patterns, [&](const gui::Message& m) {
    if (m.type != gui::msg_push_button || m.dialog != dialog_patterns) return true;
    // Counted anew for each button press, because Add and Remove change the number of patterns
    // while the dialog is open.
    const int n = pattern_walk(c, false).count;
    // Every change of pattern and OK take the weight first: a refused one
    // keeps the dialog on this pattern.
    switch (m.value1) {
      case dialog107::first:
      case dialog107::previous:
      case dialog107::next:
      case dialog107::last:
      case dialog107::add:
      case dialog107::remove:
      case gui::dialog_ok:
        // Here c is still the pattern being left, so the weight on the screen is stored under the
        // right number before the second switch moves c.
        if (!take_weight(c)) {
          gui::dialog_select(dialog_patterns);
          return true;
        }
        break;
      default: break;
    }
    switch (m.value1) {
      case dialog107::first:
        c = 1;
        break;
      case dialog107::previous:
        // Held at the first pattern: from 3 this gives 2, and from 1 it stays 1.
        c = std::max(c - 1, 1);
        break;
      case dialog107::next:
        // Held at the last pattern: with n = 4, pattern 3 goes to 4 and pattern 4 stays there.
        c = std::min(c + 1, n);
        break;
      case dialog107::last:
        c = n;
        break;
      case dialog107::add: {
        // A non-empty string is the reason for a refusal. Control then falls out of the switch, so
        // the walk is redrawn for c whether or not the pattern was added.
        const std::string refused = add_pattern(c);
        if (!refused.empty()) error_box(refused);
        mark_modified();
        break;
      }
      case dialog107::remove: {
        const std::string refused = delete_pattern_at(c);
        if (!refused.empty()) error_box(refused);
        mark_modified();
        break;
      }
      // The sub-dialogs leave the fields of this one as the user left them.
      case dialog107::background: edit_background_kind(c); return true;
      case dialog107::regions: edit_excluded_regions(c); return true;
      case dialog107::data: edit_pattern_data(c); return true;
      case dialog107::geometry: edit_pattern_geometry(c); return true;
      case dialog107::scattering: edit_scattering_sets(c); return true;
      case gui::dialog_ok:
        close_patterns();
        mark_modified();
        return false;
      case gui::dialog_cancel: return false;
      default: return true;
    }
    // Reached by the cases that break, those that may have changed c or the list. The dialog is
    // selected again first, because show_walk writes to the selected dialog.
    gui::dialog_select(dialog_patterns);
    show_walk(pattern_walk(c, false));
    return true;
  });
}

}  // namespace dossel

// ---- dialogs 300 and 302 on the screen

namespace dossel {

namespace {

void wavelength_fields(bool on) {
  for (int id : {dialog300::lambda1, dialog300::lambda2, dialog300::ratio, dialog300::anode})
    gui::dialog_enable(id, on);
}

// Writes the three fields and leaves d alone, so the pattern's own wavelengths can be put back
// after an anode has been tried.
void put_wavelengths(float l1, float l2, float ratio) {
  gui::dialog_put_real(dialog300::lambda1, l1, "(f9.6)");
  gui::dialog_put_real(dialog300::lambda2, l2, "(f9.6)");
  gui::dialog_put_real(dialog300::ratio, ratio, "(f8.4)");
}

// Fits the profile page to the scattering variable: position 1 is Theta, 2 is TOF and 3 is E. The
// caller must have selected the profile page.
void variable_fields(int position) {
  static constexpr std::array<std::array<std::string_view, 2>, 3> labels{
      {{"Theta_min:", "Theta_max:"}, {"TOF_min:", "TOF_max:"}, {"E_min:", "E_max:"}}};
  // The clamp keeps the index inside the table: position 0 gives index 0 and the Theta labels,
  // position 7 gives index 2 and the E labels.
  const auto& l = labels[static_cast<std::size_t>(std::clamp(position, 1, 3) - 1)];
  gui::dialog_put_string(dialog300::range_low_label, l[0]);
  gui::dialog_put_string(dialog300::range_high_label, l[1]);
  // Tests the unclamped position, so a position of 0 shows the Theta labels but leaves psd locked.
  gui::dialog_enable(dialog300::psd, position == 1);
}

}  // namespace

// Fills the pages of the data dialog from d, a local copy of pattern c, and lets the loop adjust
// fields as choices change. OK reads all pages into a second copy and stores it once every field
// has passed; Cancel ends the loop without storing.
void edit_pattern_data(int c) {
  if (c < 1) return;
  Pattern_Data d = open_pattern_data(c);
  load_numbered(dialog_300, "Pattern ", c);
  // Field calls act on the selected page, so each group of fields below is preceded by the
  // selection of its page. Moving a call across a selection would aim it at the wrong page.
  gui::dialog_select(dialog300::data_page);
  gui::dialog_put_string(dialog300::file, d.file);
  put_choice(dialog300::format, d.format, true);
  gui::dialog_select(dialog300::radiation_page);
  put_choice(dialog300::job, d.job, true);
  // When the wavelengths are locked the fields are not filled either, so no wavelength appears for
  // a pattern that does not use one.
  wavelength_fields(d.wavelengths_enabled);
  if (d.wavelengths_enabled) {
    put_wavelengths(d.lambda1, d.lambda2, d.ratio);
    gui::dialog_put_option(dialog300::anode, d.anode);
  }
  gui::dialog_select(dialog300::profile_page);
  put_choice(dialog300::variable, d.variable, true);
  variable_fields(d.variable.position);
  if (d.variable.position == 1) gui::dialog_put_real(dialog300::psd, d.psd, "(f8.3)");
  gui::dialog_put_real(dialog300::thmin, d.thmin, "(f11.4)");
  gui::dialog_put_real(dialog300::thmax, d.thmax, "(f11.4)");
  gui::dialog_put_real(dialog300::step, d.step, "(f11.4)");
  gui::dialog_put_real(dialog300::wdt, d.wdt, "(f8.4)");
  gui::dialog_enable(dialog300::wdt, d.powder);
  put_choice(dialog300::peak_shape, d.peak_shape, false);
  // The fifth peak shape is the one that needs a shape file; the change handler below tests the
  // same number, so the two must stay in step.
  const bool numerical = d.peak_shape.position == 5;
  gui::dialog_enable(dialog300::shape_file, numerical);
  gui::dialog_enable(dialog300::global_shape_file, numerical);
  // The radio starts on its second button when no data extension is found for the model code, and
  // on its first otherwise.
  if (numerical) gui::dialog_put_radio(dialog300::shape_file, found_data_extension(model_code()).empty() ? 2 : 1);
  // The name the file field returns to when the file box is closed without a choice; each file
  // chosen by browsing replaces it.
  std::string last_file = d.file;
  run_own_loop(dialog_pattern_data, [&](const gui::Message& m) {
    // The range test catches a click on any button of the radio group and relies on the ids
    // running in order from variable to variable_3.
    if (m.type == gui::msg_field_changed && m.dialog == dialog300::profile_page &&
        (m.value1 >= dialog300::variable && m.value1 <= dialog300::variable_3)) {
      gui::dialog_select(dialog300::profile_page);
      const int position = gui::dialog_get_radio(dialog300::variable);
      variable_fields(position);
      // The wavelengths are on another page than the variable, so the selection must move before
      // they are switched. They open for the first variable of a powder pattern and are locked
      // otherwise.
      gui::dialog_select(dialog300::radiation_page);
      wavelength_fields(position == 1 && d.powder);
    }
    if (m.type == gui::msg_field_changed && m.dialog == dialog300::radiation_page && m.value1 == dialog300::anode) {
      gui::dialog_select(dialog300::radiation_page);
      const int entry = gui::dialog_get_option(dialog300::anode);
      // Entries from 2 up are tabulated anodes and fill both wavelengths with a ratio of 0.5.
      // Entry 1 brings back the values the pattern had when the dialog opened.
      if (entry >= 2) put_wavelengths(anode_wavelengths(entry)[0], anode_wavelengths(entry)[1], 0.5f);
      else
        put_wavelengths(d.lambda1, d.lambda2, d.ratio);
    }
    if (m.type == gui::msg_field_changed && m.dialog == dialog300::profile_page && m.value1 == dialog300::peak_shape) {
      gui::dialog_select(dialog300::profile_page);
      const bool on = gui::dialog_get_option(dialog300::peak_shape) == 5;
      gui::dialog_enable(dialog300::shape_file, on);
      gui::dialog_enable(dialog300::global_shape_file, on);
    }
    if (m.type == gui::msg_push_button && m.dialog == dialog300::data_page && m.value1 == dialog300::browse) {
      const auto chosen = gui::select_open_file("Tessaro Input Files", model_folder(), "Name of Profile Data|*.dat;*.csv;*.xrdml|");
      gui::dialog_select(dialog300::data_page);
      if (chosen) {
        std::string name = *chosen;
        // The search for a dot starts after the last slash, so dots in folder names do not count:
        // "/runs.v2/scan" gets the extension, "/runs.v2/scan.csv" is left alone. Without a slash,
        // npos + 1 wraps to 0 and the whole name is searched.
        if (name.find('.', name.find_last_of('/') + 1) == std::string::npos) name += found_data_extension(model_code());
        last_file = name;
      }
      gui::dialog_put_string(dialog300::file, last_file);
    }
    // From here on only buttons of the main dialog matter; the field changes and the browse button
    // of the pages have been dealt with above.
    if (m.type != gui::msg_push_button || m.dialog != dialog_pattern_data) return true;
    if (m.value1 == gui::dialog_cancel) return false;
    if (m.value1 != gui::dialog_ok) return true;
    // The fields into a copy: a refused one keeps the dialog open with
    // the pattern's own values behind "User Defined".
    Pattern_Data t = d;
    // Selects the main dialog again, since a page is selected when a field is refused, and returns
    // true so that the loop goes on.
    const auto refused = [] {
      gui::dialog_select(dialog_pattern_data);
      return true;
    };
    gui::dialog_select(dialog300::data_page);
    t.file = gui::dialog_get_string(dialog300::file);
    take_choice(dialog300::format, t.format, true);
    gui::dialog_select(dialog300::radiation_page);
    take_choice(dialog300::job, t.job, true);
    // A refusal returns before the profile page is read, so the user is told of problems one group
    // at a time.
    if (!get_real_fields({{dialog300::lambda1, "Lambda1", &t.lambda1, {0.0, 50.0}},
                          {dialog300::lambda2, "Lambda2", &t.lambda2, {0.0, 50.0}},
                          {dialog300::ratio, "Ratio (I2/I1)", &t.ratio, {0.0, 10.0}}}))
      return refused();
    gui::dialog_select(dialog300::profile_page);
    // The variable must be taken before the reals of this page, because their range depends on it.
    // An upper limit of 2500 passes for TOF but is refused for Theta, where 360 is the largest
    // value.
    take_choice(dialog300::variable, t.variable, true);
    // The five reals of the page: 0 to 360 for 2theta, to 1E16 otherwise.
    const Real_Range range = t.variable.position == 1 ? Real_Range{0.0, 360.0} : Real_Range{0.0, 1.0e16};
    // The first two names come from the labels on show, so a refusal speaks of Theta, TOF or E
    // limits according to the variable chosen.
    if (!get_real_fields({{dialog300::thmin, label_name(dialog300::range_low_label), &t.thmin, range},
                          {dialog300::thmax, label_name(dialog300::range_high_label), &t.thmax, range},
                          {dialog300::step, "Step", &t.step, range},
                          {dialog300::wdt, "Range of calculation of a single reflection", &t.wdt, range},
                          {dialog300::psd, "Incident beam angle at sample surface", &t.psd, range}}))
      return refused();
    take_choice(dialog300::peak_shape, t.peak_shape, false);
    // The one place where the pattern is written, after both groups of reals have passed.
    store_pattern_data(t);
    mark_modified();
    return false;
  });
  // The Patterns dialog is still running underneath and its handler does not redraw after a
  // sub-dialog, so it must be the selected dialog again on return.
  gui::dialog_select(dialog_patterns);
}

// Edits pattern c through the local copy g. OK reads the fields straight into g, which is harmless
// to the model because nothing reaches it before store_pattern_geometry; a refused OK simply reads
// the fields again next time.
void edit_pattern_geometry(int c) {
  if (c < 1) return;
  Pattern_Geometry g = open_pattern_geometry(c);
  load_numbered(dialog_302, "Pattern ", c);
  // The geometry choice sits on the main dialog and not on a page, so it is put before any page is
  // selected and read back after the main dialog is selected again.
  put_choice(dialog302::geometry, g.geometry, false);
  gui::dialog_select(dialog302::resolution_page);
  put_choice(dialog302::resolution, g.resolution, true);
  // Code 0 means no resolution file, so the name and its browse button open for the other codes.
  // The change handler makes the same test on the screen, where button 1 is the choice without a
  // file.
  gui::dialog_enable(dialog302::irf_name, g.resolution.code != 0);
  gui::dialog_enable(dialog302::browse, g.resolution.code != 0);
  gui::dialog_put_string(dialog302::irf_name, g.irf_name);
  gui::dialog_enable(dialog302::resolution_7, g.resolution_7);
  gui::dialog_enable(dialog302::resolution_8, g.resolution_8);
  gui::dialog_select(dialog302::corrections_page);
  put_choice(dialog302::correction, g.correction, true);
  put_choice(dialog302::orientation, g.orientation, true);
  gui::dialog_enable(dialog302::sent0, g.angle_dispersive);
  if (g.angle_dispersive) gui::dialog_put_real(dialog302::sent0, g.sent0, "(f8.3)");
  const bool powder = g.powder;
  for (int id : {dialog302::rpolarz, dialog302::cthm, dialog302::mur, dialog302::asylim})
    gui::dialog_enable(id, powder);
  // Narrows what the loop has just set: rpolarz needs a powder pattern that also has a value for
  // it. Placed before the loop, this line would be undone.
  gui::dialog_enable(dialog302::rpolarz, powder && g.rpolarz.has_value());
  if (powder) {
    if (g.synchrotron) gui::dialog_put_string(dialog302::rpolarz_label, "Polarisation factor (Synchroton):");
    if (g.rpolarz) gui::dialog_put_real(dialog302::rpolarz, *g.rpolarz, "(f9.4)");
    gui::dialog_put_real(dialog302::cthm, g.cthm, "(f8.4)");
    gui::dialog_put_real(dialog302::mur, g.mur, "(f8.4)");
    gui::dialog_put_real(dialog302::asylim, g.asylim, "(f8.2)");
  }
  // Absorption and sent0 exclude each other: an angle-dispersive pattern opens sent0, any other
  // opens absorption.
  gui::dialog_enable(dialog302::absorption, !g.angle_dispersive);
  if (!g.angle_dispersive) put_choice(dialog302::absorption, g.absorption, false);
  run_own_loop(dialog_pattern_geometry, [&](const gui::Message& m) {
    if (m.type == gui::msg_field_changed && m.dialog == dialog302::resolution_page) {
      gui::dialog_select(dialog302::resolution_page);
      const bool file = gui::dialog_get_radio(dialog302::resolution) != 1;
      gui::dialog_enable(dialog302::irf_name, file);
      gui::dialog_enable(dialog302::browse, file);
    }
    if (m.type == gui::msg_field_changed && m.dialog == dialog_pattern_geometry && m.value1 == dialog302::geometry &&
        powder) {
      // Position 5 is the synchrotron geometry and changes the meaning of the rpolarz field, so
      // its label changes too. The option is on the main dialog and must be read before the
      // corrections page is selected.
      const bool synchrotron = gui::dialog_get_option(dialog302::geometry) == 5;
      gui::dialog_select(dialog302::corrections_page);
      gui::dialog_put_string(dialog302::rpolarz_label, synchrotron ? "Polarisation factor (Synchroton):"
                                                                   : "Fraction of mosaic-crystal(transmission):");
      const int position = gui::dialog_get_option(dialog302::geometry);
      // Rpolarz applies to geometries 4 and 5; for the others it is locked, and OK then treats it
      // as having no value.
      gui::dialog_enable(dialog302::rpolarz, position == 4 || position == 5);
    }
    if (m.type == gui::msg_push_button && m.dialog == dialog302::resolution_page && m.value1 == dialog302::browse) {
      const auto chosen = gui::select_open_file("Tessaro Input Files", model_folder(), "Instrumental Resolution File|*.irf|");
      std::string name = chosen.value_or("");
      // Adds the extension when the part after the last slash has no dot: "/irf/d2b" becomes
      // "/irf/d2b.irf". A closed file box gives no name and must not end up as a bare ".irf".
      if (chosen && name.find('.', name.find_last_of('/') + 1) == std::string::npos) name += ".irf";
      gui::dialog_select(dialog302::resolution_page);
      gui::dialog_put_string(dialog302::irf_name, name);
    }
    if (m.type != gui::msg_push_button || m.dialog != dialog_pattern_geometry) return true;
    if (m.value1 == gui::dialog_cancel) return false;
    if (m.value1 != gui::dialog_ok) return true;
    gui::dialog_select(dialog_pattern_geometry);
    take_choice(dialog302::geometry, g.geometry, false);
    gui::dialog_select(dialog302::resolution_page);
    take_choice(dialog302::resolution, g.resolution, true);
    g.irf_name = gui::dialog_get_string(dialog302::irf_name);
    gui::dialog_select(dialog302::corrections_page);
    take_choice(dialog302::correction, g.correction, true);
    take_choice(dialog302::orientation, g.orientation, true);
    const auto stay = [] {
      gui::dialog_select(dialog_pattern_geometry);
      return true;
    };
    if (!get_real_fields({{dialog302::sent0, "Sent0", &g.sent0, {0.0, 360.0}},
                          {dialog302::cthm, "Cthm", &g.cthm},
                          {dialog302::mur, "muR", &g.mur},
                          {dialog302::asylim, "AsyLim", &g.asylim, {0.0, 360.0}}}))
      return stay();
    // Rpolarz left blank is none; anything typed is read as the others.
    g.rpolarz.reset();
    // A locked field counts as blank whatever text it holds, so a value left from an earlier
    // geometry is not taken.
    if (gui::dialog_enabled(dialog302::rpolarz) && !rt::trim(gui::dialog_get_string(dialog302::rpolarz)).empty()) {
      float r = 0.0f;
      if (!get_real_fields({{dialog302::rpolarz, label_name(dialog302::rpolarz_label), &r}})) return stay();
      g.rpolarz = r;
    }
    take_choice(dialog302::absorption, g.absorption, false);
    mark_modified();
    // The store can refuse as well, for reasons beyond the range of a single field. Its message is
    // shown and the dialog stays open with the user's entries.
    const std::string refused = store_pattern_geometry(g, session.new_model);
    if (refused.empty()) return false;
    error_box(refused);
    gui::dialog_select(dialog_pattern_geometry);
    return true;
  });
  gui::dialog_select(dialog_patterns);
}

}  // namespace dossel
