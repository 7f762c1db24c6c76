// klvr_numor_data: the facility's raw data files (numors).
//
// A numor is one raw data file of an instrument, known by its number. It is
// a text file of blocks, each beginning with a line of ten equal capitals
// (R, A, S, F, I, J, V). This module holds numors in two records,
// Numor_Powder_Type and Numor_Sxtal_Type, reads the blocks of a numor held
// as lines, reads the numors of the powder instruments (RX6, VK3, QM7, TZ5,
// U7) through one loader, reads the detector calibration files of the
// multi-detector instruments and adds lists of powder numors into one
// Diffraction_Pattern.
//
// In the numor files counting times are in milliseconds and motor angles in
// thousandths of a degree; the readers multiply both by 0.001, so that the
// records hold seconds and degrees.
//
// Every routine reports through the module's error state: err_numor_data
// and err_numor_data_mess (150 characters, the documented texts), with
// err_numor_data_where, " File: <name>  line: <n>", naming the file (and
// the line, when there is one) where a read failed; it is empty after
// clearing. The records belong to the caller; the module keeps its error
// state, the block tables of the numor last read and the header-only flag.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "library/patterns/pattern_files.h"
#include "platform/runtime/array.h"
#include "platform/runtime/error_state.h"
#include "platform/runtime/ftext.h"

namespace klvr_numor_data {

// ---------------------------------------------------------------------------
// Error state
// ---------------------------------------------------------------------------

inline bool err_numor_data = false;
inline std::string err_numor_data_mess = rt::blank_error_message();
// " File: <name>  line: <n>" (or " File: <name>") of the last failing read;
// merge notes of the adders; empty when cleared.
inline std::string err_numor_data_where;

// Flag false, message blank, place empty.
void init_err_numor_data();

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

// A text of N characters, every one the character 0: the default value of
// the records' texts (the initialisers put blanks there).
template <std::size_t N>
constexpr rt::FixedText<N> nul_text() {
  rt::FixedText<N> t;
  t.c.fill('\0');
  return t;
}

struct Numor_Powder_Type {
  int32_t numor = 0;
  int32_t principal_angle = 0;
  int32_t angle_calc_type = 0;
  rt::FixedText<32> header = nul_text<32>();
  rt::FixedText<12> instrument = nul_text<12>();
  rt::FixedText<32> title = nul_text<32>();
  rt::FixedText<8> scan_type = nul_text<8>();
  std::array<float, 5> angles{};  // phi, chi, omega, gamma, psi
  std::array<float, 3> scan{};    // start, step, width
  float monitor = 0.0f;
  float count_time = 0.0f;  // seconds
  float wavelength = 0.0f;
  std::array<float, 5> sample_env{};  // set-point, regulation, sample T; voltmeter; field
  int32_t n_pixels = 0;
  int32_t n_frames = 0;
  int32_t n_angles = 0;
  std::array<int32_t, 11> header_ints{};
  rt::Array2<float> frame_values;  // (entries per frame, n_frames): time, monitor, angle or total, angles
  rt::Array2<float> counts;        // (n_pixels, n_frames)
};

struct Numor_Sxtal_Type {
  rt::FixedText<512> file_name = nul_text<512>();
  int32_t numor = 0;
  int32_t principal_angle = 0;
  int32_t angle_calc_type = 0;
  rt::FixedText<32> header = nul_text<32>();
  rt::FixedText<12> instrument = nul_text<12>();
  rt::FixedText<32> title = nul_text<32>();
  rt::FixedText<8> scan_type = nul_text<8>();
  std::array<float, 3> hkl_min{};
  std::array<float, 3> hkl_max{};
  std::array<float, 5> angles{};
  std::array<float, 9> ub{};  // column by column
  std::array<float, 3> delta_hkl{};
  std::array<float, 3> scan{};
  float preset = 0.0f;
  float wavelength = 0.0f;
  float extra_value = 0.0f;
  float coupling_factor = 0.0f;
  std::array<float, 5> sample_env{};
  int32_t n_pixels = 0;
  int32_t n_frames = 0;
  int32_t n_angles = 0;
  std::array<int32_t, 11> header_ints{};
  int32_t header_lines = 0;
  int32_t frame_lines = 0;
  rt::Array1<int32_t> selected_frames;
  rt::Array2<float> frame_values;
  rt::Array2<float> counts;
};

// Resets num (tables released, texts blank, numbers 0) and allocates
// frame_values (n_angles, n_frames) and counts (n_pixels, n_frames), zero
// filled, where both sizes are given and above 0.
void init_powder_numor(Numor_Powder_Type& num, std::optional<int32_t> n_angles = std::nullopt,
                       std::optional<int32_t> n_pixels = std::nullopt, std::optional<int32_t> n_frames = std::nullopt);
void init_sxtal_numor(Numor_Sxtal_Type& num, std::optional<int32_t> n_angles = std::nullopt,
                      std::optional<int32_t> n_pixels = std::nullopt, std::optional<int32_t> n_frames = std::nullopt);

// Replaces list by max(n, 0) initialised records (pixels before angles).
void alloc_powder_numors(int32_t n, std::optional<int32_t> n_pixels, std::optional<int32_t> n_angles,
                         std::optional<int32_t> n_frames, rt::Array1<Numor_Powder_Type>& list);
void alloc_sxtal_numors(int32_t n, std::optional<int32_t> n_pixels, std::optional<int32_t> n_angles,
                        std::optional<int32_t> n_frames, rt::Array1<Numor_Sxtal_Type>& list);

// Counts the lines before the first "SSSSSSSSSS" line and those of the
// first frame block (its marker included). The file stays open on its unit.
void check_numor_file(std::string_view file_name, int32_t& header_lines, int32_t& frame_lines);

// ---------------------------------------------------------------------------
// Block layer: the blocks of a numor held as lines of 80 characters,
// lines(1 .. n). Types by number: 1 R, 2 A, 3 S, 4 F, 5 I, 6 J, 7 V.
// ---------------------------------------------------------------------------

inline rt::Array1<std::string> block_text;  // text lines of the last block read (80 characters)
inline int32_t n_block_text = 0;
inline rt::Array1<int32_t> block_ints;  // values of the last I or J block
inline int32_t n_block_ints = 0;
inline rt::Array1<float> block_reals;  // values of the last F block
inline int32_t n_block_reals = 0;
inline std::array<int32_t, 7> block_counts{};  // header lines of each type, [t - 1]
// (t, i, k): first (k = 1) and last (k = 2) line of occurrence i of type t;
// released (all extents 0) when the numor has no header line.
struct Block_Positions {
  int32_t m = 0;
  rt::Array1<int32_t> d;
  bool allocated() const { return d.allocated(); }
  int32_t& operator()(int t, int i, int k) { return d(t + 7 * (i - 1) + 7 * m * (k - 1)); }
  // 0 for an occurrence the table has no place for.
  int32_t at(int t, int i, int k) const {
    if (t < 1 || t > 7 || i < 1 || i > m) return 0;
    return d(t + 7 * (i - 1) + 7 * m * (k - 1));
  }
};
inline Block_Positions block_pos;

// The header type of a line (1 .. 7), 0 when it is no header line.
int block_type(std::string_view line);

void read_r_block(rt::View1<const std::string> lines, int32_t first, int32_t last, int32_t& numor, int32_t& third);
void read_a_block(rt::View1<const std::string> lines, int32_t first, int32_t last, int32_t& nc, std::string& text);
void read_s_block(rt::View1<const std::string> lines, int32_t first, int32_t last, int32_t& s1, int32_t& s2,
                  int32_t& s3, int32_t& s4, int32_t& s6);
void read_f_block(rt::View1<const std::string> lines, int32_t first, int32_t last);
void read_i_block(rt::View1<const std::string> lines, int32_t first, int32_t last);
void read_j_block(rt::View1<const std::string> lines, int32_t first, int32_t last);
void read_v_block(rt::View1<const std::string> lines, int32_t first, int32_t last);
void count_numor_blocks(rt::View1<const std::string> lines, int32_t n);
void set_numor_block_positions(rt::View1<const std::string> lines, int32_t n);

// The name the block readers give in err_numor_data_where (the numor
// readers set it to the file they read).
void set_block_file(std::string_view name);

// ---------------------------------------------------------------------------
// Powder numor readers and the loader
// ---------------------------------------------------------------------------

// True while a header-only load runs: the readers then skip the counts.
inline bool header_only = false;

void read_numor_rx6(std::string_view file, Numor_Powder_Type& num);
void read_numor_vk3(std::string_view file, Numor_Powder_Type& num);
void read_numor_qm7(std::string_view file, Numor_Powder_Type& num);
void read_numor_tz5(std::string_view file, Numor_Powder_Type& num);
void read_numor_u7(std::string_view file, Numor_Powder_Type& num);

// Reads the powder numor of the instrument code (VK3, QM7, TZ5, U7, RX6);
// compressed numors (".Z" in the name) are refused.
void load_powder_numor(std::string_view file, std::string_view instrument, Numor_Powder_Type& num,
                       std::optional<bool> header_only_load = std::nullopt);

// ---------------------------------------------------------------------------
// Detector calibration
// ---------------------------------------------------------------------------

struct Detector_Calibration_Type {
  rt::FixedText<12> instrument = nul_text<12>();
  int32_t n_detectors = 0;
  int32_t n_cells = 0;
  rt::Array1<float> positions;      // (n_detectors), degrees
  rt::Array2<float> efficiency;     // (n_cells, n_detectors); negative: cell not used
  rt::Array2<std::uint8_t> active;  // (n_cells, n_detectors): 1 in use, 0 not
};

void read_calibration_file(std::string_view file_name, std::string_view instrument_name,
                           Detector_Calibration_Type& cal);
void read_calibration_vk3(std::string_view file_name, Detector_Calibration_Type& cal);
void read_calibration_tz5(std::string_view file_name, Detector_Calibration_Type& cal);
void read_calibration_u7(std::string_view file_name, Detector_Calibration_Type& cal);
void read_calibration_rx6(std::string_view file_name, Detector_Calibration_Type& cal);

// ---------------------------------------------------------------------------
// Adding numors into a pattern
// ---------------------------------------------------------------------------

using klvr_pattern_files::Diffraction_Pattern;

// The active numors of list(1 .. n) as one pattern in 2theta: QM7 and RX6
// summed cell by cell, VK3 and U7 merged by splines; TZ5 and other
// instruments give an empty pattern. The title ends with the note of the
// first and last numor added.
void numors_to_pattern(rt::View1<const Numor_Powder_Type> list, int32_t n, rt::View1<const bool> active_flags,
                       Diffraction_Pattern& pat, std::optional<float> norm_monitor = std::nullopt,
                       std::optional<int32_t> bank = std::nullopt,
                       const Detector_Calibration_Type* calibration = nullptr);
void sum_psd_numors(rt::View1<const Numor_Powder_Type> list, int32_t n, rt::View1<const bool> active_flags,
                    Numor_Powder_Type& total, const Detector_Calibration_Type* calibration = nullptr);
void psd_numor_to_pattern(const Numor_Powder_Type& num, Diffraction_Pattern& pat,
                          std::optional<float> norm_monitor = std::nullopt);
void add_numors_step_scan(rt::View1<const Numor_Powder_Type> list, int32_t n, rt::View1<const bool> active_flags,
                          Diffraction_Pattern& pat, std::optional<float> norm_monitor = std::nullopt,
                          const Detector_Calibration_Type* calibration = nullptr);
void add_numors_banks(rt::View1<const Numor_Powder_Type> list, int32_t n, rt::View1<const bool> active_flags,
                      Diffraction_Pattern& pat, std::optional<float> norm_monitor = std::nullopt,
                      std::optional<int32_t> bank = std::nullopt,
                      const Detector_Calibration_Type* calibration = nullptr);

}  // namespace klvr_numor_data
