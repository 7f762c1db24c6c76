// The File menu's commands on plot files: open and save a plot state
// (.CVQ) or a plot description (.PGF), save and open a refinement-profile
// template (.TPL).
#pragma once

namespace curvane {

// "open .&Cvq file": the reset, the file chosen and read, its data files
// reloaded with their shifts, multipliers and offsets, the redraw.
void open_cvq_file();
// "open .&Pgf file": the reset, the file chosen and read, the redraw.
void open_pgf_file();
// "Save as .&Cvq file", "Save as .&Pgf file", "&Save as PRF template".
void save_cvq_file();
void save_pgf_file();
void save_prf_template();
// "&Open PRF template file": the template over the loaded profile.
void open_prf_template();

}  // namespace curvane
