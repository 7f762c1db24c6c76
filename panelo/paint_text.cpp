// Texts, pens, brushes, fonts, raster operations and the current position
// of a paint context.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "panelo/autopaint.h"
#include "panelo/errors.h"
#include "panelo/paint_internal.h"
#include "panelo/paint_draw.h"
#include "panelo/paint_objects.h"
#include "panelo/paint_units.h"

namespace panelo {

namespace {

// The definition new_font last worked on. It is shared by all paint contexts, not kept per
// context.
LogFont shared;
bool shared_used = false;

// Tenths of a degree in 0..3599; any angle (1e38, not a number: 0) is
// taken modulo a turn before its conversion.
int tenths(float degrees) {
  // The remainder keeps the sign of the angle, so negative turns are lifted by 3600 at the end:
  // -90 gives -900 and then 2700, while 450 gives 900.
  const double turn = std::fmod(static_cast<double>(degrees), 360.0);
  // Only a value that is not a number differs from itself; fmod also returns one for an infinite
  // angle.
  if (!(turn == turn)) return 0;
  int t = static_cast<int>(turn * 10.0) % 3600;
  return t < 0 ? t + 3600 : t;
}

std::string upper(std::string_view s) {
  std::string u;
  // The cast keeps characters above 127 from reaching toupper as negative values, for which its
  // behaviour is undefined.
  for (char c : s) u += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// Letter case does not matter. 0 means that the name is no stock font, which new_font takes as an
// ordinary face name.
int stock_font_named(std::string_view face) {
  const std::string u = upper(unpadded_text(face));
  if (u == "ANSI_FIXED_FONT") return stock_ansi_fixed_font;
  if (u == "ANSI_VAR_FONT") return stock_ansi_var_font;
  if (u == "SYSTEM_FONT") return stock_system_font;
  return 0;
}

// A font given explicitly comes before the selected one. The result can be null, so callers must
// test it.
const LogFont* font_of(const userpaint& ups, const OptI& font) { return find_font(font ? *font : ups.selected_font); }

// The formatted layout of write_text in the rectangle r (the platform's
// format bits: 0x1 centre, 0x2 right, 0x4 vertical centre, 0x8 bottom, 0x20
// single line, 0x100 no clipping): lines broken at the line ends and, unless
// single line, at the last blank that fits; tabs every tab_length average
// character widths from the rectangle's left. Draws each line through
// draw(x, y, text, clip) and returns the height used (for a single line
// moved down, from the rectangle's top to the line's bottom).
template <class Draw>
int format_layout(const gui::PixelFont& pf, std::string_view text, int format, int tab_length, const Rect& r,
                  Draw draw) {
  const gui::FontMetrics m = gui::px_font_metrics(pf);
  const int line_height = m.height;
  // Both factors are at least 1, since the tab width is a divisor below.
  const int tab = std::max(1, tab_length) * std::max(1, m.average_width);
  const auto segments_width = [&](std::string_view line) {
    int x = 0;
    for (std::size_t start = 0;;) {
      const std::size_t t = line.find('\t', start);
      int w = 0, h = 0;
      gui::px_text_extent(pf, line.substr(start, t == std::string_view::npos ? t : t - start), w, h);
      x += w;
      if (t == std::string_view::npos) return x;
      // A tab moves on to the next stop even from exactly on one: with stops every 40, both 25 and
      // 39 go to 40, but 40 goes to 80.
      x = (x / tab + 1) * tab;
      start = t + 1;
    }
  };
  // The mask covers 0x4, 0x8 and 0x20, so vertical centring or bottom alignment also forces a
  // single line.
  const bool single = (format & 0x2C) != 0;
  const int room = r.right - r.left;
  // The lines are views into text, not copies, so text must outlive the drawing loop.
  std::vector<std::string_view> lines;
  // The test includes the end of the text, so a closing line end yields one more, empty line:
  // "a\n" makes two lines, and an empty text makes one.
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = single ? text.size() : text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view para = text.substr(start, end - start);
    // Without this, text with carriage return and line feed pairs would carry the return into the
    // measured and drawn line.
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    // Words go on the line while they fit; a word wider than the line
    // stands alone.
    while (!single && segments_width(para) > room) {
      std::size_t cut = std::string_view::npos;
      // Remembers the last blank whose preceding text fits and stops at the first one that does
      // not.
      for (std::size_t b = para.find(' '); b != std::string_view::npos; b = para.find(' ', b + 1)) {
        if (segments_width(para.substr(0, b)) > room) break;
        cut = b;
      }
      // No usable blank fits, so the first word stays whole and overflows. The search starts at 1,
      // which makes the cut at least one character and keeps the loop moving; without a further
      // blank the rest stays as one line.
      if (cut == std::string_view::npos || cut == 0) {
        cut = para.find(' ', 1);
        if (cut == std::string_view::npos) break;
      }
      lines.push_back(para.substr(0, cut));
      para.remove_prefix(cut);
      while (!para.empty() && para.front() == ' ') para.remove_prefix(1);
    }
    lines.push_back(para);
    start = end + 1;
  }
  int y = r.top;
  // Bottom alignment is tested first and wins if both bits are set.
  if (single && (format & 0x8)) y = r.bottom - line_height;
  else if (single && (format & 0x4))
    y = r.top + (r.bottom - r.top - line_height) / 2;
  const int first_y = y;
  for (std::string_view line : lines) {
    const int w = segments_width(line);
    int x = r.left;
    // Centring wins over right alignment. A line wider than the room gives a negative shift: 140
    // in a room of 100 starts 20 left of the rectangle.
    if (format & 0x1) x += (room - w) / 2;
    else if (format & 0x2)
      x += room - w;
    int seg_x = x;
    for (std::size_t start = 0;;) {
      const std::size_t t = line.find('\t', start);
      const std::string_view piece = line.substr(start, t == std::string_view::npos ? t : t - start);
      draw(seg_x, y, piece, (format & 0x100) == 0);
      int pw = 0, ph = 0;
      gui::px_text_extent(pf, piece, pw, ph);
      if (t == std::string_view::npos) break;
      // Stops are counted from x, where this line begins, by the same formula as in
      // segments_width, so the drawn line is as wide as the one measured for its alignment.
      seg_x = x + ((seg_x - x + pw) / tab + 1) * tab;
      start = t + 1;
    }
    y += line_height;
  }
  return single ? first_y - r.top + line_height : y - first_y;
}

}  // namespace

const LogFont& shared_font_definition() { return shared; }
// The flag is cleared too; if it stayed set, the next new_font would not put its 10 point default
// in place.
void reset_shared_font() {
  shared = LogFont{};
  shared_used = false;
}

bool new_pen(userpaint& ups, NewPenArgs a, int* stat) {
  init_stat(stat);
  if (CheckPaint(stat, ups, "NEW_PEN")) return false;
  if (recorded(ups, Recorded::new_pen, a, false, stat)) return true;
  SetLogPixel(ups);
  PenObject p;
  p.color = a.color.value_or(0x000000);  // the window text colour
  int width = 1;
  // The first width given counts, in the order fraction, pixels, inches, millimetres; without any
  // it is 1. The fraction is of the mean of the area's sides: 0.01 of a 600 by 400 area gives 5
  // pixels.
  if (a.width) {
    const int half_sum = ((ups.area.right - ups.area.left) + (ups.area.bottom - ups.area.top)) / 2;
    width = static_cast<int>(*a.width * static_cast<float>(half_sum));
  } else if (a.pixel_width) {
    width = *a.pixel_width;
  } else if (a.width_inches) {
    // Inches use the mean of both resolutions, as a pen has one width for all directions.
    // Millimetres are turned into inches by the last factor of their formula.
    width = static_cast<int>(*a.width_inches * static_cast<float>(ups.dpi_y + ups.dpi_x) / 2.0f);
  } else if (a.width_mm) {
    width = static_cast<int>(*a.width_mm * static_cast<float>(ups.dpi_y + ups.dpi_x) / 2.0f * 0.0393700787f);
  }
  p.width = width;
  p.style = a.style.value_or(0);
  // Without a style, only a width other than 1 makes the pen geometric; with one, any of the bits
  // in 0x3300 does so as well.
  p.geometric = !a.style ? width != 1 : ((p.style & 0x3300) != 0 || width != 1);
  const int pen = make_pen(p);
  // The new pen is selected before the old one is deleted, so the context never draws with a
  // deleted object. ups.pen then holds the pen that the next call will delete.
  select_pen_into(ups, pen);
  if (ups.pen) delete_object(ups.pen);
  ups.pen = pen;
  return true;
}

bool new_brush(userpaint& ups, NewBrushArgs a, int* stat) {
  init_stat(stat);
  if (CheckPaint(stat, ups, "NEW_BRUSH")) return false;
  if (recorded(ups, Recorded::new_brush, a, false, stat)) return true;
  BrushObject b;
  b.color = a.color.value_or(0xFFFFFF);  // the window background colour
  b.style = a.style.value_or(0);
  b.hatch = a.hatch.value_or(4);
  const int brush = make_brush(b);
  // Replaces the brush in the same order as new_pen: make, select, delete the old, remember the
  // new.
  select_brush_into(ups, brush);
  if (ups.brush) delete_object(ups.brush);
  ups.brush = brush;
  return true;
}

bool new_font(userpaint& ups, NewFontArgs a, int* stat) {
  init_stat(stat);
  if (CheckPaint(stat, ups, "NEW_FONT")) return false;
  if (recorded(ups, Recorded::new_font, a, false, stat)) return true;
  SetLogPixel(ups);
  if (!shared_used) {
    shared = LogFont{};
    shared.height = -mul_div(10, ups.dpi_y, 72);
    shared_used = true;
  }
  const float size = a.size.value_or(10.0f);
  // The fraction of the size is dropped before scaling: 10.7 counts as 10, which at 144 dots per
  // inch gives -20.
  const int height = -mul_div(static_cast<int>(size), ups.dpi_y, 72);
  const int stock = a.face ? stock_font_named(*a.face) : 0;
  if (a.face && !stock) {
    // A named face starts from an empty definition, so nothing carries over from the selected
    // font; its name is cut to 32 characters and a missing size means 10 points.
    const std::string face = unpadded_text(*a.face).substr(0, 32);
    shared = LogFont{};
    shared.face = face;
    shared.height = height;
  } else {
    const LogFont* base = find_font(stock ? stock : ups.selected_font);
    if (!base) {
      panelo_error(stat, stock ? "Invalid font in NEW_FONT" : "No current font is available in NEW_FONT");
      return false;
    }
    // Without a face, or with a stock one, the definition starts as a copy. Only a size that is
    // given replaces the height, and the width goes back to 0 so that the old width is not
    // combined with the new height.
    shared = *base;
    if (a.size) {
      shared.height = height;
      shared.width = 0;
    }
  }
  // Attributes that are not given keep the value of the starting definition. Escapement and
  // orientation are set together, so the line and its characters turn by the same angle.
  if (a.rotation) shared.escapement = shared.orientation = tenths(*a.rotation);
  if (a.italic) shared.italic = *a.italic & 0xFF;
  if (a.underline) shared.underline = *a.underline & 0xFF;
  if (a.strikeout) shared.strikeout = *a.strikeout & 0xFF;
  if (a.bold) shared.weight = *a.bold ? 700 : 400;
  if (a.width_ratio && *a.width_ratio) shared.width = static_cast<int>(static_cast<unsigned>(ups.dpi_x) / static_cast<unsigned>(*a.width_ratio));
  const int font = make_font(shared);
  // The selection moves to the new font before the former one is deleted, so it does not refer to
  // a deleted font.
  ups.selected_font = font;
  if (ups.font) delete_object(ups.font);
  ups.font = font;
  return true;
}

bool set_rop(userpaint& ups, int rop, int* stat) {
  init_stat(stat);
  if (CheckPaint(stat, ups, "SET_ROP")) return false;
  if (!ups.dc || rop < 1 || rop > 16) {
    panelo_error(stat, "Unable to SET_ROP");
    return false;
  }
  ups.rop = rop;
  return true;
}

int get_rop(userpaint& ups, int* stat) {
  init_stat(stat);
  if (CheckPaint(stat, ups, "GET_ROP")) return 0;
  if (!ups.dc) {
    panelo_error(stat, "Unable to GET_ROP");
    // 0 cannot be mistaken for an operation, as set_rop accepts only 1 to 16.
    return 0;
  }
  return ups.rop;
}

bool get_current_position(userpaint& ups, int& x, int& y, int* stat) {
  init_stat(stat);
  if (CheckPaint(stat, ups, "GET_CURRENT_POSITION")) return false;
  if (ups.autopaint_state) {
    panelo_error(stat, "Autopaint is invalid for GET_CURRENT_POSITION");
    return false;
  }
  x = ups.position.x;
  y = ups.position.y;
  return true;
}

bool set_current_position(userpaint& ups, int x, int y, int* stat) {
  init_stat(stat);
  if (CheckPaint(stat, ups, "SET_CURRENT_POSITION")) return false;
  if (ups.autopaint_state) {
    panelo_error(stat, "Autopaint is invalid for SET_CURRENT_POSITION");
    return false;
  }
  // next_text is set as well, so a continued write_text also starts from this point.
  ups.position = ups.next_text = Point{x, y};
  return true;
}

bool get_text_extent(userpaint& ups, std::string_view text, OptI font, float* size, int* pixel_size, int* stat) {
  init_stat(stat);
  if (CheckPaint(stat, ups, "GET_TEXT_EXTENT")) return false;
  if (ups.autopaint_state) {
    panelo_error(stat, "Autopaint is invalid for GET_TEXT_EXTENT");
    return false;
  }
  if (font) {
    if (!find_font(*font)) {
      panelo_error(stat, "Invalid arguments in GET_TEXT_EXTENT");
      return false;
    }
    // The font stays selected after the call, not just for this measurement.
    ups.selected_font = *font;
  }
  const LogFont* f = find_font(ups.selected_font);
  if (!f) {
    panelo_error(stat, "Invalid arguments in GET_TEXT_EXTENT");
    return false;
  }
  int w = 0, h = 0;
  gui::px_text_extent(pixel_font(*f), text, w, h);
  if (pixel_size) pixel_size[0] = w, pixel_size[1] = h;
  if (size) {
    const int aw = ups.area.right - ups.area.left, ah = ups.area.bottom - ups.area.top;
    // In an area without width or height no fraction can be formed, so the size is given in
    // pixels. Otherwise a text 50 wide in an area of 200 yields 0.25.
    if (aw == 0 || ah == 0) {
      size[0] = static_cast<float>(w);
      size[1] = static_cast<float>(h);
    } else {
      size[0] = static_cast<float>(w) / static_cast<float>(aw);
      size[1] = static_cast<float>(h) / static_cast<float>(ah);
    }
  }
  return true;
}

bool write_text(userpaint& ups, WriteTextArgs a, const WriteTextOut& out, int* stat) {
  init_stat(stat);
  if (CheckPaint(stat, ups, "WRITE_TEXT")) {
    // The whole text is reported as used, so a caller that steps through it by this count comes to
    // an end after a failure.
    if (out.characters) *out.characters = static_cast<int>(a.text.size());
    return false;
  }
  if (recorded(ups, Recorded::write_text, a, out.start_point || out.end_point || out.lines || out.characters, stat))
    return true;
  if (a.color) ups.text_color = *a.color;
  if (a.background) {
    // 0xFFFFFFFF stands for no background: the text is drawn transparent and the former background
    // colour is kept.
    ups.opaque_text = *a.background != 0xFFFFFFFFu;
    if (ups.opaque_text) ups.back_color = *a.background;
  }
  if (a.continued && *a.continued) {
    // A continued text starts where the last one ended; positions passed in the same call are
    // ignored.
    ups.position = ups.next_text;
  } else {
    if (a.x) ups.position.x = x_pixel(ups, *a.x);
    else if (a.pixel_x)
      ups.position.x = *a.pixel_x;
    if (a.y) ups.position.y = y_pixel(ups, *a.y);
    else if (a.pixel_y)
      ups.position.y = *a.pixel_y;
  }
  if (out.start_point) *out.start_point = ups.position;
  const LogFont* base = font_of(ups, a.font);
  if (!base) {
    panelo_error(stat, a.font ? "Invalid font in write_text" : "Unable to determine the current Font in write_text");
    // A missing font is reported, but plain text is still written in the system font. Only a
    // rotation makes it a failure.
    if (a.rotation) {
      panelo_error1(stat, "Font must be specified for rotate in write_text", code_no_system_error);
      return false;
    }
    base = find_font(stock_system_font);
  }
  // Rotation is applied to a copy, so the selected font does not change. A font passed with a
  // rotation serves this call only; without one it becomes the selected font.
  LogFont f = *base;
  bool rotated = f.escapement != 0;
  if (a.rotation) {
    f.escapement = f.orientation = tenths(*a.rotation);
    rotated = true;
  } else if (a.font) {
    ups.selected_font = *a.font;
  }
  // The error is reported, yet the text is still drawn, along the rotated path and without its
  // format.
  if (a.format && rotated)
    panelo_error1(stat, "Format argument is not compatible with rotated fonts in WRITE_TEXT", code_no_system_error);
  const gui::PixelFont pf = pixel_font(f);
  gui::PixelStyle clip;
  clip.clip_on = true;
  clip.clip_left = ups.area.left - ups.origin.x;
  clip.clip_top = ups.area.top - ups.origin.y;
  // One is added so that the area's last column and row stay inside the clip: a right edge of 639
  // with the origin at 0 gives 640.
  clip.clip_right = ups.area.right - ups.origin.x + 1;
  clip.clip_bottom = ups.area.bottom - ups.origin.y + 1;
  int drawn = 0, height = 0;
  const auto draw = [&](std::string_view t, const gui::PixelStyle& st) {
    // Text that cannot be drawn is passed over silently; the positions and outputs below are still
    // worked out.
    if (!drawable(ups) || t.empty()) return;
    select_target(ups);
    gui::px_text(st, pf, ups.position.x - ups.origin.x, ups.position.y - ups.origin.y, t, rrggbb(ups.text_color),
                 ups.opaque_text, rrggbb(ups.back_color));
  };
  // An empty text acts as a line feed: the position goes down by the height of an X, and its
  // column stays the same.
  if (a.text.empty()) {
    int w = 0;
    gui::px_text_extent(pf, "X", w, height);
    ups.next_text.y = ups.position.y;
    ups.position.y += height;
  } else if (rotated) {
    // Rotated text is neither clipped nor measured, so the position stays where it was and the
    // height remains 0.
    draw(a.text, gui::PixelStyle{});
    drawn = static_cast<int>(a.text.size());
  } else if (a.format) {
    // Margins count in steps of 8 pixels: a left margin of 2 moves the text 16 to the right.
    Rect r{ups.position.x + 8 * a.left_margin.value_or(0), ups.position.y,
           ups.area.right - 8 * a.right_margin.value_or(0), ups.area.bottom};
    gui::PixelStyle lay = clip;
    lay.clip_left = std::max(clip.clip_left, r.left - ups.origin.x);
    lay.clip_top = std::max(clip.clip_top, r.top - ups.origin.y);
    lay.clip_right = std::min(clip.clip_right, r.right - ups.origin.x + 1);
    height = format_layout(pf, a.text, *a.format, a.tab_length.value_or(8), r,
                           [&](int x, int y, std::string_view t, bool clipped) {
                             // draw takes its place from ups.position, so each piece borrows it
                             // and puts it back; otherwise the advance after the layout would
                             // start from the last piece.
                             const Point keep = ups.position;
                             ups.position = Point{x, y};
                             draw(t, clipped ? lay : gui::PixelStyle{});
                             ups.position = keep;
                           });
    // Every character counts as written, even those that the clip cut off.
    drawn = static_cast<int>(a.text.size());
    ups.position.y += height;
    ups.next_text.y = ups.position.y;
    ups.position.x = ups.next_text.x = ups.area.left;
  } else if (ups.position.x > ups.area.right) {
    drawn = 0;
  } else {
    const int room = ups.area.right - ups.position.x;
    // Only the characters that fit before the right edge are written. The count tells the caller
    // where to resume, and both positions then stand at the left of the next line.
    const int fit = gui::px_text_fit(pf, a.text, room);
    int w = 0;
    gui::px_text_extent(pf, std::string_view(a.text).substr(0, static_cast<std::size_t>(fit)), w, height);
    draw(std::string_view(a.text).substr(0, static_cast<std::size_t>(fit)), clip);
    drawn = fit;
    if (fit < static_cast<int>(a.text.size())) {
      ups.position.y += height;
      ups.next_text.y = ups.position.y;
      ups.position.x = ups.next_text.x = ups.area.left;
    } else {
      // The whole text fitted, so the positions part: next_text stays on this line for a continued
      // call, position goes to the next. Text 60 wide and 16 high at (10, 20) leaves next_text at
      // (70, 20) and position at the area's left, 36 down.
      ups.next_text = Point{ups.position.x + w, ups.position.y};
      ups.position.y += height;
      ups.position.x = ups.area.left;
    }
  }
  if (out.end_point) *out.end_point = ups.position;
  // Derived from the height used, so it is 0 for rotated text and for text that starts beyond the
  // right edge. The test on the sum avoids a division by zero.
  if (out.lines) {
    const gui::FontMetrics m = gui::px_font_metrics(pf);
    *out.lines = m.height + m.external_leading > 0 ? height / (m.height + m.external_leading) : 0;
  }
  if (out.characters) *out.characters = drawn;
  return true;
}

}  // namespace panelo
