// The modal settings dialogs on the screen (zone axis, space group,
// resolution and wavelength, unit cells, XYZ limits): each is filled from
// the state, shown, and on OK its fields go to lumn_settings; every dialog
// is unloaded before its routine returns.
#include <array>
#include <string>

#include "platform/gui/dialogs.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "programs/lumeno/lumn_proc.h"
#include "programs/lumeno/model/lumn_settings.h"
#include "programs/lumeno/resources.h"
#include "programs/lumeno/screens/lumn_commands_run.h"
#include "programs/lumeno/screens/lumn_gen.h"

namespace lumn_gen {

namespace {

using namespace lumn_param;
namespace rs = lumn_resources;
namespace st = lumn_settings;

std::string cell_line(const Cell_Type& c) {
  return std::string(rt::trim(rt::format_text("(3F11.5,3F10.3)", rt::OutList(c.lengths(1), c.lengths(2), c.lengths(3), c.angles(1),
                                                                             c.angles(2), c.angles(3)))));
}


}  // namespace

int dialog_zone_axis() {
  gui::dialog_load(rs::dialog_105);
  int result = -1;
  if (gui::dialog_show_modal() == gui::dialog_ok) result = st::zone_axis_of_text(gui::dialog_get_string(1034));
  gui::dialog_unload(105);
  return result;
}

bool dialog_spacegroup_run() {
  gui::dialog_load(rs::dialog_109);
  gui::dialog_put_string(1039, rt::trim(spg.hm_symbol.view()));
  const bool ok = gui::dialog_show_modal() == gui::dialog_ok;
  if (ok) st::accept_spacegroup(gui::dialog_get_string(1039));
  write_spgr_statusbar(spg);
  gui::dialog_unload(109);
  return ok;
}

bool dialog_dmin_run() {
  gui::dialog_load(rs::dialog_110);
  gui::dialog_put_real(1040, d_min, "(f10.4)");
  gui::dialog_put_real(1065, d_max, "(f10.4)");
  gui::dialog_put_real(1041, wavelength, "(f10.5)");
  const bool ok = gui::dialog_show_modal() == gui::dialog_ok;
  if (ok)
    st::accept_resolution(static_cast<float>(gui::dialog_get_real(1040)), static_cast<float>(gui::dialog_get_real(1065)),
                          static_cast<float>(gui::dialog_get_real(1041)));
  gui::dialog_unload(110);
  return ok;
}

bool dialog_cell_run() {
  gui::dialog_load(rs::dialog_111);
  gui::dialog_put_string(1042, cell_line(cells[0]));
  if (n_cells > 1) gui::dialog_put_string(1043, cell_line(cells[1]));
  if (n_cells > 2) gui::dialog_put_string(1045, cell_line(cells[2]));
  gui::dialog_put_check(1044, 0);
  const bool ok = gui::dialog_show_modal() == gui::dialog_ok;
  if (ok)
    st::accept_cells(gui::dialog_get_string(1042), gui::dialog_get_check(1044) == 1, gui::dialog_get_string(1043),
                     gui::dialog_get_string(1045));
  lumn_proc::recip_cell_3d();
  write_cell_statusbar(cells[0]);
  gui::dialog_unload(111);
  return ok;
}

bool dialog_limits_xyz_run() {
  gui::dialog_load(rs::dialog_116);
  const char* rows[3] = {"X", "Y", "Z"};
  for (int r = 1; r <= 3; ++r) {
    gui::grid_put_row_header(1063, r, rows[r - 1]);
    for (int c = 1; c <= 2; ++c) gui::grid_put_cell_real(1063, c, r, xyz_limits(r, c), "(f10.4)");
  }
  gui::dialog_put_check(1064, 0);
  const bool ok = gui::dialog_show_modal() == gui::dialog_ok;
  if (ok) {
    std::array<std::array<float, 2>, 3> v{};
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 2; ++c)
        v[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)] = static_cast<float>(gui::grid_get_cell_real(1063, c, r));
    st::accept_limits(gui::dialog_get_check(1064) == 1, v);
  }
  gui::dialog_unload(116);
  return ok;
}

void install_settings_dialogs() {
  view_zone_axis = dialog_zone_axis;
  dialog_spacegroup = dialog_spacegroup_run;
  dialog_dmin = dialog_dmin_run;
  dialog_cell = dialog_cell_run;
  dialog_limits_xyz = dialog_limits_xyz_run;
}

}  // namespace lumn_gen
