// The fixed text of the CIF structure report: the submission form of a
// crystallographic journal as named blocks of lines, written one block at a
// time by the report writer (cif_structure.cpp), which writes the computed
// lines between them. The blocks are constant tables; the unfilled items
// ("?" in column 38 or 35) and the unfilled text fields are generated from
// their data names when a block is written, every other line stands as it is,
// trailing blanks included.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessaro::cif_template {

enum class Kind {
  line,        // the text as it stands
  blank,       // a line of one blank
  separator,   // "#" and 77 "="
  hashes,      // 78 "#"
  framed,      // "###", six blanks, the text, blanks to column 75, "###"
  q38,         // the data name in 37 columns, then "?"
  q35,         // the data name in 34 columns, then "?"
  text_field,  // the data name, "; ?", ";"
  wide_field,  // the data name, ";  ?", ";"
  dictionary,  // the line naming the dictionary and its web address
  maintainer,  // the line naming the maintainer
  charset,     // the character-set test line
};

struct Item {
  Kind kind;
  std::string_view text{};
};

using Block = std::span<const Item>;

// The lines of a block, in order.
std::vector<std::string> lines_of(Block block);
// Writes the lines of a block on a unit (one record each).
void write_block(int unit, Block block);

// The web address and the contact of the header.
inline constexpr std::string_view dictionary_address = "http://www.iucr.org";
inline constexpr std::string_view maintainer = "Tessaro developers (through the project's repository)";

// The blocks in the order the report writes them (see cif_template.cpp).
// ATOMS-HEAD is atoms_head followed by atom_site_loop.
extern const Block header, global_1, global_2, chemical, type_head_xray, type_head_neutron, crystal_head, cell_tail,
    crystal_sx, specimen_pd, absorption, experimental_head, location_pd, diffrn_common, measurement_pd, reflns_sx,
    refinement_head, refine_pd_head, refine_pd_corr, refine_pd_chi, refine_pd_ls, refine_pd_angle, refine_pd_tail,
    refine_sx, computing_head, atoms_head, atom_site_loop, aniso_head, geometry, trailer;

// The character-set test line that closes a report and a powder block
// (35 characters).
std::string character_set_line();

}  // namespace tessaro::cif_template
