// crv_2d_detector: stepping through the loaded numors and their frames
// (or the sections of the reciprocal-space grid), the panel's fields that
// tell what the numor file says about the measurement, the choice of the
// slicing axis and the switch between single frames and projections.
#include <algorithm>
#include <cmath>
#include <limits>

#include "curvix/screens/detector2d/frame_viewer_screens.h"
#include "curvix/screens/detector2d/resources_frame_viewer.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

// The dialog calls that follow act on the selected dialog, so every helper that touches the panel
// selects it first.
void select_panel() { gui::dialog_select(fv_ids::panel); }

void enable(std::initializer_list<int> ids, bool on) {
  // Without a loaded panel the call does nothing, as in the other helpers, so navigation can run
  // its course without testing for the panel itself.
  if (!gui::dialog_loaded(fv_ids::panel)) return;
  select_panel();
  for (int id : ids) gui::dialog_enable(id, on);
}

void put_integer(int id, int32_t value) {
  if (!gui::dialog_loaded(fv_ids::panel)) return;
  select_panel();
  gui::dialog_put_integer(id, value);
}

void put_string(int id, std::string_view text) {
  if (!gui::dialog_loaded(fv_ids::panel)) return;
  select_panel();
  gui::dialog_put_string(id, text);
}

// The view axis chosen in the radio group H, K, L (none marked: the axis
// stays).
void take_view_axis() {
  Frame_Viewer& v = frame_viewer;
  if (!gui::dialog_loaded(fv_ids::panel)) return;
  select_panel();
  // The radio group counts from 1 in the order H, K, L. One flag is set and the other two cleared
  // together, so exactly one axis is marked after a valid choice.
  const int axis = gui::dialog_get_radio(fv_ids::h_view);
  if (axis < 1 || axis > 3) return;
  v.view_h = axis == 1;
  v.view_k = axis == 2;
  v.view_l = axis == 3;
}

int32_t grid_points_along_view() {
  const Frame_Viewer& v = frame_viewer;
  // With neither l nor k marked, h is taken. For divisions of 61, 41 and 21 a k view has 41
  // sections to step through.
  return v.grid_divisions[v.view_l ? 2 : v.view_k ? 1 : 0];
}

// What every step to another numor ends with.
void numor_step_tail() {
  Frame_Viewer& v = frame_viewer;
  // The strongest frame is chosen before the fields are refreshed, because the button states, the
  // frame number and the angles all depend on current_frame and nframes. If there is no record,
  // the previous frame and count stay.
  if (const nd::Numor_Sxtal_Type* r = shown_record()) {
    find_strongest_frame(*r, v.strongest_frame, v.strongest_pixel);
    v.current_frame = v.strongest_frame;
    v.nframes = r->n_frames;
  }
  refresh_frame_field();
  show_numor_info();
  // The auxiliary windows show a cut or a 3D view of the numor just left, so they are closed
  // before the new one is drawn.
  close_aux_windows();
  redraw_views();
}

// The numor buttons' states after a step to shown_numor.
void numor_button_states() {
  const Frame_Viewer& v = frame_viewer;
  // A numor between the ends leaves the buttons as they are. When the range holds a single numor
  // both tests apply and the second one decides.
  if (v.shown_numor == v.read_first_numor) {
    enable({fv_ids::numor_first, fv_ids::numor_prev}, false);
    enable({fv_ids::numor_next, fv_ids::numor_last}, true);
  }
  if (v.shown_numor == v.read_last_numor) {
    enable({fv_ids::numor_first, fv_ids::numor_prev}, true);
    enable({fv_ids::numor_next, fv_ids::numor_last}, false);
  }
}

// Previous (step -1) or next (+1) loaded numor: up to 11 numbers tried.
void step_numor(int step) {
  Frame_Viewer& v = frame_viewer;
  // Holds a number within the range that was read. The inner maximum keeps the upper bound from
  // falling below the lower one, which std::clamp does not allow.
  const auto bound = [&v](int32_t n) { return std::clamp(n, v.read_first_numor, std::max(v.read_first_numor, v.read_last_numor)); };
  int32_t n = bound(v.shown_numor + step);
  int32_t found = 0;
  // Passes over gaps in the list: from 105 going back with 104 and 103 not loaded, the third try
  // finds 102. At the end of the range the number stops changing and the remaining tries repeat
  // it.
  for (int tries = 0; tries < 11; ++tries) {
    found = find_loaded_numor(n);
    if (found != 0) break;
    n = bound(n + step);
  }
  // After the message the view returns to the first numor of the range instead of staying on a
  // number without data.
  if (found == 0) {
    viewer_error("Searched Numor is not loaded in the list, change the range and re-start reading!");
    n = v.read_first_numor;
    found = find_loaded_numor(n);
  }
  // shown_numor is the number the user sees, current_numor the result of the lookup in the loaded
  // list; the two must be changed together.
  v.shown_numor = n;
  v.current_numor = found;
  if (step < 0) {
    // The end of the range is tested first, so in a range of two, 100 to 101, stepping back to 100
    // disables the backward buttons even though 100 is also the last number less one.
    if (n == v.read_first_numor) {
      enable({fv_ids::numor_first, fv_ids::numor_prev}, false);
      enable({fv_ids::numor_next, fv_ids::numor_last}, true);
    } else if (n == v.read_last_numor - 1) {
      enable({fv_ids::numor_first, fv_ids::numor_prev, fv_ids::numor_next, fv_ids::numor_last}, true);
    }
  } else {
    if (n == v.read_last_numor) {
      enable({fv_ids::numor_next, fv_ids::numor_last}, false);
      enable({fv_ids::numor_first, fv_ids::numor_prev}, true);
    } else if (n == v.read_first_numor + 1) {
      enable({fv_ids::numor_first, fv_ids::numor_prev, fv_ids::numor_next, fv_ids::numor_last}, true);
    }
  }
  put_integer(fv_ids::display_numor, v.shown_numor);
  numor_step_tail();
}

// Jumps straight to a numor without searching for neighbours; Detector2D_Navigate calls it with
// the two ends of the range, the cases numor_button_states responds to.
void go_to_numor(int32_t numor) {
  Frame_Viewer& v = frame_viewer;
  v.shown_numor = numor;
  numor_button_states();
  v.current_numor = find_loaded_numor(v.shown_numor);
  put_integer(fv_ids::display_numor, v.shown_numor);
  numor_step_tail();
}

// The end of each step between frames. Unlike numor_step_tail it leaves the chosen frame and the
// header fields alone and only brings field, buttons and picture up to date.
void frame_step_tail() {
  refresh_frame_field();
  close_aux_windows();
  redraw_views();
}

// Starts again at section 1 of the chosen axis. The axis has to be taken first, since the number
// of sections depends on it, and the count must be set before put_frame_field, which uses it as
// the upper limit of the field.
void accept_view() {
  Frame_Viewer& v = frame_viewer;
  take_view_axis();
  v.nframes = grid_points_along_view();
  v.current_frame = 1;
  put_frame_field();
  put_integer(fv_ids::n_frames, v.nframes);
  if (!v.projection_mode) {
    enable({fv_ids::frame_first, fv_ids::frame_next, fv_ids::frame_last, fv_ids::frame_strongest}, true);
    enable({fv_ids::frame_prev}, false);
  } else {
    // A projection has no single frame to step through, so all frame buttons are switched off.
    enable({fv_ids::frame_first, fv_ids::frame_prev, fv_ids::frame_next, fv_ids::frame_last,
            fv_ids::frame_strongest},
           false);
  }
  redraw_views();
}

void toggle_projection() {
  Frame_Viewer& v = frame_viewer;
  // The mode is flipped first; everything below works with the new state. The frame returns to 1
  // either way, because a frame number from the other mode has no meaning in the new one.
  v.projection_mode = !v.projection_mode;
  if (v.rlu_axes) take_view_axis();
  v.current_frame = 1;
  if (!v.projection_mode) {
    const nd::Numor_Sxtal_Type* r = shown_record();
    // On pixel axes the count comes from the shown record, or is 0 without one; on the grid it is
    // the number of sections along the view axis.
    v.nframes = !v.rlu_axes ? (r ? r->n_frames : 0) : grid_points_along_view();
    enable({fv_ids::frame_first, fv_ids::frame_next, fv_ids::frame_last, fv_ids::frame_strongest}, true);
    enable({fv_ids::frame_prev}, false);
  } else {
    v.nframes = 1;
    enable({fv_ids::frame_first, fv_ids::frame_prev, fv_ids::frame_next, fv_ids::frame_last}, false);
  }
  put_frame_field();
  put_integer(fv_ids::n_frames, v.nframes);
  redraw_views();
}

}  // namespace

// Starts from the angles stored with the numor and replaces those that the scan moved with the
// values of this frame. An omega scan changes only omega, a q-scan all four; any other scan type
// shows the stored angles. The text is in the order gamma, omega, chi, phi, which differs from the
// order of storage.
std::string angle_text(const nd::Numor_Sxtal_Type& r, int32_t frame) {
  // Stored phi, chi, omega, gamma; the frame's own by the scan type.
  float phi = r.angles[0], chi = r.angles[1], omega = r.angles[2], gamma = r.angles[3];
  const std::string_view scan = rt::trim(r.scan_type.view());
  // A row or frame outside the table gives 0 instead of reading past its end, so the text can be
  // made even for a frame number of 0.
  const auto row = [&r, frame](int k) {
    return k <= r.frame_values.rows() && frame >= 1 && frame <= r.frame_values.cols() ? r.frame_values(k, frame)
                                                                                      : 0.0f;
  };
  if (scan == "omega") {
    omega = row(5);
  } else if (scan == "phi") {
    phi = row(5);
  } else if (scan == "q-scan") {
    gamma = row(5);
    omega = row(6);
    chi = row(7);
    phi = row(8);
  }
  return rt::fmt("(4f12.4)", gamma, omega, chi, phi);
}

std::string reflection_text(const nd::Numor_Sxtal_Type& r) {
  // A q-scan runs between two points, so both ends are shown with a decimal; other scans show the
  // single reflection rounded to whole indices.
  if (rt::trim(r.scan_type.view()) == "q-scan")
    return " => Q-scan: (" + rt::fmt("(3f5.1)", r.hkl_min[0], r.hkl_min[1], r.hkl_min[2]) + ") --> (" +
           rt::fmt("(3f5.1)", r.hkl_max[0], r.hkl_max[1], r.hkl_max[2]) + ")";
  // Nearest integers, an exact half away from zero.
  const auto n = [](float x) { return static_cast<int32_t>(std::lround(x)); };
  return " ===> hkl: (" + rt::fmt("(3i4)", n(r.hkl_min[0]), n(r.hkl_min[1]), n(r.hkl_min[2])) + ")";
}

void show_numor_info() {
  const Frame_Viewer& v = frame_viewer;
  const nd::Numor_Sxtal_Type* r = shown_record();
  if (r != nullptr && gui::dialog_loaded(fv_ids::panel)) {
    select_panel();
    gui::dialog_put_string(fv_ids::header, rt::trim(r->header.view()));
    gui::dialog_put_string(fv_ids::title, rt::trim(r->title.view()));
    gui::dialog_put_string(fv_ids::reflection, reflection_text(*r));
    // Angles, wavelength and scan type belong to a single measurement, so on the grid only the
    // number of sections is updated and those fields keep their last content.
    if (!v.rlu_axes) {
      gui::dialog_put_string(fv_ids::angles, angle_text(*r, v.current_frame));
      gui::dialog_put_integer(fv_ids::n_frames, r->n_frames);
      gui::dialog_put_real(fv_ids::wavelength, r->wavelength, "(f8.4)");
      gui::dialog_put_string(fv_ids::scan_type, rt::trim(r->scan_type.view()));
    } else {
      gui::dialog_put_integer(fv_ids::n_frames, v.nframes);
    }
  }
  // Runs even without a record or a loaded panel, so the orientation is set up whenever this
  // method is called.
  set_up_orientation();
}

void refresh_frame_field() {
  const Frame_Viewer& v = frame_viewer;
  // In the omega scan and in a projection there is no frame to step to; leaving here keeps the
  // frame buttons as the mode set them.
  if (v.view_mode == 1 || v.projection_mode) return;
  if (v.current_frame == 1) {
    enable({fv_ids::frame_first, fv_ids::frame_prev}, false);
    enable({fv_ids::frame_next, fv_ids::frame_last}, true);
  } else if (v.current_frame == v.nframes) {
    enable({fv_ids::frame_first, fv_ids::frame_prev}, true);
    enable({fv_ids::frame_next, fv_ids::frame_last}, false);
  } else {
    enable({fv_ids::frame_first, fv_ids::frame_prev, fv_ids::frame_next, fv_ids::frame_last}, true);
  }
  put_frame_field();
  if (!v.rlu_axes)
    if (const nd::Numor_Sxtal_Type* r = shown_record()) put_string(fv_ids::angles, angle_text(*r, v.current_frame));
}

// The range is set before the value, so that the new number is judged by the limits of the present
// numor. The upper limit is at least 1, which keeps the range valid when there are no frames.
void put_frame_field() {
  const Frame_Viewer& v = frame_viewer;
  if (!gui::dialog_loaded(fv_ids::panel)) return;
  select_panel();
  gui::dialog_range_integer(fv_ids::display_frame, 1, std::max(v.nframes, 1));
  gui::dialog_put_integer(fv_ids::display_frame, v.current_frame);
}

// May be called whether or not the windows are open. Both handles end at -1, the value that the
// mouse code and the drawing of the cut take for a closed window.
void close_aux_windows() {
  Frame_Viewer& v = frame_viewer;
  if (v.win_cut > 0) gui::child_close(v.win_cut);
  v.win_cut = -1;
  if (v.win_gl > 0) gui::child_close(v.win_gl);
  v.win_gl = -1;
}

std::array<int32_t, 3> find_strongest_cell() {
  Frame_Viewer& v = frame_viewer;
  // Starting below every finite value lets the first cell win even when the whole grid is
  // negative. A NaN fails the comparison and is passed over.
  float best = -std::numeric_limits<float>::infinity();
  std::array<int32_t, 3> cell{1, 1, 1};
  const auto [nh, nk, nl] = v.grid_divisions;
  // A grid with fewer values than its divisions promise is not searched, and cell 1, 1, 1 is
  // returned. The cast of the first factor makes the product run in std::size_t instead of 32-bit
  // integers.
  if (v.hkl_grid.size() < static_cast<std::size_t>(std::max(nh, 0)) * std::max(nk, 0) * std::max(nl, 0)) return cell;
  // Only a greater value replaces the best, so among equal maxima the first met is kept, with h
  // running fastest, then k, then l.
  for (int l = 1; l <= nl; ++l)
    for (int k = 1; k <= nk; ++k)
      for (int h = 1; h <= nh; ++h)
        if (grid_at(v, h, k, l) > best) {
          best = grid_at(v, h, k, l);
          cell = {h, k, l};
        }
  return cell;
}

// Carries out one button of the panel. Cases that break have changed only current_frame and share
// frame_step_tail; those that return have done their own refresh. An id that is not handled here
// gives false and changes nothing.
bool Detector2D_Navigate(int id) {
  Frame_Viewer& v = frame_viewer;
  switch (id) {
    case fv_ids::numor_first: go_to_numor(v.read_first_numor); return true;
    case fv_ids::numor_last: go_to_numor(v.read_last_numor); return true;
    case fv_ids::numor_prev: step_numor(-1); return true;
    case fv_ids::numor_next: step_numor(+1); return true;
    case fv_ids::frame_first: v.current_frame = 1; break;
    case fv_ids::frame_prev: v.current_frame = std::max(v.current_frame - 1, 1); break;
    // The outer maximum holds the frame at 1 when nframes is 0; otherwise the step stops at the
    // last frame.
    case fv_ids::frame_next: v.current_frame = std::max(std::min(v.current_frame + 1, v.nframes), 1); break;
    case fv_ids::frame_last: v.current_frame = std::max(v.nframes, 1); break;
    case fv_ids::frame_strongest:
      if (!v.rlu_axes) {
        if (const nd::Numor_Sxtal_Type* r = shown_record()) {
          find_strongest_frame(*r, v.strongest_frame, v.strongest_pixel);
          v.current_frame = v.strongest_frame;
        }
      } else {
        v.strongest_cell = find_strongest_cell();
        // The section is the strongest cell's index along the view axis: for cell 12, 7, 30 a k
        // view goes to section 7.
        v.current_frame = v.view_l ? v.strongest_cell[2] : v.view_k ? v.strongest_cell[1] : v.strongest_cell[0];
      }
      break;
    case fv_ids::accept_view: accept_view(); return true;
    case fv_ids::projection: toggle_projection(); return true;
    default: return false;
  }
  frame_step_tail();
  return true;
}

}  // namespace crv
