// The page rectangle, the program's margins and the cancel of print jobs.
#include "panelo/paint_print.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "panelo/errors.h"
#include "panelo/paint_units.h"
#include "panelo/windows.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/gui/print_pages.h"

namespace panelo {

namespace {

int abort_word = 0;
int aborts = 0;

}  // namespace

PrintPage& print_page() {
  static PrintPage p;
  return p;
}

void SetPageRect(userpaint& ups) {
  const PrintPage& p = print_page();
  ups.dpi_x = p.dpi_x;
  ups.dpi_y = p.dpi_y;
  SetLogPixel(ups);
  Rect m;
  if (p.millimetres) {
    m.left = static_cast<int>(p.margins.left * ups.mm_x * 0.01f);
    m.right = static_cast<int>(p.margins.right * ups.mm_x * 0.01f);
    m.top = static_cast<int>(p.margins.top * ups.mm_y * 0.01f);
    m.bottom = static_cast<int>(p.margins.bottom * ups.mm_y * 0.01f);
  } else {
    m.left = p.margins.left * ups.dpi_x / 1000;
    m.right = p.margins.right * ups.dpi_x / 1000;
    m.top = p.margins.top * ups.dpi_y / 1000;
    m.bottom = p.margins.bottom * ups.dpi_y / 1000;
  }
  Rect a;
  a.left = std::max(m.left - p.offset_x, 0);
  a.top = std::max(m.top - p.offset_y, 0);
  a.right = std::min(p.printable_width, p.paper_width - m.right - p.offset_x);
  a.bottom = std::min(p.printable_height, p.paper_height - m.bottom - p.offset_y);
  ups.area = a;
  ups.position = ups.next_text = Point{a.left, a.top};
}

bool SET_PRINT_MARGINS(userpaint& ups, const Rect& margins, bool in_pixels, int* stat) {
  init_stat(stat);
  if (CheckPaint(stat, ups, "SET_PRINT_MARGINS")) return false;
  SetLogPixel(ups);
  Rect m = margins;
  if (in_pixels) {
    m.left = margins.left * 1000 / ups.dpi_x;
    m.right = margins.right * 1000 / ups.dpi_x;
    m.top = margins.top * 1000 / ups.dpi_y;
    m.bottom = margins.bottom * 1000 / ups.dpi_y;
  }
  SetPageRect(ups);
  const PrintPage& p = print_page();
  const int left = m.left * ups.dpi_x / 1000, top = m.top * ups.dpi_y / 1000;
  // The right and bottom margins are converted but, as the routine has
  // always done, do not move the right and bottom edges: those stay where
  // the page set-up's margins put them. Taking the paper less twice the
  // printing offsets there would give a page wider than the printable
  // area on most printers, so the page rectangle's edges are kept.
  ups.area.left = std::max(left - p.offset_x, ups.area.left);
  ups.area.top = std::max(top - p.offset_y, ups.area.top);
  ups.position = ups.next_text = Point{ups.area.left, ups.area.top};
  return true;
}

int spooling_dialog_width(int job_name_length) { return (std::max(job_name_length, 20) + 3) * 4; }

bool print_abort_requested() { return abort_word != 0; }
void request_print_abort() { abort_word = 1; }
namespace {

// The spooling dialog: "Spooling Print Job:", the document's name and the
// button that cancels the job.
std::string spooled_name;
void show_spooling_dialog(const std::string& name) {
  spooled_name = name;
  static gui::ControlDecl controls[] = {{101, gui::ControlKind::label, "Spooling Print Job:"},
                                        {102, gui::ControlKind::label, ""},
                                        {gui::dialog_cancel, gui::ControlKind::cancel, "Cancel"}};
  controls[1].text = spooled_name;
  const int previous = gui::dialog_current();
  gui::dialog_load(gui::DialogDecl{spooling_dialog, "", controls});
  gui::dialog_show_modeless();
  if (previous) gui::dialog_select(previous);
}
void close_spooling_dialog() {
  if (!gui::dialog_loaded(spooling_dialog)) return;
  const int previous = gui::dialog_current();
  gui::dialog_unload(spooling_dialog);
  if (previous && previous != spooling_dialog) gui::dialog_select(previous);
}

}  // namespace

void AbortProc() {
  if (abort_word) return;
  // The user's input is taken every 50 ms (drawing calls come by the
  // thousand), or at once when messages wait.
  static std::chrono::steady_clock::time_point last{};
  const auto now = std::chrono::steady_clock::now();
  if (gui::pending_messages() == 0 && now - last < std::chrono::milliseconds(50)) return;
  last = now;
  // The spooling dialog's messages are the abort procedure's own; the
  // others are dispatched as the loop would.
  std::vector<gui::Message> others;
  for (gui::Message m = gui::poll_message(); m.type != gui::msg_none; m = gui::poll_message()) {
    if (m.dialog == spooling_dialog) {
      if (m.type == gui::msg_push_button) abort_word = 1;
      continue;
    }
    others.push_back(m);
  }
  for (const gui::Message& m : others) gui::post_message(m);
  if (!abort_word && !others.empty()) process_messages();
}

void AbortPrint() {
  // The document is aborted once; later calls find it gone.
  if (abort_word == 1) {
    ++aborts;
    abort_word = 2;
    gui::print_job_abort();
    close_spooling_dialog();
  }
}

namespace {

// The context on the job's page bitmap, its area the page rectangle.
void on_page(userpaint& ups) {
  ups.target = gui::print_job_bitmap();
  ups.dc = 1;
  ups.origin = Point{0, 0};
  SetPageRect(ups);
}

}  // namespace

void take_print_page(const gui::PrintPageGeometry& g) {
  PrintPage& p = print_page();
  p.dpi_x = g.dpi_x;
  p.dpi_y = g.dpi_y;
  p.printable_width = g.printable_width;
  p.printable_height = g.printable_height;
  p.offset_x = g.offset_x;
  p.offset_y = g.offset_y;
  p.paper_width = g.paper_width;
  p.paper_height = g.paper_height;
}

bool start_print(userpaint& ups, const StartPrintOptions& o, int* stat) {
  init_stat(stat);
  reset_print_abort();
  clear_context(ups);
  // The print dialog's flags: the allowed ones, written back.
  int flags = 0x0C;  // no selection, no page numbers
  if (o.flags) flags = *o.flags &= print_dialog_allowed;
  PrintPage& p = print_page();
  if (o.landscape) p.landscape = *o.landscape;
  std::string name = o.job_name;
  if (name.empty() && get_main_hwnd()) name = gui::window_title(get_main_hwnd() - 1);
  gui::PrintJobOptions j;
  j.document = unpadded_text(name).substr(0, 30);
  j.output_file = o.output_file;
  j.dpi = o.dpi;
  // The page set-up's paper in thousandths of an inch.
  const auto inches = [&p](int v) { return p.millimetres ? static_cast<int>(v * 10.0 / 25.4 + 0.5) : v; };
  j.paper_width = o.paper_width ? o.paper_width : inches(p.paper_size[0]);
  j.paper_height = o.paper_height ? o.paper_height : inches(p.paper_size[1]);
  j.unprintable = o.unprintable;
  j.landscape = p.landscape;
  j.dialog_flags = flags;
  PrintSettings& settings = print_settings();
  j.copies = settings.copies;
  j.from_page = settings.from_page;
  j.to_page = settings.to_page;
  gui::PrintPageGeometry g;
  const gui::PrintStart r = gui::print_job_begin(j, g);
  if (r == gui::PrintStart::cancelled || r == gui::PrintStart::no_printer) {
    // The dialog's error: none for a cancel, "no default printer".
    ups.tag = 0;
    if (stat && r == gui::PrintStart::no_printer) *stat = no_default_printer;
    return false;
  }
  if (r != gui::PrintStart::started) {
    ups.tag = 0;
    panelo_error(stat, "Unable to start the print document");
    return false;
  }
  settings.copies = j.copies;
  settings.from_page = j.from_page;
  settings.to_page = j.to_page;
  take_print_page(g);
  ups.print_flags = 0x2;
  on_page(ups);
  show_spooling_dialog(unpadded_text(name.substr(0, std::min<std::size_t>(name.size(), 60))));
  return true;
}

bool next_print_page(userpaint& ups, int* stat) {
  init_stat(stat);
  if (CheckPaint(stat, ups, "NEXT_PRINT_PAGE")) return false;
  if (abort_word) return false;
  if (!gui::print_job_next_page()) {
    panelo_error(stat, "NEXT_PRINT_PAGE failed");
    return false;
  }
  on_page(ups);
  return true;
}

bool end_print(userpaint& ups, int* stat) {
  init_stat(stat);
  ups.print_flags &= ~0x2u;
  const bool cancelled = abort_word != 0;
  if (CheckPaint(stat, ups, "C_END_PRINT")) {
    if (!cancelled) gui::print_job_abort();
    close_spooling_dialog();
    return false;
  }
  ups.dc = 0;
  TerminateUPS(ups);
  close_spooling_dialog();
  if (cancelled) return true;
  if (!gui::print_job_end()) {
    panelo_error(stat, "END_PRINT failed");
    return false;
  }
  return true;
}
int print_job_aborts() { return aborts; }
void reset_print_abort() {
  abort_word = 0;
  aborts = 0;
}

}  // namespace panelo
