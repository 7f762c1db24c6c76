// The sequential-mode dialog of the refinement program and its argument
// line.
#include "curvix/screens/run/run_programs_sequential.h"

#include <optional>

#include "curvix/screens/plot/plot_dispatch.h"
#include "curvix/screens/run/win_programs.h"
#include "platform/gui/gui.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace si = seq_ids;

namespace {

std::string rt_trim(std::string_view s) { return std::string(rt::trim(s)); }


}  // namespace

std::string sequential_arguments(std::string_view pcr, std::string_view data_code, int first, int last,
                                 const bool (&save)[4], std::string_view temperatures) {
  std::string text = "cyc";
  // Both sides are trimmed before the joining blank, so an empty piece leaves no gap: the blank it
  // adds is dropped by the next call.
  auto add = [&text](std::string_view piece) { text = rt_trim(text) + " " + rt_trim(piece); };
  add(pcr);
  add(data_code);
  // Each number keeps its leading blanks: 12 becomes four blanks and "12", after the joining
  // blank.
  add(rt::fmt("(i6)", first));
  add(rt::fmt("(i6)", last));
  for (bool on : save) add(on ? "Y" : "N");
  // A blank name leaves out the -temp switch as well.
  if (!rt_trim(temperatures).empty()) {
    add("-temp");
    add(temperatures);
  }
  if (text.size() > 250) text.resize(250);
  return text;
}

void SeqRefinement_Config(std::string& arguments, bool& failed, std::string& message) {
  // Set ahead of the loop so that leaving by Cancel needs no further work;
  // run_sequential_refinement compares the message with "Cancelled" to end without an error box.
  failed = true;
  message = "Cancelled";
  gui::dialog_load(dialog_151);
  gui::dialog_show_own_loop();
  for (;;) {
    const gui::Message m = gui::wait_message();
    // This loop takes the messages of the other windows too, so the plot has to be repainted from
    // here while the dialog is open.
    if (m.type == gui::msg_expose && m.dialog == 0) plot_repaint();
    if (m.dialog != si::dialog || m.type != gui::msg_push_button) continue;
    gui::dialog_select(si::dialog);
    if (m.value1 == gui::dialog_cancel) break;
    if (m.value1 == si::select_pcr) {
      const std::optional<std::string> f = gui::select_open_file("Select PCR file", "", "Input PCR File (*.pcr)|*.pcr|");
      if (f) {
        const std::size_t dot = f->rfind('.');
        // The dialog is selected again after the file dialog, before its field is written.
        gui::dialog_select(si::dialog);
        // Only the extension goes, the folder stays: "/w/abc.pcr" is entered as "/w/abc".
        gui::dialog_put_string(si::pcr, dot == std::string::npos ? *f : f->substr(0, dot));
      }
      continue;
    }
    if (m.value1 != gui::dialog_ok) continue;
    // The order prf, hkl, mic, dis is the order of the Y/N flags in the line.
    const bool save[4] = {gui::dialog_get_check(si::save_prf) == 1, gui::dialog_get_check(si::save_hkl) == 1,
                          gui::dialog_get_check(si::save_mic) == 1, gui::dialog_get_check(si::save_dis) == 1};
    arguments = sequential_arguments(gui::dialog_get_string(si::pcr), gui::dialog_get_string(si::data_code),
                                     gui::dialog_get_integer(si::first), gui::dialog_get_integer(si::last), save,
                                     gui::dialog_get_string(si::temperatures));
    failed = false;
    message = " ";
    break;
  }
  // OK and Cancel both end here, after the fields have been read.
  gui::dialog_unload(si::dialog);
}

void sequential_refinement_command() {
  // The hook must be set before the call below, which returns at once while it is empty.
  seqrefinement_config = [](std::string& runfile, bool& error, std::string& message) {
    SeqRefinement_Config(runfile, error, message);
  };
  run_sequential_refinement();
}

}  // namespace crv
