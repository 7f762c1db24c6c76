// The dialog controls beyond plain fields: reals, radio groups, combos, tab
// controls, enable states and backgrounds.
#include "platform/gui/dialogs.h"
#include "platform/gui/qt/state.h"

namespace gui {

void dialog_show_own_loop() {}
void dialog_hide() {}
void dialog_range_integer(int, int, int) {}
void dialog_put_real(int, double, std::string_view) {}
double dialog_get_real(int) { return 0.0; }
bool take_no_value() { return false; }
int dialog_get_radio(int) { return 0; }
void dialog_put_radio(int, int) {}
void dialog_put_options(int, std::span<const std::string>) {}
void dialog_put_option(int, int) {}
int dialog_get_option(int) { return 0; }
int dialog_option_count(int) { return 0; }
void dialog_tab_enable(int, int, bool) {}
bool dialog_tab_enabled(int, int) { return false; }
void dialog_put_tab(int, int) {}
int dialog_get_tab(int) { return 0; }
void dialog_enable(int, bool) {}
bool dialog_enabled(int) { return false; }
void dialog_put_background(int, int) {}
int dialog_background(int) { return -1; }

}  // namespace gui
