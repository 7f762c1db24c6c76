// Fonts by face, font data, cursors, icons and device data.
#include "panelo/paint_fonts.h"

#include <cmath>

#include <map>

#include "panelo/errors.h"
#include "panelo/paint_internal.h"
#include "panelo/paint_objects.h"
#include "panelo/paint_print.h"
#include "panelo/paint_units.h"
#include "panelo/services.h"
#include "platform/gui/cursors.h"
#include "platform/gui/panes.h"

namespace panelo {

namespace {

// Images by the name they were registered under, and the handles given out for them. Loading
// enters a handle in shapes, and for an icon of the program also in names; applying one later
// searches these maps only, so a handle that was never loaded is unknown. Cursors and icons have
// an instance each, so the same number can stand for a cursor and for an icon.
struct Images {
  std::map<std::string, std::vector<std::uint8_t>> by_name;
  std::map<int, int> shapes;  // handle -> shape (-1 a program image)
  std::map<int, std::string> names;  // handle -> the program image's name
  // Starts above the system ids (0x7F00 to 0x7F8B), which serve as their own handles in the same
  // maps.
  int next = 0x9000;
};
Images& cursors() {
  static Images c;
  return c;
}
Images& icons() {
  static Images c;
  return c;
}

// Without a context, or with one whose tag is not set, the screen's resolution stands in, so
// callers may pass null.
int vertical_dpi(userpaint* ups) {
  if (!ups || ups->tag != userpaint_tag) return screen_dpi_y();
  SetLogPixel(*ups);
  return ups->dpi_y;
}

}  // namespace

// Stock names return their fixed handle and ignore size, style and rotation. Any other face makes
// a new object on each call, even for equal arguments, and it stays until delete_object.
int select_font(userpaint* ups, const SelectFontArgs& a, int* stat) {
  init_stat(stat);
  // Stock names compare case-sensitively here.
  if (!a.face) return stock_system_font;
  const std::string face = unpadded_text(*a.face);
  if (face == "ANSI_FIXED_FONT") return stock_ansi_fixed_font;
  if (face == "ANSI_VAR_FONT") return stock_ansi_var_font;
  if (face == "SYSTEM_FONT") return stock_system_font;
  // Fractions of a point are dropped: 10.9 gives 10.
  const int size = static_cast<int>(a.size.value_or(10.0f));
  LogFont f;
  int width_base = screen_dpi_x();
  // A context without a device is measured like the screen, for the height as well as the width
  // base.
  if (ups && ups->tag == userpaint_tag && ups->dc) {
    SetLogPixel(*ups);
    // A negative height is the character height without internal leading. 10 points at 96 dpi give
    // (960 + 36) / 72 = 13, stored as -13.
    f.height = -mul_div(size, ups->dpi_y, 72);
    width_base = ups->dpi_x;
  } else {
    f.height = -mul_div(size, screen_dpi_y(), 72);
  }
  // A ratio of 0 or none leaves width 0 and avoids the division. A base of 96 with ratio 12 gives
  // 8; a negative ratio turns into a huge unsigned divisor and gives 0.
  if (a.width_ratio && *a.width_ratio)
    f.width = static_cast<int>(static_cast<unsigned>(width_base) / static_cast<unsigned>(*a.width_ratio));
  // An angle beyond ten turns (1e38) is taken modulo a turn, none for not
  // a number: its tenths always hold in an int.
  const double angle = !a.rotation || std::isnan(*a.rotation) ? 0.0
                       : std::fabs(*a.rotation) > 3600.0f     ? std::fmod(static_cast<double>(*a.rotation), 360.0)
                                                              : static_cast<double>(*a.rotation);
  // Tenths of a degree, so 12.5 becomes 125. Both fields must agree: pixel_font draws by the
  // escapement, while get_font_data reports the orientation.
  f.escapement = f.orientation = static_cast<int>(static_cast<float>(angle) * 10.0f);
  f.weight = a.bold.value_or(0) ? 700 : 400;
  // Only the low byte counts, here and in the next two flags: 1 is on, 256 is off.
  f.italic = a.italic.value_or(0) & 0xFF;
  f.underline = a.underline.value_or(0) & 0xFF;
  f.strikeout = a.strikeout.value_or(0) & 0xFF;
  f.face = face.substr(0, 32);
  return make_font(f);
}

// The font given wins over the context's selected one. With neither, handle 0 matches no object
// and ends in the error, with d left as it was.
bool get_font_data(std::optional<int> font, userpaint* ups, FontData& d, int* stat) {
  init_stat(stat);
  const int handle = font ? *font : (ups ? ups->selected_font : 0);
  const LogFont* f = find_font(handle);
  if (!f) {
    panelo_error(stat, "Invalid font in GET_FONT_DATA");
    return false;
  }
  d.face = f->face;
  d.face.resize(32, ' ');
  // The points come out right only at the resolution the font was made for: height -83, made for
  // 10 points at 600 dpi, gives 10 there but 62 at 96 dpi.
  d.size = mul_div(f->height < 0 ? -f->height : f->height, 72, vertical_dpi(ups));
  d.italic = f->italic;
  d.underline = f->underline;
  d.strikeout = f->strikeout;
  // The threshold lies between the two weights select_font sets, 400 and 700.
  d.bold = f->weight > 600 ? 1 : 0;
  // Whole degrees only: 125 tenths give 12.
  d.rotation = static_cast<int>(static_cast<float>(f->orientation) * 0.1f);
  return true;
}

void add_cursor_resource(std::string_view name, std::vector<std::uint8_t> image) {
  cursors().by_name[std::string(name)] = std::move(image);
}
void add_icon_resource(std::string_view name, std::vector<std::uint8_t> image) {
  icons().by_name[std::string(name)] = std::move(image);
}

// The resource wins when both are given. Each load of a program cursor takes a new handle, while a
// system cursor returns the same id every time. A handle still 0 at the end means failure.
int load_cursor(std::optional<std::string> resource, std::optional<int> id, int* stat) {
  init_stat(stat);
  Images& c = cursors();
  int handle = 0;
  if (resource) {
    // A program cursor: its image, the hot spot at the top-left corner.
    if (auto it = c.by_name.find(unpadded_text(*resource)); it != c.by_name.end())
      if (const int shape = gui::cursor_from_image(it->second); shape >= 0) c.shapes[handle = c.next++] = shape;
  } else if (id) {
    // The system's cursors keep their ids as handles.
    if ((*id & 0x7F00) == 0x7F00) {
      static const std::map<int, int> system = {
          {0x7F00, gui::cursor_arrow},     {0x7F01, gui::cursor_ibeam},       {0x7F02, gui::cursor_wait},
          {0x7F03, gui::cursor_cross},     {0x7F04, gui::cursor_up_arrow},    {0x7F80, gui::cursor_size_all},
          {0x7F81, gui::cursor_icon},      {0x7F82, gui::cursor_size_nwse},   {0x7F83, gui::cursor_size_nesw},
          {0x7F84, gui::cursor_size_we},   {0x7F85, gui::cursor_size_ns},     {0x7F86, gui::cursor_size_all},
          {0x7F88, gui::cursor_no},        {0x7F89, gui::cursor_hand},        {0x7F8A, gui::cursor_app_starting},
          {0x7F8B, gui::cursor_help}};
      // An id that passes the mask but is not in the table leaves the handle 0 and meets the error
      // below.
      if (auto it = system.find(*id); it != system.end()) c.shapes[handle = *id] = it->second;
    }
  } else {
    panelo_error2(stat, "You must pass either resource or id to load_cursor");
    return 0;
  }
  if (!handle) panelo_error(stat, "load_cursor could not load the cursor");
  return handle;
}

int cursor_shape(int cursor) {
  auto it = cursors().shapes.find(cursor);
  return it == cursors().shapes.end() ? -1 : it->second;
}

// Panelo's window handles are one above the platform's numbers, so handle 1 is window 0 there.
bool apply_cursor(int window, int cursor) {
  const int shape = cursor_shape(cursor);
  return shape >= 0 && gui::window_set_cursor(window - 1, shape);
}

int load_icon(std::optional<std::string> resource, std::optional<int> id, int* stat) {
  init_stat(stat);
  Images& c = icons();
  if (resource) {
    const std::string name = unpadded_text(*resource);
    gui::Image image;
    // Decoding only tests the image here; the pixels are dropped, and apply_icon hands over the
    // registered bytes.
    if (auto it = c.by_name.find(name); it == c.by_name.end() || !gui::decode_image(it->second, image)) {
      panelo_error(stat, "load_icon could not load icon: " + name);
      return 0;
    }
    const int h = c.next++;
    c.shapes[h] = -1;
    c.names[h] = name;
    return h;
  }
  if (!id) {
    panelo_error2(stat, "You must pass either resource or id to load_icon");
    return 0;
  }
  // The system's icons: application, hand, question, exclamation,
  // asterisk, program logo.
  if (*id >= 0x7F00 && *id <= 0x7F05) {
    c.shapes[*id] = *id - 0x7F00;
    return *id;
  }
  panelo_error(stat, "load_icon could not load the icon");
  return 0;
}

// The image is found by name at each call, so registering another one under that name changes what
// existing handles show. A loaded cursor keeps the shape made at load time.
bool apply_icon(int window, int icon) {
  const Images& c = icons();
  const auto name = c.names.find(icon);
  if (name == c.names.end()) return false;
  const auto image = c.by_name.find(name->second);
  return image != c.by_name.end() && gui::window_set_icon(window - 1, image->second);
}

int get_device_caps(int index, userpaint* ups, int* stat) {
  init_stat(stat);
  if (ups) {
    if (CheckPaint(stat, *ups, "GET_DEVICE_CAPS")) return 0;
    // start_print sets this bit and end_print clears it. While it is set, page sizes and
    // resolutions come from the shared printer page; other indices go on to the general query.
    if (ups->print_flags & 0x2) {
      const PrintPage& p = print_page();
      switch (index) {
        case 8: return p.printable_width;
        case 10: return p.printable_height;
        case 88: return p.dpi_x;
        case 90: return p.dpi_y;
        case 110: return p.paper_width;
        case 111: return p.paper_height;
        case 112: return p.offset_x;
        case 113: return p.offset_y;
        default: break;
      }
    }
  }
  // One variable carries the index into the query and the answer out of it.
  int value = index;
  DeviceCapabilitiesOptions o;
  o.context = ups;
  o.cap1 = &value;
  get_device_capabilities(o);
  return value;
}

// With no font and no context the stock system font is measured, where get_font_data would fail.
bool get_text_metrics(TextMetrics& m, userpaint* ups, std::optional<int> font, int* stat) {
  init_stat(stat);
  const int handle = font ? *font : (ups ? ups->selected_font : stock_system_font);
  const LogFont* f = find_font(handle);
  if (!f) {
    panelo_error(stat, "Invalid font in GET_TEXT_METRICS");
    return false;
  }
  const gui::FontMetrics fm = gui::px_font_metrics(pixel_font(*f));
  m.height = fm.height;
  m.ascent = fm.ascent;
  m.descent = fm.descent;
  m.external_leading = fm.external_leading;
  // Only a negative height leaves a difference: a cell of 15 for height -13 gives 2. A positive
  // height is the whole cell and gives 0.
  m.internal_leading = f->height < 0 ? fm.height + f->height : 0;
  if (m.internal_leading < 0) m.internal_leading = 0;
  m.ave_char_width = fm.average_width;
  m.max_char_width = fm.max_width;
  m.weight = f->weight;
  m.italic = f->italic;
  m.underlined = f->underline;
  m.struck_out = f->strikeout;
  m.overhang = 0;
  m.digitized_aspect_x = ups && ups->tag == userpaint_tag ? (SetLogPixel(*ups), ups->dpi_x) : screen_dpi_x();
  m.digitized_aspect_y = vertical_dpi(ups);
  m.pitch_and_family = (fm.average_width == fm.max_width ? 0x0 : 0x1) | 0x4;
  m.char_set = f->charset;
  return true;
}

}  // namespace panelo
