// Microstructure curves: the reading of the four kinds of file (201 the
// refinement program's .mic, 202 .WHP, 203 .ASS, 204 .IPC) as one more
// curve, the change of every loaded curve between the Williamson-Hall
// (beta* against d*) and the average size-strain ((beta*/d*)**2 against
// beta*/d*2) kinds, and the writer of the curve shown; the sequential
// results of a series of refinements (one point a data file) and the
// TAB-separated multicolumn table.
#pragma once

#include <functional>
#include <string_view>

namespace curvane {

// current_file_name as Num_file_format (201-204) into pattern Npat + 1;
// formats 201 and 204 in the kind of the plot (ASS_plot converts them).
// Lecture_ok; a refused file leaves the loaded curves as they were.
void lecture_mic_file();
void change_from_whp_to_ass();
void change_from_ass_to_whp();
// The curve num_file_on_screen as a .WHP or .ASS file (the save dialog
// through results_hooks), its points from the last to the first.
void save_as_mic_file();

// The sequential file scroll_name.TSXSEQ_mic: its reflections listed and
// asked (phase "?", or a text whose second character is the phase), then
// the curve of the one chosen.
void lecture_seq_mic(std::string_view phase);
// The curve of reflection TSXSEQ.selected_hkl and quantity TSXSEQ.mode
// into pattern Npat; Lecture_ok.
void read_tsxseq_mic_file();

// The multicolumn file current_file_name, one pattern a block of lines
// with their Y in one column, read whole before anything loaded is
// touched: a file refused leaves everything as it was. Then before_load
// (the open command's reset), and the program reset to arrays sized for
// the file (its patterns and two, its longest pattern), never below the
// dimensions in force nor 1000 points; Lecture_ok.
void lecture_fichier_xyy(const std::function<void()>& before_load = {});
// The TAB characters of a line (its first 256).
int get_tab_nb(std::string_view line);

}  // namespace curvane
