// The time-of-flight fit's front end: the fit-input file (.PIK) and its
// jobs, the background of the fit, and the procedure that runs a fit from
// the menu, the mouse selection or the peak search.
//
// A job: the title; TOF_init TOF_fin Nbac Npeak Ncyc Inst Jobt Cont Weight
// Corr Constr Percent; the d-to-TOF coefficient; six lines of value and
// code (the global parameters); Nbac lines of TOF, value, code; Npeak
// lines of position, intensity, the four shifts and six codes. Lines whose
// first non-blank character is "!" are skipped; numbers are free-format.
// Cont non-zero: another job follows.
#pragma once

#include "curvane/model/calc/cwl_pik.h"

namespace curvane {

// Reads the next job into the fit state (range widened to the background
// points, npeak = Npeak). Each refusal shows its message, captioned
// "Curvane message: ", naming the file and the line: a line that does not
// read, more than 60 background points (or fewer than 2), more than 1500
// parameters, a d-to-TOF coefficient of 0; the state then keeps what was
// read before.
Pik_Read tof_read_pik_job(Pik_Lines& in);

// The fit's background at t: linear between the background points that
// hold it (the first interval's line outside them).
float backa_tof(float t);

// The file-driven start: a fit-input file chosen, its data file chosen
// (Jobt 1 or 2), one fit per job; fit_failed the engine's flag.
void tof_profile_fitting_start(int& fit_failed);

// The driver of the fit (command 612 on time-of-flight data, 615, the
// mouse selection's right click, the peak search).
void tof_pekra_procedure();

}  // namespace curvane
