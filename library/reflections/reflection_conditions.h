// Reflection conditions of a space group and the extinction report: the
// part of klvr_reflections_utilities that finds which integral, zonal and
// serial conditions (systematic absences) a group obeys and writes them as
// numbered lines.
//
// The conditions are not derived from the operators: each of the 58
// candidate conditions is tested on the reflections that would break it
// (indices -6 .. 6) with hkl_absenti, and holds when all of them are absent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/array.h"
#include "platform/runtime/ftext.h"

namespace klvr_reflections_utilities {

inline constexpr int num_condition_texts = 58;
inline constexpr int condition_text_length = 80;

// The texts of the 58 conditions, rows 1 .. 6 integral, 7 .. 39 zonal
// (glide planes), 40 .. 58 serial (screw axes). All blank until
// init_ref_cond fills them.
inline rt::Array1<rt::FixedText<condition_text_length>> condition_texts(num_condition_texts);
// Set by the extinction search once it has filled condition_texts.
inline bool condition_texts_ready = false;

// Writes the 58 condition texts.
void init_ref_cond();

// The conditions caused by lattice centring (rows 1 .. 6), by glide planes
// (rows 7 .. 39) and by screw axes (rows 40 .. 58) that hold in spg, each
// report written to unit after four heading lines, with a closing line when
// none holds. Without a unit nothing is written. The texts printed are
// those of condition_texts, so the caller fills the table first.
void integral_conditions(const klvr_crystallographic_symmetry::Spg_Type& spg,
                         std::optional<int32_t> unit = std::nullopt);
void glide_planes_conditions(const klvr_crystallographic_symmetry::Spg_Type& spg,
                             std::optional<int32_t> unit = std::nullopt);
void screw_axis_conditions(const klvr_crystallographic_symmetry::Spg_Type& spg,
                           std::optional<int32_t> unit = std::nullopt);

// The three reports in the order integral, glide, screw, on unit (nothing
// written without one). Fills condition_texts on first use.
void search_extinctions_iunit(const klvr_crystallographic_symmetry::Spg_Type& spg,
                              std::optional<int32_t> unit = std::nullopt);

// The same report as a list of lines: n lines, each without its trailing
// blanks, blank-padded or cut to the length of the list's texts; every other
// element blank. The report goes through a scratch file of the system's
// temporary directory that is removed whatever happens. Clears the error
// state of the module; sets it when no scratch file can be had, or when the
// list is shorter than the report (the list then holds its first lines).
void search_extinctions_file(const klvr_crystallographic_symmetry::Spg_Type& spg, int32_t& n,
                             rt::View1<std::string> lines);

}  // namespace klvr_reflections_utilities
