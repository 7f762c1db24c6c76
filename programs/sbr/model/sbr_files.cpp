// The working directory, the current file and the file kinds (see sbr_files.h).
#include "programs/sbr/model/sbr_files.h"

#include <array>

#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"

namespace sbr {

namespace {

// Turns a typed or chosen path into the folder, name, code and type of a Current_Selection, and
// holds the table of file kinds behind the dialog filters and the presence check. Both path
// routines store the folder with its final separator and leave the name to split_name, which cuts
// at the first dot and keeps at most three characters after it: "run.one.dat" gives code "run" and
// type "one". A name without a dot is all code, with an empty type. Only the dialog's path asks
// for upper case, which changes ASCII letters alone.
void split_name(Current_Selection& sel, std::string_view name, bool upper) {
  sel.file_name = std::string(rt::trim(name));
  const auto dot = sel.file_name.find('.');
  if (dot == std::string::npos) {
    sel.code = sel.file_name;
    sel.type.clear();
    return;
  }
  sel.code = sel.file_name.substr(0, dot);
  sel.type = std::string(rt::trim(sel.file_name.substr(dot + 1, 3)));
  if (upper)
    for (char& c : sel.type)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

// A pattern may list several alternatives separated by ";", and their order matters because
// kind_present tests the first one only. The size is written out: a row too many does not compile,
// while a row too few would leave a zeroed entry at the end.
constexpr std::array<File_Kind, 33> kinds = {{
    {40029, "ATM (Atom List Files)", "Atom List File", "*.atm"},
    {40017, "BAC (Background Files)", "Background File", "*.bac"},
    {40032, "NRBX (Output Normode Information)", "Output Normode File", "*.nrbx"},
    {40036, "BVS ( Bond Valence Information Files)", "Bond Valence Information File", "*.bvs"},
    {40035, "QZF ( General Input Files)", "General Input File", "*.qzf"},
    {40034, "CIF (Crystallographic Information Files)", "Crystallographic Information File", "*.cif"},
    {40039, "COL (Reflections Files)", "Reflection File", "*.col"},
    {40022, "COR (Intensity Correction Files)", "Intensity Correction File", "*.cor"},
    {40019, "DAT (Input Data Files)", "Input Data File", "*.dat"},
    {40030, "DIS (Geometric Calculations Files)", "Geometric Calculations File", "*.dis"},
    {40042, "FOU ( Structure Factors Files)", "Structure Factors File", "*.fou"},
    {40041, "FSQ ( Reflections Data Files)", "Reflections Data File", "*.fsq"},
    {40051, "QVX (Vistel Files)", "Vistel File", "*.qvx;*.qzf"},
    {40038, "HKL ( General Reflections Files)", "General Reflections File", "*.hkl"},
    {40031, "INP (Fourier Input Files)", "Input Fourier File", "*.inp"},
    {40027, "INT (Integrated Intensity Files)", "Integrated Intensity File", "*.int"},
    {40020, "IRF  (Instrumental Resolution Files)", "Instrumental Resolution File", "*.irf"},
    {40023, "MIC (Microstructural Information Files)", "Microestructural Information File", "*.mic"},
    {40057, "MRG (Merged reflection Files)", "Merged reflection File", "*.mrg"},
    {40024, "OUT (General Output Information)", "Output General File", "*.out"},
    {40018, "PCR (Input Control Files)", "Input Control File", "*.pcr"},
    {40056, "PKS (Peaks from Fourier Maps)", "Peaks from Fourier Maps", "*.pks"},
    {40052, "PRF (Profile Refinement Files)", "Profile Refinement File", "*.prf"},
    {40037, "RED ( Input Reduxa Files)", "Input Reduxa File", "*.red"},
    {40040, "REJ (Rejected Reflections Files )", "Rejected Reflections File", "*.rej"},
    {40065, "SAT (Input file for Wavect)", "Input file for Wavect", "*.sat"},
    {40021, "SHP (Numerical Profile Files)", "Numerical Profile File", "*.shp"},
    {40033, "SMB (Input Normode Files)", "Input Normode File", "*.smb"},
    {40026, "SUB (Profile Output Files)", "Profile Output File", "*.sub"},
    {40025, "SUM (Summary Information Files)", "Summary Information File", "*.sum"},
    {40066, "SUP (Output File of Wavect)", "Wavect Output File", "*.sup"},
    {40028, "SYM (Symmetry Output Files)", "Symmetry Output File", "*.sym"},
    {40059, "XY, XYS (XY-files, Instr=10)", "XY/XYS File", "*.xy; *.xys"},
}};

}  // namespace

std::string display_directory(std::string_view directory) {
  const std::string_view d = rt::trim(directory);
  if (d.size() < 76) return std::string(d);
  // 5 + 3 + 67 characters make 75, so a shortened directory also stays below the limit of 76. A
  // path of 100 characters keeps indexes 0 to 4 and 33 to 99.
  return std::string(d.substr(0, 5)) + "..." + std::string(d.substr(d.size() - 67));
}

Current_Selection selection_of_argument(std::string_view path, std::string_view current_directory, char sep) {
  Current_Selection sel;
  const std::string_view p = rt::trim(path);
  std::string_view name = p;
  const auto k = p.rfind(sep);
  if (k != std::string_view::npos) {
    const std::string_view dir = p.substr(0, k + 1);
    // Leading blanks of the folder are dropped; std::min turns a failed search (npos) into the
    // length, so substr cannot throw.
    sel.directory = std::string(dir.substr(std::min(dir.size(), dir.find_first_not_of(' '))));
    name = p.substr(k + 1);
  }
  // With no folder in the argument the current directory stands in, and a separator is added when
  // it lacks one, so the stored directory ends with sep on both ways through.
  if (sel.directory.empty()) {
    sel.directory = std::string(rt::trim(current_directory));
    if (sel.directory.empty() || sel.directory.back() != sep) sel.directory += sep;
  }
  // An argument that ends in the separator names a folder only: name, code and type then keep
  // their initial values.
  if (!rt::trim(name).empty()) split_name(sel, name, false);
  return sel;
}

bool take_chosen_path(Current_Selection& sel, std::string_view path, char sep) {
  // Only the first 255 characters of the path count; the rest is cut off before the search for the
  // separator.
  const std::string_view p = rt::trim(path.substr(0, std::min<std::size_t>(255, path.size())));
  const auto k = p.rfind(sep);
  if (k == std::string_view::npos) return false;
  sel.directory = std::string(p.substr(0, k + 1));
  // This runs even when nothing follows the last separator, and then clears name, code and type,
  // unlike selection_of_argument.
  split_name(sel, p.substr(k + 1), true);
  return true;
}

void forget_current_file(Current_Selection& sel) {
  sel.code.clear();
  sel.type.clear();
}

std::span<const File_Kind> file_kinds() { return kinds; }

std::string kind_filter(const File_Kind& kind) {
  // The atom list kind, for example, gives "Atom List File|*.atm|".
  return std::string(kind.description) + "|" + std::string(kind.pattern) + "|";
}

std::string suite_file_filter() {
  return "Input Control Files (*.pcr)|*.pcr|General Output Information (*.out)|*.out|"
         "Cristallographic Information Files (*.cif)|*.cif|General Input Files (*.qzf)|*.qzf|"
         "Input Normode Files (*.smb)|*.smb|Fourier Input Files (*.inp)|*.inp|";
}

bool kind_present(const File_Kind& kind) {
  // Tested first, so this kind never causes a directory listing.
  if (kind.id == always_enabled_kind) return true;
  std::string_view pattern = kind.pattern;
  if (const auto k = pattern.find(';'); k != std::string_view::npos) pattern = pattern.substr(0, k);
  return !rt::list_files(pattern).empty();
}

}  // namespace sbr
