// Reading and writing back a control file without a run.
#include <string>

#include "library/math/string_utilities.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace su = klvr_string_utilities;

// Trims the code, opens its .pcr file as an existing one, reads it into the shared state and
// writes that state back only when the read leaves findfmt_status at 0. The editor mode and the
// resolution reader are global, so both are saved before the read and put back afterwards.
int rewrite_control_file(std::string_view code, bool editor) {
  const std::string name = std::string(rt::trim(code));
  run_identity.file_code = rt::ftext(512, name);
  // No data file given: the answer to the prompt would be the code.
  if (rt::len_trim(run_identity.data_file_name(1)) == 0) {
    run_identity.data_file_name(1) = rt::ftext(512, name);
    run_identity.data_file_ext(1) = rt::ftext(6);
  }
  rt::OpenOptions o;
  o.status = rt::OpenStatus::old_;
  if (rt::open_unit(control_unit, name + ".pcr", o) != 0) {
    set_reader_message(100, {"Error opening file: " + name + ".pcr"});
    return su::findfmt_status;
  }
  const bool saved = control_file_editor_mode;
  const Resolution_File_Reader saved_reader = resolution_file_reader;
  control_file_editor_mode = editor;
  if (editor && resolution_file_reader == read_resolution_file) resolution_file_reader = read_resolution_file_editor;
  read_control_file();
  resolution_file_reader = saved_reader;
  if (su::findfmt_status == 0) {
    // write_head_lines writes the Chi2 comment only for a value above 0, so 0 leaves it out when
    // none was read.
    control_file_head.global_chi2 = initial_chi2_read ? control_file_head.initial_chi2 : 0.0f;
    write_control_file(0, 0);
  }
  control_file_editor_mode = saved;
  rt::close_unit(control_unit);
  return su::findfmt_status;
}

}  // namespace tessaro
