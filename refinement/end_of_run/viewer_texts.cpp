// Texts of the records of the structure view files.
#include "refinement/end_of_run/viewer_texts.h"

#include <array>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/end_of_run/output_fields.h"

namespace tessaro {

namespace su = klvr_string_utilities;

namespace viewer_texts {
namespace {

// Cuts user comments into display, box and colour texts and formats the cell for the view file.
// All searching goes through column and part, which count from 1 and use 0 for "not found", so
// their results can be combined without separate end checks. Colour names are looked up in one
// constant table and written as red, green, blue and a fixed fourth value of 1.
struct Colour {
  const char* name;
  float r, g, b;
};
// The order matters, as the table is searched from the end: DARKGREEN and SEAGREEN must stand
// after GREEN, and DEEPPINK after PINK, or the shorter name would match inside the longer one.
constexpr std::array<Colour, 19> colours{{{"BLACK", 0.00f, 0.00f, 0.00f},
                                          {"WHITE", 1.00f, 1.00f, 1.00f},
                                          {"YELLOW", 1.00f, 1.00f, 0.00f},
                                          {"RED", 1.00f, 0.00f, 0.00f},
                                          {"GREEN", 0.00f, 1.00f, 0.00f},
                                          {"BLUE", 0.00f, 0.00f, 1.00f},
                                          {"GREY", 0.50f, 0.50f, 0.50f},
                                          {"VIOLET", 0.90f, 0.50f, 0.90f},
                                          {"CYAN", 0.00f, 1.00f, 1.00f},
                                          {"BROWN", 0.54f, 0.27f, 0.07f},
                                          {"DARKGREEN", 0.00f, 0.39f, 0.00f},
                                          {"SEAGREEN", 0.18f, 0.54f, 0.34f},
                                          {"ORANGE", 1.00f, 0.64f, 0.00f},
                                          {"SALMON", 0.97f, 0.50f, 0.44f},
                                          {"PINK", 1.00f, 0.75f, 0.79f},
                                          {"DEEPPINK", 1.00f, 0.08f, 0.57f},
                                          {"MAGENTA", 1.00f, 0.00f, 1.00f},
                                          {"PURPLE", 0.63f, 0.12f, 0.94f},
                                          {"GOLD", 1.00f, 0.84f, 0.00f}}};

}  // namespace

// The result is a column from 1, so 0 is free to mean that the key is absent. Case is respected.
std::size_t column(std::string_view t, std::string_view key) {
  const std::size_t i = t.find(key);
  return i == std::string_view::npos ? 0 : i + 1;
}

// Both ends are included, and j is clipped to the text. An empty range is allowed: i = 1 with j =
// 0 gives an empty string. Columns 6 to 80 of "BOND 1 2" give "1 2".
std::string part(std::string_view t, std::size_t i, std::size_t j) {
  if (j > t.size()) j = t.size();
  if (i < 1 || j < i) return {};
  return std::string(t.substr(i - 1, j - i + 1));
}

// Takes the text behind "#", or from column 1 without one, up to the first listed key that is
// present; the order of the list decides, not the position. "#RADIUS 1 BOND" cut at BOND gives
// "RADIUS 1". Without a key the text ends at column 80.
std::string display_text(std::string_view w, std::initializer_list<const char*> cuts) {
  const std::string v = su::u_case(w);
  const std::size_t h = column(v, "#");
  std::size_t e = 0;
  for (const char* k : cuts) {
    e = column(v, k);
    if (e > 0) break;
  }
  return rt::ftext(132, e > 0 ? part(w, h + 1, e - 1) : part(w, h + 1, 80));
}

namespace {
// Column of the first colour found in t (from GOLD down to BLACK, each
// blank-padded to nine characters), with the colour; nullptr when none.
const Colour* find_colour(std::string_view t, std::size_t& at) {
  for (int k = 19; k >= 1; --k) {
    const Colour& c = colours[static_cast<std::size_t>(k - 1)];
    // The padding demands blanks behind a short name, so RED does not match inside REDUCED. The
    // searched text must therefore be padded as well.
    at = column(t, rt::ftext(9, c.name));
    if (at > 0) return &c;
  }
  return nullptr;
}
std::string rgba(const Colour& c) { return rt::fmt("(4f5.2)", c.r, c.g, c.b, 1.0f); }
}  // namespace

std::string with_colour(const std::string& d) {
  const std::string u = su::u_case(d);
  if (column(u, "COLOR") == 0) return d;
  std::size_t at = 0;
  // Everything from the colour name on is replaced, so text behind the name is lost: "COLOR RED"
  // ends as "COLOR  1.00 0.00 0.00 1.00".
  if (const Colour* c = find_colour(u, at)) return part(d, 1, at - 1) + rgba(*c);
  return d;
}

// Searches t as it stands, so only names in capitals are found; an empty result means no known
// colour.
std::string colour_rgba(std::string_view t) {
  std::size_t at = 0;
  const Colour* c = find_colour(t, at);
  return c != nullptr ? rgba(*c) : std::string();
}

// Skips the first character of the species and returns four characters: "MFE3" gives "FE", and
// "MV3" gives "V" because a digit in second place is dropped.
std::string magnetic_element(std::string_view species) {
  std::string e = part(species, 2, 3);
  // Guarantees that e[1] exists for a short species.
  e.resize(2, ' ');
  e += "  ";
  if (e[1] >= '0' && e[1] <= '9') e = std::string(1, e[0]) + "   ";
  return e;
}

std::string number(int w, int d, float v) { return output_fields::f_wide(w, d, v, true); }
std::string integer(int w, int v) { return output_fields::i_wide(w, v, true); }

// cell must point to six values, three lengths and then three angles. The comment can supply text
// for the CELL record and a box of its own.
void cell_and_box(int unit, const float* cell, std::string_view comment) {
  const std::string v = su::u_case(comment);
  std::string record = "CELL ";
  for (int i = 0; i < 3; ++i) record += output_fields::f(12, 6, cell[i]);
  for (int i = 3; i < 6; ++i) record += output_fields::f(9, 4, cell[i]);
  record += "  ";
  const std::string default_box = "BOX   -0.15  1.15   -0.15  1.15    -0.15  1.15 ";
  const std::size_t b = column(v, "BOX"), h = column(v, "#");
  if (b > 0) {
    // Text between "#" and BOX goes on the CELL record; if BOX comes directly after "#" or before
    // it, nothing is added.
    rt::write_record(unit, record + std::string(rt::trim(b > h + 1 ? part(comment, h + 1, b - 1) : std::string())));
    rt::write_record(unit, rt::trim(part(comment, b, 80)));
  } else if (h > 0) {
    rt::write_record(unit, record + std::string(rt::trim(part(comment, h + 1, 80))));
    rt::write_record(unit, default_box);
  } else {
    rt::write_record(unit, record + " DISPLAY MULTIPLE");
    rt::write_record(unit, default_box);
  }
}

}  // namespace viewer_texts

}  // namespace tessaro
