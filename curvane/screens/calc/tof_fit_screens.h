// The windows of the time-of-flight fit and of the instrumental
// resolution: the parameter dialog "Starting parameters for TOF data
// profile fitting procedure", the refinement window "L.S. refinement of
// T.O.F. data: " and the result window "Time of flight data profile
// refinement: ", the choice "Select IRESO value:", the listing window "
// Instrumental Resolution Function:  "; the menu commands of the fit from
// a fit-input file and of the resolution.
#pragma once

#include "panelo/records.h"

namespace curvane {

// The plot's mouse procedure while a time-of-flight fit's peaks are
// selected: the pointer's read-out, the range and peak clicks with their
// marks, the right click to the fit.
int tof_pekra_proc(int& event, panelo::Point& p1, panelo::Point& p2, panelo::Entity& entity, panelo::Rect& rect,
                   int& keys);

void install_tof_fit_hooks();
// The fit's refinement and result windows and the resolution function's
// window closed (the full reset).
void close_tof_fit_windows();

// The dialog of the starting model (tof_dialog_closed does the rest).
void tof_dialog_box_pekra_parameters();

// 615: the fit from a fit-input file (.PIK / .NEW).
void tof_pik_fit_command();
// 623 "&FWHM (Caglioti)", 624 "&I.R.F. (U,V,W,X,Y,Z) [IRESO=+1]", 625
// "&Read I.R.F. file".
void fwhm_command();
void irf_command();
void read_irf_command();

}  // namespace curvane
