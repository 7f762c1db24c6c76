// The plot description (.PGF), its template form (.TPL, a refinement
// profile's look without data) and "last.pgf" written at the close: the
// writer save_as_pgf and the reader lecture_fichier_pgf.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace curvane {

// The writer's memory between two saves: the X SPACE subtype, the Y SCALE
// text and the first drawn pattern of the last save.
inline int pgf_last_subtype = 0;
inline std::string pgf_last_scale;
inline int pgf_last_first_pattern = 0;

// The stock 2theta title as the file holds it: the letters that the
// Symbol face of its font line shows as 2θ (°).
inline constexpr std::string_view pgf_symbol_2theta = "2q (\u00b0)";

// "last": last.pgf in the program folder, no dialog; "save": a .PGF file
// chosen in the save dialog; "PRF_template": a .TPL template.
void save_as_pgf(std::string_view mode);
// The lines of the description as the current state gives them.
std::vector<std::string> pgf_lines(bool template_form);
// The description written to path (beside, then renamed); false when the
// file cannot be written (reported in a box naming it).
bool write_pgf_file(const std::string& path, bool template_form);
// last.pgf's path: in the program folder when CURVANE names it, else in
// the current folder.
std::string last_pgf_path();

// "TPL": the template named by scroll_name.TPL over the loaded profile;
// otherwise the .PGF file named by current_file_name. Outcome in
// Lecture_ok; a refusal names the file and its line in a box.
void lecture_fichier_pgf(std::string_view mode);
// "PATTERN NUMBER NOT DEFINED !" while no PATTERN line was read.
void check_pat_number(int ip);

}  // namespace curvane
