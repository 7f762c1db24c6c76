// The page set-up dialog, the print settings and the page data: what a
// page holds in lines and columns, the paper, margins, copies and pages.
#include <algorithm>

#include "panelo/errors.h"
#include "panelo/paint_fonts.h"
#include "panelo/paint_objects.h"
#include "panelo/paint_print.h"
#include "platform/gui/print_dialogs.h"
#include "platform/gui/print_pages.h"

namespace panelo {

// One object serves the whole process, built on the first call and handed out by reference, so
// what set_page_data stores here is what get_page_data later reports.
PrintSettings& print_settings() {
  static PrintSettings s;
  return s;
}

// Paper, margins and orientation are copied back only when the dialog is confirmed. Cancelling
// also returns true, so false means that the dialog failed.
bool page_setup_dialog(int* flags, std::optional<bool> landscape, int* stat) {
  init_stat(stat);
  PrintPage& p = print_page();
  if (landscape) p.landscape = *landscape;
  // Minimum margins and margins given, in the set-up's unit; with flags,
  // the program's and the orientation fixed (which the dialog of the
  // print system here always offers).
  int used = 0x3 | (p.millimetres ? 0x8 : 0x4);
  // These bits only go back to the caller and do not steer the dialog. Flags of 0x4 come back as
  // 0x104; flags of 0 come back as 0xB in millimetres or 0x7 otherwise. After a failure *flags
  // keeps its value.
  if (flags && *flags) used = *flags + 0x100;
  gui::PageSetup s;
  s.paper_width = p.paper_size[0];
  s.paper_height = p.paper_size[1];
  s.margins[0] = p.margins.left;
  s.margins[1] = p.margins.top;
  s.margins[2] = p.margins.right;
  s.margins[3] = p.margins.bottom;
  s.millimetres = p.millimetres;
  s.landscape = p.landscape;
  const gui::DialogAnswer a = gui::page_setup_dialog(s);
  if (a == gui::DialogAnswer::failed) {
    panelo_error(stat, "Unable to perform page setup");
    return false;
  }
  if (a == gui::DialogAnswer::confirmed) {
    p.paper_size[0] = s.paper_width;
    p.paper_size[1] = s.paper_height;
    p.margins = Rect{s.margins[0], s.margins[1], s.margins[2], s.margins[3]};
    p.landscape = s.landscape;
  }
  if (flags) *flags = used;
  return true;
}

// A null ups is valid and skips the text measures, leaving only the page data. A font given here
// stays selected in the context afterwards.
bool get_page_data(userpaint* ups, std::optional<int> font, const PageData& d, int* stat) {
  init_stat(stat);
  if (ups) {
    if (CheckPaint(stat, *ups, "GET_PAGE_DATA")) return false;
    if (font) {
      if (!find_font(*font)) {
        panelo_error(stat, "Invalid font in GET_PAGE_DATA");
        return false;
      }
      ups->selected_font = *font;
    }
    TextMetrics m;
    if (get_text_metrics(m, ups, std::nullopt, stat)) {
      const int w = ups->area.right - ups->area.left, h = ups->area.bottom - ups->area.top;
      // The divisor is held at 1 or more, so empty metrics cannot divide by zero. Partial lines
      // are dropped: a height of 610 with 16 plus 4 per line gives 30.
      if (d.lines) *d.lines = h / std::max(1, m.height + m.external_leading);
      if (d.columns_widest) *d.columns_widest = w / std::max(1, m.max_char_width);
      if (d.columns) *d.columns = w / std::max(1, m.ave_char_width);
    }
  }
  const PrintPage& p = print_page();
  if (d.paper_size) d.paper_size[0] = p.paper_size[0], d.paper_size[1] = p.paper_size[1];
  // Margin arrays hold four values in the order left, top, right, bottom; set_page_data reads them
  // in the same order.
  const auto four = [](int* out, const Rect& r) {
    if (!out) return;
    out[0] = r.left;
    out[1] = r.top;
    out[2] = r.right;
    out[3] = r.bottom;
  };
  four(d.margins, p.margins);
  four(d.min_margins, p.min_margins);
  const PrintSettings& s = print_settings();
  if (d.copies) *d.copies = s.copies;
  if (d.from_page) *d.from_page = s.from_page;
  if (d.to_page) *d.to_page = s.to_page;
  if (d.landscape) *d.landscape = p.landscape ? 1 : 0;
  return true;
}

// Page and settings are stored before ups is looked at, so they stay changed even if its check
// fails. A null ups only stores them.
bool set_page_data(userpaint* ups, const SetPageData& d, int* stat) {
  init_stat(stat);
  PrintPage& p = print_page();
  if (d.paper_size) p.paper_size[0] = d.paper_size[0], p.paper_size[1] = d.paper_size[1];
  const auto four = [](const int* in, Rect& r) {
    if (in) r = Rect{in[0], in[1], in[2], in[3]};
  };
  four(d.margins, p.margins);
  four(d.min_margins, p.min_margins);
  // Copies and pages are 16-bit in the print settings.
  PrintSettings& s = print_settings();
  if (d.copies) s.copies = static_cast<std::int16_t>(*d.copies);
  if (d.from_page) s.from_page = static_cast<std::int16_t>(*d.from_page);
  if (d.to_page) s.to_page = static_cast<std::int16_t>(*d.to_page);
  if (d.millimetres) p.millimetres = *d.millimetres != 0;
  // Set only if the orientation really changes, so asking again for the present one does not end
  // the page.
  bool turned = false;
  if (d.landscape) {
    turned = p.landscape != (*d.landscape != 0);
    p.landscape = *d.landscape != 0;
  }
  if (!ups) return true;
  if (CheckPaint(stat, *ups, "SET_PAGE_DATA")) return false;
  if (turned && (ups->print_flags & 0x2)) {
    // The page ends; the next one starts in the new orientation.
    gui::PrintPageGeometry g;
    if (!gui::print_job_turn_page(p.landscape, g)) {
      panelo_error(stat, "Cannot lock hDevMode");
      return false;
    }
    // The turned page's geometry is taken over before SetPageRect runs, and the target is fetched
    // anew so that later drawing reaches the job's current bitmap.
    take_print_page(g);
    ups->target = gui::print_job_bitmap();
  }
  SetPageRect(*ups);
  return true;
}

}  // namespace panelo
