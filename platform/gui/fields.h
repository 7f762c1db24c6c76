// The plain texts of reals that fields and cells show and read, without a
// toolkit (plat_gui_raster): a model may convert typed values as the
// dialogs do without linking the widgets.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gui {

// The text of a value by a format such as "(f10.5)" or "(g12.5)", blanks
// around it removed. A value too wide for it (asterisks) is written with
// the format's decimals in a wider F form, or in the E form from 1e15 on. A
// format that cannot be used gives the shortest text that reads back the
// same value.
std::string real_text(double value, std::string_view format);
// The value of a field's text: nothing for a blank text or one that is
// not a number (as the refinement reads numbers: "1.5", "-2", "3e-4",
// "1.5d0").
std::optional<double> real_of_text(std::string_view text);

}  // namespace gui
