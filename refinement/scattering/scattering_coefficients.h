// The scattering set-up of a run: the scattering factors that the control
// file supplies, the anode column of each pattern, and the species that the
// atoms of each phase need in each pattern (records in scattering_state.h).
//
// Listing lines go to the output listing (unit 7); error lines also go to
// the screen through window_message_writer, and every failure ends the run
// through stop_warning_box. The element, anomalous-scattering, X-ray and
// magnetic form-factor tables must be loaded.
#pragma once

#include <cstdint>

#include "refinement/state/scattering_state.h"

namespace tessaro {

// Wavelengths (angstrom) of the five columns of the anomalous-scattering
// table: Cr, Fe, Cu, Mo and Ag K-alpha1.
inline constexpr float anode_wavelengths[5] = {2.28962f, 1.93597f, 1.54051f, 0.70926f, 0.556363f};

// Column 1..5 of the anomalous-scattering table for a wavelength: the first
// column whose wavelength is below lambda + 0.1, else 5.
std::int32_t anode_column(float lambda);

// Copies the supplied species of pattern p (the first |Nsc| entries read
// from the control file) into its scattering records.
void take_supplied_species(int p);

// The supplied scattering factors of every pattern with Nsc != 0: takes
// them from the control-file entries, completes them (lower-case symbols,
// kind-2 coefficients from the X-ray table) and lists them.
void list_supplied_scattering_factors();
// The same for one pattern.
void list_supplied_scattering_factors(int p);

// The anode column of every pattern: X-ray and electron patterns (Job 0, 2,
// +-4) from their first wavelength, 0 for the others.
void set_anode_columns();

// Fills slots 1-11 of species s of pattern p from the X-ray table by its
// symbol (stored in lower case); Dfp and Dfpp are kept. Stops the run when
// the symbol is in no row.
void xray_coefficients_from_table(int s, int p);

// Adds the species that the atoms of phase `phase` need to the list of
// pattern p and sets their nuclear and magnetic species for p. nat is the
// phase's atom count, nsc the pattern's |Nsc|, k the anode column (1..5; 0
// gives X-ray-like species no anomalous terms), r the phase's radiation
// |Jtyp| in the pattern (1 or 3 neutrons, 4 electrons, else X-rays).
void set_scattering_coefficients(int p, int phase, int nat, int nsc, int k, int r);

}  // namespace tessaro
