// Tables of the job, pattern, phase, symmetry and output dialogs on the
// model side: the dialog numbers, and for every radio group and combo box
// the codes of the model that its positions stand for (position 1 first).
#pragma once

#include <array>
#include <string_view>

#include "platform/gui/choices.h"

namespace dossel {

// A position of a radio group or combo box and the model code it stands
// for (the layer's plain choice kit).
using gui::Choice_Entry;
using gui::no_code;

// These numbers are also the keys of help_topics, where each of the twelve constants has one row.
// A dialog added here needs its row there too, and the array's stated size raised with it.
inline constexpr int dialog_general_information = 103;
inline constexpr int dialog_annealing_options = 146;
inline constexpr int dialog_patterns = 107;
// The radiation, format and peak-shape tables further down belong to dialogs 303, 304 and 109,
// which have no constant here. Their choices travel in Pattern_Data together with the fields of
// 300, so one store_pattern_data call receives them all.
inline constexpr int dialog_pattern_data = 300;
inline constexpr int dialog_pattern_geometry = 302;
// Control numbers are unique only within a dialog: 1171 is the multi-bank format radio of dialog
// 304 and also the first background radio of 118. A control must be looked up together with its
// dialog.
inline constexpr int dialog_background = 118;
inline constexpr int dialog_excluded_regions = 119;
inline constexpr int dialog_scattering_sets = 122;
inline constexpr int dialog_phases = 101;
inline constexpr int dialog_pattern_contribution = 168;
inline constexpr int dialog_phase_symmetry = 148;
inline constexpr int dialog_output = 326;

// The help page of each dialog (its button 9), as dialog_<topic>.htm; the
// output dialog adds the page of its tab shown.
struct Help_Topic {
  // Either one of the constants above or a bare number: 108, 327 and 328 are tab pages of the
  // output dialog, which have help of their own but no constant.
  int dialog;
  // Only the middle of the page's file name: "simann" stands for dialog_simann.htm, so neither
  // prefix nor extension belongs in the table.
  std::string_view topic;
};
// The size is written out: twelve dialogs and three output tabs make 15. A row beyond it does not
// compile, but a row removed without lowering it leaves an entry with dialog 0 and an empty topic.
inline constexpr std::array<Help_Topic, 15> help_topics{{
    {dialog_general_information, "general"},
    {dialog_annealing_options, "simann"},
    {dialog_patterns, "patterns"},
    {dialog_pattern_data, "patdatafile"},
    {dialog_pattern_geometry, "patgeometry"},
    {dialog_background, "patbackground"},
    {dialog_excluded_regions, "patexcludereg"},
    {dialog_scattering_sets, "patscatterform"},
    {dialog_phases, "phases"},
    {dialog_pattern_contribution, "phapatcontrib"},
    {dialog_phase_symmetry, "phasymmetry"},
    {dialog_output, "output"},
    {108, "outputgeneral"},
    {327, "outputpattern"},
    {328, "outputphase"},
}};
// job_dialogs.h has its own excluded_region_rows, also 30, for the limits handed to the dialog.
// Nothing ties the two constants together, so a change to one must be made to the other.
inline constexpr int excluded_region_rows_shown = 30;  // the regions a pattern holds
// Additional scattering sets of a pattern and points of a tabulated set.
inline constexpr int scattering_sets = 16, tabulated_points = 59;

// ---- dialog 103: kind of job (radios 1001, 1002, 1003)
inline constexpr std::array<Choice_Entry, 3> job_kinds{{
    {1, 0, "Refinement/Calculation of a Powder Diffraction Profile"},
    {2, 1, "Refinement on Single Crystal Data / Integrated Intensity Data"},
    {3, 3, "Simulated Annealing Optimization (Integrated Intensities)"},
}};

// ---- dialog 146
inline constexpr std::array<Choice_Entry, 3> annealing_algorithms{{
    {1, 2, "Conventional Algorithm with Fixed Steps"},
    {2, 0, "Corana Algorithm using the whole interval as initial step (Adaptative Steps)"},
    {3, 1, "Corana Algorithm using the interval given by the user as initial step (Adaptative Steps)"},
}};
// The codes run against the positions: a stored 1 marks the first radio and a stored 0 the second.
// Convert through show_choice and chosen_code, never by subtracting one from the position.
inline constexpr std::array<Choice_Entry, 2> initial_configurations{{
    {1, 1, "Initial configuration is given by user"},
    {2, 0, "Random configuration"},
}};
// open_annealing_options takes this label for every nalgor other than 0 and 1, so an algorithm
// code missing from the table gets it too. Both labels describe the same accept value, which is
// stored as typed without conversion: its meaning follows the algorithm.
inline constexpr std::string_view accept_percentage_label = "Percentage of accepted configurations for convergence:";
// Shown for the two Corana variants, codes 0 and 1, which are positions 2 and 3 of
// annealing_algorithms.
inline constexpr std::string_view accept_step_label = "Lowest admissible average step for convergence:";

// ---- dialog 304: data formats, in the group's reading order
inline constexpr std::array<Choice_Entry, 16> data_formats{{
    {1, 1, "Two-axis instruments, first format (Old Format)"},  // 1100
    {2, 6, "Two-axis format of four instruments"},              // 1101
    {3, 2, "Second two-axis format (Old Format)"},              // 1102
    {4, 3, "Second two-axis format"},                           // 1142
    {5, 7, "Two-axis format of two instruments"},               // 1143
    {6, 8, "DMC/HRPD (P.S.I.)"},                                // 1144
    {7, 0, "Free Format (2thetaI, step, 2ThetaF)"},             // 1145
    {8, 5, "Two Axis Instrument, multidetector"},               // 1146
    {9, 12, "GSAS Format"},                                     // 1147
    {10, 9, "Socabim Software"},                                // 1148
    {11, 4, "Synchroton (Brookhaven)"},                         // 1149
    {12, -4, "Synchroton (DBWS Software)"},                     // 1150
    {13, 11, "Variable Time X-ray Data"},                       // 1151
    {14, 10, "X,Y,SIGMA (XYDATA)"},                             // 1152
    {15, 13, "X'Celerator (PANalytical)"},                      // 1170
    {16, 14, "ISIS multi-bank normalized"},                     // 1171
}};
// A position, not a code: row 7 is the free format, whose code is 0. Code 7 is a different format,
// at position 5.
inline constexpr int data_format_default = 7;

// ---- dialog 303: radiation and job
inline constexpr std::array<Choice_Entry, 6> pattern_jobs{{
    {1, 0, "X-Ray"},
    {2, 1, "Neutron - CW (Nuclear and Magnetic)"},
    {3, -1, "Neutron - T.O.F (Nuclear and Magnetic)"},
    {4, 2, "Pattern Calculation (X-Ray)"},
    {5, 3, "Pattern Calculation (Neutron - CW)"},
    {6, -3, "Pattern Calculation (Neutron - T.O.F.)"},
}};
// Combo 1207: entry 1 "User Defined", entries 2 .. 8 the anodes of the
// library's wavelength table, in its order.
inline constexpr std::array<std::string_view, 8> anode_entries{"User Defined", "Cr", "Fe", "Cu",
                                                               "Mo",           "Ag", "Co", "Ni"};

// ---- dialog 109: peak shape of the pattern (combo 1107)
inline constexpr std::array<Choice_Entry, 14> pattern_peak_shapes{{
    {1, 1, "Cauchy (Lorentzian)"},
    {2, 0, "Gaussian"},
    {3, 2, "Modified 1 Lorentzian"},
    {4, 3, "Modified 2 Lorentzian"},
    {5, 8, "Numerical profile"},
    {6, 6, "Pearson VII"},
    {7, 5, "Pseudo-Voigt"},
    {8, 12, "Pseudo-Voigt * Axial divergence asymmetry"},
    {9, 11, "Split pseudo-Voigt"},
    {10, 7, "Thompson-Cox-Hastings pseudo-Voigt * Axial divergence asymmetry"},
    {11, 4, "Tripled pseudo-Voigt"},
    {12, 9, "T.O.F. p-Voigt * B-t-B exponential"},
    {13, 10, "T.O.F. p-Voigt * B-t-B exponential (TOF versus d-spacing)"},
    {14, 13, "T.O.F. Ikeda-Carpenter * pVoigt"},
}};
// Uni can also hold 10, which has no row here: general_information_refusal takes a pattern with
// that value as integrated intensities. The choice must keep such a code until the user picks an
// entry; falling back to 2Theta would turn the pattern into a powder profile.
inline constexpr std::array<Choice_Entry, 3> scattering_variables{
    {{1, 0, "2Theta"}, {2, 1, "T.O.F. (microseconds)"}, {3, 2, "Energy (keV)"}}};

// ---- dialog 302
inline constexpr std::array<Choice_Entry, 5> geometries{{
    {1, 0, "Bragg-Brentano or Debye-Scherrer  Geometry"},
    {2, 1, "Flat Plate PSD Geometry"},
    {3, -1, "Lorent Polarization NOT perfomed"},
    {4, 2, "Transmission Geometry (Stoe Geometry)"},
    {5, 3, "Special Polarization Correction (Synchrotron)"},
}};
// Radios 1108, 1295, 20001, 1296, 20002, 1297, 1298, 1299.
inline constexpr std::array<Choice_Entry, 8> resolution_functions{{
    {1, 0, "None"},
    {2, 1, "U,V,W; X tan + Y/cos + Z"},
    {3, 2, "U,V,W; (X 2T + Y) 2T + Z"},
    {4, 3, "(U 2T + V) 2T + W; (X 2T + Y) 2T + Z"},
    {5, 4, "List of 2T, HG(2T), HL(2T)"},
    {6, -1, "FWHM and eta0 + X 2T + Y 2T^2"},
    {7, 5, "T.O.F. p-Voigt * B-to-b exponentials (or * Ikeda-Carpenter)"},
    {8, 6, "As above, but TOF versus d-Spacing (d-spacing)"},
}};
// Code and position differ by one here, but that is no rule of these tables: in geometries just
// above, position 3 stands for -1 and position 4 for 2.
inline constexpr std::array<Choice_Entry, 3> intensity_corrections{
    {{1, 0, "None"}, {2, 1, "Linear Interpolation"}, {3, 2, "Empirical Function"}}};
inline constexpr std::array<Choice_Entry, 4> orientation_functions{{
    {1, 0, "Rietveld-Toraya (Exponential Function)"},
    {2, 1, "Modified March's Function"},
    {3, 2, "March-Dollase Multiaxial Function"},
    {4, 3, "March-Dollase Numeric Multiaxial Function"},
}};
// Position 5 has a label but no model code, which no_code marks. The row keeps the table in step
// with the entries of the control; positions 1 to 4 stand for codes 0 to 3.
inline constexpr std::array<Choice_Entry, 5> absorption_corrections{{
    {1, 0, "None"},
    {2, 1, "Flat plate perpendicular to the incident beam"},
    {3, 2, "Cylindrical sample (Hewat)"},
    {4, 3, "Exponential correction"},
    {5, no_code, "Cylindrical  sample (Lobanov)"},
}};

// ---- dialog 118: background kinds, radios 1171, 1176, 1177, 1181, 1174,
// 1172, 1173, 1175 (the interpolated kinds are placed by the sign of Nba)
inline constexpr std::array<Choice_Entry, 8> background_kinds{{
    {1, 0, " 6-Coefficients polynomial function"},
    {2, -3, "12-Coefficients polynomial function"},
    {3, -1, "Debye-like (12-coeff.)+ polynomial functions (6-coeff)"},
    {4, -4, "12-Coefficients Fourier-cosine series"},
    {5, -2, "Fourier Filtering"},
    {6, 1, "Background File transformed by 4-coefficients expression"},
    {7, 10, "Linear Interpolation between a set background points with refinable heights"},
    {8, -10, "Interpolation by cubic splines"},
}};
// Positions in background_kinds, not values of Nba, so they must follow any reordering of its
// rows. For the two interpolated kinds the size of Nba is the number of points, and the 10 and -10
// in their rows are only starting values. A pattern with Nba 25 is still linear and keeps 25 when
// that kind is stored again; going from Nba 0 to splines gives -10. The Fourier filter has a
// constant because it alone has a window to show and store.
inline constexpr int background_linear = 7, background_splines = 8, background_fourier_filter = 5;

// ---- dialog 101: calculation kinds (combo 1270)
inline constexpr std::array<Choice_Entry, 13> calculation_kinds{{
    {1, 0, "Structural Model (Rietveld Method)"},
    {2, 1, "Magnetic Phase (Rietveld Method)"},
    {3, -1, "Magnetic Phase with magnetic moments in spherical mode (Rietveld Method)"},
    {4, 2, "Profile Matching with constant scale factor"},
    {5, -2, "Profile Matching with constant scale factor using CODFILn.HKL external file"},
    {6, 3, "Profile Matching with constant relative intensities"},
    {7, -3, "Profile Matching with constant relative intensities using CODFILn.HKL external file"},
    {8, 4, "Intensities of nuclear reflections are calculated using Rigid Body"},
    {9, 5, "Intensities of magnetic reflections are calculated using conical magnetic structures in real space"},
    {10, 10, "Nuclear and Magnetic phase"},
    {11, -10, "Nuclear and Magnetic phase using spherical components"},
    {12, 15, "Commensurate modulated crystal structure"},
    {13, -15, "Commensurate modulated structure with spherical components for magnetic contribution"},
}};

// ---- dialog 168 pages: kind of pattern (radios 1301 .. 1306), peak shape
// (combo 1307), reflection list (combo 1308)
inline constexpr std::array<Choice_Entry, 6> phase_pattern_kinds{{
    {1, 0, "X-Ray"},
    {2, 1, "Neutron (Constant Wavelength)"},
    {3, -1, "Neutron (T.O.F)"},
    {4, 2, "Pattern Calculation (X-Ray)"},
    {5, 3, "Pattern Calculation (Neutron - Constant Wavelength)"},
    {6, -3, "Pattern Calculation (Neutron - T.O.F.)"},
}};
// Rows 1 to 13 match pattern_peak_shapes in order and code, but row 14 has no code here while the
// pattern's table gives it 13. Position 2, code 0, is special for a phase: Npr 0 means the
// pattern's own shape, so contribution_refusal turns down a Gaussian in a pattern of another
// shape. Position 5 is the one that opens the shape's own values, so moving rows affects
// peak_shape_values_enabled as well.
inline constexpr std::array<Choice_Entry, 14> phase_peak_shapes{{
    {1, 1, "Cauchy (Lorentzian)"},
    {2, 0, "Gaussian"},
    {3, 2, "Modified 1 Lorentzian"},
    {4, 3, "Modified 2 Lorentzian"},
    {5, 8, "Numerical profile"},
    {6, 6, "Pearson VII"},
    {7, 5, "Pseudo-Voigt"},
    {8, 12, "Pseudo-Voigt * Axial divergence asymmetry"},
    {9, 11, "Split pseudo-Voigt"},
    {10, 7, "Thompson-Cox-Hastings pseudo-Voigt * Axial divergence asymmetry"},
    {11, 4, "Tripled pseudo-Voigt"},
    {12, 9, "T.O.F. p-Voigt * B-t-B exponentials"},
    {13, 10, "T.O.F. p-Voigt * B-t-B exponentials (tof vs d)"},
    {14, no_code, "T.O.F. Ikeda-Carpenter * p-Voigt"},
}};
// Seven rows serve six positions, so the array's size is not the number of entries in the combo.
// Stored codes 4 and -4 look alike in the control; the minus sign survives only while the user
// leaves the entry alone.
inline constexpr std::array<Choice_Entry, 7> reflection_lists{{
    {1, 0, "Automatically generated from the Space Group symbol"},
    {2, -1, "Satellite reflections are generated automatically from Space group symbol"},
    {3, 1, "H,K,L,Mult (read from CODFILn.HKL)"},
    {4, 2, "H,K,L,Mult,Intensity (read from CODFILn.HKL)"},
    {5, 3, "H,K,L,Mult, Freal, Fimag (read from CODFILn.HKL)"},
    {6, 4, "Integrated Intensities"},
    {6, -4, "Integrated Intensities"},  // shown only: reading entry 6 gives 4
}};

// ---- dialog 148
inline constexpr std::array<Choice_Entry, 3> symmetry_sources{{
    {1, 0, "Generated automatically from the symbol"},
    {2, -1, "User defined"},
    {3, -2, "Basis functions of the irreducible representations of the propagation vector group"},
}};
// These names carry no codes, so the place in the list is all that identifies a class: inserting
// or sorting entries would rename the others. There are 14 rather than the 11 Laue classes because
// the trigonal ones are split by axes: -3 appears twice and -3m three times.
inline constexpr std::array<std::string_view, 14> laue_classes{"-1", "2/m",  "mmm",  "4/m", "4/mmm", "-3 R", "-3m R",
                                                               "-3", "-3m1", "-31m", "6/m", "6/mmm", "m3",   "m3m"};

// ---- dialog 326
inline constexpr std::array<Choice_Entry, 2> pcr_updates{{{1, 1, "Overwrite PCR File"}, {2, 2, "Create CODFIL.NEW"}}};
// Code 0 is a real choice here, no matrix at all, whereas pcr_updates above starts at 1 and has no
// entry for 0.
inline constexpr std::array<Choice_Entry, 3> matrix_outputs{
    {{1, 0, "None"}, {2, 1, "Correlation Matrix"}, {3, 2, "Diagonal L.S. Matrix (every cycle)"}}};

// ---- dialog 148: its pages and the grid columns a refused OK names
inline constexpr std::string_view symmetry_operators_page = "Symmetry operators";
// Page name for the cells of grids 1241 and 1242. A refusal by store_phase_symmetry puts it after
// operators_undefined, followed by the row and column, so the user can find the cell.
inline constexpr std::string_view symmetry_matrices_page = "Magnetic/Displacement Operators";
// Column names for the same messages. Phase occurs in both the magnetic and the displacement grid,
// so it does not tell by itself which of them holds the faulty cell.
inline constexpr std::string_view operator_column = "Symmetry", rotation_column = "Rotation",
                                  displacement_column = "Displacement", phase_column = "Phase";

}  // namespace dossel
