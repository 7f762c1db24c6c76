// crv_2d_detector, the frame viewer: the area-detector frames of the
// facility's single-crystal numors shown as a contour image (one frame or
// the sum of all), a cross section along a line, the omega scan of a numor
// (total count per frame) and sections of a reciprocal-space grid built
// from all frames of a numor.
//
// All the viewer's state lives in one record, `frame_viewer`, kept for the
// whole program run: the windows, the modes, the instrument and detector,
// the map on show, the numor list, the grid, the cut and the layout slots
// of the three plots. The routines below are split by topic:
// frame_viewer_numors.cpp (instrument list, directory listing, reading,
// the frame image), frame_viewer_cuts.cpp (cross section, omega scan, the
// reciprocal-space grid) and frame_viewer_setup.cpp (instrument file, data
// directory, numor search, UB matrix, orientation) here; the drawing, the
// navigation, the mouse, the views and the window are the screens'
// (screens/detector2d/frame_viewer_screens.h).
//
// Pixel index p of image position (i, j) is p = (j - 1) * npx + i; i runs
// along x (the detector's vertical axis, the geometry's second), j along y.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "library/raw_data/numor_data.h"
#include "platform/runtime/array.h"

namespace crv {

namespace nd = klvr_numor_data;

// One slot of plot_layout: what is needed to draw into a pane again.
struct Plot_Layout_Slot {
  std::array<float, 4> units{0.0f, 1.0f, 0.0f, 1.0f};  // graphics units x1, x2, y1, y2
  std::array<float, 4> area{0.0f, 1.0f, 0.0f, 1.0f};   // area fractions x1, x2, y1, y2
  std::array<float, 4> plot{0.0f, 1.0f, 0.0f, 1.0f};   // data window x_min, x_max, y_min, y_max
  std::array<float, 2> zrange{0.0f, 1.0f};             // contour value range
};

// The instrument list of combo 1577.
struct Viewer_Instrument {
  std::string_view text;  // entry shown
  std::string_view code;  // instrument_code stored
  int32_t npx, npy;
  bool chosen;
};

// Codes of the facility's instruments as the viewer uses them.
inline constexpr std::string_view code_powder = "VK3";        // the powder instrument
inline constexpr std::string_view code_sxtal_a = "J2";        // single-crystal A, 32 x 32
inline constexpr std::string_view code_sxtal_a_up = "XL9";    // A's upgrade, 128 x 128
inline constexpr std::string_view code_sxtal_b = "ZP4";       // single-crystal B, 32 x 32
inline constexpr std::string_view code_large = "YN2";         // the large curved detector
inline constexpr std::string_view code_not_built_in = "QM7";  // detector size not built in

inline constexpr Viewer_Instrument viewer_instruments[] = {
    {"*** Select Instrument ***", "", 0, 0, false},
    {"VK3", code_powder, 3200, 128, true},
    {"J2", code_sxtal_a, 32, 32, true},
    {"XL9 (J2 upgraded)", code_sxtal_a, 128, 128, true},
    {"ZP4", code_sxtal_b, 32, 32, true},
    {"YN2", code_large, 640, 256, true},
    {"QM7", code_not_built_in, 0, 0, false},
    {"2D_MATRIX", "2DMatrix", 0, 0, false},
};

// The OpenGL surface of a zone of the map: the mesh and the camera (the
// screens keep the last picture shown).
struct Surface_View {
  std::array<int32_t, 4> zone{};  // i1, i2, j1, j2
  int32_t row_width = 0;          // w, vertices in a row
  std::vector<float> x, y, z;     // vertex k at index k - 1
  int32_t n_facets = 0;
  float view_distance = 0.0f;
  float view_angle = 45.0f;  // vertical angle of view in degrees, set at the build
  std::array<float, 16> base_matrix{}, rotation_matrix{};  // column by column
  std::array<int32_t, 2> drag_last{};
  bool dragging = false;
  float factor = 0.0f;  // degrees per pixel of a drag
  int32_t frames_drawn = 0;
};

struct Frame_Viewer {
  // Windows, panes and modes.
  int win_2d = -1;
  int pane_draw = -1;
  int win_cut = -1;
  int win_gl = -1;
  int bitmap = 0;  // the off-screen picture of the last drawing
  int view_mode = 0;        // 0 image, 1 omega scan
  int aux_view = 0;         // 0 none, 1 cross section, 2 OpenGL surface
  int select_tool = 0;      // 0 rectangle, 1 line
  int intensity_scale = 0;  // 0 linear, 1 logarithm, 2 square root
  bool frame_shown = false;
  bool rlu_axes = false;
  bool view_h = false, view_k = false, view_l = true;
  bool projection_mode = false;
  bool numors_loaded = false;
  // Instrument and image.
  std::string instrument_code = std::string(12, ' ');
  bool instrument_chosen = false;
  bool load_instrument_settings = false;
  int32_t npx = 0, npy = 0, npix = 0;
  rt::Array2<float> frame_image;  // (npx, npy)
  rt::Array1<float> image_x, image_y;
  std::array<float, 4> image_extent{1.0f, 1.0f, 1.0f, 1.0f};
  int32_t nframes = 0;
  int32_t current_frame = 1;
  int32_t current_numor = 0;
  std::string plot_title;  // title of the image drawn next
  // Reciprocal-space grid: hkl_grid(i, j, k) at (i - 1) + n_h ((j - 1) + n_k (k - 1)).
  std::array<int32_t, 3> grid_divisions{};
  std::vector<float> hkl_grid;
  std::array<double, 3> grid_lo{}, grid_step{1.0, 1.0, 1.0};  // h_min and steps of the last grid
  rt::Array1<float> grid_h, grid_k, grid_l;
  // Cross section and omega scan.
  std::array<std::array<float, 2>, 50> cut_path{};
  std::array<float, 50> cut_profile{};
  rt::Array1<float> omega_profile;
  // Directory listing.
  int32_t dir_numor_count = 0;
  std::vector<std::string> dir_numor_names;
  std::vector<int32_t> dir_numor_numbers;
  std::array<std::string, 100> year_list;
  std::array<float, 8> saved_plot_state{};
  std::array<Plot_Layout_Slot, 3> plot_layout{};
  // Numor list and read range.
  rt::Array1<nd::Numor_Sxtal_Type> sxtal_numors;
  rt::Array1<nd::Numor_Powder_Type> powder_numors;
  int32_t read_first_numor = 0, read_last_numor = 0;
  int32_t loaded_numor_count = 0;
  int32_t shown_numor = 0;
  int32_t strongest_frame = 1, strongest_pixel = 1;
  // Orientation set-up.
  std::array<float, 9> typed_ub{};  // column by column
  bool ub_typed = false;
  std::string instrument_file;
  // Navigation: the strongest cell of the grid (H, K, L).
  std::array<int32_t, 3> strongest_cell{1, 1, 1};
  // Mouse: the rubber band (graphics units) and the last h, k, l read out.
  int band_active = 0;
  std::array<float, 2> band_start{}, band_last{};
  std::array<float, 3> last_hkl{};
  // Zoom window x_min, x_max, y_min, y_max of the map.
  std::array<float, 4> zoom_window{1.0f, 1.0f, 1.0f, 1.0f};
  // Check marks of toolbar 30107 by button (40181 .. 40190 from 40181).
  std::array<bool, 10> tool_checked{false, false, true, false, false, true, false, false, true, false};
  bool toolbar_shown = false;
  Surface_View surface;
};
inline Frame_Viewer frame_viewer;

float& grid_at(Frame_Viewer& v, int i, int j, int k);

// ---------------------------------------------------------------- services

// The boxes the viewer shows (by default the model's hooks: the library's
// information and error boxes); tests replace them.
inline std::function<void(std::string_view)> viewer_info_box;
inline std::function<void(std::string_view)> viewer_error_box;
// Told the count of numors read out of n after every file (the progress
// dialog of a read); none by default.
inline std::function<void(int32_t count, int32_t n)> viewer_progress;
void viewer_info(std::string_view text);
void viewer_error(std::string_view text);

// ---------------------------------------------------------------- panel logic

// Entries "----" then 1973 .. year (100 entries, the rest blank).
std::array<std::string, 100> build_year_list(int year);
// Instrument entry 1 .. 8 of combo 1577: code, size and chosen flag, then
// the image for that size (Detector2D_AllocateImage).
void choose_instrument(int entry);
void Detector2D_AllocateImage();
// The number a file name reads as; -1 when it is no integer.
int32_t numor_number_of(std::string_view name);
// The listing of the data directory; false when the directory is blank.
// first, last: smallest positive and largest number (2147483647 and -1
// when there are none); proposed_first, proposed_last the range to read.
struct Numor_Listing {
  bool listed = false;
  int32_t first = 0, last = 0;
  bool any_positive = false;
  int32_t proposed_first = 0, proposed_last = 0;
};
Numor_Listing Detector2D_ListNumors_in(std::string_view directory);

// ---------------------------------------------------------------- numors

// Reads the range first .. last of the listing; false after a refusal or a
// reader error (its box shown).
bool read_numor_range(int32_t first, int32_t last);
int32_t find_loaded_numor(int32_t numor);
void find_strongest_frame(const nd::Numor_Sxtal_Type& num, int32_t& frame, int32_t& pixel);
void build_frame_image();
float apply_intensity_scale(float v, int scale);
// "2D contour plot, Numor: nnnnnnn  Frame: fff" or the projection title.
std::string frame_map_title();
// The record on show, nullptr when current_numor is outside the list.
const nd::Numor_Sxtal_Type* shown_record();

// ---------------------------------------------------------------- cuts, grid

bool cut_instrument(std::string_view code);
void Detector2D_ComputeCut();
// The abscissa of each point of the cross section: the path's coordinate
// that varies along it, x for a cut nearer the horizontal, y for one
// nearer the vertical (a vertical cut has no x range), in the path's
// order.
std::vector<float> cut_abscissa();
// The report lines of the last grid.
inline std::vector<std::string> grid_report;
// The grid's steps: axes and an empty grid of n cells from lo by step
// (hits: the readings per cell), one reading added, then the means and the
// filling of empty inner cells (hits released).
void hkl_grid_allocate(const std::array<double, 3>& lo, const std::array<double, 3>& step,
                       const std::array<long, 3>& n, std::vector<float>& hits);
void hkl_grid_add(const std::array<double, 3>& h, float count, std::vector<float>& hits);
void hkl_grid_finish(std::vector<float>& hits);
// False (and the box) for a zero step component.
bool Detector2D_HklGrid();

// ---------------------------------------------------------------- set-up

// The three rows of a matrix (column by column) as the UB dialog shows them.
std::string ub_text(const std::array<float, 9>& ub, std::string_view line_break);
// Reads the dialog's text into typed_ub; false when row 3 fails (box shown).
bool read_ub_text(std::string_view text, std::string_view line_break);
void set_up_orientation();
// The working directory of a found numor path: up to its last separator.
std::string numor_folder_of(std::string_view path);

// ---------------------------------------------------------------- reciprocal space

// h, k, l of the map's pixel (i, j) of frame f, by the orientation set up:
// i (the image's x) counts the detector's vertical axis, its second; j (the
// image's y) its horizontal axis, its first; the pixel (j - 1) npx + i of
// the record's counts. The readout under the cursor and the reciprocal
// grid both read a pixel so.
std::array<double, 3> pixel_hkl(const nd::Numor_Sxtal_Type& r, int i, int j, int f);

}  // namespace crv
