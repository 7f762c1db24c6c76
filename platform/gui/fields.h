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
// A real read from a field or cell as a model's single precision holds it:
// nothing beyond that range (1e40) or not finite.
std::optional<float> single_real(double value);
// A real typed into a field or cell, read as real_of_text reads it ("1.5d0"
// is 1.5, "0x10" no number): nothing when blank, not a number or beyond
// the range of a real.
std::optional<float> typed_real(std::string_view text);
// The limits a real field takes (a dialog's own range); the whole range of
// a real when none is given.
struct Real_Range {
  double low = -3.4028234663852886e38;
  double high = 3.4028234663852886e38;
};
// What OK says of a real field named label that read value (none: the
// field holds no number) from the text shown: "" when it holds a number of
// single precision within range; else the refusal naming the field,
// "<label>: a number is expected", "<label>: <text> is beyond the largest
// real, 3.4E+38" or "<label>: <text> is outside the range <low> to <high>".
std::string real_field_refusal(std::string_view label, std::optional<double> value, std::string_view text,
                               Real_Range range = {});

}  // namespace gui
