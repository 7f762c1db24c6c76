// The two dialogs of HKL Gen as tables: 157 "HKL Gen", the space group and
// the wavelength or time-of-flight constants (modal), and 156 "HKL Gen",
// the trial cell with a bar per parameter (modeless, its messages handed
// to ihand_crystcalc by the main loop). Each bar is a track bar over
// -40 .. 40, one position a step, its middle 0 the reference.
//
// Dialog 156 is stopped (cell typed in the edits, group changeable) or
// running (edits fixed, the bars of the free parameters scale each around
// its reference: value = (t / divisor + 1) x reference). The divisor is 200,
// with "Fine" 10000 for the lengths and 2000 for the angles.
#pragma once

#include <array>
#include <climits>

#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"

namespace crv {

namespace hklgen_ids {
inline constexpr int config_dialog = 157, cell_dialog = 156;
// 157
inline constexpr int symbol = 1424, radio_2theta = 1020, radio_tof = 1021;
inline constexpr int wavelength = 1421, dtt1 = 1422, dtt2 = 1435;
// 156, per parameter a, b, c, alpha, beta, gamma
inline constexpr std::array<int, 6> edit{1423, 1425, 1427, 1429, 1432, 1433};
inline constexpr std::array<int, 6> bar{1426, 1428, 1430, 1431, 1434, 1436};
inline constexpr std::array<int, 6> minus{1513, 1514, 1516, 1515, 1518, 1517};
inline constexpr std::array<int, 6> plus{1524, 1523, 1522, 1521, 1520, 1519};
inline constexpr std::array<int, 6> fine{1507, 1508, 1510, 1509, 1511, 1512};
inline constexpr int spg_text = 1439, system_text = 1440, change = 1441;
inline constexpr int start = 1437, stop = 1438, close = 2;
}  // namespace hklgen_ids

namespace hklgen_detail {
using gui::ControlDecl;
using gui::ControlKind;
namespace h = hklgen_ids;

inline constexpr ControlDecl dialog_157_controls[] = {
    {15701, ControlKind::label, "Sp. group"},
    {h::symbol, ControlKind::edit, ""},
    {15702, ControlKind::group, "X space"},
    {h::radio_2theta, ControlKind::radio, "2theta", 1},
    {h::radio_tof, ControlKind::radio, "TOF"},
    {15703, ControlKind::label, ": Wavelength"},
    {h::wavelength, ControlKind::real, "0.0000"},
    {15704, ControlKind::label, ": dtt1"},
    {h::dtt1, ControlKind::real, "0.0000"},
    {15705, ControlKind::label, ": dtt2"},
    {h::dtt2, ControlKind::real, "0.0000"},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};

// One line of the cell group: caption, edit, "-", bar, "+", "Fine".
#define CRV_HKLGEN_ROW(k, caption)                                       \
  {15610 + 10 * (k), ControlKind::label, caption},                       \
      {h::edit[k], ControlKind::real, ""},                               \
      {h::minus[k], ControlKind::label, "-50%"},                         \
      {h::bar[k], ControlKind::trackbar, "", 0, {}, -40, 40},            \
      {h::plus[k], ControlKind::label, "+50%"}, {h::fine[k], ControlKind::check, "Fine", 0}

inline constexpr ControlDecl dialog_156_controls[] = {
    {15601, ControlKind::label, "Space group :"},
    {h::spg_text, ControlKind::label, "---"},
    {h::change, ControlKind::push, "Change"},
    {15602, ControlKind::label, "Crystal system :"},
    {h::system_text, ControlKind::label, "---"},
    {15603, ControlKind::group, "Cell parameters"},
    {15604, ControlKind::label, "0%"},
    {15605, ControlKind::label, "Fine"},
    CRV_HKLGEN_ROW(0, "a :"),
    CRV_HKLGEN_ROW(1, "b :"),
    CRV_HKLGEN_ROW(2, "c :"),
    CRV_HKLGEN_ROW(3, "alpha :"),
    CRV_HKLGEN_ROW(4, "beta :"),
    CRV_HKLGEN_ROW(5, "gamma :"),
    {15606, ControlKind::group, ""},
    {h::start, ControlKind::push, "Start HKL Gen"},
    {h::stop, ControlKind::push, "Stop HKL Gen"},
    {h::close, ControlKind::cancel, "Close"},
};
#undef CRV_HKLGEN_ROW
}  // namespace hklgen_detail

inline constexpr gui::DialogDecl hklgen_config_decl{157, "HKL Gen", hklgen_detail::dialog_157_controls};
inline constexpr gui::DialogDecl hklgen_cell_decl{156, "HKL Gen", hklgen_detail::dialog_156_controls};

// State of dialog 156: the reference and divisor of each bar, running or
// stopped.
inline std::array<float, 6> hklgen_cell_ref{5.0f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f};
inline std::array<float, 6> hklgen_divisor{200.0f, 200.0f, 200.0f, 200.0f, 200.0f, 200.0f};
inline bool hklgen_running = false;

// Dialog 156: default labels, boxes and divisors; the stopped state for
// the crystal system (also fixing the dependent cell values); the cell
// into the edits.
void crystcalc_init();
void crystcalc_crystalsystem();
void crystcalc_putcell();
// One message of dialog 156.
void ihand_crystcalc(const gui::Message& m);

}  // namespace crv
