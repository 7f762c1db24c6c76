// The static state of the refinement engine: fixed limits, the state
// blocks that every part of the engine reads and writes, and their reset
// (init_global_state), run once per reading of a control file.
//
// Layout of the refinable triples (value, code, number): phase parameters
// per pattern (phase, slot, pattern) with the phase index fastest, atom
// parameters (atom, slot) with the atom index fastest, global parameters
// per pattern (slot, pattern) with the slot index fastest. Every index is
// 1-based. Between the reading of a control file and the numbering of the
// parameters the code arrays hold codewords; afterwards they hold the
// multipliers (codes_decoded).
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/array.h"
#include "platform/runtime/ftext.h"

namespace tessaro {

// ---------------------------------------------------------------------------
// Fixed limits
// ---------------------------------------------------------------------------
namespace limits {
inline constexpr int npatt = 50;        // diffraction patterns
inline constexpr int nats = 830;        // atoms of all phases
inline constexpr int mpar = 800;        // parameter slots per phase and pattern
inline constexpr int iexcl = 30;        // excluded regions per pattern
inline constexpr int ibacp = 277;       // background points per pattern
inline constexpr int npht = 16;         // phases
inline constexpr int nmagm = 8;         // magnetic matrix sets
inline constexpr int nbasis = 12;       // basis functions of one atom
inline constexpr int nireps = 9;        // irreducible representations
inline constexpr int n_eq = 48;         // user operators or propagation vectors
inline constexpr int ngl = 300;         // global parameter slots per pattern
inline constexpr int n_linc = 30;       // linear restraints
inline constexpr int nat_p = 64;        // parameter slots per atom
inline constexpr int nconst = 500;      // soft constraints per phase
inline constexpr int n_spe = 16;        // chemical species
inline constexpr int n_form = 60;       // values of a user scattering table
inline constexpr int npr = 150;         // points of a numerical profile
inline constexpr int inpr = 25;         // numerical peak shapes
inline constexpr int nprc = 150;        // terms of the intensity-correction table
inline constexpr int nsol = 10;         // solutions kept by a Monte Carlo search
inline constexpr int max_domains = 24;  // domains of a magnetic-domain set
}  // namespace limits

// Slots of the phase-pattern parameters named by the engine.
namespace slots {
inline constexpr int scale = 1, bov = 2, u = 3, v = 4, w = 5;
inline constexpr int cell_a = 6, cell_b = 7, cell_c = 8, cell_alpha = 9, cell_beta = 10, cell_gamma = 11;
inline constexpr int x = 15, y = 16, shape1 = 17, gausiz = 34;
// Atom slots.
inline constexpr int atom_x = 1, atom_y = 2, atom_z = 3, atom_biso = 4, atom_occ = 5;
inline constexpr int atom_beta11 = 13;  // beta11 .. beta23 in slots 13 .. 18
}  // namespace slots

// A refinable triple over a 1-based array of up to three dimensions, the
// first index fastest. Number is int32_t for most families.
template <int D1, int D2, int D3 = 1, class N = std::int32_t>
struct Refinable_Array {
  static constexpr std::size_t extent = static_cast<std::size_t>(D1) * D2 * D3;
  std::vector<float> values = std::vector<float>(extent, 0.0f);
  std::vector<float> codes = std::vector<float>(extent, 0.0f);
  std::vector<N> numbers = std::vector<N>(extent, N(0));

  static std::size_t idx(int i, int j, int k = 1) {
    return static_cast<std::size_t>(i - 1) +
           static_cast<std::size_t>(D1) * (static_cast<std::size_t>(j - 1) + static_cast<std::size_t>(D2) * (k - 1));
  }
  float& value(int i, int j, int k = 1) { return values[idx(i, j, k)]; }
  float& code(int i, int j, int k = 1) { return codes[idx(i, j, k)]; }
  N& number(int i, int j, int k = 1) { return numbers[idx(i, j, k)]; }
  void clear() {
    std::fill(values.begin(), values.end(), 0.0f);
    std::fill(codes.begin(), codes.end(), 0.0f);
    std::fill(numbers.begin(), numbers.end(), N(0));
  }
};

template <class T>
using Per_Pattern = rt::Fixed1<T, limits::npatt>;  // pattern p at (p)
template <class T>
using Per_Phase = rt::Fixed1<T, limits::npht>;  // phase p at (p)

// ---------------------------------------------------------------------------
// Blocks
// ---------------------------------------------------------------------------

struct Run_Dimensions {
  std::int32_t npatt = 1;             // patterns of the run (<= 50)
  Per_Pattern<std::int32_t> w_pat{};  // 1 when the pattern takes part in the refinement
  std::int32_t maxpoint = 70000;
  std::int32_t maxreflx = 20000;
  std::int32_t maxparam = 500;
  std::int32_t maxoverl = 4096;
  // Slots of the derivative ring as the cycles widened it (0: MaxOVERL).
  std::int32_t ring_slots = 0;
  std::int64_t allocated_bytes = 0;  // bytes held by the dynamic arrays
};

struct Run_Control {
  std::int32_t nph = 1, pcr = 1, ncy = 1;
  float eps = 0.1f;
  float r_at = 1.0f, r_an = 1.0f, r_pr = 1.0f, r_gl = 1.0f;
  std::int32_t npat_range = 1;
  std::int32_t mat = 0, nli = 0, rpa = 0, dum = 0, ias = 0, sho = 0, cry = 0, nre = 0;
  std::int32_t nref_par = 0;  // number of refined parameters
  std::int32_t num_ref = 0;   // reflections used by a global search (Num_Ref)
  // Job-line switches; the reset leaves them alone.
  std::int32_t opt = 0;
  bool aut = false;  // automatic numbering
};

struct Pattern_Control {
  Per_Pattern<std::int32_t> ioc{}, ipr{}, ppl{}, ls1{}, ls2{}, ls3{}, hkl{}, fou{}, anm{}, nsc{};
  Per_Pattern<std::int32_t> spr_file{};   // profile-points (.spr) file flag
  Per_Pattern<std::int32_t> add_scatt{};  // additional-scattering selector
  Per_Pattern<std::int32_t> job{}, npr{}, prf{}, iabscor{};
  Per_Pattern<std::int32_t> nor{}, iwg{}, ilo{}, res{}, ste{}, uni{}, cor{}, nba{}, nex{}, psd{};
  Per_Pattern<float> thmin{}, step{}, thmax{}, cthm{}, bkpos{}, wdt{}, var_ratio{};
  Per_Pattern<float> lambda1{}, lambda2{};
  Per_Pattern<std::array<float, 2>> ratio_pair{};  // [1] is Ratio
  Per_Pattern<float> mur{}, asylim{}, rpolarz{}, sent0{};
  Per_Pattern<std::int32_t> corr_kind{}, corr_mode{};
  std::vector<float> corr_x = std::vector<float>(static_cast<std::size_t>(limits::nprc) * limits::npatt, 0.0f);
  std::vector<float> corr_y = std::vector<float>(static_cast<std::size_t>(limits::nprc) * limits::npatt, 0.0f);
  float& corr_x_at(int i, int pattern) {
    return corr_x[static_cast<std::size_t>(i - 1 + limits::nprc * (pattern - 1))];
  }
  float& corr_y_at(int i, int pattern) {
    return corr_y[static_cast<std::size_t>(i - 1 + limits::nprc * (pattern - 1))];
  }
};

struct Phase_Control {
  Per_Phase<std::int32_t> nat{}, dis{}, ang{}, mom{}, jbt{}, isy{}, str{}, furth{}, nvk{}, more{};
  Per_Phase<std::int32_t> jvi{}, jdi{}, hel{}, sol{}, ter{}, n_domains{};
  Per_Phase<std::int32_t> nsym{}, cen{}, laue{}, magmat{}, ireps{}, n_bas{};
  Per_Phase<std::int32_t> isp_ref0{};
  Per_Phase<std::int32_t> atom_lines{};       // 0 .. 4 (moment content level)
  Per_Phase<std::int32_t> n_command_lines{};  // lines of the COMMANDS block
  Per_Phase<char> pm_k{};                     // 'Y' when -k completes the vectors
  // Numbering flags.
  Per_Phase<bool> phase_idle{};
  Per_Phase<bool> no_atom_codes{};
  // Index of the phase's magnetic-domain set (0 = none); left by the reset.
  Per_Phase<std::int32_t> magdom_index{};
  // Phase-and-pattern items.
  Per_Phase<Per_Pattern<std::int32_t>> ph_contr{};  // [phase-1][pattern-1]
  Per_Phase<Per_Pattern<std::int32_t>> job_phase{};
  Per_Phase<Per_Pattern<std::int32_t>> irf{};  // Irf of the phase for the pattern
};

// One magnetic-domain set: populations with their codes and (real)
// parameter numbers.
struct Magdom_Type {
  std::int32_t count = 0;       // domains
  bool two_components = false;  // chirality domains: two populations per domain
  std::array<std::array<float, 2>, limits::max_domains> pop{};
  std::array<std::array<float, 2>, limits::max_domains> code{};
  std::array<std::array<float, 2>, limits::max_domains> number{};
};

struct Phase_Parameters {
  Per_Phase<float> max_amplitude{};
  Per_Phase<float> max_dst_dist{};
  Per_Phase<float> max_dst_angle{};
  Per_Phase<Per_Pattern<float>> dlim{};  // [phase-1][pattern-1]
};

struct Phase_Texts {
  Per_Phase<rt::FixedText<164>> name{};
  // One block of 20 lines per phase. Held in a vector (sized once, never
  // resized) rather than a nested std::array: some compilers fail on the
  // constant initialisation of the nested form.
  std::vector<std::array<rt::FixedText<132>, 20>> command_lines =
      std::vector<std::array<rt::FixedText<132>, 20>>(limits::npht);
};

struct Atom_Texts {
  std::array<rt::FixedText<6>, limits::nats> label{};
  std::array<rt::FixedText<4>, limits::nats> typ{};
  std::array<std::int32_t, limits::nats> n_t{};
};

struct Run_Identity {
  std::string file_code = rt::ftext(512);
  Per_Pattern<std::string> data_file_name;
  Per_Pattern<std::string> data_file_ext;
  Per_Pattern<std::string> resolution_file_name;
  Per_Pattern<bool> integrated_data{};
  std::string work_dir = rt::ftext(512);
  std::string suite_dir = rt::ftext(512);
  std::string last_dir_file = rt::ftext(512);
  std::string os_code = rt::ftext(4, "UNIX");
  std::string system_name = rt::ftext(3, "LIN");
  std::string path_separator = rt::ftext(1, "/");
  Run_Identity() {
    data_file_name.fill(rt::ftext(512));
    data_file_ext.fill(rt::ftext(6));
    resolution_file_name.fill(rt::ftext(512));
  }
};

// Fields of the control file's head and its pattern lines: title and
// comment block, layout, weights, Job and output flags that the blocks
// above do not hold, wavelength extras, background points, excluded
// regions, scattering-factor entries and the VARY/FIX lines.
struct Scattering_Entry {
  rt::FixedText<4> name{};
  float value1 = 0.0f, value2 = 0.0f;
  std::int32_t type = 0;
  std::int32_t count = 0;                 // points of a table (Nsc < 0)
  std::array<float, limits::n_form> x{};  // table abscissae
  std::array<float, limits::n_form> f{};  // table values, or the nine coefficients
  std::int32_t pair_count = 0;            // pairs read before the coefficient line
  std::array<std::array<float, 2>, 59> pairs{};
};

struct Control_File_Head {
  std::string title = rt::ftext(150);
  float initial_chi2 = 1.0e8f;
  float global_chi2 = 0.0f;
  bool single_pattern_layout = true;
  bool pcr_echo = false;
  std::int32_t echo_unit = 0;
  std::int32_t sym = 0;
  Per_Pattern<float> w_pat{};  // W_PAT, normalised
  Per_Pattern<std::int32_t> pattern_use_flag{};
  Per_Pattern<std::int32_t> nba_sign{};
  Per_Pattern<bool> int_flag{};  // Int
  Per_Pattern<bool> job_ilo_flag{};
  Per_Pattern<std::int32_t> ins{}, ana{};
  Per_Pattern<std::array<float, 6>> weighting{};  // W1 .. W6 of the WGHT line
  Per_Pattern<bool> weighting_refine{};
  Per_Pattern<std::int32_t> ratio_negative{};
  Per_Pattern<float> mur2{};  // 2nd-muR
  Per_Pattern<float> psd{};   // PSD of the range line
  Per_Pattern<float> dum_factor{};
  std::vector<float> background_position =
      std::vector<float>(static_cast<std::size_t>(limits::ibacp) * limits::npatt, 0.0f);
  Per_Pattern<bool> background_refined{};
  std::vector<float> excluded_low = std::vector<float>(static_cast<std::size_t>(limits::iexcl) * limits::npatt, 0.0f);
  std::vector<float> excluded_high = std::vector<float>(static_cast<std::size_t>(limits::iexcl) * limits::npatt, 0.0f);
  std::vector<Scattering_Entry> scattering =
      std::vector<Scattering_Entry>(static_cast<std::size_t>(16) * limits::npatt);
  Per_Pattern<bool> vary_flag{}, fix_flag{};
  Per_Pattern<std::string> vary_line, fix_line, spr_file_name;
  // Values a resolution file set (its reader fills them).
  Per_Pattern<bool> irf_lambda_set{}, irf_cthm_set{}, irf_rpolarz_set{};
  // The line that gave the pattern's wavelengths: of the resolution file
  // when irf_lambda_set, of the control file otherwise (0: none read).
  Per_Pattern<std::int32_t> wavelength_line{};
  Per_Pattern<std::array<float, 5>> irf_range{};  // Thmin, Step, Thmax, PSD, Sent0 of the file
  // The weights of the W_PAT line as written (w_pat holds them scaled to
  // add up to 1 over the patterns in use).
  Per_Pattern<float> w_pat_as_read{};
  Control_File_Head() {
    vary_line.fill(rt::ftext(512));
    fix_line.fill(rt::ftext(512));
    spr_file_name.fill(rt::ftext(512));
  }
  float& bkg_pos(int k, int d) {
    return background_position[static_cast<std::size_t>(k - 1 + limits::ibacp * (d - 1))];
  }
  float& exc_low(int k, int d) { return excluded_low[static_cast<std::size_t>(k - 1 + limits::iexcl * (d - 1))]; }
  float& exc_high(int k, int d) { return excluded_high[static_cast<std::size_t>(k - 1 + limits::iexcl * (d - 1))]; }
  Scattering_Entry& entry(int k, int d) { return scattering[static_cast<std::size_t>(k - 1 + 16 * (d - 1))]; }
};

// The pattern blocks of the control file (instrument and background lines)
// and the Laue and single-crystal block, per pattern.
struct Pattern_Block_State {
  Per_Pattern<std::int32_t> more{};  // MORE: 1 microabsorption, 2 background profiles, 3 both
  Per_Pattern<std::int32_t> microabsorption_line{};  // the control file's line of P0, Cp, Tau
  Per_Pattern<float> bank_two_theta{};
  Per_Pattern<float> dtt1_total{}, dtt2_total{}, dtt1t_total{}, dtt2t_total{};
  // Instrument constants a resolution file set (0 otherwise).
  Per_Pattern<float> zero_i{}, dtt1_i{}, dtt2_i{}, twothetabank_i{}, zerot_i{}, dtt1t_i{}, dtt2t_i{}, xcross_i{},
      wcross_i{};
  Per_Pattern<float> fourier_window{};
  Per_Pattern<std::int32_t> n_background_profiles{};
  // A vector of one entry per pattern, for the reason given at
  // Phase_Texts::command_lines.
  std::vector<std::array<rt::FixedText<9>, 10>> background_profile_codes =
      std::vector<std::array<rt::FixedText<9>, 10>>(limits::npatt);
  // Laue and monochromatic single-crystal patterns (Uni = 10).
  Per_Pattern<std::int32_t> laue_sets{}, inc_spect{}, abs_model{}, det_eff{};
  Per_Pattern<float> sinthl_min{}, sinthl_max{}, sinthl_step{};
  Per_Pattern<float> lambda_min{}, lambda_max{}, lambda_norm{};
  Per_Pattern<std::vector<rt::FixedText<80>>> laue_intensity_files{};
  Per_Pattern<rt::FixedText<80>> histogram_file{};
  Per_Pattern<std::vector<float>> spectrum_wavelengths{};  // up to 260 points
  Per_Pattern<bool> multiphase{};
};

// One point of a profile-intensity (.spr) file.
struct Profile_Point_Type {
  float yobs = 0.0f, ycal = 0.0f, backg = 0.0f, sigma2 = 0.0f, x_value = 0.0f;
  std::int32_t n_contrib = 0, ref2_from_end = 0, ref1_from_end = 0;
  std::vector<float> contrib;
};

struct Screen_State {
  std::int32_t message_unit = 6;  // 6: the screen or text window; else an open unit
  std::int32_t run_mode = 0;      // 0 normal, 1 sequential
  bool job_loaded = false;
  bool last_dir_open = false;
  std::string seq_command_line = rt::ftext(512);
  // The windowed program draws the pattern it shows at each cycle of every
  // run it makes (a single run or a file of a series), whatever the file's
  // Ls2: its own setting, kept apart from Ls2, so that every output the
  // file's Ls2 asks for is written as the console program writes it. Set
  // by the window while its run is made.
  bool live_plot_each_cycle = false;
};

inline Run_Dimensions run_dimensions;
inline Run_Control run_control;
inline Pattern_Control pattern_control;
inline Phase_Control phase_control;
inline Phase_Parameters phase_parameters;
inline Phase_Texts phase_texts;
inline Atom_Texts atom_texts;
inline Run_Identity run_identity;
inline Screen_State screen_state;
inline Control_File_Head control_file_head;

// The background type Nba of pattern d with its sign: the reader keeps |Nba|
// in pattern_control and the sign in control_file_head.
inline int signed_nba(int d) {
  const int nba = pattern_control.nba(d);
  if (control_file_head.nba_sign(d) == -1 && nba > 0) return -nba;
  return nba;
}

// A constant-wavelength pattern d has its second line when Lambda2 is
// neither zero nor Lambda1: otherwise its reflections are those of Lambda1
// alone, whatever the Alpha2/Alpha1 ratio.
inline bool second_wavelength_used(int d) {
  const float l1 = pattern_control.lambda1(d), l2 = pattern_control.lambda2(d);
  return pattern_control.uni(d) == 0 && !(std::fabs(l2) < 0.001f) && !(std::fabs(l2 - l1) < 1.0e-6f);
}
inline Pattern_Block_State pattern_blocks;
// The points of the last profile-intensity file read (replaced at each
// reading): Npoi kept, Neff of the file, the sum of yobs over the kept
// points and the mean sigma2 over the declared number of points.
inline std::vector<Profile_Point_Type> profile_points;
inline std::int32_t npoi = 0, neff = 0;
inline float sum_yobs = 0.0f, mean_sigma2 = 0.0f;
// Reset by the pattern-and-phase reader before the phases are read.
inline bool soft_constraints_present = false;
inline std::int32_t integrated_intensities_used = 0;
inline Per_Phase<Per_Pattern<std::int32_t>> phase_pattern_counts{};  // [phase-1][pattern-1]
inline Per_Phase<std::int32_t> phase_species_count{};

// Refinable families.
inline Refinable_Array<limits::npht, limits::mpar, limits::npatt> phase_pattern_parameters;
inline Refinable_Array<limits::nats, limits::nat_p> atom_parameters;
inline Refinable_Array<limits::ngl, limits::npatt> pattern_parameters;
// Propagation vectors: (component, vector, phase).
inline Refinable_Array<3, limits::n_eq, limits::npht> propagation_vectors;
// Magnetic-domain sets (left alone by the reset).
inline Per_Phase<Magdom_Type> magdom{};

// Space group and cell of each phase (left alone by the reset).
inline Per_Phase<klvr_crystallographic_symmetry::Spg_Type> phase_space_groups{};
inline Per_Phase<klvr_crystal_metrics::Cell_Type> phase_cells{};
inline Per_Phase<bool> phase_cell_set{};
// The cell being constrained (a, b, c, alpha, beta, gamma at [0..5]) and
// the coefficients of 1/d^2 of the constrained cell.
inline std::array<float, 6> working_cell{};
inline klvr_crystal_metrics::Mat3f working_metric{};

// File-error state of a run.
inline bool io_error = false;
inline std::string io_error_message = rt::ftext(512);

// "    Date: dd/mm/yyyy  Time: hh:mm:ss.sss", 70 characters.
inline std::string date_line = rt::ftext(70);

// Numbering state (left alone by the reset).
inline bool codes_decoded = false;
inline std::int32_t maximum_lcode = 0;

// Settings of a sequential series (left alone by the reset), set by the
// front ends and read by the engine: the control-file
// reader and the run set-up read them, the end-of-run output numbers its
// entries of the sequential results file with sequence_counter.
//   sequence_counter     (also spelt processed_count): data files processed
//                        so far, from 0 or from the start value given;
//   write_calc_file      (also spelt write_calc): the end-of-run output
//                        writes the calculated pattern of each run;
//   temperature_file, use_temperature_file (also spelt read_temperature):
//                        the run set-up reads the sample temperature there.
// screen_state.run_mode (also spelt sequential_run) is 1 while a series runs.
inline std::int32_t sequence_counter = 0;
inline bool write_calc_file = false;
inline std::string temperature_file = rt::ftext(512);
inline bool use_temperature_file = false;

// Puts every block back into its starting state (see the header comment of
// global_state.cpp for the steps); the fields named above as left alone
// keep their contents.
void init_global_state();

}  // namespace tessaro
