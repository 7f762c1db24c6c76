// The mouse handlers of the main window's plot, one per mode, and the
// arming of the mode's handler after each redraw. They turn a report of
// the window layer into portions, call the mouse model
// (curvane/model/mouse/) and show what it returns: the status bar, the
// list windows, a refusal, the redraw.
#pragma once

#include "panelo/records.h"

namespace curvane {

// After each redraw: the (hkl) list written again while its window is
// open, and the handler of the mode the flags name (mouse_zoom when no
// picking mode is on) registered on the main window with its events.
void after_redraw();

int mouse_zoom(int& event, panelo::Point& p1, panelo::Point& p2, panelo::Entity& entity, panelo::Rect& rect,
               int& keys);
int mouse_background(int& event, panelo::Point& p1, panelo::Point& p2, panelo::Entity& entity, panelo::Rect& rect,
                     int& keys);
int selected_points_proc(int& event, panelo::Point& p1, panelo::Point& p2, panelo::Entity& entity,
                         panelo::Rect& rect, int& keys);
int integration_proc(int& event, panelo::Point& p1, panelo::Point& p2, panelo::Entity& entity, panelo::Rect& rect,
                     int& keys);
int add_peaks_proc(int& event, panelo::Point& p1, panelo::Point& p2, panelo::Entity& entity, panelo::Rect& rect,
                   int& keys);
int remove_peaks_proc(int& event, panelo::Point& p1, panelo::Point& p2, panelo::Entity& entity, panelo::Rect& rect,
                      int& keys);

// The program's scroll-text windows: a finished text drag copies the
// marked text to the clipboard and removes the mark.
int drag_proc(int& event, panelo::Point& p1, panelo::Point& p2, panelo::Entity& entity, panelo::Rect& rect,
              int& keys);
// drag_proc registered on a scroll-text window.
void watch_text_drags(int window);

// The menu commands that enter the picking modes.
void select_background_points_command();
void select_points_command();
void add_peaks_command();
void remove_peaks_command();
void integration_command();

// Window handles of the picking lists (0: none).
inline int background_points_window = 0, selected_points_window = 0, integration_window = 0;
inline int background_window = 0, peaks_window = 0;

}  // namespace curvane
