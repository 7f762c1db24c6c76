// The reflection lists of the run: the intensity factors of a reflection
// (Lorentz, polarisation, absorption, extinction), the preferred
// orientation and intensity corrections with their derivatives, the values
// of a new reflection, the ordering of the lists and their generation from
// the symmetry of a phase.
//
// Packed reflection word: +-((l+128) + 256 (k+128) + 65536 (h+128)
// + 2^24 c + 2^27 p'), p' = p for phases 1 .. 8 and p - 8 for 9 .. 16,
// negative for phases 9 .. 16; indices -128 .. 127, component c 1 or 2.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/runtime/array.h"
#include "refinement/state/reflection_state.h"

namespace tessaro {

// Special (individually treated) reflections of phase p in pattern n.
int special_reflection_count(int p, int n);

// ---------------------------------------------------------------------------
// Packed reflection word
// ---------------------------------------------------------------------------
struct Unpacked_Reflection {
  std::int32_t h = 0, k = 0, l = 0, component = 1, phase = 1;
};
// False (word untouched) when an index lies outside -128 .. 127, the
// component is not 1 or 2 or the phase not 1 .. 16.
bool pack_reflection(std::int32_t h, std::int32_t k, std::int32_t l, std::int32_t component, std::int32_t phase,
                     std::int32_t& word);
Unpacked_Reflection unpack_reflection(std::int32_t word);

// ---------------------------------------------------------------------------
// Intensity factors
// ---------------------------------------------------------------------------

// L of one reflection: x is d (time of flight, energy) or sin^2 theta,
// position the 2theta (degrees), time of flight or energy of the peak. In
// the PSD geometry (Ilo 1) a reflection at 2theta <= omega, whose beam
// cannot leave the plate, gets L = 0.
void lorentz_absorption_factor(int phase, int pattern, float x, float sinth, float costh, float position, float& l,
                               int component);
// Sets cylinder_coefficients from S = sin theta of the detector bank.
void cylinder_absorption_coefficients(float s);
// The coefficients k1 .. k10 at S without touching the module's set.
std::array<float, 10> cylinder_coefficients_at(float s);
// Becker-Coppens extinction y with its derivatives by q and r, and by the
// intensity p, when asked. c = (C0, C1, A, B); model 1 Gaussian mosaic, 2
// Lorentzian, other none. At r = 0 (and q = 0) the limits of y and of the
// derivatives are given.
void becker_coppens_extinction(float p, const std::array<float, 4>& c, float q, float r, int model, float& y,
                               float* dydq = nullptr, float* dydr = nullptr, float* dydp = nullptr);
void tof_lorentz_factor(int pattern, float d, float position, float& l);
void pattern_intensity_correction(int pattern, float x, float& result);

// ---------------------------------------------------------------------------
// Preferred orientation and intensity corrections
// ---------------------------------------------------------------------------

// hh = |H|^2 (1/d^2), ss = (sin theta / lambda)^2, h the real indices, g the
// reciprocal metric; value in and out; derivatives when switch_deriv != 0.
// CORR(n, pattern) is written.
void preferred_orientation_cw(int pattern, int component, int n, int phase, float hh, float ss,
                              const rt::Vec3<float>& h, const rt::Mat3<float>& g, float sinth, float& value,
                              int switch_deriv);
void preferred_orientation_tof(int pattern, int n, int phase, float hh, float ss, const rt::Vec3<float>& h,
                               const rt::Mat3<float>& g, float& value, int switch_deriv);
void preferred_orientation_ed(int pattern, int n, int phase, float hh, float ss, const rt::Vec3<float>& h,
                              const rt::Mat3<float>& g, float& value, int switch_deriv);

// ---------------------------------------------------------------------------
// Values of a new reflection
// ---------------------------------------------------------------------------

// What the caller hands to the block for one accepted vector.
struct New_Reflection_Input {
  int pattern = 1, phase = 1;
  rt::Vec3<float> v{0.0f, 0.0f, 0.0f};  // reciprocal-space vector
  float s = 0.0f;                       // sin theta / lambda
  int kvec = 0;                         // propagation-vector number, 0 for a main reflection
  int h = 0, k = 0, l = 0;              // signed indices of the progenitor
  int multiplicity = 1;
  bool origin_satellite = false;
};
// Window and pattern values formed once per list (generation or reader).
struct New_Reflection_Context {
  float x_lo = 0.0f, x_hi = 0.0f;
  // A component outside x_lo .. x_hi is kept while its profile reaches
  // into range_lo .. range_hi (when range_hi > range_lo).
  float range_lo = 0.0f, range_hi = 0.0f;
  float zero = 0.0f;
  float density = 0.0f;  // reflection density factor rho
  float weight = 1.0f;   // intensity weight w
  int max_reflx = 0;
  int atom_offset = 0;
  // Stored vectors while the phase has propagation vectors.
  std::vector<rt::Vec3<float>>* stored = nullptr;
  // A reflection read from a file: components outside the window are
  // dropped for every phase, and the starting intensity is the reader's.
  bool from_file = false;
  // The components stored by the last call.
  struct Stored_Component {
    int row = 0, component = 1;
    float lorentz = 0.0f, density = 0.0f, full = 0.0f;
  };
  std::array<Stored_Component, 2> last{};
  int n_last = 0;
};
// Places the reflection's components as r + 1, r + 2 and fills their
// values; r is the running number of the last stored reflection.
void store_new_reflection(const New_Reflection_Input& in, New_Reflection_Context& ctx, int& r);

// ---------------------------------------------------------------------------
// Ordering and generation
// ---------------------------------------------------------------------------

// Orders the run of one phase (1 .. 16) of the pattern, or with 1000 the
// reflections of all phases together, by their position (REFS row 2);
// stable. The carried arrays move with the keys.
void sort_reflections(int pattern, int max_reflx, int phase_code);
// Builds the reflection list of one phase in one pattern.
void generate_reflections(int pattern, int max_reflx, int phase);
// False while the cycles list a pattern's reflections again at the values
// they reached: the generation then writes nothing to the listing.
inline bool generation_listed = true;

// The abscissae lo .. hi that the profile of reflection n of pattern p
// reaches (its window of Wdt widths, the exponential tails of time of
// flight), from its stored position and widths with the pattern's zero
// and shifts, as the cycles lay it over the points.
void reflection_reach(int n, int p, float& lo, float& hi);
// The part of pattern p's range the calculated pattern covers: Thmin ..
// Thmax, moved to the inner edge of an excluded region that holds an end.
void calculated_range(int p, float& lo, float& hi);

// A copy of pattern p's reflection list (every entry the ordering carries,
// the counts of the phases), taken when made, that can be put back.
class Reflection_List_Copy {
 public:
  explicit Reflection_List_Copy(int p);
  ~Reflection_List_Copy();
  Reflection_List_Copy(const Reflection_List_Copy&) = delete;
  Reflection_List_Copy& operator=(const Reflection_List_Copy&) = delete;
  // The list as it was taken.
  void put_back() const;
  // The pattern's list now holds the same reflections (in any order).
  bool same_reflections() const;
  // Every reflection of the list now that the copy holds takes the values
  // the copy gives it (those the cycles left it, profile-matching
  // intensities among them); a new reflection keeps those it was made with.
  void keep_known() const;

 private:
  struct Columns;
  std::vector<std::pair<std::int32_t, std::int32_t>> keys() const;
  int pattern_ = 1, rows_ = 0;
  Per_Phase<std::int32_t> counts_{};
  std::unique_ptr<Columns> columns_;
  std::vector<Lorentz_Basis> bases_;
};
// The integrated-intensity list of a phase generated between the first
// pattern's limits (Cry = 4), placed from row MaxREFLX downward below the
// lists of the phases before it; ub: the orientation matrix by columns.
void generate_reflections_intensity(int max_reflx, int phase, const std::array<float, 9>* ub = nullptr);
// Extinction factor of reflection i by the phase's model into CORR(i), with
// DERIV(n) = FF(i) dCORR/dp for each refined extinction parameter p, and
// (FF / CORR) dCORR/dFF in extinction_intensity_slope.
void extinction_correction(int pattern, int i, int phase, const rt::Vec3<float>& hkl, float s2, float lambda);
// Becker-Coppens angular coefficients at x = cos 2theta.
float bc_a_gaussian(float x);
float bc_b_gaussian(float x);
float bc_a_lorentzian(float x);
float bc_b_lorentzian(float x);
// Lorentz-polarisation-absorption factor of a powder cluster.
void cluster_lp_absorption(int job, float c1, float c2, float mur, float s2, float costh, float& l);

// Reads the reflection list of one phase in one pattern from its
// reflection file (Irf 1, +-2, +-3).
void read_reflection_file(int pattern, int max_reflx, int phase);

// ---------------------------------------------------------------------------
// Integrated-intensity and Laue lists, clusters, merging
// ---------------------------------------------------------------------------

// Reads the integrated-intensity file (.int) of a phase for a pattern into
// the reflection arrays from row MaxREFLX downward, with its statistics.
void read_intensity_file(int pattern, int phase);
// Reads the Laue (or monochromatic) data files of a Laue pattern for a
// phase; only the first call of a set-up for the pattern reads them.
void read_laue_intensities(int pattern, int phase);
// Groups the n extracted intensities (FOBS, SIGM, FHASEN by place) of a
// profile-matching phase into clusters of overlapped reflections and writes
// the cluster file, or the .pow list and the .cdr template.
void write_overlap_clusters(int n, int phase, int pattern);
// Merges the records of the open Fourier reflection file on unit
// fourier_unit by symmetry in the phase's group, writes code.mrg and
// rewrites the file with the unique reflections.
void merge_equivalent_reflections(int fourier_unit, int phase);
// Merges the reflections of a magnetic phase of an integrated-intensity
// pattern whose calculated intensities agree, writes the .mrg file and the
// _merged.int file; rf: the RF-factor after averaging.
void merge_magnetic_reflections(int pattern, int phase, float& rf);

}  // namespace tessaro
