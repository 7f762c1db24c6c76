// The background of a pattern: the points dialog (linear interpolation or
// cubic splines between points with heights) and the coefficient dialog
// (polynomial, Debye-like, Fourier-cosine, Chebyshev and file-transform
// kinds), with the import of a background point file.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "dossel/model/atom_grids.h"
#include "dossel/screens/codeword_cells.h"
#include "dossel/screens/editor.h"
#include "dossel/screens/grid_screens.h"
#include "dossel/screens/resources_grids.h"
#include "library/math/string_utilities.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"

namespace dossel {

using namespace tessaro;

namespace {

namespace res = grid_resources;

// The group boxes of dialog 128 whose titles follow the background kind.
constexpr int debye_group = 1202, polynomial_group = 1203;

constexpr int points_grid = 1201, points_spin = 1200, linear_radio = 1198, cubic_radio = 1199;
constexpr int refine_all_button = 1342, fix_all_button = 1343, import_button = 1506;

// Rows 1 .. n of the points grid, labelled, the box column locked for
// cubic splines.
void shape_points(int n, bool cubic) {
  // The rows are made first, since headers and cell states can be set just for rows that exist.
  // Column 3 holds the refine box of the height in column 2.
  gui::grid_rows(points_grid, n);
  for (int i = 1; i <= n; ++i) {
    gui::grid_put_row_header(points_grid, i, rt::fmt("(i3)", i));
    gui::grid_state_cell(points_grid, 3, i, cubic ? gui::CellState::read_only : gui::CellState::enabled);
  }
  gui::dialog_enable(points_grid, n > 0);
  // Both buttons work through the boxes, which are locked for cubic splines, so they are off then
  // and when there are no points.
  gui::dialog_enable(refine_all_button, n > 0 && !cubic);
  gui::dialog_enable(fix_all_button, n > 0 && !cubic);
}

// Puts the kind, the count and the cells on the screen together, both at opening and after an
// import. The shape comes before the values because the cells must be there to receive them.
void show_points(int pattern, int n, bool cubic) {
  // The group is addressed by its first button: position 1 is linear and 2 is cubic. The handler
  // below reads it back in the same way.
  gui::dialog_put_radio(linear_radio, cubic ? 2 : 1);
  gui::dialog_put_integer(points_spin, n);
  shape_points(n, cubic);
  put_grid_places(background_point_places(pattern, n, cubic), dialog_background_points);
}

// The kind is passed by reference because the file decides it, and the caller's later messages
// must work with the new one. Cancelling leaves grid and kind untouched.
void import_points(int pattern, bool& cubic) {
  // The search starts in the control file's folder.
  const std::string code = model_code();
  // "/work/job" gives "/work/", and a name without a slash gives "./".
  const auto slash = code.find_last_of('/');
  const std::string start = (slash == std::string::npos ? std::string(".") : code.substr(0, slash)) + "/";
  const auto file = gui::select_open_file("Importing Background File", start, "Background Input File|*.bgr|", false);
  if (!file) return;
  int count = 0;
  std::vector<Background_File_Note> notes;
  if (file->empty() || read_background_file(*file, pattern, count, &notes) != 0) {
    // The grid is kept as it is.
    error_box("The background file " + *file + " cannot be read");
    return;
  }
  // The sign of count carries the kind, as in background_kind: -15 means 15 points with cubic
  // splines, 15 means 15 points with linear interpolation.
  cubic = count < 0;
  show_points(pattern, std::abs(count), cubic);
  if (!notes.empty()) error_box(background_file_message(*file, notes));
}

}  // namespace

void edit_background_points(int pattern) {
  using namespace tessaro;
  // This routine and edit_background_coefficients hand over to each other by the same
  // background_dialog answer. The kind is not changed on the way, so the hand-over happens once at
  // most.
  const int nba = background_kind(pattern);
  // A caller that asks for points of a coefficient kind (the Chebyshev
  // polynomial -5 among them) gets the dialog of that kind.
  if (background_dialog(nba) != dialog_background_points) {
    if (background_dialog(nba) == dialog_background_coefficients) edit_background_coefficients(pattern);
    return;
  }
  bool cubic = nba < 0;
  load_grid_dialog(res::points_dialog, (cubic ? "Interpolation by Cubic splines between a set of Background Points: "
                                              : "Linear interpolation between a set of Background Points: ") +
                                           pattern_caption(pattern));
  gui::dialog_range_integer(points_spin, minimum_linear_points, limits::ibacp);
  gui::dialog_put_background(points_spin, gui::colour_yellow);
  show_points(pattern, std::abs(nba), cubic);
  // Here true closes the dialog and false keeps it open, so each refusal below ends in false.
  run_grid_dialog(dialog_background_points, "refpatbackground", [&](const gui::Message& m) {
    // Read afresh for each message, because the spin or an import may have changed it since the
    // last one.
    const int n = gui::dialog_get_integer(points_spin);
    if (m.type == gui::msg_field_changed) {
      if (m.value1 == points_spin) {
        shape_points(n, cubic);
      } else if (m.value1 == linear_radio || m.value1 == cubic_radio) {
        const bool want_cubic = gui::dialog_get_radio(linear_radio) == 2;
        // Whether a count is allowed depends on the kind, so the switch is tested before any cell
        // is touched. OK repeats the test with the count and kind shown then.
        const std::string refusal = background_count_refusal(n, want_cubic);
        if (!refusal.empty()) {
          error_box(refusal);
        } else if (want_cubic != cubic) {
          if (!want_cubic) {
            // Back to linear: each height shown with the state of its box.
            for (int i = 1; i <= n; ++i) {
              float code = 0.0f;
              read_refine_checkbox(points_grid, 3, i, code);
              // Taken before the height is read, so that a mark left by an earlier reading is not
              // mistaken for an empty cell. A height that holds no number is skipped.
              gui::take_no_value();
              const double h = gui::grid_get_cell_real(points_grid, 2, i);
              if (!gui::take_no_value())
                put_parameter_cell(points_grid, 2, i, static_cast<float>(h), codeword_state(code), "(f12.3)");
            }
          }
          cubic = want_cubic;
          // Locks or frees the box column for the new kind, and the two buttons with it.
          shape_points(n, cubic);
        }
      } else if (m.value1 == points_grid) {
        // Step 3 makes the box column the one that counts: a click in column 3 recolours the
        // height in column 2.
        refine_checkbox_changed(m, 3, "(f12.3)");
      }
    } else if (m.type == gui::msg_push_button) {
      if (m.value1 == refine_all_button || m.value1 == fix_all_button) {
        // The places are asked for as linear ones, since the two buttons are enabled for that kind
        // alone.
        refine_grid_places(background_point_places(pattern, n, false), m.value1 == refine_all_button, "(f12.3)",
                           dialog_background_points);
      } else if (m.value1 == import_button) {
        import_points(pattern, cubic);
      } else if (m.value1 == gui::dialog_ok) {
        const bool as_cubic = gui::dialog_get_radio(linear_radio) == 2;
        const std::string refusal = background_count_refusal(n, as_cubic);
        if (!refusal.empty()) {
          error_box(refusal);
          return false;
        }
        std::string unread;
        // On failure unread names the cell that stopped the reading, and the dialog stays open for
        // it to be filled.
        if (!read_grid_places(background_point_places(pattern, n, as_cubic), -1, dialog_background_points, nullptr,
                              &unread)) {
          error_box(naming_cell("Some fields are undefined", unread));
          return false;
        }
        mark_modified();
        // The kind is stored once the cells have been read. 20 points with cubic splines are
        // stored as -20, which the next opening takes apart again by sign and absolute value.
        store_background_kind(pattern, as_cubic ? -n : n);
        return true;
      }
    }
    return false;
  });
}

// The kind stays the same while this dialog is open: it selects the title, the group boxes and the
// layout once, and OK stores values without touching it.
void edit_background_coefficients(int pattern) {
  const int nba = background_kind(pattern);
  if (background_dialog(nba) != dialog_background_coefficients) {
    if (background_dialog(nba) == dialog_background_points) edit_background_points(pattern);
    return;
  }
  std::string_view title;
  switch (nba) {
    case 0: title = "6 Coefficients Polynomial Background: "; break;
    case 1: title = "Background read from file and transformed by 4 coefficients expression: "; break;
    case -1: title = "Debye-like (12 Coeff.) + Polynomial Function: "; break;
    case -3: title = "12 Coefficients Polynomial Background: "; break;
    case -4: title = "12 Coefficients Fourier-Cosine series background: "; break;
    default: title = "Chebyshev Polynomial Background (24 Coeff.): "; break;
  }
  load_grid_dialog(res::coefficient_dialog, std::string(title) + pattern_caption(pattern));
  // Kind -1 passes all three tests and keeps both group titles of the dialog. The others blank
  // what they do not use, and kinds of -3 and below give the first box to the polynomial.
  if (nba == 0 || nba == 1) gui::dialog_put_string(debye_group, " ");
  if (nba == 1) gui::dialog_put_string(polynomial_group, " ");
  if (nba <= -3) {
    gui::dialog_put_string(debye_group, "Background Polynomial");
    gui::dialog_put_string(polynomial_group, " ");
  }
  // One list of places serves filling, Refine All, Fix All and reading back, so all of them
  // address the same cells and parameters.
  const auto places = background_coefficient_places(pattern, nba);
  // The layout is applied before the values, so the cells are in their final form when filled.
  apply_grid_layouts(background_coefficient_layouts(nba), dialog_background_coefficients);
  put_grid_places(places, dialog_background_coefficients);
  run_grid_dialog(dialog_background_coefficients, "refpatbackground", [&](const gui::Message& m) {
    if (m.type == gui::msg_field_changed) {
      // Values and boxes alternate, so even columns are boxes: a click in column 4 rewrites the
      // value in column 3.
      refine_checkbox_changed(m, 2, "(g12.5)");
    } else if (m.type == gui::msg_push_button) {
      if (m.value1 == refine_all_button || m.value1 == fix_all_button) {
        // The values typed since the dialog opened stay: only the boxes
        // change.
        refine_grid_places(places, m.value1 == refine_all_button, "(g12.5)", dialog_background_coefficients);
      } else if (m.value1 == gui::dialog_ok) {
        std::string unread;
        if (read_grid_places(places, -1, dialog_background_coefficients, nullptr, &unread)) {
          mark_modified();
          return true;
        }
        error_box(naming_cell("Some fields are undefined", unread));
      }
    }
    return false;
  });
}

// The entry for callers that do not know the kind. A kind with neither dialog does nothing.
void edit_background(int pattern) {
  switch (background_dialog(background_kind(pattern))) {
    case dialog_background_points: edit_background_points(pattern); break;
    case dialog_background_coefficients: edit_background_coefficients(pattern); break;
    default: break;
  }
}

}  // namespace dossel
