// Corpex: the molecules of a qzf keyword file turned into rigid-body blocks
// for the refinement program's control file. It reads up to ten molecules
// (MOLE, MOLEX) with the XYZ_FRAME line that follows each and the last
// valid CELL line (corpex_main.cpp), places every molecule with a frame at
// the frame's origin and orientation, converts it into its fractional,
// spherical, Cartesian and Z-matrix forms through the library
// (corpex_convert.cpp) and writes the listings and the blocks into the
// output file, extension .rbdx (corpex_blocks.cpp).
//
// Units: the input file is unit 1 while it is read, the output file unit 2,
// the console units 5 and 6.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "library/molecules/molecules.h"
#include "library/symmetry/crystal_metrics.h"
#include "platform/runtime/array.h"

namespace corpex {

inline constexpr int input_unit = 1;
inline constexpr int output_unit = 2;
inline constexpr int console_unit = 6;
inline constexpr int keyboard_unit = 5;
inline constexpr int max_molecules = 10;

using klvr_molecules::Molecule_Desc_Type;
using Vec3f = rt::Vec3<float>;
using Mat3f = rt::Mat3<float>;

// --- program state ---
inline std::string input_file(150, ' ');
inline std::string output_file(150, ' ');
inline bool name_error = false;
inline rt::Array1<Molecule_Desc_Type> molecules(max_molecules);
inline int32_t n_molecules = 0;
inline rt::Array1<Vec3f> frame_p1(max_molecules), frame_p2(max_molecules), frame_p3(max_molecules);
inline std::array<bool, max_molecules> frame_given{};  // molecule k at [k - 1]
inline std::array<int32_t, max_molecules> frame_line{};  // line of its XYZ_FRAME, at [k - 1]
inline klvr_crystal_metrics::Cell_Type cell;
inline bool cell_given = false;

// --- working state of the conversion ---
inline Molecule_Desc_Type mol_frac, mol_cart, mol_sph, mol_zmat;
inline Mat3f frame_matrix;
inline rt::Array1<int32_t> failure_code(max_molecules, 0);

// The file names from the two names given (blank when absent): sets
// name_error for a blank input name. An input name without "." gets
// ".qzf"; a blank output name becomes the input name; the output name is
// cut after the first "." of its last path component and given "rbdx"
// (".rbdx" appended when it has none).
void get_file_names(std::string_view input_name, std::string_view output_name);

// The whole program; returns the exit status (0, or 1 when nothing could
// be converted).
int corpex_main();

// Every item of the program state back to its start.
void init_corpex_state();

// Reads the molecules, their frames and the cell from the open input unit.
void read_molecule_input();

// Converts and lists every molecule and writes the blocks.
void convert_molecules();

// The blocks of the molecule being converted (k): spherical unless the
// failure code is 2, Cartesian unless 3, Z-matrix unless 4.
void write_rigid_body_blocks(int32_t k, int32_t code);

}  // namespace corpex
