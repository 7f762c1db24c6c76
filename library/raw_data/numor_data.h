// klvr_numor_data: the facility's raw data files (numors).
//
// A numor is one raw data file of an instrument, known by its number. It is
// a text file of blocks, each beginning with a line of ten equal capitals
// (R, A, S, F, I, J, V). This module holds numors in two records,
// Numor_Powder_Type and Numor_Sxtal_Type, reads the blocks of a numor held
// as lines, reads the numors of the powder instruments (RX6, VK3, QM7, TZ5,
// U7) and of the single-crystal instruments (J2, ZP4, YN2, XL9) through one
// loader each, reads RX6 numors with all their named values, lists numors
// as text, reads the detector calibration files of the multi-detector
// instruments and adds lists of powder numors into one Diffraction_Pattern.
// It finds a numor's file in the facility's data tree (unpacking a
// compressed one with an outside archiver, run without a shell), and keeps
// the current instrument and crystal orientation, read from and written to
// instrument files.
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
// state, the block tables of the numor last read, the header-only flag, the
// folder settings, the cycle position, the current instrument and
// orientation, and the XL9 reader's open file.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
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
// Data folders and numor paths
// ---------------------------------------------------------------------------

// The facility keeps its numors below one data root: one folder per cycle
// (two digits of the year and the cycle digit, "193"), then the
// instrument, then for some instruments a sub-folder by the numor's
// ten-thousands digit ("rx6_1"); "data" and "data-1" hold the current
// numors. Folder settings end in the host's separator once they are set;
// both "\" and "/" are taken as separators on input.
constexpr char folder_separator =
#ifdef _WIN32
    '\\';
#else
    '/';
#endif

inline std::string data_root;  // root of the data tree; blank before init_data_root
inline bool data_root_exists = false;
inline std::string temp_folder;  // receives unpacked numors
inline bool temp_folder_exists = false;
inline std::string instrument_folder;
inline bool instrument_folder_exists = false;
inline std::string geometry_folder;  // blank: the current folder
inline bool geometry_folder_exists = false;
// The program that writes an unpacked numor to its standard output, with
// its first arguments, blank-separated; blank at the moment of use: the
// default "7z e -y -so". It runs without a shell, the compressed name as
// one further argument.
inline std::string uncompress_command;
// The data root taken when ZQHDATA is not set (a setting of the build,
// KLVR_DEFAULT_DATA_SHARE; programs may replace it).
extern std::string default_data_share;

// The year of the clock (four digits). Tests replace it.
inline std::function<int()> clock_year;

// The cycle position shared by numor_cycle_label and the backward scan of
// numor_file_path: year 0 .. 99 and cycle 1 .. 7; both 0 before a start.
inline int32_t cycle_year = 0;
inline int32_t cycle_number = 0;

// False for a blank text; true when the folder (a separator added) exists.
bool folder_exists(std::string_view folder);
void init_data_root();
void init_temp_folder();
void init_data_folders();
void set_data_root(std::string_view folder);
void set_instrument_folders(std::optional<std::string_view> working_folder = std::nullopt,
                            std::optional<std::string_view> instrument = std::nullopt,
                            std::optional<int32_t> year = std::nullopt, std::optional<int32_t> cycle = std::nullopt);
void set_geometry_folder(std::optional<std::string_view> folder = std::nullopt);
void set_uncompress_command(std::string_view command);

// The full name of an existing numor file, or of the unpacked copy of a
// compressed one, in path; blank when none is found or the unpacking
// failed. year and cycle are used only when both are given.
// compressed_path: the ".Z" name of an unpacked numor, else the last name
// tried, blank when nothing was found.
void numor_file_path(int32_t numor, std::string_view instrument, std::string& path,
                     std::optional<int32_t> year = std::nullopt, std::optional<int32_t> cycle = std::nullopt,
                     std::string* compressed_path = nullptr);

// The current (start true), the same (start false) or the next older cycle
// label (start absent): three characters such as "157", blank for year 72
// and before the first start.
void numor_cycle_label(std::string& label, std::optional<bool> start = std::nullopt);

// ---------------------------------------------------------------------------
// Instrument file, current instrument and orientation
// ---------------------------------------------------------------------------

struct Instrument_Setup_Type {
  rt::FixedText<80> info;
  rt::FixedText<12> name;
  rt::FixedText<15> geom;  // containing "Laue": a Laue diffractometer
  rt::FixedText<6> bl_frame;
  rt::FixedText<4> dist_units;
  rt::FixedText<4> angl_units;
  rt::FixedText<30> det_type;
  float dist_sdetr = 0.0f;
  float lambda_min = 0.0f;
  float lambda_max = 0.0f;
  float vert_size = 0.0f;
  float horiz_size = 0.0f;
  float anode_gap = 0.0f;
  float cathode_gap = 0.0f;
  int32_t vert_pxel = 0;
  int32_t horiz_pxel = 0;
  int32_t geom_code = 0;
  int32_t ipsd = 0;
  rt::Mat3<float> setting = rt::Mat3<float>::identity();  // column k: e_k
  int32_t num_ang = 0;
  std::array<rt::FixedText<12>, 15> ang_names{};
  rt::Array2<float> ang_limits = rt::Array2<float>(15, 2, 0.0f);  // (motor, lower/upper)
  std::array<float, 15> ang_offsets{};
  int32_t num_disp = 0;
  std::array<rt::FixedText<12>, 10> disp_names{};
  rt::Array2<float> disp_limits = rt::Array2<float>(10, 2, 0.0f);
  std::array<float, 10> disp_offsets{};
  std::array<float, 3> det_offsets{};
  rt::Array2<float> det_alphas;  // (vert_pxel, horiz_pxel): row j the pixels of vertical index j
};

struct Crystal_Orientation_Type {
  bool is_set = false;
  float wavelength = 0.0f;
  rt::Mat3<float> ub;  // the given UB premultiplied by the setting
  rt::Mat3<float> ub_inverse;
  rt::Mat3<float> setting = rt::Mat3<float>::identity();
};

inline Instrument_Setup_Type current_instrument;
inline bool current_instrument_set = false;
inline Crystal_Orientation_Type current_orientation;

// Reads an instrument file into current_instrument (and the orientation
// when it holds UBMAT). Sets, never clears, the error state.
void Read_Current_Instrm(std::string_view file_name);
// current_orientation from S x UB (S the identity when absent); refused
// with "Singular UB or Setting Matrix" when |det| < 1e-5.
void set_orientation_ub(float wavelength, const rt::Mat3<float>& ub,
                        const std::optional<rt::Mat3<float>>& setting = std::nullopt);

// Writes current_instrument and current_orientation to the unit (6 the
// standard output): as an instrument file when keyword_form is given, as a
// listing otherwise.
void write_instrument_setup(int unit = 6, std::optional<bool> keyword_form = std::nullopt);
// Rewrites the WAVE line and the three UB lines of an instrument file in
// place (the old file kept as <file>.bak) and sets the orientation.
void update_instrument_ub(std::string_view file_name, const rt::Mat3<float>& ub, float wavelength);
// The built-in Laue (laue given) or four-circle diffractometer.
void load_default_diffractometer(std::optional<bool> laue = std::nullopt,
                                 std::optional<std::array<float, 2>> wave_limits = std::nullopt);

// ---------------------------------------------------------------------------
// Single-crystal numors
// ---------------------------------------------------------------------------

// Instrument code of the last load_sxtal_numor (upper case, 4 characters).
inline std::string sxtal_instrument;

// Reads the numor of a single-crystal instrument (J2, ZP4, YN2, XL9); the
// frame list goes to the XL9 reader only.
void load_sxtal_numor(std::string_view file, std::string_view instrument, Numor_Sxtal_Type& num,
                      std::optional<bool> header_only_load = std::nullopt,
                      std::optional<rt::View1<const int32_t>> frames = std::nullopt);
void read_numor_j2(std::string_view file, Numor_Sxtal_Type& num);
void read_numor_zp4(std::string_view file, Numor_Sxtal_Type& num);
void read_numor_yn2(std::string_view file, Numor_Sxtal_Type& num);
// Keeps the header in num (tied to num.file_name) and the file on its unit
// between calls; loads all frames or those of the list, in its order.
void read_numor_xl9(std::string_view file, Numor_Sxtal_Type& num,
                    std::optional<rt::View1<const int32_t>> frames = std::nullopt);

// The place of the pixel of detector column h (horizontal, 1 .. nh) and row
// v (vertical) in a frame's column of counts: the file's order, the
// horizontal pixel fastest. Every reader of a frame takes its pixels so.
constexpr std::int64_t frame_pixel(int32_t h, int32_t v, int32_t nh) { return std::int64_t{v - 1} * nh + h; }

// Lays frame `frame` of num out as image(h, v), h = 1 .. horiz_pxel, v = 1
// .. vert_pxel of the current instrument, in orientation mode 1 to 4 (any
// other mode leaves it as it was); with apply_efficiency each pixel is
// multiplied by its efficiency det_alphas(v, h). The image is resized to
// (horiz_pxel, vert_pxel). Frames outside 1 .. n_frames and detectors
// larger than the numor's frames are refused with the error state.
void numor_frame_image(int32_t frame, int32_t mode, const Numor_Sxtal_Type& num, rt::Array2<float>& image,
                       std::optional<bool> apply_efficiency = std::nullopt);

// ---------------------------------------------------------------------------
// Keyed RX6 numors and the listings
// ---------------------------------------------------------------------------

// Named values: n entries, names of 40 characters; the values of list 1
// are texts of 80, of lists 6 and 9 integers, of the others reals (only
// the member of the list's kind is used).
struct Numor_Key_List {
  int32_t n = 0;
  rt::Array1<rt::FixedText<40>> names;
  rt::Array1<rt::FixedText<80>> texts;
  rt::Array1<float> reals;
  rt::Array1<int32_t> ints;
};

struct Numor_Keyed_Type {
  int32_t numor = 0;
  rt::FixedText<4> instrument = nul_text<4>();
  rt::FixedText<10> header1 = nul_text<10>();
  rt::FixedText<20> header2 = nul_text<20>();
  rt::FixedText<80> title = nul_text<80>();
  std::array<Numor_Key_List, 10> keys{};  // lists 1 .. 10 at [0] .. [9]
};

void read_numor_rx6_keyed(std::string_view file, Numor_Keyed_Type& num);

void list_powder_numor(const Numor_Powder_Type& num, int lun = 6);
void list_powder_numor_full(const Numor_Powder_Type& num, int lun = 6);
void list_sxtal_numor(const Numor_Sxtal_Type& num, int lun = 6);
void list_sxtal_numor_full(const Numor_Sxtal_Type& num, int lun = 6);
void list_keyed_numor(const Numor_Keyed_Type& num, int lun = 6);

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
