// Structure files: a crystal structure (cell, space group, atoms and the job
// description of a keyword file) read from qzf keyword files, CIF files,
// SHELX instruction files and the phase blocks of control files; SHELX and
// blank CIF writers.
//
// Files are held in memory as lines. The readers receive the working lines:
// texts of 132 characters, one per line of the file, a longer line cut after
// column 132, but for a CIF file, whose lines are read whole (CIF has no
// column limit). File_Lines_Type holds 256-character lines. A line of a
// keyword file whose values went past column 132 is refused with the file
// and the line (its values there would be lost); a cut title, comment or
// atom information text is kept as cut. Tabs in a CIF file are white
// space, read as blanks.
//
// Error state: structure_files_error / structure_files_message (150
// characters). init_err_structure_files clears it; so do the entry points
// and the item readers where their descriptions say so. A routine that fails
// sets the flag and a message and returns. Where a reader would store more
// items than its arrays hold, it stops at the bound and reports "Too many
// ..." with the line of the file.
//
// The atom fields are those of klvr_atom_lists::Atom_Site_Type (coords,
// occupancy, aniso, element_symbol, ...).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/geometry/distances_angles.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/array.h"
#include "platform/runtime/error_state.h"
#include "platform/runtime/ftext.h"

namespace klvr_structure_files {

using klvr_atom_lists::Atom_Site_List_Type;
using klvr_atom_lists::Atom_Site_Type;
using klvr_crystal_metrics::Cell_Type;
using klvr_crystallographic_symmetry::Spg_Type;

// Length of the working lines handed to the readers.
inline constexpr int32_t working_line_length = 132;
// Length of the lines of File_Lines_Type.
inline constexpr int32_t file_line_length = 256;

// The lines of a text file held in memory.
struct File_Lines_Type {
  int32_t n_lines = 0;
  rt::Array1<std::string> lines;  // 256 characters each, indices 1 to n_lines
};

// ---------------------------------------------------------------------------
// Error state
// ---------------------------------------------------------------------------

inline bool structure_files_error = false;
inline std::string structure_files_message = rt::blank_error_message();

// A remark on the last structure read that is no failure, for the caller's
// listing; blank when there is none. Cleared on entry by read_structure_file
// and by the CIF and SHELX structure readers. The CIF reader notes here that
// the file's own operator list overrode its space-group symbol.
inline std::string structure_files_note;

// Lowers the flag and blanks the message.
void init_err_structure_files();

// Loads the named file (trailing blanks ignored) into 256-character lines.
// An empty or missing file: error "The file <name> contains nothing", no
// lines. Does not clear the error state.
void read_file_lines(std::string_view file_name, File_Lines_Type& file_lines);

// --- qzf, job, control-file readers and the entry point ---

// Lines are the working lines of a file (any one fixed length), indexed from
// 1; first_line..last_line is the range a reader looks in. Every reader of
// this group except qzf_get_atoms clears the error state on entry.

// One ATOM line: "ATOM label species x y z [biso occ moment charge] [# info]".
// The first three words are cut off the line.
void qzf_read_atom_line(std::string& line, Atom_Site_Type& atom);
// The U_IJ / B_IJ / BETA line of an atom; kind "u_ij", "b_ij" or "beta".
void qzf_read_aniso_line(std::string_view line, Atom_Site_Type& atom, std::string_view kind);
// A "CELL a b c alpha beta gamma" line; its first word is cut off.
void qzf_get_cell_line(std::string& line, float& a, float& b, float& c, float& alpha, float& beta, float& gamma);
// The ATOM lines of the range (with their anisotropic lines) into the list,
// from its first element on; n_atoms becomes the number stored. A list too
// small for the atoms of the range: error "Too many atoms ..." naming the
// line; the atoms stored so far are kept.
void qzf_get_atoms(rt::View1<const std::string> lines, int32_t first_line, int32_t last_line,
                   Atom_Site_List_Type& atoms);
// The ATOM lines of the range as named points (label cut to 12 characters,
// position, p = 0), from the list's first element on; anisotropic lines are
// not looked at, a line the atom reader refuses is passed over, and the
// error state is not cleared on entry. A list too small for the points of
// the range: error "Too many points ..." naming the line; the points stored
// so far are kept.
void qzf_get_point_list(rt::View1<const std::string> lines, int32_t first_line, int32_t last_line,
                        klvr_distances_angles::Point_List& list);
// The six values of the "cell" line.
void qzf_get_cell_values(rt::View1<const std::string> lines, int32_t first_line, int32_t last_line, float& a, float& b,
                         float& c, float& alpha, float& beta, float& gamma);
// The cell of the "cell" line, with its standard deviations.
void qzf_get_cell(rt::View1<const std::string> lines, int32_t first_line, int32_t last_line, Cell_Type& cell,
                  std::optional<std::string_view> frame = std::nullopt);
// The "wave" line: lambda1, lambda2, ratio.
void qzf_get_wavelength(rt::View1<const std::string> lines, int32_t first_line, int32_t last_line, float& lambda1,
                        float& lambda2, float& ratio);
// The "rngsl" line: sin(theta)/lambda minimum and maximum.
void qzf_get_sintl_range(rt::View1<const std::string> lines, int32_t first_line, int32_t last_line, float& smin,
                         float& smax);
// The text of "spgr" (of "subg" with subgroup), else of "spaceg", cut or
// padded to the length of symbol.
void qzf_get_spacegroup_symbol(rt::View1<const std::string> lines, int32_t first_line, int32_t last_line,
                               std::string& symbol, bool subgroup = false);
// The "trans" line: the matrix by rows and the origin.
void qzf_get_transformation(rt::View1<const std::string> lines, int32_t first_line, int32_t last_line,
                            rt::Mat3<float>& matrix, rt::Vec3<float>& origin);

// A pair of reals (minimum, maximum), or two wavelengths.
using Real_Pair = std::array<float, 2>;

// The job lines of a keyword file: title, phases, patterns and commands.
struct Job_Description_Type {
  rt::FixedText<120> title;
  int32_t n_phases = 0;
  int32_t n_patterns = 0;
  int32_t n_commands = 0;
  rt::Array1<rt::FixedText<16>> pattern_kind;  // one per pattern
  rt::Array1<rt::FixedText<128>> phase_name;   // one per phase
  rt::Array1<rt::FixedText<128>> command;      // one per command line; unallocated without any
  rt::Array1<Real_Pair> sintl_range;           // sin(theta)/lambda (1/angstrom)
  rt::Array1<Real_Pair> q_range;               // 4 pi sin(theta)/lambda
  rt::Array1<Real_Pair> d_range;               // d-spacing (angstrom)
  rt::Array1<Real_Pair> twotheta_range;        // degrees
  rt::Array1<Real_Pair> energy_range;
  rt::Array1<Real_Pair> tof_range;
  rt::Array1<Real_Pair> wavelengths;  // first and second wavelength (angstrom)
  rt::Array1<float> intensity_ratio;
  rt::Array1<float> conversion_1;
  rt::Array1<float> conversion_2;
};

// The job lines (TITLE, NPATT, PHASE_, CMDL, PATT_) of the range. A pattern
// line that does not fit is reported through findfmt_status; the module's
// error state is neither set nor cleared. For time of flight,
// t = c1 d + c2 d^2.
void read_job_description(rt::View1<const std::string> lines, int32_t first_line, int32_t last_line,
                          Job_Description_Type& job);

// One phase of a keyword file (phase 1 to 20, marked by "phase_" lines).
void read_qzf_structure(rt::View1<const std::string> lines, int32_t n_lines, Cell_Type& cell, Spg_Type& spg,
                        Atom_Site_List_Type& atoms, std::optional<std::string_view> frame = std::nullopt,
                        std::optional<int32_t> phase = std::nullopt, Job_Description_Type* job = nullptr);

// One phase of a control file. Does not clear the error state.
void read_pcr_structure(rt::View1<const std::string> lines, int32_t n_lines, Cell_Type& cell, Spg_Type& spg,
                        Atom_Site_List_Type& atoms, std::optional<std::string_view> frame = std::nullopt,
                        std::optional<int32_t> phase = std::nullopt);
// The phases of the named control file: their name lines and line ranges
// (phase_lines(1, k) first, phase_lines(2, k) last line of phase k). At
// most phase_names.size() (and phase_lines' columns) phases are stored.
void locate_pcr_phases(std::string_view file_name, int32_t& n_phases, rt::View1<std::string> phase_names,
                       rt::View2<int32_t> phase_lines);

// Reads a structure from the named file. Mode (first three characters, any
// case): "cif", "pcr", "shx"; anything else or absent: a keyword file.
// Sets the special-position tolerance (klvr_math_general::
// special_position_tolerance) and leaves it set: a site within it of a
// special position takes that position's multiplicity, here and in the
// images the caller makes of the sites.
void read_structure_file(std::string_view file_name, Cell_Type& cell, Spg_Type& spg, Atom_Site_List_Type& atoms,
                         std::optional<std::string_view> mode = std::nullopt,
                         std::optional<int32_t> phase = std::nullopt, Job_Description_Type* job = nullptr,
                         File_Lines_Type* file_lines = nullptr, std::optional<std::string_view> frame = std::nullopt);

namespace detail {
// The name of the file read_structure_file is reading (blank otherwise), so
// that the readers' bound messages can name it with the line.
inline std::string reading_file_name;
// " at line n", followed by " of <file>" while a file is being read.
std::string at_line_of_file(int32_t line);
// The lines of the file read_structure_file is reading that were cut after
// the working length (their text went on past column 132), in order; empty
// otherwise.
inline std::vector<int32_t> cut_lines;
// Line `line` of the file being read was cut; its values past column 132
// count unless the working line holds a comment ("#" or "!") before them.
bool values_cut(rt::View1<const std::string> lines, int32_t line);
// Sets the error of a line whose values were cut, naming the file and line.
void refuse_cut_line(int32_t line);
// Every tab of the lines turned into a blank (a tab is white space in
// every structure file).
void blank_tabs(rt::View1<std::string> lines);
}  // namespace detail

// --- CIF, SHELX and blank-CIF forms ---

// CIF item readers over lines first_line..last_line (cut to the array). Each
// sets its outputs to their defaults first; first_line moves to the line of
// the item found. They set the error state only when a caller's array is too
// small for what the file holds ("Too many ..." with the line).
//
// cell: a, b, c, alpha, beta, gamma (6 values; defaults 1, 1, 1, 90, 90, 90
// for the items absent). An item present whose value is not one number
// ("?", ".", "nan", "1e999", a word, two numbers, none on its line nor on
// the next) keeps its default and sets the error state, naming the item,
// the value and its line; the other items are still read.
void cif_get_cell(rt::View1<const std::string> lines, int32_t& first_line, int32_t last_line, rt::View1<float> cell,
                  std::optional<rt::View1<float>> cell_std = std::nullopt);
void cif_get_chemname(rt::View1<const std::string> lines, int32_t& first_line, int32_t last_line, std::string& name);
// Element symbols and counts of "_chemical_formula_sum" (15 entries).
void cif_get_formula(rt::View1<const std::string> lines, int32_t& first_line, int32_t last_line, int32_t& n_elements,
                     rt::View1<std::string> symbols, std::optional<rt::View1<float>> counts = std::nullopt);
void cif_get_hall_symbol(rt::View1<const std::string> lines, int32_t& first_line, int32_t last_line,
                         std::string& symbol);
// The Hermann-Mauguin symbol with its setting suffix rewritten (":1", ":R").
void cif_get_hm_symbol(rt::View1<const std::string> lines, int32_t& first_line, int32_t last_line, std::string& symbol);
void cif_get_wavelength(rt::View1<const std::string> lines, int32_t& first_line, int32_t last_line, float& wavelength);
// The quoted operator texts of "_symmetry_equiv_pos_as_xyz" and the lines
// below it (each quoted text of a line, which may hold several rows), up to
// the next data name, loop or block; blank and comment lines are passed over.
void cif_get_symmetry_ops(rt::View1<const std::string> lines, int32_t& first_line, int32_t last_line, int32_t& n_ops,
                          rt::View1<std::string> ops);
void cif_get_title(rt::View1<const std::string> lines, int32_t& first_line, int32_t last_line, std::string& title);
void cif_get_z(rt::View1<const std::string> lines, int32_t& first_line, int32_t last_line, int32_t& z);

// One data block of a CIF file (phase 1 to 20; 1 when absent). The caller
// clears the error state first.
void cif_read_structure(rt::View1<const std::string> lines, int32_t n_lines, Cell_Type& cell, Spg_Type& spg,
                        Atom_Site_List_Type& atoms, std::optional<std::string_view> frame = std::nullopt,
                        std::optional<int32_t> phase = std::nullopt);
// The atom-site loop and the anisotropic loop of the range; first_line ends
// on the line where the reading stopped. A type symbol with an ionic charge
// in the CIF's form ("Fe3+", "O2-", "Na+") gives the atom its charge; any
// other leaves it 0.
void cif_get_atoms(rt::View1<const std::string> lines, int32_t& first_line, int32_t last_line, int32_t& n_atoms,
                   Atom_Site_List_Type& atoms);

// The data blocks of a CIF file (data_global left out): names and line
// ranges (phase_lines(1, k) first, phase_lines(2, k) last line).
void cif_locate_blocks(std::string_view file_name, int32_t& n_phases, rt::View1<std::string> phase_names,
                       rt::View2<int32_t> phase_lines);
// By extension: the blocks of a .cif file or the phases of a .pcr file.
void locate_file_phases(std::string_view file_name, int32_t& n_phases, rt::View1<std::string> phase_names,
                        rt::View2<int32_t> phase_lines);

// SHELX instruction files. An instruction is found on the first line of the
// range whose first word begins with its name.
void shx_get_title(rt::View1<const std::string> lines, int32_t& first_line, int32_t last_line, std::string& title);
// CELL (wavelength and six parameters) and ZERR (Z and six sigmas).
void shx_get_cell(rt::View1<const std::string> lines, int32_t& first_line, int32_t last_line,
                  rt::View1<float> cell_values, std::optional<rt::View1<float>> cell_sigmas = std::nullopt,
                  float* wavelength = nullptr, int32_t* z = nullptr);
void shx_get_latt(rt::View1<const std::string> lines, int32_t& first_line, int32_t last_line, int32_t& latt);
void shx_get_symmetry_ops(rt::View1<const std::string> lines, int32_t& first_line, int32_t last_line, int32_t& n_ops,
                          rt::View1<std::string> op_texts);
void shx_get_species(rt::View1<const std::string> lines, int32_t& first_line, int32_t last_line, int32_t& n_species,
                     rt::View1<std::string> species, std::optional<rt::View1<float>> contents = std::nullopt);
void shx_get_fvar(rt::View1<const std::string> lines, int32_t& first_line, int32_t last_line, int32_t& n_fvar,
                  rt::View1<float> fvar);
// Atom lines of the range with their free-variable and riding codes decoded.
// A line whose SFAC number names no species is passed over.
void shx_get_atoms(rt::View1<const std::string> lines, int32_t first_line, int32_t last_line, int32_t n_fvar,
                   rt::View1<const float> fvar, rt::View1<const std::string> species, const Cell_Type& cell,
                   Atom_Site_List_Type& atoms);
// The structure of a SHELX instruction file (betas for anisotropic atoms).
void read_shx_structure(rt::View1<const std::string> lines, int32_t n_lines, Cell_Type& cell, Spg_Type& spg,
                        Atom_Site_List_Type& atoms, std::optional<std::string_view> frame = std::nullopt);
// A SHELX instruction file for the structure; job_code 0 Patterson, 1 direct
// methods, 2 least squares with the atoms.
void write_shx_file(std::string_view file_name, int32_t job_code, std::string_view title, float wavelength, int32_t z,
                    const Cell_Type& cell, const Spg_Type& spg, const Atom_Site_List_Type& atoms);

// Blank CIF forms. The file is written through the unit that already has it
// open (closed first), else unit 61, and replaces the old file when complete.
void write_blank_profile_cif(std::string_view file_name, int32_t block_code);
// study_kind 0 single crystal, 1 powder, other values the common items only.
void write_blank_submission_cif(std::string_view file_name, int32_t study_kind, std::string_view block_name);

// Shared pieces of the CIF, SHELX and blank-form code.
namespace detail {
std::string line_number_text(int32_t line);
// A blank text as long as the longest of the lines (at least the working
// length): room for any value the keyword search gives back.
std::string value_buffer(rt::View1<const std::string> lines);
// Error "<what> at line <n>" (and " of <file>" while a file is read).
void too_many(std::string_view what, int32_t line);
// The text strictly inside the first and last apostrophe, else double quote.
bool strip_quotes(std::string_view value, std::string& inner);
std::string lower(std::string_view s);
bool item_found(rt::View1<const std::string> lines, int32_t entry, int32_t first_line, std::string_view item);
// The reserved word of CIF a word begins with, written in any case, as
// "loop_", "data_", "save_", "global_" or "stop_"; empty for none.
std::string_view cif_reserved_word(std::string_view word);
// A left-adjusted line that ends the rows of a loop.
bool ends_loop(std::string_view adjusted);
int32_t symmetry_ops(rt::View1<const std::string> lines, int32_t& first_line, int32_t last_line,
                     rt::View1<std::string> ops, int32_t room);
// The value and standard deviation of a CIF number ("5.4321(12)" gives
// 5.4321 and 0.0012); false, both 0, for a word that is no finite number
// in single precision ("?", "." and "-." among them).
bool cif_number(std::string_view word, float& v, float& s);
// A value of a CIF item and the line it stands on.
struct Cif_Value {
  std::string text;
  int32_t line = 0;
};
// A word of CIF text and the line it begins on.
struct Cif_Token {
  std::string text;
  int32_t line = 0;
  bool quoted = false;  // a quoted text or a text field: never a data name
};
// The tokens of line `line` (up to last): blank- or tab-separated words,
// texts in quotes (closed by the quote before a blank or the end of the
// line), "#" starting a comment; a line that begins with ";" opens a text
// field, one token up to the next line that begins with ";", and line is
// left on that closing line. The values of a loop are these tokens in
// order, however they stand on the lines.
std::vector<Cif_Token> cif_line_tokens(rt::View1<const std::string> lines, int32_t& line, int32_t last);
// The last row of a loop when the loop's values are no whole number of
// rows: the line of its first value and the values it holds of the names.
struct Cif_Cut_Row {
  int32_t line = 0;  // 0: every row is whole
  int32_t values = 0;
  int32_t names = 0;
};
// The values of the first of the items (names compared without regard to
// case) that the lines first_line..last_line hold, read by the CIF syntax:
// every value of its column when it is looped (values in quotes or not,
// several on a line or over several lines), else its one value. A loop
// whose last row is cut short still gives the column's values; cut_row,
// when given, tells of it.
std::vector<Cif_Value> cif_item_values(rt::View1<const std::string> lines, int32_t first_line, int32_t last_line,
                                       std::initializer_list<std::string_view> items, Cif_Cut_Row* cut_row = nullptr);
// The first value of the lines first_line..last_line that begins its line
// and that no data name or loop takes (a row left behind by the end of its
// loop, as after a data name or a save frame); a token of line 0 when there
// is none. Lines first_line..last_line are read as one data block.
Cif_Token stray_value(rt::View1<const std::string> lines, int32_t first_line, int32_t last_line);
// The two groups hold the same operators (translations modulo 1).
bool same_operators(const Spg_Type& a, const Spg_Type& b);
// Names a group built from operators: the Hall symbol that generates it
// (get_hallsymb_from_gener, with the table's number and symbol when the
// table holds that Hall symbol), else the number and symbols of the
// table's setting that holds the same operators when the Hall symbol
// written is another form of it; else its names stay as they are. Its
// operators are kept in their order.
void name_group(Spg_Type& spg);
// The operator texts name as many distinct operators as the group holds:
// a complete list of it rather than its generators.
bool complete_list(const std::vector<std::string>& texts, const Spg_Type& group);
// Operator texts for the constructor's generator route (at most 48): the
// list itself when short enough, else the operators not generated by the
// ones before them and the centring translations; whole cell translations
// taken off. A translation that is not finite or beyond 1000 cells makes
// the list unusable: the result is empty and the text is given back.
// inversion_apart: of a long list that holds an inversion, the inversion
// and operators of determinant +1 only (a choice the constructor closes
// where the other fails, as for a centre off the origin).
std::vector<std::string> generator_texts(rt::View1<const std::string> texts, int32_t n, std::string* unusable = nullptr,
                                         bool inversion_apart = false);
// The write-open procedure: the unit (found or 61) on a temporary file
// beside the named one, renamed over it by close_output.
struct Output_File {
  int32_t unit = 61;
  std::string name;
  std::string temp;
};
Output_File open_output(std::string_view file_name);
void write_line(const Output_File& out, std::string_view text);
void close_output(Output_File& out);
// The four character-set lines that end the blank forms.
void write_charset_trailer(const Output_File& out);
}  // namespace detail

}  // namespace klvr_structure_files
