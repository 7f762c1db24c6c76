// The common dialogs (see common_dialogs.h).
#include "panelo/common_dialogs.h"

#include <cmath>
#include <filesystem>
#include <map>

#include "panelo/errors.h"
#include "platform/gui/choosers.h"

namespace panelo {

namespace {

struct OpenFileRecord {
  bool ready = false;
  int flags = 0;
  std::string filter;  // terminated pieces, the list ended by a second zero byte
  int filter_index = 1;
};
OpenFileRecord OpenFileName;
// The length is given because the text holds zero bytes, at the first of which a plain
// construction would stop. The 32 bytes include the second zero that ends the list.
const std::string DefaultFilter = std::string("All Files\0*.*\0Text Files\0*.txt\0\0", 32);

struct ColourRecord {
  bool ready = false;
  std::uint32_t colour = 0x808080;
  std::array<std::uint32_t, 16> custom{};
};
ColourRecord ColourState;

struct FontRecord {
  bool ready = false;
  LogFont font;
};
FontRecord FontState;
std::map<int, LogFont> fonts;
// Raised before use, so the first handle is 0x4601 and no handle equals the 0 of a cancel.
int next_font = 0x4600;

// Panelo's colours carry red in the low byte; platform/gui's in the high.
std::uint32_t swap_rb(std::uint32_t c) { return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); }

// "Description|pattern|..." of the list for the layer's file dialog.
std::string filter_text(const std::string& list) {
  std::string out;
  std::size_t at = 0;
  // An empty piece ends the list, so a blank description or pattern hides whatever follows it. The
  // default list becomes "All Files|*.*|Text Files|*.txt|".
  while (at < list.size() && list[at] != '\0') {
    const std::size_t end = list.find('\0', at);
    out += list.substr(at, end - at) + "|";
    at = end + 1;
  }
  return out;
}

// A size of -1 sets the default list, a positive one starts a new list, and 0 appends to the
// present one.
void c_set_open_filter(std::string_view text, int size) {
  if (size == -1) {
    OpenFileName.filter = DefaultFilter;
    return;
  }
  if (size > 0) OpenFileName.filter.clear();
  // Appending B to A and two zeros first drops one zero, giving A, zero, B and two zeros. With
  // both zeros left in place the list would end after A.
  if (!OpenFileName.filter.empty() && OpenFileName.filter.back() == '\0' && OpenFileName.filter.size() >= 2 &&
      OpenFileName.filter[OpenFileName.filter.size() - 2] == '\0')
    OpenFileName.filter.pop_back();  // the list's end moves behind the new text
  OpenFileName.filter.append(text);
  OpenFileName.filter.push_back('\0');
  OpenFileName.filter.push_back('\0');
}

bool run_file_dialog(bool save, std::string& file, const FileDialogOptions& o, int* stat) {
  InitStat(stat);
  // Paired with restore_waiter, which runs right after the dialog and so before both the cancel
  // and the success return.
  const int saved = save_waiter();
  // The first dialog, Open or Save, sets the flags for both kinds. Flags given by a caller replace
  // them and stay for later calls as well.
  if (!OpenFileName.ready) {
    OpenFileName.ready = true;
    OpenFileName.flags = save ? OFN_LONGNAMES | OFN_CREATEPROMPT | OFN_OVERWRITEPROMPT
                              : OFN_LONGNAMES | OFN_SHAREAWARE | OFN_CREATEPROMPT;
  }
  if (o.flags) OpenFileName.flags = *o.flags;
  if (!o.filters.empty()) {
    bool first = true;
    for (std::string_view t : o.filters) {
      c_set_open_filter(unpadded_text(t), first ? 1 : 0);
      first = false;
    }
  } else {
    // Without filters the default list is set again, so a list given earlier does not last, though
    // filter_index does.
    c_set_open_filter({}, -1);
  }
  const std::string name = unpadded_text(file);
  std::string initial = unpadded_text(o.initial_directory.value_or(""));
  // The path operator joins directory and name, but an absolute name replaces the directory
  // altogether.
  if (!name.empty()) initial = initial.empty() ? name : (std::filesystem::path(initial) / name).string();
  const std::string title = unpadded_text(o.title.value_or(""));
  const std::string filters = filter_text(OpenFileName.filter);
  gui::FileDialogSetup s;
  s.save = save;
  // Both sides views: a text made of the two would end with this line.
  s.title = title.empty() ? std::string_view(save ? "Save As" : "Open") : std::string_view(title);
  s.initial = initial;
  s.filter = filters;
  s.filter_index = OpenFileName.filter_index;
  s.must_exist = !save && (OpenFileName.flags & OFN_FILEMUSTEXIST);
  s.ask_overwrite = save && (OpenFileName.flags & OFN_OVERWRITEPROMPT);
  const std::optional<gui::FileChoice> c = gui::choose_file_name(s);
  restore_waiter(saved);
  // The caller's length must be taken before file is assigned. A cancel returns with file, title
  // and filter index unchanged.
  const std::size_t length = file.size();
  if (!c) {
    if (stat) *stat = 0;  // a cancel: no extended error
    return false;
  }
  OpenFileName.filter_index = c->filter_index;
  std::string path = c->path;
  const std::string ext = unpadded_text(o.default_extension.value_or(""));
  // Done before the cut to the caller's length: "report" with "txt" becomes "report.txt", while a
  // name that has an extension keeps it.
  if (!ext.empty() && std::filesystem::path(path).extension().empty()) path += "." + ext;
  file = path.substr(0, length);
  file.resize(length, ' ');
  if (o.file_title) {
    // Taken from the full path, so the title is right even when file was too short to hold all of
    // it.
    const std::size_t n = o.file_title->size();
    *o.file_title = std::filesystem::path(path).filename().string().substr(0, n);
    o.file_title->resize(n, ' ');
  }
  return true;
}

}  // namespace

bool get_open_file_name(std::string& file, const FileDialogOptions& o, int* stat) {
  return run_file_dialog(false, file, o, stat);
}
bool get_save_file_name(std::string& file, const FileDialogOptions& o, int* stat) {
  return run_file_dialog(true, file, o, stat);
}

int open_file_flags() { return OpenFileName.flags; }
std::string open_filter_list() { return OpenFileName.filter; }
int open_filter_index() { return OpenFileName.filter_index; }

int choose_color(const ColourOptions& o, int* stat) {
  InitStat(stat);
  const int saved = save_waiter();
  if (!ColourState.ready) {
    ColourState.ready = true;
    // Sixteen greys in even steps, from white at 0 down to 0x0F0F0F at 15.
    for (int i = 0; i < 16; ++i) ColourState.custom[static_cast<std::size_t>(i)] = 0xFFFFFFu - 0x101010u * static_cast<std::uint32_t>(i);
  }
  std::array<std::uint32_t, 16> custom;
  // swap_rb is its own inverse, so the same call converts the colours for the chooser and back
  // again.
  for (int i = 0; i < 16; ++i) custom[static_cast<std::size_t>(i)] = swap_rb(ColourState.custom[static_cast<std::size_t>(i)]);
  const std::optional<std::uint32_t> c =
      gui::choose_colour(swap_rb(ColourState.colour), custom, unpadded_text(o.title.value_or("")));
  // Stored before the test for a cancel, so custom colours changed in the chooser last even when
  // no colour is chosen.
  for (int i = 0; i < 16; ++i) ColourState.custom[static_cast<std::size_t>(i)] = swap_rb(custom[static_cast<std::size_t>(i)]);
  restore_waiter(saved);
  if (!c) {
    if (stat) *stat = 0;
    return -1;
  }
  ColourState.colour = swap_rb(*c);
  // swap_rb leaves 24 bits at most, so a colour cannot be mistaken for the -1 of a cancel.
  return static_cast<int>(ColourState.colour);
}

std::uint32_t chosen_colour() { return ColourState.colour; }
const std::array<std::uint32_t, 16>& custom_colours() { return ColourState.custom; }

int choose_font(const FontOptions& o, int* stat) {
  InitStat(stat);
  const int saved = save_waiter();
  if (!FontState.ready) FontState.ready = true;
  gui::FontChoice initial;
  initial.family = FontState.font.face;
  // A font without a size yet is offered at 100 tenths, which is 10 points.
  initial.point_tenths = FontState.font.point_tenths > 0 ? FontState.font.point_tenths : 100;
  initial.weight = FontState.font.weight;
  initial.italic = FontState.font.italic;
  initial.underline = FontState.font.underline;
  initial.strike_out = FontState.font.strike_out;
  const std::optional<gui::FontChoice> c =
      gui::choose_font(initial, o.colour != nullptr, unpadded_text(o.title.value_or("")));
  restore_waiter(saved);
  if (!c) return 0;
  // A reference to the kept record, so the choice is offered again next time; after a cancel the
  // record is unchanged.
  LogFont& f = FontState.font;
  f.face = c->family;
  f.point_tenths = c->point_tenths;
  f.weight = c->weight;
  f.italic = c->italic;
  f.underline = c->underline;
  f.strike_out = c->strike_out;
  // The screen's character height of the size (96 pixels an inch).
  f.height = -static_cast<int>(std::lround(c->point_tenths / 10.0 * 96.0 / 72.0));
  // Without an angle the escapement and orientation of the last choice stay in the record.
  if (o.angle) {
    // Tenths of a degree, truncated, brought into 0 to 3599 (a negative
    // angle turns the other way round).
    const long tenths = static_cast<long>(std::trunc(static_cast<double>(*o.angle) * 10.0));
    // The remainder keeps the sign in C++, hence the added turn: -90 degrees is -900 tenths and
    // becomes 2700. The second remainder brings 3600 back to 0.
    f.escapement = f.orientation = static_cast<int>(((tenths % 3600) + 3600) % 3600);
  }
  const int handle = ++next_font;
  // A copy is stored, so later choices do not change the fonts of earlier handles.
  fonts[handle] = f;
  return handle;
}

// The pointer leads into the map and stays valid while further fonts are added, until
// reset_common_dialogs clears them.
const LogFont* chosen_font(int handle) {
  auto it = fonts.find(handle);
  return it == fonts.end() ? nullptr : &it->second;
}

// next_font is not set back, so a handle from before the reset finds nothing rather than a newer
// font.
void reset_common_dialogs() {
  OpenFileName = OpenFileRecord{};
  ColourState = ColourRecord{};
  FontState = FontRecord{};
  fonts.clear();
}

}  // namespace panelo
