// The page set-up dialog of printing: paper size, margins and orientation
// as the user sets them for the printer chosen (the platform's dialog over
// the print system; the values stay the program's between dialogs).
#pragma once

namespace gui {

// Sizes in thousandths of an inch, or hundredths of a millimetre with
// millimetres; margins left, top, right, bottom.
struct PageSetup {
  int paper_width = 8500, paper_height = 11000;
  int margins[4] = {0, 0, 0, 0};
  bool millimetres = false;
  bool landscape = false;
};
enum class DialogAnswer { confirmed, cancelled, failed };
// Shows the dialog on setup; confirmed: setup holds the user's choice.
DialogAnswer page_setup_dialog(PageSetup& setup);

}  // namespace gui
