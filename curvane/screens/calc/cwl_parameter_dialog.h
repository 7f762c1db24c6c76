// The parameter dialog of an interactive constant-wavelength fit: range,
// wavelengths, background, profile parameters, one row per peak, the
// cycles and the extra result files, each refinable value with its box;
// the button that closed it tells the fit's driver what comes next.
#pragma once

namespace curvane {

// The item numbers (from 0, in the order of creation) of the dialog's
// fields, for the screens and the tests that fill them: the i-th edit box
// and the i-th refinement box (the order of Cwl_Dialog_Values), peak j's
// keep box (from 1), the first of the three output radios and the
// buttons.
struct Cwl_Dialog_Layout {
  int npeak = 0;
  int edit(int i) const;
  int flag(int i) const;
  int keep(int j) const;
  int first_radio() const { return 10 * npeak + 52; }
  int add_peaks_button() const { return 9 * npeak + 50; }
  int size() const { return 10 * npeak + 55; }
};

// Shown by the driver (the fit hooks' parameter_dialog).
void cwl_dialog_box_pekra_parameters();

}  // namespace curvane
