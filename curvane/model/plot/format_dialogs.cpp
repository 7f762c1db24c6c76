/*
 * Maps a button position in a family's format table to one format number, the family's base plus
 * the position, and back again. Closing a dialog with a valid choice stores that number both as
 * Num_file_format and as the family's default, from which the next opening finds its button. The
 * results family also raises a flag that the plotting code reads to recognise the profile.
 */
#include "curvane/model/plot/format_dialogs.h"

#include "platform/runtime/ftext.h"

namespace curvane {

rt::Array1<file_kind_t>& format_table(Format_Family family) {
  switch (family) {
    case Format_Family::raw: return curvane_raw_data_file;
    case Format_Family::result: return prof_fit_file;
    default: return curvane_data_file;
  }
}

int format_base(Format_Family family) {
  return family == Format_Family::raw ? 50 : family == Format_Family::result ? 99 : 0;
}

// The inverse of format_base(family) + position: 50 and 99 must stay equal to the bases there, or
// the dialog opens on another button.
int remembered_position(Format_Family family) {
  switch (family) {
    case Format_Family::raw: return my_RAW_data_default_format - 50;
    case Format_Family::result: return my_PROF_default_format - 99;
    default: return my_PAT_default_format;
  }
}

// Raises one flag and lowers none of the others.
void set_result_flag(int number) {
  switch (number) {
    case 100: prof_fit_type.PEKRA = true; break;
    case 101: prof_fit_type.Tessaro = true; break;
    case 102: prof_fit_type.JANA2000_2006 = true; break;
    case 103: prof_fit_type.Rietan2000 = true; break;
    case 104: prof_fit_type.Debvin = true; break;
    case 105: prof_fit_type.CIF = true; break;
    case 106: prof_fit_type.XND = true; break;
    default: break;
  }
}

void format_closed(Format_Family family, bool ok, int position, Filter_Pair& filter) {
  if (family == Format_Family::result) click_on_ok = ok;
  const rt::Array1<file_kind_t>& table = format_table(family);
  // The position is checked before the table is read, since 0 stands for no button and the table
  // starts at 1.
  if (!ok || position < 1 || position > table.size()) {
    if (family != Format_Family::pattern) Num_file_format = 0;
    return;
  }
  filter = {std::string(rt::trim(table(position).type)), std::string(rt::trim(table(position).extension))};
  // Result position 2 gives 99 + 2 = 101, which set_result_flag turns into the Tessaro flag; raw
  // position 1 gives 51.
  const int number = format_base(family) + position;
  Num_file_format = number;
  switch (family) {
    case Format_Family::pattern: my_PAT_default_format = number; break;
    case Format_Family::raw: my_RAW_data_default_format = number; break;
    case Format_Family::result:
      my_PROF_default_format = number;
      set_result_flag(number);
      break;
  }
}

void instrm11_closed(bool ok, bool first, bool& normalised) {
  click_on_ok = ok;
  if (ok) normalised = first;
}

}  // namespace curvane
