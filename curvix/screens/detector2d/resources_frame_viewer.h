// Curvix's resources of the frame viewer as tables: the panel dialog 165,
// the progress dialog 166 of a numor read and the UB-matrix dialog 181,
// with the field identifiers their messages arrive with.
#pragma once

#include <array>
#include <string_view>

#include "platform/gui/dialogs.h"

namespace crv {

namespace fv_ids {
// Each of these three numbers is used again as the first member of a DialogDecl at the end of the
// header, so the dialog and the code naming it change together.
inline constexpr int panel = 165, progress = 166, ub_dialog = 181;
// Instrument selection.
inline constexpr int instrument = 1577, load_settings = 1656, instrument_file = 1657, instrument_browse = 1658;
// Searching by numor.
inline constexpr int search_numor = 1620, year = 1626, cycle = 1627, search = 1628;
// Data directory.
inline constexpr int data_dir = 1579, data_browse = 1578, numor_initial = 1580, numor_final = 1581;
// Numor information.
inline constexpr int read_from = 1582, read_to = 1583, read = 1584, read_marker = 1592;
// The step buttons of numors and frames interleave: 2016 to 2023 alternates frame (even) and numor
// (odd), so a range test on the identifiers would mix the two groups. Compare against the names
// instead.
inline constexpr int display_numor = 1585, numor_first = 2023, numor_prev = 2017, numor_next = 2019,
                     numor_last = 2021;
// frame_strongest has no counterpart among the numor buttons. Frames count from 1 in the panel's
// spin field, while the displayed numor may go down to 0.
inline constexpr int display_frame = 1586, frame_first = 2022, frame_prev = 2016, frame_next = 2018,
                     frame_last = 2020, frame_strongest = 2024;
// The reflection field lies outside the run 1587 to 1590, so a loop over consecutive identifiers
// would miss it; numor_field_ids lists all five by name.
inline constexpr int header = 1587, title = 1588, reflection = 1641, angles = 1589, scan_type = 1590;
// Both belong to numor_field_ids although they differ in kind: the frame count is a spin field
// with minimum 0, the wavelength the panel's one real field.
inline constexpr int n_frames = 1596, wavelength = 1591;
// None of these four is in numor_field_ids, so code that walks that array leaves the choice of
// space and of slicing axis alone.
inline constexpr int space = 1648, h_view = 1649, k_view = 1650, l_view = 1651;
// These push buttons are outside numor_field_ids as well; a button that should follow the loaded
// numor has to be added there and its array size raised.
inline constexpr int accept_view = 1652, projection = 1653, read_ub = 1654, preferences = 1597;
// Progress dialog 166 and UB dialog 181 (one row of the matrix a line).
inline constexpr int progress_bar = 1595;
// The rows are not consecutive: ub_row1 + 1 is 1656, which is load_settings on the panel, so a
// row's identifier cannot be computed from its index.
inline constexpr int ub_row1 = 1655, ub_row2 = 1660, ub_row3 = 1661;
}  // namespace fv_ids

// The 18 fields that act on a loaded numor.
inline constexpr std::array<int, 18> numor_field_ids = {
    fv_ids::numor_first, fv_ids::numor_prev,  fv_ids::numor_next,  fv_ids::numor_last,      fv_ids::display_numor,
    fv_ids::frame_first, fv_ids::frame_prev,  fv_ids::frame_next,  fv_ids::frame_last,      fv_ids::frame_strongest,
    fv_ids::display_frame, fv_ids::header,    fv_ids::title,       fv_ids::reflection,      fv_ids::angles,
    fv_ids::n_frames,    fv_ids::wavelength,  fv_ids::scan_type,
};

namespace fv_detail {
using gui::ControlDecl;
using gui::ControlKind;
// Selections count from 1, and the panel presets 1, the prompt. The instruments therefore take
// positions 2 (VK3) to 8 (2D_MATRIX), and reordering the list changes what a stored position
// means.
inline constexpr std::string_view instrument_entries[] = {
    "*** Select Instrument ***", "VK3", "J2", "XL9 (J2 upgraded)", "ZP4", "YN2", "QM7", "2D_MATRIX"};
// Position and cycle number agree for 1 to 7. The panel presets position 8, the "---" entry, so
// inserting a cycle before it means changing that preset too.
inline constexpr std::string_view cycle_entries[] = {"1", "2", "3", "4", "5", "6", "7", "---"};
// Holds just a placeholder, which the preset 1 selects; no actual year comes from this table.
inline constexpr std::string_view year_entries[] = {"----"};
// Position 1, the preset, is detector space and position 2 reciprocal space.
inline constexpr std::string_view space_entries[] = {"Detector Space", "Reciprocal Space"};
inline constexpr ControlDecl panel_controls[] = {
    {1, ControlKind::group, "Instrument Selection"},
    {fv_ids::instrument, ControlKind::combo, "", 1, instrument_entries},
    {fv_ids::load_settings, ControlKind::check, "Load instrument settings"},
    {fv_ids::instrument_file, ControlKind::edit, ""},
    {fv_ids::instrument_browse, ControlKind::push, "..."},
    {2, ControlKind::group, "Searching by Numor (ZQH)"},
    {3001, ControlKind::label, "Numor:"},
    {fv_ids::search_numor, ControlKind::spin, "", 0, {}, 0, 2147483647},
    {3002, ControlKind::label, "Year:"},
    {fv_ids::year, ControlKind::combo, "", 1, year_entries},
    {3003, ControlKind::label, "Cycle:"},
    {fv_ids::cycle, ControlKind::combo, "", 8, cycle_entries},
    {fv_ids::search, ControlKind::push, "Search"},
    {3, ControlKind::group, "Data Directory"},
    {fv_ids::data_dir, ControlKind::edit, ""},
    {fv_ids::data_browse, ControlKind::push, "..."},
    {3004, ControlKind::label, "Numor initial:"},
    {fv_ids::numor_initial, ControlKind::spin, "", 0, {}, 0, 2147483647},
    {3005, ControlKind::label, "Numor final:"},
    {fv_ids::numor_final, ControlKind::spin, "", 0, {}, -1, 2147483647},
    {4, ControlKind::group, "Numor Information"},
    {3006, ControlKind::label, "Read Numors from:"},
    {fv_ids::read_from, ControlKind::spin, "", 0, {}, 0, 2147483647},
    {3007, ControlKind::label, "to:"},
    {fv_ids::read_to, ControlKind::spin, "", 0, {}, 0, 2147483647},
    {fv_ids::read, ControlKind::push, "Read"},
    {fv_ids::read_marker, ControlKind::label, "  "},
    {3008, ControlKind::label, "Display Numor"},
    {fv_ids::display_numor, ControlKind::spin, "", 0, {}, 0, 2147483647},
    {fv_ids::numor_first, ControlKind::push, "|<"},
    {fv_ids::numor_prev, ControlKind::push, "<"},
    {fv_ids::numor_next, ControlKind::push, ">"},
    {fv_ids::numor_last, ControlKind::push, ">|"},
    {3009, ControlKind::label, "Display Frames"},
    {fv_ids::display_frame, ControlKind::spin, "", 1, {}, 1, 2147483647},
    {fv_ids::frame_first, ControlKind::push, "<<"},
    {fv_ids::frame_prev, ControlKind::push, "<"},
    {fv_ids::frame_next, ControlKind::push, ">"},
    {fv_ids::frame_last, ControlKind::push, ">>"},
    {fv_ids::frame_strongest, ControlKind::push, "^"},
    {3010, ControlKind::label, "Header:"},
    {fv_ids::header, ControlKind::edit, ""},
    {3011, ControlKind::label, "Title:"},
    {fv_ids::title, ControlKind::edit, ""},
    {3012, ControlKind::label, "Reflection:"},
    {fv_ids::reflection, ControlKind::edit, ""},
    {3013, ControlKind::label, "Angles:"},
    {fv_ids::angles, ControlKind::edit, ""},
    {3014, ControlKind::label, "Scan Type:"},
    {fv_ids::scan_type, ControlKind::edit, ""},
    {3015, ControlKind::label, "N. Frames:"},
    {fv_ids::n_frames, ControlKind::spin, "", 0, {}, 0, 2147483647},
    {3016, ControlKind::label, "Wavelength:"},
    {fv_ids::wavelength, ControlKind::real, ""},
    {fv_ids::space, ControlKind::combo, "", 1, space_entries},
    // The slicing axis of the reciprocal-space grid: one radio group.
    {fv_ids::h_view, ControlKind::radio, "H-View"},
    {fv_ids::k_view, ControlKind::radio, "K-View"},
    {fv_ids::l_view, ControlKind::radio, "L-View", 1},
    {fv_ids::accept_view, ControlKind::push, "Accept View"},
    {fv_ids::projection, ControlKind::push, "Projection"},
    {fv_ids::read_ub, ControlKind::push, "Read UB-matrix"},
    {fv_ids::preferences, ControlKind::push, "Preferences"},
};
// The progress is shown as text in a label that starts at "0". The table has no OK or Cancel
// control.
inline constexpr ControlDecl progress_controls[] = {
    {fv_ids::progress_bar, ControlKind::label, "0"},
};
// Each row is a plain edit field, so its numbers arrive together as text. Identifiers 1 and 2 are
// the buttons here but group boxes on the panel, so they mean something only together with their
// dialog.
inline constexpr ControlDecl ub_controls[] = {
    {fv_ids::ub_row1, ControlKind::edit, ""},
    {fv_ids::ub_row2, ControlKind::edit, ""},
    {fv_ids::ub_row3, ControlKind::edit, ""},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};
}  // namespace fv_detail

// Being inline constexpr, the declaration and its control table are one object shared by every
// source file that includes this header.
inline constexpr gui::DialogDecl frame_viewer_panel{fv_ids::panel, "Graphics in 2D", fv_detail::panel_controls};
// The title stays general because the panel reads a range of numors, from read_from to read_to.
inline constexpr gui::DialogDecl frame_viewer_progress{fv_ids::progress, "Reading Numors...",
                                                       fv_detail::progress_controls};
// The control table has to be defined above this line, since the declaration is built from it at
// compile time.
inline constexpr gui::DialogDecl frame_viewer_ub{fv_ids::ub_dialog, "Reading UB-Matrix", fv_detail::ub_controls};

}  // namespace crv
