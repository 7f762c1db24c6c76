// The dialogs of the numor commands: 182, the range of one two-axis
// powder instrument and the options of Fetcha's instruction file, and
// 180, an instrument chosen by group and type; with the instrument names
// they offer.
#pragma once

#include <array>
#include <string_view>

#include "platform/gui/dialogs.h"

namespace crv {

namespace numor_ids {
// Holds the constant data from which dialogs 182 and 180 are built: control ids, instrument names,
// control lists and the two dialog declarations. The ids tie it together, since the control lists
// place them and the dialog loops read, fill and compare controls by them. Dialog 182 offers
// powder_instruments, while dialog 180 walks instrument_groups from group to type to name. Order
// matters, because combos and radio groups answer with positions counted from 1.
inline constexpr int data_folder = 1659, browse_data = 1660, first = 1661, last = 1662;
// The two radio ids are not neighbours, as 1664 is the instrument combo; the choice is read as a
// position through uncompressed, never worked out from the ids.
inline constexpr int uncompressed = 1663, compressed = 1665, instrument = 1664;
inline constexpr int save_fetcha = 1667, monitor = 1668, xy_sigma = 1669, inst5 = 1674;
inline constexpr int file_name = 1670, block = 1671, delta_t = 1672;
// The group is read through each, and the position must keep the meaning of Fetcha_Choices::add: 1
// each, 2 blocks, 3 single, 4 by_temperature.
inline constexpr int each = 1673, blocks = 1681, single = 1682, by_temperature = 1683;
inline constexpr int code = 1675, code_text = 1676, temperature_label = 1677;
inline constexpr int browse_fetcha = 1678, fetcha_folder = 1679, only_fetcha = 1680;
inline constexpr int group = 1642, type = 1643, name = 1644;
inline constexpr int range_dialog = 182, instrument_dialog = 180;
}  // namespace numor_ids

// The facility's two-axis powder instruments of dialog 182, by the names
// of their data folders and of Fetcha (the library reads the first five;
// numor_reader_key gives its reader).
inline constexpr std::string_view powder_instruments[] = {"PXA", "PXB", "PXC", "PXF", "PXG", "PXD"};
// The single-crystal instruments whose numors the library reads.
inline constexpr std::string_view sxtal_instruments[] = {"SQC", "SQE"};

// Dialog 180's groups, each with one or two types of instruments.
struct Instrument_Type {
  std::string_view label;
  // A view that owns nothing, so it must point at arrays that live as long as the program, as
  // those below do.
  std::span<const std::string_view> names;
};
namespace numor_detail {
// Longer than sxtal_instruments on purpose of the menu alone: a name offered here but absent
// there, such as "SQA", can be chosen, and the header listing then answers that it cannot read it.
inline constexpr std::string_view sxtal_names[] = {"SQA", "SQC", "SQE", "SQB", "SQD", "SQF", "SQG", "SQH", "SQI"};
inline constexpr std::string_view lss_names[] = {"LS1", "LS2", "LS3", "LS4"};
inline constexpr std::string_view refl_names[] = {"RF1", "RF2", "RF3"};
inline constexpr std::string_view tof_names[] = {"TF1", "TF2", "TF3", "TF4", "TF5"};
inline constexpr std::string_view hr_names[] = {"HR1", "HR2", "HR3", "HR4", "HR5"};
inline constexpr std::string_view tas_names[] = {"TA1", "TA2", "TA3", "TA4", "TA5", "TA6"};
}  // namespace numor_detail
// The array always has two slots, and n_types tells how many are filled. A group with a third type
// needs a larger array.
struct Instrument_Group {
  std::string_view label;
  std::array<Instrument_Type, 2> types;
  // Bounds the type combo and clamp_type: with 1, as for Triple Axis, a type position of 2 falls
  // back to 1 and the empty slot is not reached.
  int n_types;
};
// The chosen position g picks row g - 1, so the rows must stay in the order of group_labels.
inline constexpr Instrument_Group instrument_groups[] = {
    {"Diffraction (DIF)",
     {{{"Powder Diffractometers", powder_instruments}, {"Single-crystal Diffractometers", numor_detail::sxtal_names}}},
     2},
    {"Large Scale Structures (LSS)",
     {{{"Large-scale structure Diffractometers", numor_detail::lss_names}, {"Reflectometers", numor_detail::refl_names}}},
     2},
    {"Time of Flight (TOF / HR)",
     {{{"Time of Flight Spectrometers", numor_detail::tof_names}, {"High-resolution Spectometers", numor_detail::hr_names}}},
     2},
    {"Triple Axis (TAS)", {{{"Three-axis Spectrometers", numor_detail::tas_names}, {}}}, 1},
};

namespace numor_detail {
namespace n = numor_ids;
using K = gui::ControlKind;
// The instrument combo is declared empty and filled from powder_instruments once the dialog is
// loaded. The monitor and dT defaults are also put by numors_fetcha_dialog, so a new default has
// to be changed in both places. Within a radio group the order of the buttons fixes the positions
// the code tests.
inline constexpr gui::ControlDecl range_controls[] = {
    {18201, K::label, "Instrument Name:"},
    {n::instrument, K::combo, ""},
    {18202, K::label, "Data Directory:"},
    {n::data_folder, K::edit, ""},
    {n::browse_data, K::push, "Browse..."},
    {18203, K::label, "First Numor:"},
    {n::first, K::spin, "", 0, {}, 0},
    {18204, K::label, "Last Numor:"},
    {n::last, K::spin, "", 0, {}, 0},
    {18205, K::group, "Numors"},
    {n::uncompressed, K::radio, "Un-Compressed", 1},
    {n::compressed, K::radio, "Compressed"},
    {18206, K::label, "Monitor:"},
    {n::monitor, K::real, "10000.00"},
    {18207, K::group, "Output"},
    {n::xy_sigma, K::radio, "X,Y, Sigma", 1},
    {n::inst5, K::radio, "Inst=5 Format"},
    {18208, K::group, "Numors in the files"},
    {n::each, K::radio, "Save each Numor independently", 1},
    {n::blocks, K::radio, "Add blocks of N Numors"},
    {n::single, K::radio, "Add Numors into a single file"},
    {n::by_temperature, K::radio, "Adds Numors with temperatures within a range of +/- dT"},
    {18209, K::label, "N:"},
    {n::block, K::spin, "", 0, {}, 0},
    {18210, K::label, "dT:"},
    {n::delta_t, K::real, "0.500"},
    {n::code, K::check, "Prepend a CodeFile to names"},
    {n::code_text, K::edit, ""},
    {n::temperature_label, K::check, "Append the Temperature (in 0.01K) to the name of the files"},
    {n::save_fetcha, K::check, "Save file to run Fetcha"},
    {18211, K::label, "File Name:"},
    {n::file_name, K::edit, "fetcha.inp"},
    {n::only_fetcha, K::check, "Save only the Fetcha file"},
    {18212, K::label, "Directory for the data files and the Fetcha file:"},
    {n::fetcha_folder, K::edit, ""},
    {n::browse_fetcha, K::push, "Browse..."},
    {gui::dialog_ok, K::ok, "OK"},
    {gui::dialog_cancel, K::cancel, "Cancel"},
};
// Repeats the labels of instrument_groups; a group added, removed or moved there must be changed
// here too.
inline constexpr std::string_view group_labels[] = {"Diffraction (DIF)", "Large Scale Structures (LSS)",
                                                    "Time of Flight (TOF / HR)", "Triple Axis (TAS)"};
// Only the group combo has its entries here, because those of type and name depend on what is
// chosen above them.
inline constexpr gui::ControlDecl instrument_controls[] = {
    {18001, K::label, "Group:"},
    {n::group, K::combo, "", 1, group_labels},
    {18002, K::label, "Type:"},
    {n::type, K::combo, ""},
    {18003, K::label, "Instrument:"},
    {n::name, K::combo, ""},
    {gui::dialog_ok, K::ok, "OK"},
    {gui::dialog_cancel, K::cancel, "Cancel"},
};
}  // namespace numor_detail

inline constexpr gui::DialogDecl numors_range_dialog{numor_ids::range_dialog, "ZQH 2-axes Diffractometer and Numors",
                                                     numor_detail::range_controls};
// select_instrument must fill the type and name combos after loading this and before showing it.
inline constexpr gui::DialogDecl instrument_dialog{numor_ids::instrument_dialog, "ZQH Instrument",
                                                   numor_detail::instrument_controls};

}  // namespace crv
