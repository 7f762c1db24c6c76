// The numors picked in a file dialog: the instrument from their folder
// path (a data folder or a cycle folder, then the instrument's folder),
// else asked in dialog 180; each numor read as a profile, or its header
// listed in headerinfo.tmp and shown in the internal viewer.
#include <charconv>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "curvix/model/state/initialize.h"
#include "curvix/screens/files/io_files_numors.h"
#include "curvix/screens/files/io_files_numors_dialogs.h"
#include "curvix/model/files/io_files_numors_read.h"
#include "curvix/screens/plot/plot_dispatch.h"
#include "library/math/string_utilities.h"
#include "library/message_windows/message_windows.h"
#include "library/raw_data/numor_data.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "platform/gui/open_files.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace crv {

namespace nd = klvr_numor_data;
namespace fs = std::filesystem;
namespace ni = numor_ids;

namespace {

// Takes the picked numors either into the profile store or into a listing of their headers. Both
// commands set the library's folders, settle one instrument for the whole selection and then go
// through the paths in order. The instrument comes from the folder path if that names one, else
// from dialog 180, and a blank answer ends the command. For profiles each path goes to one
// Numor_Import; for headers each file is expanded, read and listed here through a runtime unit.
std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }
std::string sep() { return rt::trim(pathsep).empty() ? std::string("/") : trimmed(pathsep); }

// Exactly three characters that parse whole to a number above zero: "213" passes, "21a" and "000"
// do not, and "-12" parses but fails the sign test.
bool is_cycle(std::string_view c) {
  if (c.size() != 3) return false;
  int n = 0;
  const auto r = std::from_chars(c.data(), c.data() + c.size(), n);
  return r.ec == std::errc() && r.ptr == c.data() + c.size() && n > 0;
}

// The numors of the file dialog (none on Cancel).
std::vector<std::string> pick_numors() {
  return gui::select_open_files("Select Numors to open", "", "Numor Data File |*.*;*.Z|");
}

// The instrument of the picked numors: from their path, else dialog 180.
std::string instrument_of(const std::vector<std::string>& paths) {
  // Needs at least one path. With several, the folder of the first one decides for all of them.
  const std::string path = paths.size() == 1 ? paths.front() : fs::path(paths.front()).parent_path().string();
  std::string name = numor_instrument_from_path(path, sep());
  if (name.empty()) name = select_instrument();
  return name;
}

std::vector<std::string> entries(std::span<const std::string_view> names) {
  return {names.begin(), names.end()};
}

// The group must already be within range. put_names has to follow, or the name combo would still
// show the instruments of the former type.
void put_types(int group) {
  const Instrument_Group& g = instrument_groups[group - 1];
  std::vector<std::string> types;
  for (int t = 0; t < g.n_types; ++t) types.emplace_back(g.types[static_cast<std::size_t>(t)].label);
  gui::dialog_put_options(ni::type, types);
  gui::dialog_put_option(ni::type, 1);
}
void put_names(int group, int type) {
  const Instrument_Group& g = instrument_groups[group - 1];
  gui::dialog_put_options(ni::name, entries(g.types[static_cast<std::size_t>(type - 1)].names));
  gui::dialog_put_option(ni::name, 1);
}
int clamp_group(int g) { return g < 1 || g > static_cast<int>(std::size(instrument_groups)) ? 1 : g; }
// Indexes the table with g, so g must have gone through clamp_group first.
int clamp_type(int g, int t) { return t < 1 || t > instrument_groups[g - 1].n_types ? 1 : t; }

}  // namespace

// Text before the first separator is not a component. "/net/213/PXA/012345" gives net, 213, PXA
// and 012345; 213 is a cycle, so the answer is "PXA".
std::string numor_instrument_from_path(std::string_view path, std::string_view separator) {
  const char s = separator.empty() ? '/' : separator.front();
  std::vector<std::string> components;
  for (std::size_t at = path.find(s); at != std::string_view::npos; at = path.find(s, at + 1)) {
    const std::size_t next = path.find(s, at + 1);
    components.emplace_back(path.substr(at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1));
  }
  for (std::size_t k = 0; k < components.size(); ++k) {
    // Cut to the length of "data-1", so "data-12" matches as well.
    std::string c = components[k].substr(0, 6);
    c = trimmed(c);
    if (c == "data" || c == "data-1" || is_cycle(c)) {
      // The first match decides. If nothing follows it the answer is blank, and later components
      // are not tried.
      if (k + 1 >= components.size()) return {};
      return trimmed(components[k + 1].substr(0, 4));
    }
  }
  return {};
}

std::string select_instrument() {
  std::string name;
  gui::dialog_load(instrument_dialog);
  gui::dialog_put_option(ni::group, 1);
  put_types(1);
  put_names(1, 1);
  gui::dialog_show_own_loop();
  for (;;) {
    const gui::Message m = gui::wait_message();
    if (m.type == gui::msg_expose && m.dialog == 0) plot_redraw();
    if (m.dialog != ni::instrument_dialog) continue;
    gui::dialog_select(ni::instrument_dialog);
    // A new group puts the type back to its first entry, so the names are those of type 1.
    if (m.type == gui::msg_field_changed && m.value1 == ni::group) {
      const int g = clamp_group(gui::dialog_get_option(ni::group));
      put_types(g);
      put_names(g, 1);
    } else if (m.type == gui::msg_field_changed && m.value1 == ni::type) {
      const int g = clamp_group(gui::dialog_get_option(ni::group));
      put_names(g, clamp_type(g, gui::dialog_get_option(ni::type)));
    } else if (m.type == gui::msg_push_button && m.value1 == gui::dialog_ok) {
      // The controls are read afresh on OK, and their positions clamped, so nothing has to be
      // remembered between messages.
      const int g = clamp_group(gui::dialog_get_option(ni::group));
      const auto names = instrument_groups[g - 1].types[static_cast<std::size_t>(clamp_type(g, gui::dialog_get_option(ni::type)) - 1)].names;
      const int k = gui::dialog_get_option(ni::name);
      // A position outside the list leaves the name blank, the same answer as Cancel.
      if (k >= 1 && k <= static_cast<int>(names.size())) name = std::string(names[static_cast<std::size_t>(k - 1)].substr(0, 4));
      break;
    } else if (m.type == gui::msg_push_button && m.value1 == gui::dialog_cancel) {
      break;
    }
  }
  gui::dialog_unload(ni::instrument_dialog);
  return name;
}

void open_numor_file() { open_numor_files(pick_numors()); }

void open_numor_files(const std::vector<std::string>& paths) {
  // Comes before the empty test, so the folders are set even when the file dialog was cancelled.
  nd::init_data_folders();
  if (paths.empty()) return;
  const std::string instrument = instrument_of(paths);
  if (instrument.empty()) return;
  Numor_Import import;
  for (const std::string& p : paths)
    if (import.read(p, instrument, false) == Numor_Import::stop) break;
  import.finish();
}

void view_numor_header() { view_numor_headers(pick_numors()); }

void view_numor_headers(const std::vector<std::string>& paths) {
  nd::init_data_folders();
  if (paths.empty()) return;
  const std::string instrument = instrument_of(paths);
  if (instrument.empty()) return;
  // Must run before the listing's name is built, since it fills numorhomedir.
  record_numor_home();
  const std::string listing = numorhomedir + "headerinfo.tmp";
  int unit = -1;
  klvr_string_utilities::get_logunit(unit);
  rt::OpenOptions write;
  write.status = rt::OpenStatus::replace;
  write.action = rt::OpenAction::write;
  // A unit still negative after get_logunit means none was obtained; it is reported like a file
  // that cannot be opened.
  if (unit < 0 || rt::open_unit(unit, listing, write) != 0) {
    klvr_message_windows::error_box("Unable to write " + listing);
    return;
  }
  // Upper case only for the comparison with the name tables, so a folder called "pxa" is
  // recognised; numor_reader_key gets the name as found.
  const std::string key = klvr_string_utilities::u_case(instrument);
  auto in = [&](std::span<const std::string_view> group) {
    for (auto g : group)
      if (g == key) return true;
    return false;
  };
  // Only the first five names have a reader, so the sixth, "PXD", ends in the message below.
  const std::span<const std::string_view> powder(powder_instruments, 5);
  for (const std::string& p : paths) {
    const Expanded_Numor expanded(p);
    // A numor that cannot be expanded is skipped and the rest are still listed.
    if (!expanded.ok) continue;
    if (in(powder)) {
      nd::Numor_Powder_Type num;
      nd::load_powder_numor(expanded.path, numor_reader_key(instrument), num);
      if (!nd::err_numor_data) nd::list_powder_numor(num, unit);
    } else if (in(sxtal_instruments)) {
      nd::Numor_Sxtal_Type num;
      nd::load_sxtal_numor(expanded.path, numor_reader_key(instrument), num);
      if (!nd::err_numor_data) nd::list_sxtal_numor(num, unit);
    } else {
      klvr_message_windows::info_box("Impossible to read Numor of Instrument " + instrument);
      // The instrument is the same for every path, so going on would only repeat the message.
      break;
    }
    if (nd::err_numor_data) {
      klvr_message_windows::error_box(numor_library_message());
      rt::close_unit(unit);
      return;
    }
  }
  // Closed before the viewer opens the file by name, so that the whole listing has been written
  // out.
  rt::close_unit(unit);
  gui::text_editor(listing, "Internal Viewer Window");
  std::error_code ec;
  // With the error code, a listing that cannot be removed is passed over without an exception.
  fs::remove(listing, ec);
}

}  // namespace crv
