// What the runs of the refinement program and of console programs need of
// the screens and of other parts: the open-file dialog, the start of a
// command line that is waited for, the reader of a refinement profile
// (set when the result readers are wired) and the dialogs of the
// sequential run and of its result lists. The screens set them; a dialog
// left empty is cancelled, an empty runner starts the line itself
// (standard input on the null device, in the folder given).
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace curvane {

struct Open_Request {
  std::string title, filter_name, pattern, directory, name;
  bool must_exist = true;  // false: a missing file may be named (to create it)
};

// The entries of the sequential-run dialog, as shown and as confirmed.
struct Tsxseq_Entries {
  std::string pcr, data_code, legend;
  std::string first_text, last_text;  // the 1-9999 fields as typed
  std::array<bool, 4> save{};         // profile, reflection, microstructure, distance files
  int plot = 1;                       // 1 results, 2 distances, 3 reflections, 4 microstructure
  bool run = true, script = false;
};

// The choice of a list of a sequential result: the entry (1-based), the
// mode of a reflection ("intensity", "position", "fwhm") and the X legend.
struct Seq_List_Choice {
  int selected = 1;
  std::string mode = "intensity", legend;
};
struct Seq_List_Request {
  std::string title;
  std::vector<std::string> labels;
  int selected = 1;
  std::string legend;
  bool modes = false;  // the reflection dialog's three radio buttons
};

// The curve-selection dialog of a results file: the curves ticked, the
// abscissa (file order or external parameter) and the X legend.
struct Seq_Curves_Request {
  std::string title;
  std::vector<std::string> legends;
  bool file_order = false;
  std::string legend;
};
struct Seq_Curves_Choice {
  std::vector<char> ticked;
  bool file_order = false;
  std::string legend;
};

struct Run_Hooks {
  std::function<std::optional<std::string>(const Open_Request&)> open_file;
  // Starts a command line and waits for its end; the status.
  std::function<int(std::string_view line, std::string_view directory)> run_and_wait;
  // The readers of other parts: the refinement profile (current_file_name,
  // Num_file_format 101) and the gathered microstructure file (its phase
  // suffix, or "?"); each sets Lecture_ok.
  std::function<void()> lecture_rietveld_file;
  std::function<void(std::string_view suffix)> lecture_seq_mic;
  // The gathered microstructure file read again for TSXSEQ.selected_hkl.
  std::function<void()> read_tsxseq_mic_file;
  std::function<std::optional<Tsxseq_Entries>(const Tsxseq_Entries&)> tsxseq_dialog;
  std::function<std::optional<Seq_List_Choice>(const Seq_List_Request&)> seq_list_dialog;
  std::function<std::optional<Seq_Curves_Choice>(const Seq_Curves_Request&)> seq_curves_dialog;
  // "Do you want to skip refined background parameters  ?": true for Yes.
  std::function<bool()> skip_background_box;
  // The toolbar's stepping buttons of a plot kind ("hkl" reflections,
  // "dist" distances) shown or hidden, as modif_toolbar does.
  std::function<void(std::string_view kind)> modif_toolbar;
};
inline Run_Hooks run_hooks;

// A command line started and waited for, through the hook or directly.
int run_and_wait(std::string_view line, std::string_view directory);
// The same without the hook: the run-time's start in the directory, the
// status once it has ended (what the screens install).
int execute_and_wait(std::string_view line, std::string_view directory);

}  // namespace curvane
