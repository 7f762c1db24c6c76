// The choice of a file's format before it is opened: the pattern formats
// (1-16), the raw multi-detector formats (51-58) and the refinement and
// profile results (100-106), each returning the chosen format's caption
// and filter, and the kind of a variable-time-step file.
#pragma once

#include <array>
#include <string>

#include "curvane/model/shell/curvane_params.h"

namespace curvane {

enum class Format_Family { pattern, raw, result };

// The format table of the family (curvane_data_file, curvane_raw_data_file,
// prof_fit_file) and the number of its first element less one.
rt::Array1<file_kind_t>& format_table(Format_Family family);
int format_base(Format_Family family);
// The button selected at the first opening: the remembered format's
// position in the table.
int remembered_position(Format_Family family);

// The caption and filter of the format chosen, for the open-file dialog.
using Filter_Pair = std::array<std::string, 2>;
// OK with button `position` selected (0 none): the filter pair, the
// remembered format and Num_file_format, and for results the format's
// prof_fit_type flag; click_on_ok for results. Without a choice the raw
// and result dialogs leave Num_file_format 0, the pattern dialog as it was.
void format_closed(Format_Family family, bool ok, int position, Filter_Pair& filter);

// The prof_fit_type flag of a result format (100 to 106; others none).
void set_result_flag(int number);

// The variable-time-step kind: click_on_ok, and on OK normalised when the
// first button is selected.
void instrm11_closed(bool ok, bool first, bool& normalised);

}  // namespace curvane
