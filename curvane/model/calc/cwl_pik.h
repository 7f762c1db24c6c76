// The fit-input file (.PIK) of the constant-wavelength fit, the background
// of the fit and the names of its output files.
//
// A .PIK block: the title; ain afin n_ba npeakx icyc inter itype jobtyp
// icont iw corrmax box-flag percent IRF-flag; rla1 rla2; nine lines of
// value and flag (the global parameters); n_ba lines of position, value,
// flag; npeakx lines of position, intensity, FWHM shift, mixing shift and
// four flags. Lines whose first non-blank character is "!" are skipped;
// numbers are free-format. icont non-zero: another block follows.
#pragma once

#include <string>
#include <vector>

namespace curvane {

// The lines of a fit-input file, read one by one past the comment lines;
// the number (1-based) of the last line read.
class Pik_Lines {
 public:
  bool load(const std::string& path);
  // The next line that is not a comment; false at the end.
  bool next(std::string& line);
  int line_number() const { return last_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::vector<std::string> lines_;
  int pos_ = 0, last_ = 0;
};

enum class Pik_Read {
  ok,
  end_of_file,        // no title line left
  wrong_format,       // the wavelength line (or title, line 2) does not read
  too_many_background,
  too_many_peaks,
  bad_line,           // a parameter, background or peak line does not read
};

// Reads the next block into the fit state (title, range widened to the
// background points, n_ba, npeakx, the records, rla, the asymmetry
// switches; jobtyp 2 or 4 force the ratio and its flag to 0; npeak =
// npeakx). Each failure shows its message, captioned "Curvane message:",
// naming the file and the line; the state then keeps what was read.
Pik_Read cwl_read_pik_block(Pik_Lines& in);
// The fit's model from the start values the automatic peak search left
// (its range, background points, global and peak parameters, the job and
// wavelengths), as a block of an input file gives them; false, with the
// box, when the search left none or more than the fit holds.
bool cwl_start_from_peak_search();

// The data-file format number of a fit-input itype; 0 when Curvane has none.
int cwl_pik_format(int itype);

// The stem of the fit's output names for a data file: the name up to its
// last "." (the directory kept), a final "_PF" taken off so that it is
// never doubled; "cvq" for a name without a ".".
std::string cwl_file_stem(const std::string& data_file);
// The fit-result file of a data file: stem + "_PF.PKR".
std::string cwl_result_file(const std::string& data_file);

// The fit-input file to read for the one chosen: a ".new" file (the
// refined form) through its copy with the extension "pik".
std::string pik_file_to_read(const std::string& path);
// The data file of a file-driven fit in data format `format`, chosen with
// the open-file dialog "Select a data file:" into fit_file_name (and the
// current file name and format); false on Cancel.
bool choose_fit_data_file(int format);

// The fit's background at x: linear between the background points.
float backa_cwl(float x);

// The file-driven start: a fit-input file chosen, its data file chosen
// (for a fit), one run of the engine per block; ierr the engine's flag.
void cwl_profile_fitting_start(int& ierr);

// The driver of the fit, mode blank or "fit_auto_single_peak".
void cwl_pekra_procedure(const std::string& mode);

}  // namespace curvane
