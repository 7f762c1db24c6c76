// The services the calculations ask of the dialogs, the drawing and the
// file readers: the wavelength and coefficient of a pattern, one whole
// number, the choice of a difference's order, the coefficients of a
// pattern, the normalisation rate, the Y limits of the shown data and the
// exchange of a powder CIF's abscissae. The screens set them at start-up;
// each does nothing while empty (a question then answers Cancel). Tests
// set recording hooks.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace curvane {

struct Calculation_Hooks {
  // The wavelength dialog of pattern i (sets wl, longueur_d_onde(i)) and
  // the conversion coefficient's (sets coef_p1, p1(i)).
  std::function<void(int i)> select_longueurdonde, coefficient_passage;
  // The whole-number dialog: what is asked ("iterations", "points in
  // window") and the value shown; sets click_on_ok and the value.
  std::function<void(std::string_view what, int& value)> dialog_box_enter_integer;
  // The difference's order: the two buttons' texts; 1 or 2 on OK, none on
  // Cancel.
  std::function<std::optional<int>(const std::string& first, const std::string& second)> difference_order;
  // The coefficients dialog of a pattern: its title and the two fields'
  // texts; the typed texts on OK, none on Cancel.
  std::function<std::optional<std::pair<std::string, std::string>>(const std::string& title, const std::string& x,
                                                                   const std::string& y)>
      coefficients;
  // The normalisation dialog: the rate's text shown; the typed text on OK.
  std::function<std::optional<std::string>(const std::string& rate)> normalization_rate;
  // The limits of the shown data recomputed (zoom_Ymin, zoom_Ymax among
  // them).
  std::function<void()> calcul_extrema;
  // A powder CIF's time-of-flight and d abscissae exchanged with the ones
  // its reader kept.
  std::function<void()> passage_tof_d_cif, passage_d_tof_cif;
};
inline Calculation_Hooks calculation_hooks;

}  // namespace curvane
