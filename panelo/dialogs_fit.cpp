// Texts whole on a dialog placed from dialog units: a label, radio button
// or check box whose rectangle is narrower than its text on one line grows
// to it; a control of its row standing over its text moves right, with
// what follows it on the row; the group boxes and frames around what moved
// grow with it; the dialog is as wide as what moved and as its caption. A
// dialog whose texts all fit keeps every rectangle as its units give it.
#include <algorithm>
#include <climits>

#include "panelo/dialogs_shown.h"

namespace panelo {
namespace {

using gui::PlacedControl;
using gui::PlacedKind;

bool is_frame(const PlacedControl& c) {
  return c.kind == PlacedKind::group || c.kind == PlacedKind::frame || c.kind == PlacedKind::rectangle;
}
bool has_caption(const PlacedControl& c) {
  return c.kind == PlacedKind::label || c.kind == PlacedKind::radio || c.kind == PlacedKind::check;
}
// The band of rows the letters of a control's first line take: the
// middle half of its line (a label's line from its top, a button's about
// its middle, within its rectangle). A field of the row above that comes
// down a pixel or two over a line's top hides none of its letters.
struct Band {
  int top, bottom;
};
Band text_band(const PlacedControl& c, int line) {
  line = line <= 0 ? c.height : std::min(line, c.height);
  const int top = c.kind == PlacedKind::label ? c.y : c.y + (c.height - line) / 2;
  return {top + line / 4, top + line - line / 4};
}
bool meets(const Band& b, const PlacedControl& v) { return v.y < b.bottom && b.top < v.y + v.height; }
bool holds(const PlacedControl& frame, const PlacedControl& c) {
  return c.x >= frame.x && c.x < frame.x + frame.width && c.y >= frame.y && c.y < frame.y + frame.height;
}

}  // namespace

void fit_placed_texts(gui::PlacedDialog& d, const TextMeasure& m) {
  std::vector<PlacedControl>& cs = d.controls;
  const std::vector<PlacedControl> was = cs;
  std::vector<int> reach(cs.size(), INT_MIN);  // the right end of what grew or moved
  for (std::size_t i = 0; i < cs.size(); ++i) {
    PlacedControl& c = cs[i];
    if (!has_caption(c) || (c.flags & gui::place_hidden)) continue;
    // A label of several lines' height wraps its text inside its rectangle.
    if (c.kind == PlacedKind::label && m.line_height > 0 && c.height >= 2 * m.line_height) continue;
    const int need = m.text_width(c);
    if (need <= 0) continue;
    if (need > c.width) {
      c.width = need;
      reach[i] = c.x + need;
    }
    int left = c.x;
    if (c.kind == PlacedKind::label && (c.flags & gui::place_align_right)) left = c.x + c.width - need;
    else if (c.kind == PlacedKind::label && (c.flags & gui::place_align_centre))
      left = c.x + (c.width - need) / 2;
    const int end = left + need;
    const Band band = text_band(c, m.line_height);
    // The controls standing over the text, and how far they must go.
    int from = INT_MAX, shift = 0;
    for (std::size_t k = 0; k < cs.size(); ++k) {
      const PlacedControl& v = cs[k];
      if (k == i || is_frame(v) || (v.flags & gui::place_hidden) || !meets(band, v)) continue;
      if (v.x > left && v.x < end) {
        from = std::min(from, v.x);
        shift = std::max(shift, end + m.gap - v.x);
      }
    }
    if (shift <= 0) continue;
    for (std::size_t k = 0; k < cs.size(); ++k) {
      PlacedControl& v = cs[k];
      if (k == i || is_frame(v) || !meets(band, v) || v.x < from) continue;
      v.x += shift;
      reach[k] = v.x + v.width;
    }
  }
  // A column stays a column: the controls of the kind, place and width of
  // one that moved (the fields under one another) move as far, with what
  // follows each on its row.
  const auto same_row = [](const PlacedControl& a, const PlacedControl& v) {
    const int middle = v.y + v.height / 2;
    return middle >= a.y && middle < a.y + a.height;
  };
  for (int round = 0, again = 1; again && round < 8; ++round) {
    again = 0;
    for (std::size_t k = 0; k < cs.size(); ++k) {
      const int moved = cs[k].x - was[k].x;
      if (moved <= 0 || is_frame(cs[k])) continue;
      for (std::size_t j = 0; j < cs.size(); ++j) {
        if (j == k || cs[j].kind != cs[k].kind || was[j].x != was[k].x || was[j].width != was[k].width) continue;
        const int delta = moved - (cs[j].x - was[j].x);
        if (delta <= 0) continue;
        const PlacedControl row = cs[j];
        for (std::size_t v = 0; v < cs.size(); ++v)
          if (!is_frame(cs[v]) && (v == j || (cs[v].x >= row.x + row.width && same_row(row, cs[v])))) {
            cs[v].x += delta;
            reach[v] = cs[v].x + cs[v].width;
          }
        again = 1;
      }
    }
  }
  // Frames round what moved, the inner ones first (two rounds for a frame
  // inside a frame).
  for (int round = 0; round < 2; ++round)
    for (std::size_t g = 0; g < cs.size(); ++g) {
      if (!is_frame(cs[g])) continue;
      int right = cs[g].x + cs[g].width;
      for (std::size_t k = 0; k < cs.size(); ++k)
        if (k != g && reach[k] != INT_MIN && holds(was[g], was[k])) right = std::max(right, reach[k] + m.gap);
      if (right > cs[g].x + cs[g].width) {
        cs[g].width = right - cs[g].x;
        reach[g] = right;
      }
    }
  int right = d.width;
  for (const int r : reach)
    if (r != INT_MIN) right = std::max(right, r + m.margin);
  if (d.caption.find_first_not_of(' ') != std::string::npos) right = std::max(right, m.caption_width(d.caption));
  d.width = right;
}

TextMeasure layer_text_measure(int base_x) {
  return {.text_width = [](const gui::PlacedControl& c) { return gui::placed_text_width(c); },
          .caption_width = [](std::string_view caption) { return gui::placed_caption_width(caption); },
          .line_height = gui::placed_line_height(),
          .gap = DLG_GAP * base_x / 4,
          .margin = DLG_MARGIN * base_x / 4};
}

}  // namespace panelo
