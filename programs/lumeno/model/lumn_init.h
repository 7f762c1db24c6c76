// lumn_init, the part without a window: the start values of the program
// state, the settings file lumn.set (where it lives, reading it at start-up
// and writing it at the end), the first command-line argument, and the
// texts of the status bar.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "programs/lumeno/model/lumn_param.h"

namespace lumn_init {

// Every item of the program state back to its start value (texts blank,
// lists released, flags false, colours and palette, d_min 1, d_max 50).
// The planes file's items (planes, labels, camera constant, tolerances)
// keep the values of the last file.
void init_global_parameters();

// The suite directory (TESSARO), the platform (UNIX conventions, "/"), the
// start-up directory; reads lumn.set and, when no file is named on the
// command line, changes to its last directory.
void load_settings_lumn();
// Changes to the directory part of the first command-line argument.
void line_arguments();
// Writes the working directory into lumn.set (creating HOME/.tsxs) and
// returns to the start-up directory.
void save_settings_lumn();
// Where lumn.set lives: HOME/.tsxs/lumn.set under UNIX conventions (the
// bare name when HOME is unset); under
// Windows ones the suite directory's file, else the bare name. with_dir:
// the folder too (for the writer, which creates it).
std::string settings_path(std::string* folder = nullptr);
// The platform kind ("UNIX" here) and its separator ("/").
std::string_view platform_kind_of_build();
char path_separator_of_build();

// Status-bar texts: the cell as (3F12.4,3F8.2) trimmed; the group's
// Hermann-Mauguin symbol, else its Hall symbol, else "Unknown"; three
// indices as (i5) each, left-adjusted and joined by two blanks.
std::string cell_status_text(const lumn_param::Cell_Type& cell);
std::string spgr_status_text(const lumn_param::Spg_Type& spg);
std::string hkl_status_text(int32_t h, int32_t k, int32_t l);

}  // namespace lumn_init
