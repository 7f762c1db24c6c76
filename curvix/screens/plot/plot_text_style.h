// crv_graphics, the texts of the graphs in the styles of the preferences:
// an entry of an option table by preference index, and the colour, font,
// style flags and size of a text set on the layer.
#pragma once

#include <cstddef>

#include "curvix/model/state/initialize_preferences.h"
#include "platform/gui/graphics.h"

namespace crv {

// The option tables by preference index (from 1); an index outside a table
// takes its first entry.
template <class Table>
const auto& option(const Table& t, int index) {
  return t[static_cast<std::size_t>(index >= 1 && index <= static_cast<int>(t.size()) ? index - 1 : 0)];
}

// Font, style flags, colour and size (thousandths: width size/1000, height
// twice that, times the factors given) of a text of the preferences.
inline void text_style(int colour, int font, int style, int size, float wfactor = 1.0f, float hfactor = 2.0f) {
  gui::gr_colour_rgb(rgb_to_layer(colour));
  gui::gr_text_font(option(font_options, font).code, option(text_style_options, style).flags);
  gui::gr_text_size(wfactor * static_cast<float>(size) / 1000.0f, hfactor * static_cast<float>(size) / 1000.0f);
}

}  // namespace crv
