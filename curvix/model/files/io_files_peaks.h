// crv_io_files, the peak exports: the peak list written as a free list
// (peak.aps) or as the input of an indexing program (DICVOL06, ITO15,
// TREOR90) or of Wavect, after the kind's parameter dialog and the save
// dialog. Everything written but the peaks refers to the first loaded
// profile. The lines of each kind are built from a record of the dialog's
// values, so that they can be checked without the dialogs.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/system.h"

namespace crv {

// The clock of the date texts (the local time; tests set another).
inline std::function<rt::DateTime()> peaks_clock = [] { return rt::date_and_time(); };

// "dd/mm/yyyy at hh:mm:ss " with every number but the year in two
// columns, blank-padded (30 characters).
std::string peaks_date_text(const rt::DateTime& t);
// The file name of profile 1 with the part from its last "." replaced by
// ext (ext appended when it holds no ".").
std::string proposed_peaks_name(std::string_view file_name, std::string_view ext);

// The values of the parameter dialogs, as read back.
struct Dicvol_Input {
  std::string title;  // 30 characters
  int lines = 0;      // "# of lines used"
  int itype = 2;
  int jc = 1, jt = 1, jh = 1, jo = 1, jm = 0, jtr = 0;
  float amax = 25.0f, bmax = 25.0f, cmax = 25.0f, bemin = 90.0f, bemax = 125.0f;
  float volmin = 0.0f, volmax = 2500.0f, wave = 0.0f, poimol = 0.0f, dens = 0.0f, delden = 0.0f;
  float eps = 0.03f, fom = 10.0f;
  int n_imp = 0, zero_search = 0, zero_refinement = 1, dicvol06_option = 0;
};
struct Ito_Input {
  std::string title;
  float wave = 0.0f, zero = 0.0f;
};
struct Treor_Input {
  std::string title;
  int choice = 3;  // position of the spacing type plus 1
  float cem = 20.0f, vol = 1500.0f, mono = 125.0f, wave = 0.0f, zero = 0.0f, merit = 10.0f;
};
struct Wavect_Input {
  std::string title, lattice, cell, tolerance, krange, kdiv, wave;  // as typed
  int output = 1;                                                   // 1 short, 2 long, 3 none
  bool special = true;
};

// The dialogs' initial values for the loaded profile 1, the peak list and
// the peak type.
Dicvol_Input dicvol_defaults();
Ito_Input ito_defaults();
Treor_Input treor_defaults();
Wavect_Input wavect_defaults();

// The lines of each file (the date text where one is written).
std::vector<std::string> free_peaks_lines();
std::vector<std::string> dicvol_lines(const Dicvol_Input& in, std::string_view date);
std::vector<std::string> ito_lines(const Ito_Input& in);
std::vector<std::string> treor_lines(const Treor_Input& in);
std::vector<std::string> wavect_lines(const Wavect_Input& in, std::string_view date);

// Writes the lines to path, each ended by a line end: a regular file (or a
// new one) through a temporary beside it renamed over it, another kind of
// file (a device, a pipe) in place. False when anything fails, a write or
// the close included; a regular file then stays as it was.
bool write_peaks_lines(const std::string& path, const std::vector<std::string>& lines);

// The export of the kind "FreeFormat", "DicvolFormat", "ItoFormat",
// "TreorFormat" or "wavectFormat": on success error false and message and
// file the written file's name; else error true and message "No peaks has
// been selected", "File format unknow!", "Unable to write peaks data
// file!", "Unable to write Satellites data file!" or "Cancelled"; file
// then blank.
void save_peaks_file(std::string_view kind, bool& error, std::string& message, std::string* file = nullptr);

}  // namespace crv
