// Molecule blocks (MOLE, MOLEX) from an input unit or from lines in memory,
// and free atoms (an ATOM block) from an input unit.
#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "library/math/string_utilities.h"
#include "library/molecules/molecules.h"
#include "platform/runtime/field_limits.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"

namespace klvr_molecules {

namespace {

namespace su = klvr_string_utilities;

constexpr std::size_t line_length = 150;
constexpr int max_words = 10;
constexpr int max_numbers = 10;
constexpr std::size_t word_length = 20;

// Where the lines of a block come from. next() gives the next line, left
// adjusted, in the reader's line length; false when the lines ran out.
// where() places the last line given for a message: " at line N" (with
// " of F" for a unit), empty when the line is not known.
class Line_Source {
 public:
  virtual ~Line_Source() = default;
  virtual bool next(std::string& line) = 0;
  virtual std::string where() const = 0;
};

std::string at_line(int32_t n) { return " at line " + std::to_string(n); }

// Lines of a unit; *line_no, when given, counts the records read.
class Unit_Source final : public Line_Source {
 public:
  Unit_Source(int32_t unit, std::size_t length, int32_t* line_no = nullptr)
      : unit_(unit), length_(length), line_no_(line_no) {}
  bool next(std::string& line) override {
    std::string record;
    if (rt::read_record(unit_, record) != 0) return false;
    if (line_no_ != nullptr) ++*line_no_;
    su::blank_tabs(record);
    line = rt::ftext(length_, record);
    line = rt::adjustl(line);
    return true;
  }
  std::string where() const override {
    if (line_no_ == nullptr) return {};
    return at_line(*line_no_) + " of " + std::string(rt::trim(rt::unit_file_name(unit_)));
  }

 private:
  int32_t unit_;
  std::size_t length_;
  int32_t* line_no_;
};

class Lines_Source final : public Line_Source {
 public:
  Lines_Source(rt::View1<const std::string> lines, int32_t first, int32_t last)
      : lines_(lines), current_(std::max(first, 1) - 1), last_(std::min(last, lines.size())), entry_(first) {}
  bool next(std::string& line) override {
    if (current_ >= last_) {
      current_ = std::max(last_ + 1, entry_);
      return false;
    }
    ++current_;
    std::string record(lines_(current_));
    su::blank_tabs(record);
    line = rt::ftext(line_length, rt::adjustl(record));
    return true;
  }
  int32_t current() const { return current_; }
  std::string where() const override { return at_line(current_); }
  // Lines left after the current one.
  int32_t remaining() const { return std::max(0, last_ - current_); }

 private:
  rt::View1<const std::string> lines_;
  int32_t current_;
  int32_t last_;
  int32_t entry_;
};

bool starts_with_upper(std::string_view line, std::string_view key) {
  if (line.size() < key.size()) return false;
  return su::u_case(line.substr(0, key.size())) == key;
}

// The line without its comment (from the first "!" on), blank-filled.
std::string drop_comment(const std::string& line) {
  std::string s = line;
  const std::size_t p = s.find('!');
  if (p != std::string::npos) std::fill(s.begin() + static_cast<std::ptrdiff_t>(p), s.end(), ' ');
  return s;
}

// The next data line: comment lines skipped, the comment of the line taken
// dropped. Blank lines are data lines.
bool next_data_line(Line_Source& src, std::string& line) {
  std::string raw;
  for (;;) {
    if (!src.next(raw)) return false;
    if (!raw.empty() && raw[0] == '!') continue;
    line = drop_comment(raw);
    return true;
  }
}

struct Words {
  std::array<std::string, max_words> w;
  int count = 0;
  Words() { w.fill(std::string(word_length, ' ')); }
  std::string_view trimmed(int k) const { return rt::trim(w[static_cast<std::size_t>(k - 1)]); }
};

void split_words(std::string_view line, Words& words) {
  su::getword(line, rt::View1<std::string>(words.w.data(), max_words), words.count);
}

// The numbers of a text with room for n of them; a text with more numbers
// than that counts n + 1, so that it fails every count test.
template <int N>
struct Numbers {
  std::array<float, N> r{};
  std::array<int32_t, N> i{};
  int count = 0;
  float real(int k) const { return r[static_cast<std::size_t>(k - 1)]; }
  int32_t integer(int k) const { return i[static_cast<std::size_t>(k - 1)]; }
};

template <int N>
void read_numbers(std::string_view text, Numbers<N>& nums) {
  su::getnum(text, rt::View1<float>(nums.r.data(), N), rt::View1<int32_t>(nums.i.data(), N), nums.count);
  if (su::err_string && nums.count >= N) nums.count = N + 1;
  // A number beyond single precision fails every count test too: it would
  // reach the blocks as Infinity.
  if (su::err_string && su::err_string_mess.find("single-precision") != std::string::npos) nums.count = N + 1;
}

std::string name_of(const Molecule_Desc_Type& m) { return std::string(rt::trim(m.molecule_name.view())); }

void fail(std::string_view text) { rt::set_error(err_molecules, err_molecules_mess, text); }

// One torsion folded once: above 180 loses 360, then below -180 gains 360.
float fold_torsion(float t) {
  if (t > 180.0f) t -= 360.0f;
  if (t < -180.0f) t += 360.0f;
  return t;
}

// The rigid-body blocks echo an atom's Biso and occupancy in F9.5, and
// N1-N3 are numbers of the molecule's atoms (0 for none). A value outside
// these is refused at its line, where the listing and the blocks wrote it
// as stars. nums holds the numbers of atom i's line, c of them; the reals
// are tested, before N1-N3 become integers. (Coordinates are left to the
// conversions, which name a molecule whose atoms lie too far out and leave
// it out.)
template <int N>
bool atom_values_listable(const Molecule_Desc_Type& mol, int32_t i, const Numbers<N>& nums, int c,
                          const std::string& where) {
  const std::string atom =
      " of atom " + std::string(rt::trim(mol.atom_name(i).view())) + " of molecule " + name_of(mol);
  auto refuse = [&](const std::string& what, int w, int d) {
    fail("The " + what + atom + " lies outside " + rt::fixed_field_range(w, d) + " (its listing field)" +
         where);
    return false;
  };
  for (int j = 4; j <= std::min(c, 6); ++j) {
    const float n = nums.real(j);
    if (n >= 0.0f && n <= static_cast<float>(mol.n_atoms)) continue;
    fail("The N" + std::to_string(j - 3) + atom + " is no atom number of the molecule (0 to " +
         std::to_string(mol.n_atoms) + ")" + where);
    return false;
  }
  if (c >= 7 && !rt::fixed_field_holds(nums.real(7), 9, 5)) return refuse("Biso", 9, 5);
  if (c >= 8 && !rt::fixed_field_holds(nums.real(8), 9, 5)) return refuse("occupancy", 9, 5);
  return true;
}

// The block reader shared by both sources. lines_src is given for lines in
// memory (its remaining count bounds the atom count before allocation).
void read_block(Line_Source& src, const Lines_Source* lines_src, std::optional<std::uintmax_t> unit_bytes,
                Molecule_Desc_Type& mol) {
  const bool from_unit = lines_src == nullptr;
  set_up_molecule(mol);
  init_err_molecules();

  std::string line;
  for (;;) {
    if (!src.next(line)) {
      fail(from_unit ? "Molecule not found in file! " : "Not found Molecule");
      return;
    }
    if (starts_with_upper(line, "MOLE")) break;
  }
  const bool molex = starts_with_upper(line, "MOLEX");
  line = drop_comment(line);
  Words words;
  split_words(line, words);
  if (words.count != 4) {
    fail(from_unit ? "Instruction: MOLE[X] N_Atoms Molecule_Name Coordinates_Type, not found in file! "
                   : "Instruction: MOLE[X] N_Atoms Molecule_Name Coordinates_Type, not found! ");
    return;
  }
  const std::string bad_count = "Error reading the number of atoms in a molecule: " + std::string(rt::trim(line));
  int32_t n = 0;
  if (rt::list_read(words.trimmed(2), rt::InList(&n)) != 0 || n <= 0) {
    fail(bad_count);
    return;
  }
  // A file cannot hold more atom lines than it has bytes: such a count is
  // refused before memory is taken for it.
  if (unit_bytes.has_value() && static_cast<std::uintmax_t>(n) > *unit_bytes) {
    fail(bad_count);
    return;
  }
  // Lines in memory cannot hold more atoms than lines are left.
  if (lines_src != nullptr && n > lines_src->remaining()) {
    std::string dummy;
    while (src.next(dummy)) {
    }
    fail("Error reading Molecule information! ");
    return;
  }
  try {
    set_up_molecule(mol, n);
  } catch (const std::bad_alloc&) {
    set_up_molecule(mol);
    fail(bad_count);
    return;
  } catch (const std::length_error&) {
    set_up_molecule(mol);
    fail(bad_count);
    return;
  }
  mol.molecule_name = words.trimmed(3);

  char kind = words.w[3][0];
  if (kind >= 'a' && kind <= 'z') kind = static_cast<char>(kind - 'a' + 'A');
  if (kind != 'C' && kind != 'F' && kind != 'S' && kind != 'Z') {
    fail("Coordinates Type for Molecule Unknown! ");
    return;
  }
  mol.coordinates_type[0] = kind;

  Numbers<max_numbers> nums;
  if (molex) {
    const std::string pos_message = "Error reading the position and angles of the molecule: " + name_of(mol);
    if (!next_data_line(src, line)) {
      fail("Error reading Molecule information! ");
      return;
    }
    split_words(line, words);
    if (words.count != 8) {
      fail(pos_message);
      return;
    }
    for (int group = 0; group < 2; ++group) {
      const int k = 3 * group;
      const std::string joined = std::string(words.trimmed(k + 1)) + "   " + std::string(words.trimmed(k + 2)) + "   " +
                                 std::string(words.trimmed(k + 3));
      read_numbers(joined, nums);
      if (nums.count != 3) {
        fail(pos_message);
        return;
      }
      Vec3f& v = group == 0 ? mol.centre : mol.orient_angles;
      for (int j = 1; j <= 3; ++j) v(j) = nums.real(j);
    }
    mol.angles_type = su::u_case(words.w[6].substr(0, 1));
    mol.tls_type = su::u_case(words.w[7].substr(0, 3));

    if (!next_data_line(src, line)) {
      fail("Error reading Molecule information! ");
      return;
    }
    read_numbers(line, nums);
    if (nums.count != 6) {
      fail(pos_message);
      return;
    }
    for (int j = 1; j <= 3; ++j) {
      mol.centre_mult(j) = nums.real(j);
      mol.orient_mult(j) = nums.real(j + 3);
    }
    mol.in_crystal = true;
    if (mol.angles_type[0] != 'E') mol.angles_type = "P";
    orientation_matrix_from_angles(mol.angles_type.view(), mol.orient_angles(1), mol.orient_angles(2),
                                   mol.orient_angles(3), mol.euler_matrix);
    mol.euler_matrix_set = true;

    // One tensor line of the expected count into values; false after a
    // failure (message already set).
    auto tensor_line = [&](int expected, float* values, std::string_view message) {
      if (!next_data_line(src, line)) {
        fail("Error reading Molecule information! ");
        return false;
      }
      read_numbers(line, nums);
      if (nums.count != expected) {
        fail(std::string(message) + name_of(mol));
        return false;
      }
      for (int j = 1; j <= expected; ++j) values[j - 1] = nums.real(j);
      return true;
    };
    if (mol.tls_type[0] == 'T') {
      if (!tensor_line(6, mol.t_tensor.data(), "Error reading the tensor T of the molecule: ")) return;
      if (!tensor_line(6, mol.t_mult.data(), "Error reading the codes of tensor T of the molecule: ")) return;
    }
    if (mol.tls_type[1] == 'L') {
      if (!tensor_line(6, mol.l_tensor.data(), "Error reading the tensor L of the molecule: ")) return;
      if (!tensor_line(6, mol.l_mult.data(), "Error reading the codes of the tensor L of the molecule: ")) return;
    }
    if (mol.tls_type[2] == 'S') {
      // Read row by row into a column-major matrix.
      std::array<float, 9> rows{};
      if (!tensor_line(9, rows.data(), "Error reading the tensor S of the molecule: ")) return;
      for (int k = 0; k < 9; ++k) mol.s_tensor(k / 3 + 1, k % 3 + 1) = rows[static_cast<std::size_t>(k)];
      if (!tensor_line(9, rows.data(), "Error reading the code of tensor S of the molecule: ")) return;
      for (int k = 0; k < 9; ++k) mol.s_mult(k / 3 + 1, k % 3 + 1) = rows[static_cast<std::size_t>(k)];
    }
  }

  mol.connectivity_set = true;
  const bool zmatrix = kind == 'Z';
  for (int32_t i = 1; i <= mol.n_atoms; ++i) {
    if (!next_data_line(src, line)) {
      fail("Error reading Molecule information! ");
      return;
    }
    std::string name(6, ' '), symbol(4, ' ');
    su::cutst(line, nullptr, &name);
    su::cutst(line, nullptr, &symbol);
    mol.atom_name(i) = name;
    mol.atom_symbol(i) = symbol;

    // The last word of the rest may be VARY: a multipliers line follows.
    std::string rest = line;
    bool vary = false;
    const int last = rt::len_trim(rest);
    if (last > 0) {
      const std::size_t blank = rest.find_last_of(' ', static_cast<std::size_t>(last - 1));
      const std::size_t start = blank == std::string::npos ? 0 : blank + 1;
      if (starts_with_upper(std::string_view(rest).substr(start), "VARY")) {
        if (blank == std::string::npos) {
          fail("Error reading Molecule information (II)! ");
          return;
        }
        vary = true;
        std::fill(rest.begin() + static_cast<std::ptrdiff_t>(start), rest.end(), ' ');
      }
    }
    read_numbers(rest, nums);
    if (nums.count > 8) {
      fail("Error reading the atoms in the molecule: " + name_of(mol));
      return;
    }
    const int c = nums.count;
    if (!atom_values_listable(mol, i, nums, c, src.where())) return;
    Vec3f coor;
    Vec3i conn;
    for (int j = 1; j <= 3; ++j) {
      if (c >= j) coor(j) = nums.real(j);
      if (c >= j + 3) conn(j) = nums.integer(j + 3);
    }
    mol.atom_coor(i) = coor;
    mol.atom_conn(i) = conn;
    mol.atom_biso(i) = c >= 7 ? nums.real(7) : 0.5f;
    mol.atom_occ(i) = c >= 8 ? nums.real(8) : 1.0f;

    bool wrong = conn(1) >= i || conn(2) >= i || conn(3) >= i;
    if (i == 3 && (conn(1) == 0 || conn(2) == 0)) wrong = true;
    if (i >= 4 && (conn(1) == 0 || conn(2) == 0 || conn(3) == 0)) wrong = true;
    if (zmatrix) {
      if (i == 2 && conn(1) == 0 && conn(2) == 0 && conn(3) == 0) mol.atom_conn(i)(1) = 1;
      mol.atom_coor(i)(3) = fold_torsion(mol.atom_coor(i)(3));
      if (wrong) {
        fail("The Z-matrix connectivity is wrong: " + std::string(rt::trim(rest)));
        return;
      }
    } else if (wrong) {
      mol.connectivity_set = false;
    }

    mol.atom_coor_mult(i) = Vec3f();
    mol.atom_biso_mult(i) = 0.0f;
    mol.atom_occ_mult(i) = 0.0f;
    if (vary) {
      const std::string codes_message = "Error reading the refinement codes of atoms in the molecule: " + name_of(mol);
      if (!next_data_line(src, line)) {
        fail(codes_message);
        return;
      }
      read_numbers(line, nums);
      if (nums.count != 3 && nums.count != 5) {
        fail(codes_message);
        return;
      }
      for (int j = 1; j <= 3; ++j) mol.atom_coor_mult(i)(j) = nums.real(j);
      if (nums.count == 5) {
        mol.atom_biso_mult(i) = nums.real(4);
        mol.atom_occ_mult(i) = nums.real(5);
      }
    }
  }
}

}  // namespace

void molecule_from_unit(int32_t unit, Molecule_Desc_Type& molecule, int32_t* line_no) {
  Unit_Source src(unit, line_length, line_no);
  std::optional<std::uintmax_t> bytes;
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(rt::unit_file_name(unit), ec);
  if (!ec) bytes = size;
  read_block(src, nullptr, bytes, molecule);
}

void molecule_from_lines(rt::View1<const std::string> lines, int32_t& line_no, int32_t last_line,
                         Molecule_Desc_Type& molecule) {
  Lines_Source src(lines, line_no, last_line);
  read_block(src, &src, std::nullopt, molecule);
  line_no = src.current();
}

void free_atoms_from_unit(int32_t unit, rt::View1<Atom_Site_Type> atoms, int32_t& count) {
  init_err_molecules();
  count = 0;
  Unit_Source src(unit, 80);
  std::string line;
  for (;;) {
    if (!src.next(line)) {
      fail("Atoms Information not found in file! ");
      return;
    }
    if (starts_with_upper(line, "ATOM")) break;
  }
  su::cutst(line);
  Numbers<5> nums;
  read_numbers(line, nums);
  if (nums.count != 1) {
    fail("Number of Free atoms not found in file! ");
    return;
  }
  count = nums.integer(1);
  if (count <= 0) return;
  if (count > atoms.size()) {
    fail("Number of Free atoms larger than the room given for them! ");
    return;
  }
  for (int32_t i = 1; i <= count; ++i) {
    if (!src.next(line)) {
      fail("Free atoms Information was incomplete ");
      return;
    }
    std::string name(6, ' '), symbol(4, ' ');
    su::cutst(line, nullptr, &name);
    su::cutst(line, nullptr, &symbol);
    std::string rest = su::u_case(line);
    const std::size_t vary_at = rest.find("VARY");
    const bool vary = vary_at != std::string::npos;
    if (vary) std::fill(rest.begin() + static_cast<std::ptrdiff_t>(vary_at), rest.end(), ' ');
    read_numbers(rest, nums);
    const int c = std::min(nums.count, 5);  // a sixth number is not used
    Atom_Site_Type& atom = atoms(i);
    atom.label = name;
    atom.element_symbol = std::string_view(symbol).substr(0, 2);
    atom.coords = c >= 3 ? Vec3f(nums.real(1), nums.real(2), nums.real(3)) : Vec3f();
    atom.b_iso = c >= 4 ? nums.real(4) : 0.0f;
    atom.occupancy = c >= 5 ? nums.real(5) : 1.0f;
    if (!vary) continue;
    for (;;) {
      if (!src.next(line)) {
        fail("Error reading the refinement codes of free atoms ");
        return;
      }
      if (line[0] != '!') break;
    }
    read_numbers(line, nums);
    if (nums.count != 3 && nums.count != 5) {
      fail("Error reading the refinement codes of free atoms  ");
      return;
    }
    for (int j = 1; j <= 3; ++j) atom.coords_multiplier(j) = nums.real(j);
    if (nums.count == 5) {
      atom.b_iso_multiplier = nums.real(4);
      atom.occupancy_multiplier = nums.real(5);
    }
  }
}

}  // namespace klvr_molecules
