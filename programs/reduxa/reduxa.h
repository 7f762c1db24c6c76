// Reduxa, single-crystal data reduction: the run records shared by its
// stages and the stages themselves, in the order of the run (run_reduxa).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "library/reflections/kvector_group.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/array.h"
#include "platform/runtime/ftext.h"

namespace reduxa {

using Vec3f = rt::Vec3<float>;
using Vec3i = rt::Vec3<int32_t>;
using Mat3f = rt::Mat3<float>;

// Units of the run.
inline constexpr int unit_red = 11;  // the input file
inline constexpr int unit_hkl = 12;  // the reflection file
inline constexpr int unit_out = 21;  // the listing
inline constexpr int unit_int = 22;  // the integrated-intensity file
inline constexpr int unit_rej = 23;  // the rejected reflections

struct Reduction_Settings_Type {
  std::string title = rt::ftext(132);
  std::string control_file = rt::ftext(256);
  std::string hkl_file = rt::ftext(256);
  std::string out_code = rt::ftext(256);
  bool file_mode = false;
  int32_t input_code = 1;
  Vec3f kvec;
  bool kvec_given = false;
  Mat3f trans;
  bool trans_given = false;
  float scale = 1.0f;
  bool scale_given = false;
  bool statistics = false;
  std::string spg_symbol = rt::ftext(20);
  float epsil = 0.01f;
  bool epsil_given = false;
  bool friedel = true;
  Vec3f cell_lengths, cell_angles;
  klvr_crystal_metrics::Cell_Type cell;
  bool cell_given = false;
  float wavelength = 0.0f;
  bool wave_given = false;
  float warn = 0.25f;
  bool powder = false;
  bool twin = false;
  bool domains = false;
  bool real_indices = false;
};

struct Observation_Type {
  int32_t numor = 0;
  Vec3f h;
  float intensity = 0.0f;
  float sigma = 0.0f;
  std::array<float, 4> angles{};  // angle 1 is the ordering key
  // Time-of-flight Laue layout only.
  int32_t knum = 0;
  float cod = 0.0f, lambda = 0.0f, two_theta = 0.0f, absorption = 0.0f, mean_path = 0.0f;
  int32_t owner = 0;
};

struct Independent_Reflection_Type {
  int32_t first = 0, last = 0, count = 0;
  float mean = 0.0f, sigma = 0.0f, spread = 0.0f, propagated = 0.0f;
  int32_t dubious = 0;
  int32_t knum = 0;
  Vec3i hint;
};

struct Run_Statistics {
  int32_t rejected = 0;
  double sum_sigma = 0.0;
  int32_t with_equivalents = 0;
  float r_internal = 0.0f, r_weighted = 0.0f, average_sigma = 0.0f;
  int32_t domain_rejected = 0;
  float domain_rejected_mean = 0.0f;
};

// The state of the run. Observations and independent reflections are used
// from index 1 (element 0 is unused).
inline Reduction_Settings_Type settings{};
inline std::vector<Observation_Type> obs(1);
inline std::vector<Independent_Reflection_Type> indep(1);
inline Run_Statistics stats{};
inline klvr_crystallographic_symmetry::Spg_Type spg{};
inline klvr_crystallographic_symmetry::Spg_Type domain_spg{};
inline klvr_kvector_group::Kvector_Group_Type gk{};
inline std::string last_line = rt::ftext(132);  // the reader's line buffer
inline std::string tof_format = rt::ftext(50);  // record format of the Laue layout
inline std::vector<Vec3f> tof_kvectors;         // propagation vectors of a Laue file
inline std::vector<std::string> tof_copied;     // Laue lines copied to <code>.int

// A text without its trailing blanks.
inline std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

inline int32_t nobs() { return int32_t(obs.size()) - 1; }
inline int32_t nindep() { return int32_t(indep.size()) - 1; }

// Screen and file lines.
void put(int unit, std::string_view line);
void screen(std::string_view line);
// Ends the run after a message: the outputs are left as far as written.
[[noreturn]] void stop_run();

// The five banner lines on a unit.
void write_banner(int unit);
// The heading and column header of the detailed listing.
void write_treatment_heading();

// Whether the head of the intensity file (f9.5) holds a wavelength; 0
// stands there for none given.
bool wavelength_listed(float wavelength);

// The stages.
void read_reduxa_input();
void ask_reduxa_input();
void read_observations();
void order_observations();
void write_listing_head();
void merge_equivalents();
void compute_statistics();
void write_intensity_file();
void write_closing_statistics();

// The 22-character dubious text of a flag.
const char* dubious_label(int32_t flag);

// k number and integer indices of real indices h (propagation-vector mode).
void kvector_label(const Vec3f& h, int32_t& knum, Vec3i& hint);

// The whole run for the command line; returns when the final prompt has
// been answered (or the input has ended).
void run_reduxa(int argc, char** argv);

}  // namespace reduxa
