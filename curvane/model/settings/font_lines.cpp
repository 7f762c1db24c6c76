/*
 * Turns the program's text fonts into fixed-column lines and reads font lines and position lines
 * back. write_text_fonts takes its values from the global legends and graduations, while the two
 * readers change only what the caller passes in. The column numbers in read_font_params mirror the
 * format string in write_text_fonts, so the two must change together. A line that is refused
 * leaves the caller's font or position as it was.
 */
#include "curvane/model/settings/font_lines.h"

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"

namespace curvane {

namespace {

// Counted from the start of the face, each word after the first ends in the column where its value
// ends: point at 27, italic at 38, underline at 49, strikeout at 60, bold at 71.
constexpr char font_columns[] = "Typeface               point     italic  underline  strikeout       bold";

char flag(bool on) { return on ? 'T' : 'F'; }

}  // namespace

std::vector<std::string> write_text_fonts(std::string_view kind, std::string_view legend_2theta) {
  const bool pgf = kind == "pgf";
  std::vector<std::string> lines;
  if (kind == "set") {
    lines.emplace_back();
    lines.push_back(std::string("[TEXT FONTS]    ") + font_columns);
  } else if (pgf) {
    lines.push_back(std::string("# TEXT FONTS:     ") + font_columns);
  } else {
    lines.push_back(std::string("[TEXT FONTS]:    ") + font_columns);
  }
  struct Entry {
    const font_t* font;
    const char *pgf_label, *label;
  };
  const Entry entries[] = {{&legend_main.font, "#    MAIN TITLE:  ", " main title   :  "},
                           {&legend_X.font, "#      X LEGEND:  ", " X legend     :  "},
                           {&legend_Y.font, "#      Y LEGEND:  ", " Y legend     :  "},
                           {&grad_X.font, "# X GRADUATIONS:  ", " X graduations:  "},
                           {&grad_Y.font, "# Y GRADUATIONS:  ", " Y graduations:  "},
                           {&legend_filename.font, "#     FILE NAME:  ", " file name    :  "},
                           {&indices_hkl.font, "# (hkl) INDICES:  ", " (hkl) indices:  "},
                           {&dialog_box_font, "#  DIALOG BOXES:  ", " dialog boxes :  "}};
  for (const Entry& e : entries) {
    // The entry is recognised by the address of its font, so the labels can be reworded without
    // touching this test.
    if (pgf && e.font == &indices_hkl.font && !indices_hkl.write && !write_position) continue;
    std::string face = e.font->face;
    if (pgf && e.font == &legend_X.font && !legend_2theta.empty() && rt::trim(legend_X.text) == rt::trim(legend_2theta))
      face = "Symbol";
    lines.push_back((pgf ? e.pgf_label : e.label) +
                    rt::fmt("(A20,5X,I3,4(10X,A1))", rt::ftext(20, face), e.font->size, std::string(1, flag(e.font->italic)),
                            std::string(1, flag(e.font->underline)), std::string(1, flag(e.font->strikeout)),
                            std::string(1, flag(e.font->bold))));
  }
  return lines;
}

void read_font_params(std::string_view line, font_t& font) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return;
  const std::string_view after = line.substr(colon + 1);
  if (rt::trim(after).empty()) return;
  if (after.size() < 3) return;
  const std::string text(rt::trim(after.substr(2)));
  // Columns past the end of a short line read as empty, which makes a missing flag count as off.
  auto column = [&](std::size_t from, std::size_t n) {
    return from < text.size() ? std::string_view(text).substr(from, n) : std::string_view();
  };
  // A face of 20 columns and 5 blanks put the size at 25 to 27; 10 blanks later comes the first
  // flag at 38, and the next ones follow 11 apart.
  const std::string size_field(rt::trim(rt::adjustl(column(25, 3))));
  int size = 0;
  if (size_field.empty() || rt::list_read(size_field, rt::InList(&size)) != 0 || size <= 0) return;
  auto on = [&](std::size_t at) { return column(at, 1) == "T"; };
  font = {std::string(rt::trim(column(0, 20))), size, on(38), on(49), on(60), on(71), 0.0f};
}

void read_legende_positions(const std::optional<std::string>& line, float& position_X, float& position_Y,
                            float& rotation, bool& ok) {
  if (!line) {
    ok = false;
    return;
  }
  const std::size_t colon = line->find(':');
  const std::string text(rt::trim(colon == std::string::npos ? std::string_view(*line)
                                                             : std::string_view(*line).substr(colon + 1)));
  if (rt::trim(rt::adjustl(text)).empty()) return;
  float x = 0, y = 0, r = 0;
  rt::InList items(&x, &y, &r);
  // The numbers go into locals first, so a failed line leaves all three outputs alone. ok is only
  // ever cleared here, so the caller must set it to true before the call.
  if (rt::list_read(text, items) != 0 || !rt::all_finite(items)) {
    ok = false;
    return;
  }
  position_X = x;
  position_Y = y;
  rotation = r;
}

}  // namespace curvane
