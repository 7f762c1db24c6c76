// crv_run_programs: the refinement run of the Ext. Applications menu (Run
// Tessaro, 40135) and the Gofar run on a qzf file (Run Gofar, 40207). The user picks a control file; its head decides
// whether a data file is passed (a multi-pattern "NPATT" file, a job
// of +-2 or +-3 after "!Job" pass none); a .new file is first copied
// over the .pcr of that name; the data file is the code's .dat, else its
// .int, else one picked in a dialog. The refinement program (slot 1) is
// started on the code and the data argument, waited for, and the profile
// file it wrote (code.prf, else code_1.prf) is read into the next slot.
// A run whose program did not start, or that left only a profile file
// older than the run, loads nothing.
#pragma once

#include <string>
#include <string_view>

#include "curvix/model/run/run_commands.h"

namespace crv {

// The refinement run; failed unless the profile file of the run was read
// into the slot nperfiles (then one more than before).
void Run_Refinement(bool& failed);

// The root handler's 40135: the main window cleared, the run, then the
// single-profile mode with the profile's x space, or "Error loading PRF
// file ..."; the plot remade in every case.
void run_refinement_command();

// Gofar on a qzf file (its folder dropped: the file is in the working
// folder), the profile file of the part before the extension read into
// the next slot and the x space set from it. A name without "." is
// refused. Failed as the refinement run fails.
void Run_PDF_Calculation(const std::string& file_name, bool& failed);
// The loading sequence of a Gofar run: as run_refinement_command's.
void run_pdf_command(const std::string& file_name);
// Run Gofar (40207): the qzf file dialog, then run_pdf_command.
void run_gofar_command();

}  // namespace crv
