// crv_generic_graphics: the state's reset and the reader of generic data
// files (global keywords, curve blocks "{/" ... "/}", N_POINTS with its
// data lines, option lines, pie lines with labels).
#include <algorithm>
#include <string>

#include "curvix/model/generic/generic_graph.h"
#include "curvix/model/state/hooks.h"
#include "library/math/string_utilities.h"
#include "platform/gui/fields.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace su = klvr_string_utilities;

int generic_longest_curve() {
  const auto& g = generic_graph;
  return std::max(0, *std::max_element(g.npoints.begin(), g.npoints.end()));
}

void generic_clear_flags() {
  auto& g = generic_graph;
  g.show_legend.fill(false);
  g.show_errbar.fill(false);
  g.show_marker.fill(false);
  g.markers_only.fill(false);
}

void genericgraphics_reset_state() {
  auto& g = generic_graph;
  g.kind = "polyl";
  generic_clear_flags();
  g.curve_name.fill(rt::FixedText<40>());
  g.nplots = 0;
  g.npoints.fill(0);
  g.plot_title = "";
  g.x_title = "";
  g.y_title = "";
  g.data_file = "";
}

void generic_read_error(std::string_view text, std::string_view file_name, int line) {
  std::string box(rt::trim(text));
  box += "\r";
  box += rt::trim(file_name);
  if (line > 0) box += ", line " + std::to_string(line);
  show_error(box);
}

bool generic_read_lines(std::string_view file) {
  auto& g = generic_graph;
  int n = 0;
  su::number_lines(file, n);
  if (n < 1) return false;
  g.text_lines.release();
  g.text_lines = rt::Array1<std::string>(n, std::string(132, ' '));
  su::reading_lines(file, n, g.text_lines.view());
  for (int i = 1; i <= n; ++i) g.text_lines(i) = rt::ftext(132, g.text_lines(i));
  return true;
}

bool generic_key_number(int first, int last, std::string_view key, int& value, int& found) {
  rt::Array1<float> reals(10);
  rt::Array1<int32_t> ints(10);
  int count = 0;
  found = first;
  su::read_key_value(generic_graph.text_lines.view(), found, last, key, reals, ints, count, '!');
  value = ints(1);
  return count == 1;
}

namespace {

// The two characters after leading blanks.
std::string head2(const std::string& line) { return rt::adjustl(line).substr(0, 2); }

// The option words of a curve by the first seven characters of a line.
void option_line(const std::string& line, int c) {
  auto& g = generic_graph;
  std::string w = su::l_case(rt::adjustl(line).substr(0, 7));
  w.resize(rt::len_trim(w));
  const auto i = static_cast<std::size_t>(c - 1);
  if (w == "marker") g.show_marker[i] = true;
  if (w == "scatter") g.show_marker[i] = g.markers_only[i] = true;
  if (w == "errbar") g.show_errbar[i] = true;
  if (w == "legend") g.show_legend[i] = true;
}

// A pie line: two reals and a label word. False on a conversion error.
bool pie_line(std::string line, float& xv, float& yv, std::string& label) {
  std::string word(line.size(), ' ');
  int wlen = 0;
  float v[2] = {0.0f, 0.0f};
  for (float& r : v) {
    su::cutst(line, nullptr, &word, &wlen);
    const auto d = gui::real_of_text(std::string_view(word).substr(0, static_cast<std::size_t>(wlen)));
    if (!d) return false;
    r = static_cast<float>(*d);
  }
  xv = v[0];
  yv = v[1];
  su::cutst(line, nullptr, &word, &wlen);
  label = word.substr(0, static_cast<std::size_t>(std::min(wlen, 40)));
  return true;
}

// The failure's end: the box, status 1, and nothing drawable left.
void fail(std::string_view text, std::string_view file, int line, int& status) {
  generic_graph.nplots = 0;
  generic_read_error(text, file, line);
  status = 1;
}

}  // namespace

void read_gdf_file(std::string_view file_name, int& status) {
  auto& g = generic_graph;
  const std::string file(rt::trim(file_name));
  status = 0;
  if (!generic_read_lines(file)) {
    fail("No lines could be read", file, 0, status);
    return;
  }
  const int n = g.text_lines.size();
  generic_clear_flags();
  const auto& lines = g.text_lines;
  std::string text(132, ' ');
  int first = 1;
  su::read_key_str(lines.view(), first, n, "TITLE", text, '!');
  g.plot_title = rt::adjustl(text);
  int np = 0, at = 0;
  if (!generic_key_number(1, n, "N_PLOTS", np, at)) {
    fail("Error reading the number of Plots!", file, 0, status);
    return;
  }
  g.nplots = np;
  if (np < 1) {
    fail("Number of plots to draw is zero!", file, at, status);
    return;
  }
  text.assign(132, ' ');
  first = 1;
  su::read_key_str(lines.view(), first, n, "LEGEND_X", text, '!');
  g.x_title = rt::adjustl(text);
  text.assign(132, ' ');
  first = 1;
  su::read_key_str(lines.view(), first, n, "LEGEND_Y", text, '!');
  g.y_title = rt::adjustl(text);
  text.assign(132, ' ');
  first = 1;
  su::read_key_str(lines.view(), first, n, "PLOT_TYPE", text, '!');
  if (rt::len_trim(text) > 0) g.kind = su::l_case(rt::adjustl(text)).substr(0, 5);

  // Block scan. The table holds 40 blocks: a 41st opening line refuses the
  // file rather than being stored past its end.
  std::array<int, generic_max_curves> bfirst{}, blast{};
  int count = 0;
  for (int l = 1; l <= n; ++l) {
    const std::string h = head2(lines(l));
    if (h == "{/") {
      if (count == generic_max_curves) {
        fail("More than 40 curve blocks: the 41st opens here", file, l, status);
        return;
      }
      bfirst[static_cast<std::size_t>(count++)] = l;
    } else if (h == "/}" && count > 0) {
      blast[static_cast<std::size_t>(count - 1)] = l;
    }
  }
  int complete = 0;
  for (int c = 0; c < generic_max_curves; ++c) {
    if (bfirst[static_cast<std::size_t>(c)] == 0 && blast[static_cast<std::size_t>(c)] == 0) break;
    if (bfirst[static_cast<std::size_t>(c)] < blast[static_cast<std::size_t>(c)]) ++complete;
  }
  if (complete != np) {
    fail("Plot information incompatible with the number of curves!", file, 0, status);
    return;
  }
  // The complete blocks in order are the curves.
  std::array<int, generic_max_curves> cf{}, cl{};
  for (int c = 0, k = 0; c < count; ++c)
    if (bfirst[static_cast<std::size_t>(c)] < blast[static_cast<std::size_t>(c)]) {
      cf[static_cast<std::size_t>(k)] = bfirst[static_cast<std::size_t>(c)];
      cl[static_cast<std::size_t>(k++)] = blast[static_cast<std::size_t>(c)];
    }
  int m = 0;
  for (int c = 1; c <= np; ++c) {
    int v = 0, l = 0;
    if (generic_key_number(cf[static_cast<std::size_t>(c - 1)], cl[static_cast<std::size_t>(c - 1)], "N_POINTS", v, l))
      m = std::max(m, v);
  }
  if (m <= 0) {
    fail("Error reading the maximum points for curves!", file, 0, status);
    return;
  }
  // No curve can hold more points than the file has lines: the rows stop
  // there (a larger N_POINTS fails at the file's end below).
  m = std::min(m, n);
  g.x.resize(m, np, 0.0f);
  g.y.resize(m, np, 0.0f);
  g.e.resize(m, np, 0.0f);
  const bool pie = g.kind.trimmed() == "piech";
  for (int c = 1; c <= np; ++c) {
    const int f = cf[static_cast<std::size_t>(c - 1)], last = cl[static_cast<std::size_t>(c - 1)];
    // The name: the text after the first word of the opening line.
    std::string open = rt::adjustl(lines(f));
    su::cutst(open);
    g.curve_name[static_cast<std::size_t>(c - 1)] = rt::adjustl(open).substr(0, 40);
    int npts = 0, at_line = 0;
    if (!generic_key_number(f + 1, last - 1, "N_POINTS", npts, at_line) || npts < 0) {
      fail("Error in the number of points for this data set", file, f, status);
      return;
    }
    g.npoints[static_cast<std::size_t>(c - 1)] = npts;
    for (int p = 1; p <= npts; ++p) {
      const int l = at_line + p;
      // Data lines past the end of the file are a read failure.
      if (l > n) {
        fail("Error reading data!", file, l, status);
        return;
      }
      if (pie) {
        float xv = 0.0f, yv = 0.0f;
        std::string label;
        if (!pie_line(lines(l), xv, yv, label)) {
          fail("Error reading data!", file, l, status);
          return;
        }
        g.x(p, c) = xv;
        g.y(p, c) = yv;
        if (p <= generic_max_curves) g.curve_name[static_cast<std::size_t>(p - 1)] = label;
      } else {
        rt::Array1<float> reals(20);
        rt::Array1<int32_t> ints(20);
        int k = 0;
        su::getnum(lines(l), reals, ints, k);
        if (k < 1) {
          fail("Error reading data!", file, l, status);
          return;
        }
        g.x(p, c) = reals(1);
        g.y(p, c) = reals(2);
        g.e(p, c) = reals(3);
      }
    }
    for (int l = f + 1; l <= last - 1; ++l) option_line(lines(l), c);
  }
}

}  // namespace crv
