// The legend-position dialog, the three reflection-text dialogs, the
// microstructure-plot choice, and the two commands that show them.
#pragma once

namespace curvane {

void select_legends_positions();
void reflexion_text_dialog_box1();
void reflexion_text_dialog_box_2t_d();
void reflexion_text_dialog_box3();
void tsxmic_dialog_box();

// "&Legends positions": the dialog, then the redraw after OK.
void legends_positions_command();
// "&Write reflexions text": the dialog of the kind of reflections shown.
void write_reflexions_text_command();

}  // namespace curvane
