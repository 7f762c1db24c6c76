// GDensel's root window: the menu, the toolbar, the three-part status bar
// and the loop that routes each command: opening a source, saving the
// input, running fourier and showing its listing, help, the closing
// questions.
#pragma once

#include "platform/gui/gui.h"
#include "programs/gdensel/model/gdensel_state.h"
#include "programs/gdensel/model/map_iso.h"
#include "programs/gdensel/model/map_levels.h"
#include "programs/gdensel/model/map_view.h"

namespace gdensel_window {

// The program's records for the run.
struct Front_End {
  gdensel::Front_End_State state;
  gdensel::Fourier_Map_Type map;
  gdensel::Contour_Levels_Type levels;
  // The map viewer's records.
  gdensel::Map_View_Type view;
  gdensel::Plane_Section_Type plane;
  gdensel::Iso_View_Type iso;
  gdensel::Palette palette = gdensel::default_palette();
  klvr_atom_lists::Atom_Site_List_Type expanded_atoms;
  bool expanded_built = false;
  bool exit = false;
};
Front_End& front_end();

// The whole run: start, loop, end.
int gdensel_main();
// Window, settings and the file of the command line; the loop's start.
bool gdensel_start();
// One message of the loop: false when the run ends.
bool gdensel_handle(const gui::Message& m);
// The closing questions, the last directory, the kit closed.
void gdensel_end();
// Carries out one menu or toolbar command.
void run_command(int id);
// The root window's menu, toolbar and start screen taken away for the
// viewer and given back after it, with the commands' states as they were.
void hide_root_bars();
// The drawing pane of the root window (start screen and viewer).
int drawing_pane();
void restore_root_bars();

}  // namespace gdensel_window
