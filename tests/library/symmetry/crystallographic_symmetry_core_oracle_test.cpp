// Independent check of the fixed-list decoder: the complete operator lists
// of every space-group setting gemmi tabulates
// (tests/library/symmetry/oracles/symmetry_core_groups.py) are read with
// read_xsym and classified by get_so_from_fix; crystal system, lattice
// letter, lattice symbol and centrosymmetry must agree with gemmi's, and
// the centring vectors found must name the same lattice.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace cs = klvr_crystallographic_symmetry;
using cs::Mat3i;
using cs::Vec3f;

namespace {

// A separator at the very end adds no empty last item, so "a|b|" gives two items, and an empty
// text gives none. Empty items in the middle are kept.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string item;
  std::istringstream is(s);
  while (std::getline(is, item, sep)) out.push_back(item);
  return out;
}

// Indexed by system code minus one; the spelling has to equal the system names the script prints.
constexpr std::array<const char*, 7> system_names = {"triclinic", "monoclinic", "orthorhombic", "tetragonal",
                                                     "trigonal",  "hexagonal",  "cubic"};
// Parallel to system_names. Trigonal and hexagonal share the letter h, so codes 5 and 6 both lead
// to symbols such as hP.
constexpr std::string_view system_letters = "amothhc";

// The counts include the zero vector, hence 1 for P. The default covers the letters with a single
// centring vector, such as A, B, C and I.
int centring_count_of(char letter) {
  switch (letter) {
    case 'P': return 1;
    case 'R': return 3;
    case 'F': return 4;
    default: return 2;
  }
}

// Thirds and sixths are not exact in float, so sums of them miss a whole number by rounding; the
// tolerance absorbs this.
bool near_integer(float v) { return std::fabs(v - std::round(v)) < 1.0e-4f; }

}  // namespace

TEST(CrystSymCoreOracle, FixedListsOfAllTabulatedSettings) {
  const klvr_test::ProcessResult res = klvr_test::run_python("tests/library/symmetry/oracles/symmetry_core_groups.py");
  ASSERT_EQ(res.status, 0) << res.err;
  const std::vector<std::string> lines = klvr_test::split_lines(res.out);
  ASSERT_GE(lines.size(), 530u);

  // Indexed directly by group number, 1 to 230; entry 0 stays unused.
  bool seen_number[231] = {};
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    const std::vector<std::string> f = split(line, '|');
    // The fields are number, symbol, crystal system, centring letter, a 0/1 flag for
    // centrosymmetry, and the operators joined by semicolons.
    ASSERT_EQ(f.size(), 6u) << line;
    const int number = std::stoi(f[0]);
    const std::string& symbol = f[1];
    const std::string& system = f[2];
    const char centring = f[3].at(0);
    const bool centric = f[4] == "1";
    const std::vector<std::string> ops = split(f[5], ';');
    const int n = static_cast<int>(ops.size());
    ASSERT_LE(n, cs::max_operators) << symbol;

    std::vector<Mat3i> rot(ops.size());
    std::vector<Vec3f> tr(ops.size());
    bool inversion_at_origin = false;
    for (std::size_t k = 0; k < ops.size(); ++k) {
      cs::read_xsym(ops[k], 1, rot[k], tr[k]);
      ASSERT_FALSE(cs::symm_error) << symbol << " " << ops[k] << ": " << rt::trim(cs::symm_error_message);
      // This compares text, so it relies on the script writing the inversion in exactly this form.
      if (ops[k] == "-x,-y,-z") inversion_at_origin = true;
    }

    // None of these start values is an accepted result, so an output left unset fails the checks
    // below.
    int system_code = -1, centre = -1, lattice = -1;
    std::string lattice_symbol = "??", letter = "?";
    Vec3f origin;
    cs::get_so_from_fix(system_code, centre, lattice, n, rt::View1<const Mat3i>(rot.data(), n),
                        rt::View1<const Vec3f>(tr.data(), n), lattice_symbol, origin, letter);
    ASSERT_FALSE(cs::symm_error) << symbol << ": " << rt::trim(cs::symm_error_message);
    ASSERT_GE(system_code, 1) << symbol;
    ASSERT_LE(system_code, 7) << symbol;

    EXPECT_EQ(system_names[static_cast<std::size_t>(system_code - 1)], system) << symbol;
    EXPECT_EQ(letter, std::string(1, centring)) << symbol;
    EXPECT_EQ(lattice_symbol,
              std::string(1, system_letters[static_cast<std::size_t>(system_code - 1)]) + std::string(1, centring))
        << symbol;
    // The lattice code counts from 1, while the letter table counts from 0.
    EXPECT_EQ(cs::lattice_letters[static_cast<std::size_t>(lattice - 1)], centring) << symbol;
    EXPECT_EQ(cs::current_lattice_letter, std::string(1, centring)) << symbol;
    EXPECT_EQ(cs::current_lattice_count, centring_count_of(centring)) << symbol;

    // The centring vectors found name the same lattice.
    std::string type = "   ";
    // Entry 0 of the current vectors is the zero vector and is left out here; a primitive lattice
    // therefore passes an empty view.
    const int nv = cs::current_lattice_count - 1;
    cs::get_lattice_type(nv, rt::View1<const Vec3f>(cs::current_lattice_vectors.data() + 1, nv), type);
    EXPECT_EQ(type, rt::ftext(3, std::string(1, centring))) << symbol;

    // The centre code is 1 without an inversion, 2 with one at the origin and 0 with one elsewhere
    // only.
    if (!centric) {
      EXPECT_EQ(centre, 1) << symbol;
    } else if (inversion_at_origin) {
      EXPECT_EQ(centre, 2) << symbol;
    } else {
      EXPECT_EQ(centre, 0) << symbol;
      // Twice the centre is the translation of an inversion of the list.
      bool found = false;
      for (std::size_t k = 0; k < ops.size(); ++k) {
        if (rot[k] != Mat3i::rows(-1, 0, 0, 0, -1, 0, 0, 0, -1)) continue;
        bool same = true;
        // An inversion through c maps x to 2c - x, so its translation is 2c: a centre at 1/4
        // belongs to a translation of 1/2. Whole lattice steps between the two do not matter,
        // hence the integer test.
        for (int i = 1; i <= 3; ++i) same = same && near_integer(2.0f * origin(i) - tr[k](i));
        found = found || same;
      }
      EXPECT_TRUE(found) << symbol;
    }
    if (number >= 1 && number <= 230) seen_number[number] = true;
  }
  // Guards against a shortened list, which would otherwise pass with whole groups untested.
  for (int k = 1; k <= 230; ++k) EXPECT_TRUE(seen_number[k]) << "group " << k << " missing from the oracle list";
}
