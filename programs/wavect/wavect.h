// Wavect: the search for the propagation vector k that indexes a list of
// satellite reflections. Given the parent cell, its lattice centring and the
// observed satellite positions (2theta, d*, Q, d or time of flight), it looks
// for the vectors k for which every satellite lies, within its tolerance, at
// a point H - k of reciprocal space (H a reflection of the parent lattice),
// ranks them by an agreement factor and writes the best into the listing
// (extension ".kup").
//
// The run: choose_file_names (wavect_names.cpp), read_satellite_input with
// block A of the listing (wavect_reader.cpp, wavect_listing.cpp),
// search_propagation_vector with blocks B and C (wavect_search.cpp), the
// processor time and the final prompt (wavect_main.cpp). All state lives in
// this namespace for the whole run; init_wavect_state sets it back to the
// defaults (the reader calls it, and tests may).
//
// Units: the listing is unit 2, the input file unit 1 while it is read, the
// console units 5 and 6.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/array.h"

namespace wavect {

inline constexpr int listing_unit = 2;
inline constexpr int input_unit = 1;
inline constexpr int console_unit = 6;
inline constexpr int keyboard_unit = 5;

// The observations a list may hold.
inline constexpr int max_observations = 80;
// Parents stop being generated at this count.
inline constexpr int max_parents = 50000;
// Candidates kept per observation.
inline constexpr int max_candidates = 24;
// The special vectors tested before the grid.
inline constexpr int n_special = 90;

enum class Output_Mode { long_output, short_output, no_output };

// ---------------------------------------------------------------------------
// File names and the main program
// ---------------------------------------------------------------------------

inline std::string input_file_name;
inline std::string output_file_name;

// The input and output names of a command argument (not blank): with no "."
// the argument with ".qzf" and ".kup"; otherwise the argument as typed, and
// for the listing the directory part kept and the last path component cut
// at its first "." ("../x.sat" -> "../x.kup", "run.2.sat" -> "run.kup").
void choose_file_names(std::string_view argument, std::string& input_name, std::string& output_name);

// The whole program; returns the exit status (0, or 1 when the input or
// the listing could not be used).
int wavect_main();

// The banner of the console (46 characters wide) or of the listing (48).
void write_banner(int unit, int width);

// ---------------------------------------------------------------------------
// Search conditions, filled by the reader
// ---------------------------------------------------------------------------

inline std::string title(132, ' ');
inline int32_t lattice_code = 1;  // 1 P, 2 R, 3 F, 4 I, 5 C, 6 A, 7 B
inline Output_Mode output_mode = Output_Mode::short_output;
inline int32_t solutions_kept = 10;
inline bool commensurate_only = false;
inline float wavelength = 1.0f;
inline float dtt1 = 0.0f;
inline float tolerance = 0.3f;
inline bool cw_mode = true;
inline bool tof_mode = false;
inline std::array<float, 6> cell{};  // a, b, c, alpha, beta, gamma
inline bool cell_given = false;
inline int32_t harmonic_order = 0;
inline int32_t list_kind = 1;  // 1 2theta, 2 d*, 3 Q, 4 d, 5 TOF
inline bool list_given = false;
inline int32_t n_obs = 0;
inline rt::Array1<float> observed;        // values as read, after the reversal
inline rt::Array1<float> s_obs;           // reciprocal-space positions (1/angstrom)
inline rt::Array1<float> position_shown;  // 2theta (degrees) or time of flight
inline rt::Array1<float> tolerance_s;     // tolerance of each position in S
inline std::array<float, 6> k_range{0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
inline std::array<int32_t, 3> k_div{200, 200, 200};
inline float expected_r = 0.0f;
inline float accepted_r_limit = 0.0f;

// Every item above back to its default.
void init_wavect_state();

// Reads the input file named input_file_name, converts the positions and
// writes block A of the listing. Returns true on failure (its message is on
// the console).
bool read_satellite_input();

// Writes block A (the echo of the input) into the listing.
void write_input_echo();

// ---------------------------------------------------------------------------
// The search
// ---------------------------------------------------------------------------

// The special vectors, in the order of testing.
extern const std::array<std::array<float, 3>, n_special> special_vectors;

// The reciprocal metric G11, G22, G33, G12, G13, G23 of the cell.
inline std::array<float, 6> reciprocal_metric{};
inline std::array<int32_t, 3> index_bounds{};  // Hmax, Kmax, Lmax
inline int32_t n_parents = 0;
inline rt::Array1<std::array<int32_t, 3>> parents;
inline rt::Array1<float> s_cal;              // calculated positions
inline rt::Array1<int32_t> candidate_count;  // per observation
inline rt::Array2<int32_t> candidates;       // (candidate, observation)

// The best list: k and R, R ascending; entry 1 is the best.
struct Best_Entry {
  std::array<float, 3> k{};
  float r = 30.0f;
};
inline rt::Array1<Best_Entry> best_list;
inline float best_r = 30.0f;
inline int32_t solution_count = 0;
inline int32_t accepted_count = 0;
inline int32_t probable_special = 0;  // index in the special table, 0 none
inline float probable_special_r = 0.0f;

// The state of the vector that became the best: candidate counts and lists
// and the calculated positions.
inline rt::Array1<int32_t> saved_count;
inline rt::Array2<int32_t> saved_candidates;
inline rt::Array1<float> saved_s_cal;

// S of a vector x in reciprocal-lattice units, with the metric g.
float position_of(const std::array<float, 6>& g, float x1, float x2, float x3);

// The bounds of the parent indices for S_max and the largest |k| component
// on each axis that the search tests: int(a S_max + |k_x|) and so on.
std::array<int32_t, 3> parent_index_bounds(float s_max, const std::array<float, 3>& k_extent);

// Fills candidate_count and candidates for the first n_cal calculated
// positions; true when every observation has a candidate.
bool index_satellites(int32_t n_observations, int32_t n_cal);
// The agreement factor of the current candidates (per cent).
float satellite_r_factor(int32_t n_observations);

// The whole search: parents, special vectors, grid, blocks B and C.
void search_propagation_vector();

}  // namespace wavect
