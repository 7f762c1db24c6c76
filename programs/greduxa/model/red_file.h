// greduxa's record of one Reduxa input file, Red_File_Data, with its reader
// and writer of <code>.red (the keyword lines in greduxa's own form, the
// twin-law block included) and the cleared record of New. Texts are held
// trimmed and cut to their fields; matrices by rows.
//
// A file that cannot be read gives its message and leaves the record the
// caller passed as it was read up to the failing line: the screens read
// into a copy and keep their record, so that the program goes on.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace greduxa {

using Matrix9 = std::array<float, 9>;  // m11 m12 m13 m21 ... m33
inline constexpr int max_twin_domains = 24;

struct Red_File_Data {
  std::string code;             // 40: the file's name before its first "."
  std::string file_name;        // 256: without directory
  std::string output_code;      // 256: OUTFIL as read
  std::string title;            // 80
  std::string reflection_file;  // 256
  std::string space_group;      // 60
  std::array<float, 6> cell{};
  bool cell_given = false;
  float wavelength = 0.0f;
  bool wavelength_given = false;
  int input_code = 0;
  Matrix9 transformation{};
  bool transformation_given = false;
  bool friedel = true;
  float scale = 0.0f;
  bool scale_given = false;
  bool powder = false;
  float epsilon = 0.0f;
  bool epsilon_given = false;
  // STATI and WARN have no field: written back as they were read.
  bool statistics = false;
  float warning_fraction = 0.0f;
  bool warning_given = false;
  std::array<float, 3> kvector{};
  bool kvector_given = false;
  bool domain_average = false;
  bool twin = false;
  std::string twin_name;  // 80
  int twin_type = 0;
  int twin_domain_count = 0;
  std::array<Matrix9, max_twin_domains> twin_matrices{};
  Matrix9 twin_trf{};
  bool twin_trf_given = false;
  Matrix9 twin_ub{};
  bool twin_ub_given = false;
  std::string diffractometer;  // 20
  std::string twin_space_group;  // 40
  bool twin_spg_given = false;
};

// The record of the running program.
inline Red_File_Data red_data;

// New: every text blank, every number 0, every logical false but friedel.
void clear_red_data(Red_File_Data& d);

// A file name (with or without directory) split at its last separator:
// the directory with that separator, the name, and the code (the name
// before its first ".", at most 40 characters).
struct Name_Parts {
  std::string directory, file_name, code;
};
Name_Parts split_file_name(std::string_view name, char separator);

// Reads d.file_name (in the current directory) into d without clearing it
// first. Empty on success, else the message of the failing line.
std::string read_red_file(Red_File_Data& d);

// The lines greduxa writes for the record, and the file d.file_name
// written with them (replacing it). write_red_file gives "" or the
// message.
std::vector<std::string> red_lines(const Red_File_Data& d);
std::string write_red_file(const Red_File_Data& d);

// The numbers of a field's text (blanks or commas between them); true
// when the text holds exactly n of them and nothing else.
bool exactly_numbers(std::string_view text, int n, std::vector<float>& values);

// 9F12.4, 3F12.6 + 3F12.4 ... as the writer and the dialog show numbers.
std::string numbers_text(const float* values, int n, std::string_view format);

}  // namespace greduxa
