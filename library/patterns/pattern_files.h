// klvr_pattern_files: the library's diffraction patterns.
//
// One record, Diffraction_Pattern, holds a measured or calculated
// one-dimensional pattern: its texts, the file it came from, ranges,
// monitors, temperatures and seven per-point arrays. This module allocates
// and releases those arrays, reads pattern files of the free format, of the
// XYSigma column format, of the instruments' fixed layouts and of vendor
// exports (read_pattern_file reads any of them by format keyword) and the
// banks of ISIS profile files, and writes the free format, the multicolumn
// format 5 and the XYDATA form of XYSigma.
//
// Readers get a unit open for reading at the start of the file and leave it
// open; the caller closes it (read_pattern_file and read_pattern_file_multi
// open and close their files themselves). A reader refuses a count of
// points read from a header that its file cannot hold before it takes
// memory for the points (" Error in Intensity file, the number of points
// exceeds the size of the file!"). Every routine reports through the module's error state:
// err_pattern_files and err_pattern_files_mess (150 characters, the
// documented message texts), with err_pattern_files_where, " File: <name>
// line: <n>", naming the file and the line where a reader failed (empty
// when the failure has no line, and after clearing). A line number past
// the file's last line means the file ended too early.
//
// The record belongs to the caller; the module keeps only its error state.
// Variances are stored, never standard deviations: readers square the
// sigmas they read, writers print square roots.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/array.h"
#include "platform/runtime/error_state.h"
#include "platform/runtime/ftext.h"

namespace klvr_pattern_files {

// ---------------------------------------------------------------------------
// Error state
// ---------------------------------------------------------------------------

inline bool err_pattern_files = false;
inline std::string err_pattern_files_mess = rt::blank_error_message();
// " File: <name>  line: <n>" of the last reader failure; empty when cleared.
inline std::string err_pattern_files_where;

// Flag false, message blank, place empty.
void init_err_pattern_files();

// ---------------------------------------------------------------------------
// The pattern record
// ---------------------------------------------------------------------------

struct Diffraction_Pattern {
  rt::FixedText<180> title;
  rt::FixedText<20> pattern_kind;  // "neutrons_cw", "xrays_cw", "neutrons_tof", ...
  rt::FixedText<20> scat_var;      // meaning of x: "2theta", "TOF", ...
  // Legend of the y axis: empty in a new record (it has no default), a text
  // of 30 characters once a routine of the module stores one.
  std::string legend_y;
  rt::FixedText<20> instr;       // format label or instrument name
  rt::FixedText<512> file_name;  // name of the file read, without its directory
  rt::FixedText<512> file_path;  // directory of the file, with its separator
  float xmin = 0.0f;
  float xmax = 0.0f;
  float ymin = 0.0f;
  float ymax = 0.0f;
  float spare_value = 0.0f;
  float monitor = 0.0f;
  float norm_monitor = 0.0f;
  float count_time = 0.0f;
  float step = 0.0f;
  float tsample = 0.0f;
  float tsetting = 0.0f;
  int32_t npts = 0;
  bool constant_step = false;
  bool has_y = false;
  bool has_ycalc = false;
  bool has_bgr = false;
  bool has_variance = false;
  bool alloc_x = false;
  bool alloc_y = false;
  bool alloc_ycalc = false;
  bool alloc_bgr = false;
  bool alloc_variance = false;
  bool alloc_status = false;
  std::array<float, 3> wavelengths{};  // K-alpha1, K-alpha2 (angstroms), intensity ratio
  rt::Array1<float> x;
  rt::Array1<float> y;
  rt::Array1<float> variance;  // squared standard deviations
  rt::Array1<int32_t> point_status;
  rt::Array1<float> ycalc;
  rt::Array1<float> bgr;
  rt::Array1<int32_t> n_contrib;
};

// Length of legend_y once it is set.
inline constexpr std::size_t legend_y_length = 30;

// Gives pat fresh arrays of npts points (of pat.npts when absent); npts is
// stored first, also when it is 0 or less, which fails with " Attempt to
// allocate Diffraction_Pattern with 0-dimension " and keeps the arrays.
// Does not clear the error state.
void allocate_diffraction_pattern(Diffraction_Pattern& pat, std::optional<int32_t> npts = std::nullopt);

// Frees the arrays that the use ("DATA", "DATAS", "RIETV", "GRAPH", any
// case, trailing blanks ignored) does not need; any other use frees none.
void release_pattern_arrays(Diffraction_Pattern& pat, std::string_view use);

// ---------------------------------------------------------------------------
// Readers on an open unit
// ---------------------------------------------------------------------------

// Free format: up to seven text lines (the first is the title, one holding
// "TSAMP" gives the sample temperature), a range line (x_ini, step, x_end
// and an optional title, or a BANK line) and the intensities in free form.
// A point count above the file's size in bytes (above 1.0E8 where the size
// is unknown) is refused before memory is taken for it (" Error in
// Intensity file, the number of points exceeds the size of the file!").
void read_pattern_free(int unit, Diffraction_Pattern& pat);

// XYSigma columns, plain or behind an XYDATA header, with the INTER
// multipliers and interpolation codes 0 (variable step), 2 (constant step)
// and 1 (resampled onto the step given by a natural cubic spline; the
// abscissae must then increase: " Error in Intensity file, abscissae not
// increasing, no interpolation possible!").
void read_pattern_xysigma(int unit, Diffraction_Pattern& pat);

// The fixed layouts of the instruments. VK3 (also TZ5, K9V, NB8): title,
// step, first angle, two monitors, then lines of ten (count, intensity)
// pairs up to a line whose first intensity is -1000; the last line before
// it is not counted. Old VK3: a range line, then the pairs.
void read_pattern_vk3(int unit, Diffraction_Pattern& pat);
void read_pattern_vk3_old(int unit, Diffraction_Pattern& pat);
// NLS: "!" lines, a range line, then pairs of lines of ten intensities and
// their ten deviations (the last pair holds the points left over).
void read_pattern_nls(int unit, Diffraction_Pattern& pat);
// QM7 and RX6: three text lines, the fixed-column conditions line, the
// count, pairs of (counters, intensity), and a record after the data.
void read_pattern_two_axis(int unit, Diffraction_Pattern& pat);
// NB7: three text lines, "!" lines, then in free form the count with the
// temperatures, sigma flag and monitors, the range, the intensities and,
// with the flag, the deviations (the layout write_pattern_instr5 writes).
void read_pattern_nb7(int unit, Diffraction_Pattern& pat);
// DMC and HRPT: title, a line, the range, intensities ten a line, and the
// deviations when the record after them holds ten numbers.
void read_pattern_dmc(int unit, Diffraction_Pattern& pat);
// A counting time per point: the points are put on the scale of the mean
// counting time (" Zero time in *.DAT " for a time below 1.0E-6).
void read_pattern_time_variable(int unit, Diffraction_Pattern& pat);

// The exports of diffractometer software. GSAS raw files: bank 1 of
// constant-wavelength data in centidegrees without tof_bank; with it
// ("TOF" and the bank's digit) that bank of time-of-flight data. STD, ESD
// and ALT data, CONST and RALF binning.
void read_pattern_gsas(int unit, Diffraction_Pattern& pat, std::optional<std::string_view> tof_bank = std::nullopt);
// UXD: the header keywords, then a section of counts or count rates, with
// or without an angle column, its fields split at tabs, ";", "," or blanks.
// More intensities than the header's count (or the 160 rule) fail at the
// line that holds the first one too many.
void read_pattern_uxd(int unit, Diffraction_Pattern& pat);
// XRDML: the wavelengths, then the 2theta positions and the intensities
// in counts, each on one line of up to 256,000 characters; a scan of one
// intensity is refused.
void read_pattern_xrdml(int unit, Diffraction_Pattern& pat);
// The CSV, UDF and JCP exports: header keywords, then their data blocks.
void read_pattern_csv(int unit, Diffraction_Pattern& pat);
void read_pattern_udf(int unit, Diffraction_Pattern& pat);
void read_pattern_jcp(int unit, Diffraction_Pattern& pat);

// Reads one pattern from filename by the format keyword mode (any case,
// compared on its first 12 characters; the free format without one or for
// a keyword it does not know), then sets pattern_kind, scat_var, legend_y,
// instr (the format's number and the keyword as passed, 20 characters) and
// for most formats constant_step. PANALYTICAL picks the reader by the
// extension (.csv, .udf, .jcp, .xrdml) and refuses others. The file is
// opened and closed here; file_name and file_path are set as
// set_pattern_file_name sets them.
void read_pattern_file(std::string_view filename, Diffraction_Pattern& pat,
                       std::optional<std::string_view> mode = std::nullopt);

// Every bank of the ISIS profile file open on unit, one pattern each, in
// pats(1 .. numpat); numpat (in: the places, out: the banks read).
void read_pattern_isis(int unit, rt::View1<Diffraction_Pattern> pats, int32_t& numpat);

// Opens filename and reads the patterns of the mode ("ISIS"; "XYSIGMA"
// and "GSAS" read nothing) into pats(1 .. numpat).
void read_pattern_file_multi(std::string_view filename, rt::View1<Diffraction_Pattern> pats, int32_t& numpat,
                             std::optional<std::string_view> mode = std::nullopt);

// Sets file_name and file_path of pat from filename, split at its last "/"
// or "\"; without either the path is "./".
void set_pattern_file_name(Diffraction_Pattern& pat, std::string_view filename);

// ---------------------------------------------------------------------------
// Writers: each writes <filename>.tmp and renames it over filename when the
// file is complete; nothing replaces the old file after a failed opening.
// ---------------------------------------------------------------------------

// Range line with the title, then the counts as integers, ten a line.
void write_pattern_free(std::string_view filename, const Diffraction_Pattern& pat);
// Format 5; with_sigma asks for the block of standard deviations (variance
// flag 1). A ymax above 1.0E9 writes a warning line, sets the error state
// and the file is still written whole.
void write_pattern_instr5(std::string_view filename, const Diffraction_Pattern& pat, bool with_sigma = false);
// XYDATA header, then x, y and sigma one point a line.
void write_pattern_xys(std::string_view filename, const Diffraction_Pattern& pat);

// ---------------------------------------------------------------------------
// Calculations on a pattern
// ---------------------------------------------------------------------------

// bgr(i1 .. npts) from background points (xb(k), yb(k)), k = 1 .. n, in
// increasing xb, joined by straight lines; bgr(1 .. i1) = yb(1) where i1 is
// the point nearest xb(1) (a first point beyond the last abscissa fills
// nothing). When xb(n) <= xmax the point (xmax, yb(n)) is appended as
// element n + 1 (the arrays need that room). Only points 1 .. npts are
// touched; the error state is not.
void background_from_points(Diffraction_Pattern& pat, rt::View1<float> yb, rt::View1<float> xb, int32_t n);
// bgr allocated anew: c(1) + c(2) t + ... + c(n) t^(n-1), t = x/x_norm - 1.
void polynomial_background(Diffraction_Pattern& pat, float x_norm, rt::View1<const float> c, int32_t n);

// Full width at half maximum of the peak at x0 of the given height over
// the background bgr, searched within window (0.5 when absent) on either
// side; -1 with the error state set when it cannot be measured (fewer than
// two points, a zero step, a peak at the first or last point).
float peak_fwhm(const Diffraction_Pattern& pat, float x0, float height, float bgr,
                std::optional<float> window = std::nullopt);

// One pattern from the selected ones of pats(1 .. n), each interpolated by
// its natural cubic spline onto the finest step over the union of their
// ranges, scaled to the norm (the largest ymax when absent) and averaged
// over the patterns that cover the point (xmin <= x <= xmax of each, to a
// thousandth of the step); variances scaled by the square of each scale.
void merge_patterns(rt::View1<const Diffraction_Pattern> pats, int32_t n, rt::View1<const bool> selected,
                    Diffraction_Pattern& merged, std::optional<float> norm = std::nullopt);

// bgr from the pattern itself: peaks clipped, then niter passes of the mean
// of the 2m neighbours (m >= 1), never above y, over xlow .. xhigh (the
// whole pattern when absent; points within 1.0E-4 of a limit are inside);
// 0 outside that range.
void estimate_background(Diffraction_Pattern& pat, int32_t niter, int32_t m, std::optional<float> xlow = std::nullopt,
                         std::optional<float> xhigh = std::nullopt);
// bgr from a file of background points (two header lines, then two numbers
// a line): mode "INT" interpolates the points, "POL" takes the first
// numbers as polynomial coefficients (x normalised by 50). A line that is
// not two numbers fails with its place in err_pattern_files_where.
void read_background_file(std::string_view filename, std::string_view mode, Diffraction_Pattern& pat);

// Isolated spikes of y replaced by the mean of their neighbours; count is
// the number replaced. With report true the analysis is written to
// "NoisyPoints.inf" in the current directory.
void remove_noisy_points(Diffraction_Pattern& pat, int32_t& count, std::optional<bool> report = std::nullopt);

}  // namespace klvr_pattern_files
