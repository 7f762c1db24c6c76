// The preliminary stage of a refinement run.
#pragma once

namespace tessaro {

// Runs the set-up of a run whose control file has been read: loads the
// tables, numbers the parameters, echoes the run's conditions to the
// listings, reads the data, builds the reflections, sets up the scattering
// coefficients, names the varied parameters and checks the model. Returns
// early when the renumbering after the constraint stages fails and right
// after the end line when a pattern is a calculation or electron job.
void prepare_run();

// True when some pattern has |Job| >= 2 (the sequence ends after the end
// line).
bool any_calculation_pattern();

}  // namespace tessaro
