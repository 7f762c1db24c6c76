// The command handler's helpers, shared with the event handlers: the
// toolbar of slot 2, the bitmap of the three-dimensional view, and the
// settings dialogs, which come with their own module (until then each
// hook is empty and its command acts as after a cancel).
#pragma once

#include "platform/gui/gui.h"

namespace lumn_gen {

// Slot 2 shows toolbar 30102 or 30103, or nothing (0), after 30101; every
// enabled state kept is put back on the buttons.
void show_toolbar_slot2(int toolbar);
int toolbar_slot2();
// view_bitmap destroyed (when there is one) and made anew at the pane's size.
void renew_view_bitmap();
void release_view_bitmap();
// The three-dimensional view into view_bitmap and onto the pane.
void draw_plot_3d_window();
// After a change of the cell, the space group, d_min or the limits: the
// plane view's nodes listed again and drawn; the three-dimensional view's
// points made again (of the planes file, the angles or the lattice, turned
// as the view is) into a new view_bitmap and drawn.
void redo_plot_2d();
void redo_plot_3d();

// Dialog 103 (resolution circles; may change d_min) and the modal
// settings dialogs; each returns true when accepted.
inline void (*dialog_resolution_circles)() = nullptr;
inline bool (*dialog_dmin)() = nullptr;
inline bool (*dialog_limits_xyz)() = nullptr;
inline bool (*dialog_cell)() = nullptr;
inline bool (*dialog_spacegroup)() = nullptr;
// Dialog 105: 0 a zone axis set (zone_axis, zone_basis), -1 cancelled.
inline int (*view_zone_axis)() = nullptr;

// The modal settings dialogs (105, 109, 110, 111, 116) and dialog 103 put
// on the hooks above.
void install_settings_dialogs();

// Dialog 112, the plane angles (modeless): opened by 40023; its grid and
// boxes read back (read_dialog_ed_angles), its Calculate Cell button.
void dialog_ed_angles();
void read_dialog_ed_angles();
void calculate_cell_button();

// Dialog 115, the dynamic cell (modeless): opened by 40024; its field
// changes and its Close button.
void dialog_dynamic_cell();
void dynamiccell_initvalues();
void dynamiccell_configdialog();
void dynamiccell_putdialogvalues();
void dynamiccell_getdialogvalues();
// Dialog 106, the reciprocal cells shown, their movement and ranges
// (modeless; Exit closes it).
void dialog_recip_cells();
void read_dialog_recip_cells();
void evento_fieldchanged(const gui::Message& m);
// The dynamic cell's timer: a typed field that has lost the focus is taken.
void dynamiccell_timer(const gui::Message& m);
void evento_pushbutton(const gui::Message& m);

}  // namespace lumn_gen
