// The model's control file: read into a fresh model through the editor's
// path of the refinement program's reader, and written by its writer after
// the numbering the writer wants. Failures come back as the message to
// show (empty on success); nothing here shows it.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace dossel {

// The code of the model (the control file without ".pcr"), trailing blanks
// cut; set_model_code sets it.
std::string model_code();
void set_model_code(std::string_view code);

// The data-file names of every pattern blanked.
void blank_data_file_names();

// The numbers of patterns and of phases of the model (none below 0, the
// phases at most as many as a model holds).
int model_patterns();
int model_phases();
// Whether a phase of the model has propagation vectors.
bool any_propagation_vectors();
// Whether the run of a single-pattern model that refines against data
// (|Job| 0 or 1) wants a data file chosen when none is beside the file.
bool run_wants_data_file();

// Pattern d taken into the refinement as a file's pattern is: flagged in
// use, with the weight 1. A pattern the editor makes (an import, the
// template, a pattern added) is one; left out, its phases' codes and its
// own are dropped by the numbering, and a tick saves as no code.
void set_pattern_in_use(int d);

// The model Close leaves: the refinement program's defaults with no
// pattern and no phase, the data-file names blanked, Pcr 1.
void clear_model();
// The model New makes: the arrays sized again from the dimensions file,
// then the model Close leaves with the title "COMM" and the single-pattern
// layout.
void new_empty_model();

// The reader's message lines, joined (at most 800 characters).
std::string reader_message();

// Reads code.pcr into a fresh model: Nba signed as the editor shows it,
// the propagation vectors completed, the parameters numbered and the
// codewords composed.
std::string read_model_file(const std::string& code);
// As a load of the model's own file: the data-file names blanked, the
// first one the control file's own name (as the refinement program takes
// a file that names none), then read_model_file of model_code().
std::string load_model_file();

// Turns Nba of the patterns the reader gave a sign to between the signed
// form the editor shows and the form the writer wants (both ways).
void flip_signed_backgrounds();
// The numbering the writer wants, and the editor after a relation changed:
// each phase's propagation vectors completed with their -k halved back,
// the ticked codewords numbered, the symmetry constraints applied and the
// refined parameters numbered (close_up: the numbers closed up also in a
// file that numbers its parameters by hand; compose: the codewords then
// composed, the numbers closed up or not).
void number_model_for_writer(bool close_up = false, bool compose = false);

// The parameter numbers that atoms deleted since the file was read (or
// last saved) refined and that nothing refines now: a hole they leave
// below the highest number is closed up by Save, the count written anew.
void note_numbers_dropped(const std::set<int>& numbers);
// The numbers the model refines now, by their codewords' places.
std::map<const float*, int> refined_numbers();

// Writes the model into path (the model's own file when path is
// model_code() + ".pcr"), whatever its Pcr (written as the user chose it):
// the Nba signs undone, the numbering for the writer (the numbers closed
// up where a box unticked left a hole in numbers given by hand: the run
// refuses one), then
// the writer; the W_PAT weights as the file wrote them while they are
// unedited.
std::string write_model_file(const std::string& path);

}  // namespace dossel
