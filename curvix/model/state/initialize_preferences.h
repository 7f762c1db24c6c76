// crv_initialize, the preferences: everything the user sets about the look
// of Curvix's graphs (a style per profile colour slot, the 2-D graph, the
// items of a refinement profile, the contour, 3-D line, 3-D surface and
// Quick View graphs), the two environment switches, the display switches of
// the refinement profile, and the option tables the dialogs list and the
// drawing hands to the window layer. The records live for the whole run and
// are read and written directly; default_preferences gives every field its
// default.
//
// Colours are R + 256 G + 65536 B; rgb_to_layer turns one into the layer's
// RRGGBB. Sizes are thousandths (width s/1000, height 2 s/1000). Fonts,
// styles, positions, markers, contour and surface types are 1-based
// indices into the tables below.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/runtime/ftext.h"

namespace crv {

constexpr int32_t rgb(int32_t r, int32_t g, int32_t b) { return r + 256 * g + 65536 * b; }
// The same colour as the window layer's 24-bit RRGGBB number.
constexpr uint32_t rgb_to_layer(int32_t colour) {
  const uint32_t c = static_cast<uint32_t>(colour);
  return ((c & 0xffu) << 16) | (c & 0xff00u) | ((c >> 16) & 0xffu);
}

inline constexpr int n_profile_styles = 12;
inline constexpr int n_contour_levels = 20;

struct ProfileStyle {
  int32_t linecolour = 0;
  int32_t linestyle = 0;  // -1 none, 0 solid, 1 dotted, 2 dashed, 3 dot-dash
  int32_t linewidth = 1;  // 1 .. 5, the dialog's "Pitch"
  int32_t markercolour = 0;
  int32_t markertype = 0;
  int32_t markersize = 0;
  bool matchcolour = false;  // the marker colour follows the line colour
};

struct Graph2D_Preferences {
  rt::FixedText<50> titlesingle;
  rt::FixedText<50> titlemulti;
  int32_t backcolour = 0, areacolour = 0;
  int32_t titlepos = 0, xlabelpos = 0, ylabelpos = 0;
  int32_t titlecolour = 0, xlabelcolour = 0, ylabelcolour = 0;
  int32_t titlefont = 0, xlabelfont = 0, ylabelfont = 0;
  int32_t titlestyle = 0, xlabelstyle = 0, ylabelstyle = 0;
  int32_t titlesize = 0, xlabelsize = 0, ylabelsize = 0;
  int32_t xscaleformat = 0, yscaleformat = 0;  // kept in the file only
  int32_t xscalecolour = 0, yscalecolour = 0;
  int32_t xscalefont = 0, yscalefont = 0;
  int32_t xscalestyle = 0, yscalestyle = 0;
  int32_t xscalesize = 0, yscalesize = 0;
  int32_t legendpos = 0;
  int32_t legendfont = 0, legendstyle = 0, legendsize = 0;
};

struct PRF_Preferences {
  int32_t calccolour = 0, diffcolour = 0, tickcolour = 0;
  int32_t calclinestyle = 0, difflinestyle = 0;  // 0 solid .. 3 dot-dash
  int32_t calclinewidth = 0, difflinewidth = 0, ticklinewidth = 0;
  int32_t calcmarker = 0, diffmarker = 0;
  int32_t calcmarkersize = 0, diffmarkersize = 0;
  bool livereflections = false;
  bool showexclregions = false;
  int32_t exclcolour = 0;
  bool exclmatcharea = false;
  bool excltrimsides = false;  // the file's IgnoreExclSides
  bool hidenegative = false;
};

struct Contour_Preferences {
  rt::FixedText<120> title;
  int32_t backcolour = 0, areacolour = 0;
  int32_t minzcolour = 0, maxzcolour = 0;
  int32_t contourtype = 0;   // 1 .. 5
  int32_t customlevels = 0;  // 4, 8, 12, 16 or 20
  int32_t granularity = 0;   // 3 .. 50
  std::array<int32_t, n_contour_levels> levelcolour{};
};

struct Graph3D_Preferences {
  rt::FixedText<50> title;
  int32_t backcolour = 0;
};

struct Surface_Preferences {
  rt::FixedText<50> title;
  int32_t backcolour = 0, latticecolour = 0, minzcolour = 0, maxzcolour = 0;
  int32_t surfacetype = 0;
};

struct QuickView_Preferences {
  int32_t backcolour = 0, areacolour = 0;
  int32_t regioncolour = 0;  // working colour: each drawing copies areacolour into it
  bool maskregions = false;
};

// Style record k (from 1) is pref_profile[k - 1]; profile i draws with
// profile_style(i).
inline std::array<ProfileStyle, n_profile_styles> pref_profile{};
inline Graph2D_Preferences pref_graph2d;
inline PRF_Preferences pref_prf;
inline Contour_Preferences pref_contour;
inline Graph3D_Preferences pref_graph3d;
inline Surface_Preferences pref_surface;
inline QuickView_Preferences pref_quickview;

// The environment switches (saved in the preferences file).
inline bool alwayssavecontext = false;
inline bool useinternaleditor = true;

// Display switches of the refinement profile (not saved).
inline bool prfshowcalc = true;
inline bool prfshowdiff = true;
inline bool prfshowticks = true;

// The style record of profile i (from 1): record ((i - 1) mod 12) + 1.
inline ProfileStyle& profile_style(int i) { return pref_profile[static_cast<std::size_t>((i - 1) % n_profile_styles)]; }

// Every field of the seven records and the two environment switches to its
// default; the configuration's values are left alone.
void default_preferences();

// ---------------------------------------------------------------- option tables

struct Font_Option {
  std::string_view name;
  int32_t code;
};
inline constexpr std::array<Font_Option, 4> font_options{{
    {"Courier", 101}, {"Helvetica/Arial", 102}, {"Times Roman", 103}, {"Symbol", 104}}};

// Flags: 1 bold, 2 italic, 4 underline, 8 opaque.
struct Style_Option {
  std::string_view name;
  int32_t flags;
};
inline constexpr std::array<Style_Option, 9> text_style_options{{{"Normal", 0},
                                                                 {"Bold", 1},
                                                                 {"Italic", 2},
                                                                 {"Underline", 4},
                                                                 {"Opaque", 8},
                                                                 {"B+I", 3},
                                                                 {"B+I+U", 7},
                                                                 {"I+U", 6},
                                                                 {"B+U", 5}}};

struct Position_Option {
  std::string_view name;
  std::string_view code;
};
// Title and x-label positions ("N": nothing drawn).
inline constexpr std::array<Position_Option, 4> title_position_options{
    {{"-none-", "N"}, {"Left", "L"}, {"Centre", "C"}, {"Right", "R"}}};
inline constexpr std::array<Position_Option, 10> ylabel_position_options{{{" -none-", "--"},
                                                                          {"Top/Vert", "TV"},
                                                                          {"Top/Rot-", "TR"},
                                                                          {"Top/Rot+", "T9"},
                                                                          {"Cent/Vert", "CV"},
                                                                          {"Cent/Rot-", "CR"},
                                                                          {"Cent/Rot+", "C9"},
                                                                          {"Bott/Vert", "BV"},
                                                                          {"Bott/Rot-", "BR"},
                                                                          {"Bott/Rot+", "B9"}}};
inline constexpr std::array<std::string_view, 4> legend_position_options{"No leyend", "In left", "In right",
                                                                         "Out right"};

struct Marker_Option {
  std::string_view name;
  int32_t code;
  int32_t fill;  // 0 outline, 4 solid
};
inline constexpr std::array<Marker_Option, 8> marker_options{{{"-none-", 0, 0},
                                                              {"circle", 221, 4},
                                                              {"custom1", 222, 4},
                                                              {"custom2", 223, 4},
                                                              {"custom3", 224, 4},
                                                              {"custom4", 225, 4},
                                                              {"custom5", 226, 4},
                                                              {"custom6", 227, 4}}};

// Line styles of the profile page (values -1 .. 3, position value + 2) and
// of the refinement-profile page (values 0 .. 3, position value + 1).
inline constexpr std::array<std::string_view, 5> profile_line_style_options{"-None-", "Solid", "Dotted", "Dashed",
                                                                            "DotDash"};
inline constexpr std::array<std::string_view, 4> prf_line_style_options{"Solid", "Dotted", "Dashed", "DotDash"};
inline constexpr std::array<std::string_view, 5> line_width_options{"1", "2", "3", "4", "5"};

inline constexpr std::array<std::string_view, 5> contour_type_options{
    "Line base - fine", "Line base - gross", "Fill base - granulated", "Fill base - smooth",
    "Fill custom - granulated"};
inline constexpr std::array<std::string_view, 5> custom_levels_options{"4", "8", "12", "16", "20"};
inline constexpr std::array<std::string_view, 4> surface_type_options{
    "Graduated contouring, smooth shading", "Uniform colour", "Graduated colour", "Variable"};

// The default colours of the contour levels, dark blue to red.
inline constexpr std::array<int32_t, n_contour_levels> default_level_colours{
    rgb(0, 0, 191),     rgb(0, 0, 251),     rgb(23, 23, 255),   rgb(62, 62, 255),  rgb(31, 131, 184),
    rgb(78, 176, 214),  rgb(128, 128, 255), rgb(3, 222, 222),   rgb(103, 254, 213), rgb(10, 245, 169),
    rgb(10, 245, 128),  rgb(16, 248, 33),   rgb(135, 222, 18),  rgb(199, 247, 53), rgb(234, 234, 0),
    rgb(255, 255, 0),   rgb(255, 62, 62),   rgb(255, 60, 60),   rgb(255, 0, 0),    rgb(223, 0, 0)};

// The default line colours of the twelve profile styles.
inline constexpr std::array<int32_t, n_profile_styles> default_profile_colours{
    rgb(255, 0, 0), rgb(0, 0, 255), rgb(255, 255, 0), rgb(0, 255, 0), rgb(255, 0, 255), rgb(0, 255, 255),
    rgb(255, 0, 0), rgb(0, 0, 255), rgb(255, 255, 0), rgb(0, 255, 0), rgb(255, 0, 255), rgb(0, 255, 255)};

}  // namespace crv
