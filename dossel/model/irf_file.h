// The instrumental resolution file (.irf) as the editor writes and reads
// it: the fields of the resolution-file dialog as plain values, the writer
// of name + ".irf" and its reader, and the kind a file announces on its
// first line.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dossel {

// The most points of the half-width table and rows of the U-V-W block.
inline constexpr int irf_max_points = 60;
inline constexpr int irf_max_uvw_rows = 2;

// What the dialog shows. A keyword's flag is its check box (ticked to
// write, found when read); entries count from 1, 0 for none.
struct Irf_Fields {
  std::string title;
  int ireso = 0;
  // Both instrument pages.
  bool jobt = false;
  int jobt_entry = 0;  // 1 XR, 2 XRC, 3 NEUT, 4 NEUC, 5 TOF, 6 TOFC
  // Constant wavelength (IRESO -1, 1, 2, 3).
  bool prof = false;
  int prof_entry = 0;
  std::array<double, 3> shapes{};
  bool wave = false;
  std::array<double, 3> wavelengths{};  // Lambda1, Lambda2, Ratio
  bool geom = false;
  int geom_entry = 0;  // 1 BRAG, 2 DEBY, 3 SYNC, 4 PSD, 5 TRMB, 6 TRMF
  double geom_value = 0.0;
  bool geom_numbered = true;  // false: a SYNC, PSD or TRMF line read without its number
  bool thrg = false;
  std::array<double, 3> range{};  // Th_min, Step, Th_max (TOFRG alike)
  bool cthm = false;
  double cthm_value = 0.0;
  bool rkk = false;
  double rkk_value = 0.0;
  // The RKK line stood before the GEOM line (both give the polarisation,
  // the later one holds): written in that order again.
  bool rkk_first = false;
  bool asym = false;
  std::array<double, 2> asymmetry{};
  bool uvw = false;
  int uvw_rows = 0;
  std::array<std::array<double, 6>, irf_max_uvw_rows> uvw_values{};
  // Time of flight (IRESO 5, 6).
  bool twoth = false;
  double twoth_value = 0.0;
  bool tofrg = false;
  std::array<double, 3> tof_range{};
  bool d2tof = false;
  std::array<double, 2> dtt{};
  // The zero a D2TOF line of IRESO 5 may carry third, written back when
  // it was read.
  bool d2tof_zero = false;
  double zero_i = 0.0;
  bool sigma = false;
  std::array<double, 3> sigmas{};
  bool gamma = false;
  std::array<double, 3> gammas{};
  bool d2tot = false;
  std::array<double, 4> dtt_t{};
  bool alfbe = false;
  std::array<double, 4> alpha_beta{};
  bool alfbt = false;
  std::array<double, 4> alpha_beta_t{};
  // The half-width table (IRESO 4): 2theta, Gaussian and Lorentzian HW.
  int points = 0;
  std::array<std::array<double, 3>, irf_max_points> table{};
};

// The integer PROF carries for each entry of the profile list.
inline constexpr std::array<int, 13> irf_profile_codes = {1, 0, 2, 3, 8, 6, 5, 12, 11, 7, 4, 9, 10};
inline constexpr std::array<std::string_view, 6> irf_jobt_words = {"XR", "XRC", "NEUT", "NEUC", "TOF", "TOFC"};
inline constexpr std::array<std::string_view, 6> irf_geom_words = {"BRAG", "DEBY", "SYNC", "PSD", "TRMB", "TRMF"};

// The kind announced by a first line: the text after the first "ireso"
// (exact case) less its first word, when it holds exactly one number; else 0.
int ireso_of_line(std::string_view line);
// The first line written for a title and IRESO: a title holding "ireso"
// gets the number after that word replaced by ireso, the rest kept; any
// other title gets " ireso " and the number in four columns appended.
std::string irf_first_line(std::string_view title, int ireso);

// The lines write_irf_template writes for the fields into out; empty, or
// the message of a JOBT word of the other instrument kind (out then
// incomplete).
std::string irf_template_lines(const Irf_Fields& fields, std::vector<std::string>& out);
// The lines of the file after its title (comments and blank lines aside)
// that the lines to be written do not carry: a keyword line whose keyword
// with as many numbers they hold no more of, a line of numbers whose count
// they hold no more of; and, for a constant-wavelength file, the lines
// after its U V W rows, which the refinement program never reads. Empty
// when the file cannot be read.
std::vector<std::string> irf_lines_dropped(const std::string& file, const std::vector<std::string>& written);
// Writes name + ".irf" (through a temporary name, then renamed). Empty on
// success, else the message: a JOBT word of the other instrument kind, or
// a file that cannot be created (naming it). Nothing is written then.
std::string write_irf_template(const std::string& name, const Irf_Fields& fields);
// Reads name + ".irf" for the given IRESO into fields (title and IRESO
// included), as the refinement program reads it: a constant-wavelength
// file ends at its U V W row (and the row after it when that holds six
// numbers too). Empty on success; else the message naming the file (and
// the line where there is one), fields unchanged; a kind the dialog does
// not edit (a five-column table, IRESO 8) is refused so, as is a file
// holding a time-of-flight look-up table (LIST_SIG_GAM_ALF_BET_SHIFT and
// the other LIST keywords), a second bank after a time-of-flight bank's
// END, or any line the form of its kind does not write back (NPROF,
// ZD2TOF, S2ENRG, a keyword of the other instrument kind, a word that is
// no keyword): a Save would lose it.
std::string read_irf_template(const std::string& name, int ireso, Irf_Fields& fields);

// The kind announced by the first line of the file; 0, with the message
// naming the file, when it cannot be opened or read.
int irf_resolution_kind(const std::string& file, std::string* message = nullptr);

// The kind a pattern reads the file as: the one its first line announces;
// else the kind the refinement program's reader finds in it
// (tessaro::resolution_file_kind) for a pattern of time of flight or not,
// or, when that is not given (the file alone), of either, constant
// wavelength first. 0, with the message naming the file and its first
// line, when the file tells none (a table, whose columns only the
// announced kind 4 or 8 tell) or cannot be read.
int irf_pattern_kind(const std::string& file, std::optional<bool> time_of_flight, std::string& message);

}  // namespace dossel
