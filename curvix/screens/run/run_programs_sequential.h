// crv_run_programs: the dialog of the refinement program's sequential mode,
// 151 "Sequential mode of Tessaro:", building the argument line ("cyc",
// the control file, the data code, the two numbers, the four save flags
// and the optional temperature file). The run itself is win_programs.h's
// run_sequential_refinement, which reaches this dialog through its hook,
// set by the command here.
#pragma once

#include <string>

#include "platform/gui/dialogs.h"

namespace crv {

namespace seq_ids {
inline constexpr int dialog = 151, pcr = 1326, select_pcr = 1400, data_code = 1407, first = 1401, last = 1402;
inline constexpr int save_prf = 1403, save_hkl = 1404, save_mic = 1405, save_dis = 1406, temperatures = 1674;
}  // namespace seq_ids

namespace seq_detail {
using gui::ControlDecl;
using gui::ControlKind;
namespace si = seq_ids;
inline constexpr ControlDecl dialog_151_controls[] = {
    {15101, ControlKind::label, "Enter PCR filename :"},
    {si::pcr, ControlKind::edit, ""},
    {si::select_pcr, ControlKind::push, "Select PCR file"},
    {15102, ControlKind::label, "Data file code [.ext] :"},
    {si::data_code, ControlKind::edit, ""},
    {15103, ControlKind::label, "Enter first number :"},
    {si::first, ControlKind::spin, "", 1, {}, 1, 2147483647},
    {15104, ControlKind::label, "Enter last number :"},
    {si::last, ControlKind::spin, "", 2, {}, 1, 2147483647},
    {si::save_prf, ControlKind::check, "Save PRF files"},
    {si::save_hkl, ControlKind::check, "Save HKL files"},
    {si::save_mic, ControlKind::check, "Save MIC/SIZ/STR files"},
    {si::save_dis, ControlKind::check, "Save DIS files"},
    {15105, ControlKind::label, "File with temperatures (if needed)"},
    {si::temperatures, ControlKind::edit, ""},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};
}  // namespace seq_detail

inline constexpr gui::DialogDecl dialog_151{seq_ids::dialog, "Sequential mode of Tessaro:",
                                            seq_detail::dialog_151_controls};

// The argument line of a sequential run (cut at 250 characters): every
// piece after a blank, appended to the text so far without its trailing
// blanks; the numbers in six columns (asterisks when wider).
std::string sequential_arguments(std::string_view pcr, std::string_view data_code, int first, int last,
                                 const bool (&save)[4], std::string_view temperatures);
// Dialog 151: arguments on OK (message a blank), else failed with
// "Cancelled".
void SeqRefinement_Config(std::string& arguments, bool& failed, std::string& message);
// The toolbar's 40161: the dialog, then the windowed refinement program on
// the arguments, waited for (run_sequential_refinement).
void sequential_refinement_command();

}  // namespace crv
