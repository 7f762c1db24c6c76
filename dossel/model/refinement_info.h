// Dialog 104 "Refinement Information": the cycles, the convergence
// criterion, the relaxation factors and the ordering of reflections of the
// run, the weighting and data reduction of each pattern, and the buttons
// of the pattern and phase pages that open the grid of one family of
// parameters.
//
// What the dialog shows and stores is computed here from the model, with
// no widget; refinement_info_dialog.cpp puts it on the screen.
#pragma once

#include <array>
#include <string>

namespace dossel {

inline constexpr int info_pattern_pages = 7;
inline constexpr int info_phase_pages = 8;
// The page dialogs of the patterns 1 .. 7 and the phases 1 .. 8.
inline constexpr std::array<int, info_pattern_pages> pattern_page_dialogs{124, 125, 151, 272, 273, 274, 275};
inline constexpr std::array<int, info_phase_pages> phase_page_dialogs{263, 262, 264, 290, 298, 306, 314, 322};

// The dialog's own fields as it opens.
struct Refinement_Info_Fields {
  int ncy = 0;
  float eps = 0, r_at = 0, r_an = 0, r_pr = 0, r_gl = 0;
  int others = 1;  // combo 1041 position
  bool others_enabled = true;
  bool bragg_box = false;  // 1059
  int reordering = 0;      // radio 1212/1213 position, 0 none
};

struct Refinement_Info_Opening {
  int current_pattern = 0, current_phase = 0;
  std::array<bool, info_pattern_pages> pattern_pages{};
  std::array<bool, info_phase_pages> phase_pages{};
  Refinement_Info_Fields fields;
};

// Opening: the current pattern and phase, the pages enabled, the fields;
// with one pattern and one phase the phase is made to contribute.
Refinement_Info_Opening open_refinement_info();

struct Pattern_Page {
  int dialog = 0;        // the page's dialog; 0 for a pattern beyond the pages
  bool controls = true;  // 1094 and the weighting radios
  int ste = 0;
  int weighting = 0;  // radio 1209 .. 1211 position, 0 none
  bool background = true, instrumental = true, micro_absorption = true;
};
Pattern_Page pattern_page(int pattern);

struct Phase_Page {
  int dialog = 0;
  std::array<bool, info_pattern_pages> pattern_radios{};  // 1190 .. 1196 enabled
  int chosen_pattern = 0;                                 // 0 none
  bool atoms = true, prop_vectors = true, profile = true, micro_structure = true, hkl_shifts = true, further = true;
  std::string profile_text = "Profile";
};
Phase_Page phase_page(int phase);

// What the page buttons open.
enum class Background_Grid { none, points, coefficients };
Background_Grid background_grid(int pattern);
enum class Atom_Grid { none, nuclear, symmetry_modes };
Atom_Grid atom_grid(int phase);
// The Profile button opens the integrated intensities for |Irf| = 4.
bool profile_is_intensities(int phase, int pattern);

// OK: the dialog's fields and, for the patterns with a page, Ste and the
// weighting position.
struct Pattern_Values {
  int ste = 0;
  int weighting = 0;
};
void store_refinement_info(const Refinement_Info_Fields& fields,
                           const std::array<Pattern_Values, info_pattern_pages>& patterns);

// ---- the dialog (refinement_info_dialog.cpp)

// The grid dialogs the page buttons open, each given its pattern, its
// phase, or its phase and the pattern chosen on the phase page; each
// returns with dialog 104 current again. A family whose dialog is not
// there is left empty, and its button stays disabled.
struct Grid_Entries {
  void (*background_points)(int pattern) = nullptr;
  void (*background_coefficients)(int pattern) = nullptr;
  void (*instrumental)(int pattern) = nullptr;
  void (*micro_absorption)(int pattern) = nullptr;
  void (*atoms)(int phase) = nullptr;
  void (*symmetry_mode_atoms)(int phase) = nullptr;
  void (*propagation_vectors)(int phase) = nullptr;
  void (*profile)(int phase, int pattern) = nullptr;
  void (*intensities)(int phase, int pattern) = nullptr;
  void (*size_strain)(int phase, int pattern) = nullptr;
  void (*hkl_shifts)(int phase, int pattern) = nullptr;
  void (*further_parameters)(int phase, int pattern) = nullptr;
};
// The entries of the families built; tests may put others in their place.
Grid_Entries& grid_entries();

// Dialog 104 from opening to closing (panel button 1030).
void refinement_info_dialog();

}  // namespace dossel
