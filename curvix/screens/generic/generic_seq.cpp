// crv_generic_graphics: the import of sequential refinement results. Every
// block must have the first block's layout (its phase and parameter
// counts, and all its lines), so that the fixed offsets of a quantity
// always land on that quantity's line.
#include "curvix/screens/generic/generic_seq.h"

#include <algorithm>
#include <string>

#include "curvix/model/generic/generic_graph.h"
#include "curvix/screens/generic/resources_generic.h"
#include "library/math/string_utilities.h"
#include "library/message_windows/message_windows.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/fields.h"
#include "platform/gui/gui.h"

namespace crv {

namespace su = klvr_string_utilities;

namespace {

constexpr int max_words = 30;

// The blank-separated words of a line. The refinement program writes a
// parameter's number in six columns right before its name, so that both
// make one word ("1Scale_ph1_pat1"): three words whose first is digits
// followed by a name are split into the four the layout has.
int words_of(const std::string& line, rt::Array1<std::string>& w) {
  // The array is made anew for every line, so words of a longer line before it cannot show up in a
  // shorter one.
  w = rt::Array1<std::string>(max_words, std::string(132, ' '));
  int count = 0;
  su::getword(line, w.view(), count);
  // The -1 fails the callers' test for four words, and word() then returns an empty string for
  // every position.
  if (su::err_string) return -1;
  if (count == 3) {
    const std::string first(rt::trim(w(1)));
    const std::size_t digits = first.find_first_not_of("0123456789");
    // "1Scale_ph1_pat1 0.52 0.01" becomes "1", "Scale_ph1_pat1", "0.52", "0.01". A first word that
    // is all digits, or that has no leading digit, leaves the three words alone.
    if (digits != std::string::npos && digits > 0) {
      // The words move from the back forwards, so that each is copied before its place is
      // overwritten; the first one is already held in a copy.
      w(4) = w(3);
      w(3) = w(2);
      w(2) = first.substr(digits);
      w(1) = first.substr(0, digits);
      count = 4;
    }
  }
  return count;
}

std::string word(const rt::Array1<std::string>& w, int i, int count) {
  // A position past the count gives an empty string, which real_word turns into 0, so a short line
  // yields zeros instead of an access outside the words found.
  return i <= count ? std::string(rt::trim(w(i))) : std::string();
}

float real_word(const std::string& s) {
  const auto v = gui::real_of_text(s);
  return v ? static_cast<float>(*v) : 0.0f;
}

bool one_number(int first, int last, std::string_view key, int& value) {
  int found = 0;
  return generic_key_number(first, last, key, value, found);
}

void fail(std::string_view text, std::string_view file, int line, int& status) {
  generic_graph.nplots = 0;
  generic_read_error(text, file, line);
  status = 1;
}

}  // namespace

int seq_quantity_line(int k, int b) {
  const int s = seq_import.first[static_cast<std::size_t>(b - 1)];
  return k <= 5 ? s + k + 3 : s + k + 3 * seq_import.nphase;
}

// The empty names table is what tells read_seq_file that no import is kept.
void release_seq_import() { seq_import = Seq_Import(); }

void parse_seq_file(std::string_view file_name, int& status) {
  auto& g = generic_graph;
  auto& q = seq_import;
  const std::string file(rt::trim(file_name));
  status = 0;
  if (!generic_read_lines(file)) return fail("No lines could be read", file, 0, status);
  const int n = g.text_lines.size();
  const auto& lines = g.text_lines;
  q = Seq_Import();
  for (int l = 1; l <= n; ++l)
    if (su::l_case(rt::adjustl(lines(l)).substr(0, 7)) == "new_ref") q.first.push_back(l);
  q.nb = static_cast<int>(q.first.size());
  if (q.nb == 0) return fail("No Sequential Blocks was found!", file, 0, status);
  // A block ends on the line before the next one starts, the last block on the file's last line:
  // starts at 1 and 41 in 80 lines give 1 to 40 and 41 to 80.
  for (int b = 0; b < q.nb; ++b) q.last.push_back(b + 1 < q.nb ? q.first[static_cast<std::size_t>(b + 1)] - 1 : n);
  const int s1 = q.first[0], e1 = q.last[0];
  // A title that is already set stays; otherwise it comes from the first block's opening line, the
  // one line the search may cover.
  if (rt::trim(g.plot_title.view()).empty()) {
    std::string t(132, ' ');
    int f = s1;
    su::read_key_str(lines.view(), f, s1, "NEW_REFINEMENT", t, '!');
    g.plot_title = rt::adjustl(t);
  }
  int npatt = 0;
  if (!one_number(s1, e1, "NUMPAR", q.numpar)) return fail("Error reading the number of Parameters!", file, 0, status);
  if (!one_number(s1, e1, "N_PATT", npatt)) return fail("Error reading the number of Patterns!", file, 0, status);
  if (!one_number(s1, e1, "NPHASE", q.nphase)) return fail("Error reading the number of Phases!", file, 0, status);
  if (q.numpar < 0 || q.nphase < 1) return fail("Error reading the number of Phases!", file, 0, status);
  // Counts larger than the file's lines cannot be laid out in it.
  if (q.nphase > n) return fail("Error reading the Phase Parameters!", file, 0, status);
  if (q.numpar > n) return fail("Error reading the Plot Parameters!", file, 0, status);
  // The order of the names is fixed: temperature, global chi-squared, three quantities of the
  // first phase, then the parameters. Twelve parameters give 17 names, and the same numbering
  // indexes the tick tables, the dialog's rows and seq_quantity_line.
  const int nq = q.numpar + 5;
  q.names.assign(static_cast<std::size_t>(nq), rt::FixedText<50>());
  q.names[0] = "Temperature";
  q.names[1] = "Global Chi**2";
  std::string t(132, ' ');
  int gl = s1;
  su::read_key_str(lines.view(), gl, e1, "GLOBAL_CHI_2", t, '!');
  // The line itself is checked for the key, so a position that the search left on some other line
  // is refused rather than used as the base of the offsets.
  if (gl < s1 || rt::index(su::u_case(lines(gl)), "GLOBAL_CHI_2") == 0)
    return fail("Error reading the Phase Parameters!", file, 0, status);
  rt::Array1<std::string> w;
  int k = 2;
  // Just the first phase's three lines give names. A name is cut at its ":"; one without a colon
  // is kept whole.
  for (int l = gl + 1; l <= gl + 3; ++l) {
    if (l > e1 || words_of(lines(l), w) != 4) return fail("Error reading the Phase Parameters!", file, l, status);
    std::string name = word(w, 2, 4);
    name = name.substr(0, name.find(':'));
    q.names[static_cast<std::size_t>(k++)] = name;
  }
  for (int l = gl + 3 * q.nphase + 1; l <= gl + 3 * q.nphase + q.numpar; ++l) {
    if (l > e1 || words_of(lines(l), w) != 4) return fail("Error reading the Plot Parameters!", file, l, status);
    q.names[static_cast<std::size_t>(k++)] = word(w, 2, 4);
  }
  // Every later block: the first block's counts, and all the lines the
  // offsets reach inside the block (a truncated block is refused at the
  // line that is missing).
  for (int b = 2; b <= q.nb; ++b) {
    const int s = q.first[static_cast<std::size_t>(b - 1)], e = q.last[static_cast<std::size_t>(b - 1)];
    int np = 0, nph = 0;
    // Equal counts are required because seq_quantity_line applies the first block's phase count to
    // every block.
    if (!one_number(s, e, "NUMPAR", np) || !one_number(s, e, "NPHASE", nph) || np != q.numpar || nph != q.nphase)
      return fail("The layout of block " + std::to_string(b) + " differs from the first block!", file, s, status);
    for (int kk = 1; kk <= nq; ++kk) {
      const int l = seq_quantity_line(kk, b);
      if (l > e) {
        fail(kk <= 5 ? "Error reading the Phase Parameters!" : "Error reading the Plot Parameters!", file, l, status);
        return;
      }
    }
  }
  // A fresh import starts with no curve ticked and with the temperature as abscissa. All five
  // tables get the length of names, on which the dialog and build_seq_curves rely.
  q.cx.assign(static_cast<std::size_t>(nq), 0);
  q.cy = q.ce = q.cm = q.cl = q.cx;
  q.cx[0] = 1;
}

// Needs the tables of a successful parse and the text lines they point into, since the values are
// read from the text here and not during the parse.
void build_seq_curves() {
  auto& g = generic_graph;
  const auto& q = seq_import;
  const int nq = static_cast<int>(q.names.size());
  int kx = 0;
  for (int k = 1; k <= nq && kx == 0; ++k)
    if (q.cx[static_cast<std::size_t>(k - 1)] == 1) kx = k;
  int np = 0;
  for (int v : q.cy) np += v == 1 ? 1 : 0;
  np = std::min(np, generic_max_curves);
  g.nplots = np;
  g.npoints.fill(q.nb);
  // At least one column is kept even when no curve is ticked, so that the abscissa loop below has
  // a place to write.
  g.x.resize(q.nb, std::max(np, 1), 0.0f);
  g.y.resize(q.nb, std::max(np, 1), 0.0f);
  g.e.resize(q.nb, std::max(np, 1), 0.0f);
  rt::Array1<std::string> w;
  // The abscissa: the quantity ticked as X, else the block number.
  for (int b = 1; b <= q.nb; ++b) {
    float xv = static_cast<float>(b);
    if (kx > 0) {
      const int cnt = words_of(g.text_lines(seq_quantity_line(kx, b)), w);
      // The value is the second word on the chi-squared line, which has no number in front, and
      // the third word on the others.
      xv = real_word(word(w, kx == 2 ? 2 : 3, std::min(cnt, 4)));
    }
    for (int c = 1; c <= std::max(np, 1); ++c) g.x(b, c) = xv;
  }
  // The flags are cleared before the loop sets them, so that curves beyond the new count keep
  // nothing from an earlier plot.
  generic_clear_flags();
  int c = 0;
  // Here k runs over the quantities and c over the curves, which are packed without gaps: ticks at
  // quantities 2 and 6 become curves 1 and 2. Ticks beyond the curve limit are left out.
  for (int k = 1; k <= nq && c < np; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    if (q.cy[i] != 1) continue;
    ++c;
    const auto ci = static_cast<std::size_t>(c - 1);
    g.show_errbar[ci] = q.ce[i] == 1;
    g.show_marker[ci] = q.cm[i] == 1;
    g.show_legend[ci] = q.cl[i] == 1;
    g.curve_name[ci] = q.names[i].view().substr(0, 40);
    for (int b = 1; b <= q.nb; ++b) {
      const int cnt = std::min(words_of(g.text_lines(seq_quantity_line(k, b)), w), 4);
      g.y(b, c) = real_word(word(w, k == 2 ? 2 : 3, cnt));
      // The fourth word is the error, read from the third quantity on; temperature and chi-squared
      // get 0, as does a line without a fourth word.
      g.e(b, c) = k >= 3 ? real_word(word(w, 4, cnt)) : 0.0f;
    }
  }
}

namespace {

namespace gi = generic_ids;

void grid_columns_state(int rows, int nq, bool polyline) {
  for (int r = 1; r <= rows; ++r) {
    const bool here = r <= nq;
    for (int col = 1; col <= 2; ++col)
      gui::grid_state_cell(gi::grid_x, col, r, here ? gui::CellState::enabled : gui::CellState::disabled);
    for (int col = 1; col <= 5; ++col) {
      // Columns 3 and 4, error bars and markers, apply to lines alone. Rows past the last
      // quantity, which exist when there are fewer than the minimum of four, are disabled
      // throughout.
      const bool on = here && (polyline || (col != 3 && col != 4));
      gui::grid_state_cell(gi::grid_y, col, r, on ? gui::CellState::enabled : gui::CellState::disabled);
    }
  }
}

// Dialog 175 on the kept tables; true on "OK" (the tables then hold the
// choice), false on "Cancel".
bool choose_curves() {
  auto& g = generic_graph;
  auto& q = seq_import;
  const int nq = static_cast<int>(q.names.size());
  const int rows = std::max(nq, 4);
  gui::dialog_load(dialog_175);
  gui::dialog_put_string(gi::title, g.plot_title.trimmed());
  // An empty axis title is not written, so the field keeps what the dialog loaded with.
  if (!g.x_title.trimmed().empty()) gui::dialog_put_string(gi::x_axis, g.x_title.trimmed());
  if (!g.y_title.trimmed().empty()) gui::dialog_put_string(gi::y_axis, g.y_title.trimmed());
  const std::string_view kind = g.kind.trimmed();
  // The dialog offers three kinds; any other stored word, such as "piech", appears as lines and is
  // saved as "polyl" on OK.
  gui::dialog_put_radio(gi::polyline, kind == "histo" ? 2 : kind == "polar" ? 3 : 1);
  const bool polyline = kind != "histo" && kind != "polar";
  gui::grid_rows(gi::grid_x, rows);
  gui::grid_rows(gi::grid_y, rows);
  for (int r = 1; r <= nq; ++r) {
    const auto i = static_cast<std::size_t>(r - 1);
    gui::grid_put_cell_string(gi::grid_x, 2, r, q.names[i].trimmed());
    gui::grid_put_cell_string(gi::grid_y, 2, r, q.names[i].trimmed());
    gui::grid_put_cell_check(gi::grid_x, 1, r, q.cx[i]);
    gui::grid_put_cell_check(gi::grid_y, 1, r, q.cy[i]);
    gui::grid_put_cell_check(gi::grid_y, 5, r, q.cl[i]);
    if (polyline) {
      gui::grid_put_cell_check(gi::grid_y, 4, r, q.cm[i]);
      gui::grid_put_cell_check(gi::grid_y, 3, r, q.ce[i]);
    }
  }
  grid_columns_state(rows, nq, polyline);
  gui::dialog_show_own_loop();
  bool ok = false;
  for (;;) {
    const gui::Message m = gui::wait_message();
    // Messages from elsewhere are dropped while the dialog is up, so the chart window is not
    // redrawn until it closes.
    if (m.dialog != gi::dialog) continue;
    if (m.type == gui::msg_push_button && (m.value1 == gui::dialog_ok || m.value1 == gui::dialog_cancel)) {
      ok = m.value1 == gui::dialog_ok;
      break;
    }
    if (m.type != gui::msg_field_changed) continue;
    if (m.value1 == gi::grid_x && m.row >= 1 && m.row <= nq) {
      // The X boxes act as a single choice: a change in one row clears the others. Unticking the
      // chosen row leaves none, and the block number then becomes the abscissa.
      for (int r = 1; r <= nq; ++r)
        if (r != m.row) gui::grid_put_cell_check(gi::grid_x, 1, r, 0);
    } else if (m.value1 == gi::grid_y && m.column == 1 && m.row >= 1 && m.row <= nq) {
      int ticked = 0;
      for (int r = 1; r <= nq; ++r) ticked += gui::grid_get_cell_check(gi::grid_y, 1, r);
      // The count already includes the box just ticked, so clearing that one row brings the number
      // back to the limit.
      if (ticked > generic_max_curves) {
        klvr_message_windows::info_box("Maximum number of curves attained!");
        gui::grid_put_cell_check(gi::grid_y, 1, m.row, 0);
      }
    } else if (m.value1 == gi::polyline || m.value1 == gi::histogram || m.value1 == gi::polar) {
      grid_columns_state(rows, nq, gui::dialog_get_radio(gi::polyline) == 1);
    }
  }
  // The graph and the tick tables are written on OK alone; Cancel leaves both as they were when
  // the dialog opened.
  if (ok) {
    const int r = gui::dialog_get_radio(gi::polyline);
    g.kind = r == 2 ? "histo" : r == 3 ? "polar" : "polyl";
    g.plot_title = gui::dialog_get_string(gi::title);
    g.x_title = gui::dialog_get_string(gi::x_axis);
    g.y_title = gui::dialog_get_string(gi::y_axis);
    const bool line = g.kind.trimmed() == "polyl";
    for (int k = 1; k <= nq; ++k) {
      const auto i = static_cast<std::size_t>(k - 1);
      q.cx[i] = gui::grid_get_cell_check(gi::grid_x, 1, k);
      q.cl[i] = gui::grid_get_cell_check(gi::grid_y, 5, k);
      if (line) {
        q.cm[i] = gui::grid_get_cell_check(gi::grid_y, 4, k);
        q.ce[i] = gui::grid_get_cell_check(gi::grid_y, 3, k);
      }
      q.cy[i] = gui::grid_get_cell_check(gi::grid_y, 1, k);
    }
    // Boxes of the disabled columns are not read: they count as unticked.
    if (!line) {
      std::fill(q.cm.begin(), q.cm.end(), 0);
      std::fill(q.ce.begin(), q.ce.end(), 0);
    }
  }
  // Unloading comes after the fields are read and is done for both answers.
  gui::dialog_unload(gi::dialog);
  return ok;
}

}  // namespace

void read_seq_file(std::string_view file_name, bool parse, int& status) {
  status = 0;
  if (!parse) {
    int n = 0;
    // Without parse, this counts the lines to make sure the file can still be read; kept tables
    // are then used as they stand.
    su::number_lines(rt::trim(file_name), n);
    if (n < 1) return fail("No lines could be read", rt::trim(file_name), 0, status);
  }
  if (parse) {
    parse_seq_file(file_name, status);
    if (status != 0) return;
  } else if (seq_import.names.empty() || !generic_graph.text_lines.allocated()) {
    // Nothing kept: read the file as a first import does.
    parse_seq_file(file_name, status);
    if (status != 0) return;
  }
  if (!choose_curves()) {
    // Cancel counts as a file not read: status 1 stops the caller from redrawing, and the curves
    // are not rebuilt.
    status = 1;
    return;
  }
  build_seq_curves();
}

}  // namespace crv
