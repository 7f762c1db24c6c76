// Every Hall symbol of the space-group table, decoded and completed by the
// inversion and the centring vectors, against the operators gemmi builds
// from the same symbol; every tabulated set of generators, decoded and
// completed the same way, against the group the generators generate; and
// gemmi's operators of every tabulated setting, given as generators.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"
#include "library/tables/symmetry_tables.h"
#include "tests/support/oracle.h"

namespace cs = klvr_crystallographic_symmetry;
namespace st = klvr_symmetry_tables;

namespace {

// Turns each decoded group into a line of text and has a Python script compare those lines with
// operators it works out itself. A decoder fills a Reduced, expanded() completes it to the full
// operator list, and expect_oracle_agrees() sends all records of a test to the script in one run.
// expanded() reads the current lattice from library globals that decoding sets, so a group must be
// expanded before the next one is decoded.
constexpr int capacity = 64;

// The arrays have their full size from the start because the decoders write through views of that
// length; only the first n entries count. Centre is 1 without inversion, 2 with it at the origin
// and 0 with it at centre_origin.
struct Reduced {
  int32_t system = 0, centre = 0, lattice = 0, n = 0, generators = 0;
  std::vector<cs::Mat3i> rot = std::vector<cs::Mat3i>(capacity);
  std::vector<cs::Vec3f> tra = std::vector<cs::Vec3f>(capacity);
  std::string lattice_symbol = std::string(2, ' ');
  cs::Vec3f centre_origin;
};

// The remainder keeps the sign of its dividend, hence the correction: -1/4 gives -6 and then 18,
// while 1 gives 24 and then 0. Rounding absorbs the float error of thirds, so 1/3 gives 8.
int units_of(float t) {
  long v = std::lround(24.0f * t) % 24;
  return static_cast<int>(v < 0 ? v + 24 : v);
}

// One operator as twelve integers: rotation row by row, translation in 24ths.
std::string op_text(const cs::Mat3i& r, const cs::Vec3f& t) {
  std::ostringstream o;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) o << r(i, j) << ' ';
  o << units_of(t(1)) << ' ' << units_of(t(2)) << ' ' << units_of(t(3));
  return o.str();
}

// The whole group: the reduced operators, their inversion partners, and
// the copies by every centring vector of the current lattice.
std::string expanded(const Reduced& d) {
  std::vector<cs::Mat3i> rot(d.rot.begin(), d.rot.begin() + d.n);
  std::vector<cs::Vec3f> tra(d.tra.begin(), d.tra.begin() + d.n);
  if (d.centre == 0 || d.centre == 2) {
    for (int k = 0; k < d.n; ++k) {
      cs::Mat3i m;
      for (int q = 0; q < 9; ++q) m.m[q] = -d.rot[k].m[q];
      cs::Vec3f w;
      // Inversion through c takes x to 2c - x, so (R, t) becomes (-R, 2c - t). With c = 1/8 and t
      // = 1/4 the partner has translation 0.
      for (int i = 1; i <= 3; ++i) w(i) = 2.0f * d.centre_origin(i) - d.tra[k](i);
      rot.push_back(m);
      tra.push_back(w);
    }
  }
  // Fixed before the copies are appended, so that copies are not copied again. The loop starts at
  // the second vector because the operators already present stand for the first; 48 operators on
  // an F lattice with four vectors become 192.
  const std::size_t m = rot.size();
  for (int l = 2; l <= cs::current_lattice_count; ++l) {
    for (std::size_t k = 0; k < m; ++k) {
      cs::Vec3f w;
      for (int i = 1; i <= 3; ++i) w(i) = tra[k](i) + cs::current_lattice_vectors[l - 1](i);
      rot.push_back(rot[k]);
      tra.push_back(w);
    }
  }
  std::string out;
  std::set<std::string> distinct;
  for (std::size_t k = 0; k < rot.size(); ++k) {
    const std::string t = op_text(rot[k], tra[k]);
    distinct.insert(t);
    out += (k ? ";" : "") + t;
  }
  // Texts hold translations modulo the cell, so operators a whole cell apart count as repeated.
  // This catches a reduced list that still contains an inversion or centring copy.
  EXPECT_EQ(distinct.size(), rot.size()) << "repeated operators: " << out;
  return out;
}

void expect_oracle_agrees(const std::string& records, int count) {
  const klvr_test::ProcessResult r =
      klvr_test::run_python("tests/library/symmetry/oracles/symmetry_hall_groups.py", {}, records);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("MISMATCH"), std::string::npos) << r.out;
  // The count shows that the script compared the records; missing mismatches alone would also fit
  // a run that read nothing.
  EXPECT_NE(r.out.find("checked " + std::to_string(count)), std::string::npos) << r.out;
}

TEST(CrystallographicSymmetryHallOracle, EveryTableHallSymbolGivesGemmisGroup) {
  st::set_spgr_info();
  std::string records;
  for (int row = 1; row <= st::num_spgr_info; ++row) {
    const std::string hall(st::spgr_info(row).hall.trimmed());
    Reduced d;
    cs::get_so_from_hall(d.system, d.centre, d.lattice, d.n, rt::View1<cs::Mat3i>(d.rot.data(), capacity),
                         rt::View1<cs::Vec3f>(d.tra.data(), capacity), d.lattice_symbol, d.centre_origin, d.generators,
                         hall);
    ASSERT_FALSE(cs::symm_error) << hall << ": " << cs::symm_error_message;
    // A leading minus moves the lattice letter to the second character, as in -P 1.
    EXPECT_EQ(d.lattice_symbol[1], hall[hall[0] == '-' ? 1 : 0]) << hall;
    EXPECT_EQ(d.system >= 1 && d.system <= 7, true) << hall;
    records += "hall\t" + hall + "\t" + expanded(d) + "\n";
  }
  expect_oracle_agrees(records, st::num_spgr_info);
}

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> out;
  std::string piece;
  // The added semicolon flushes the last piece, and blank pieces are dropped, so "x,y,z;" gives
  // one entry.
  for (char c : text + ";") {
    if (c == ';') {
      if (!rt::trim(piece).empty()) out.emplace_back(rt::trim(piece));
      piece.clear();
    } else {
      piece += c;
    }
  }
  return out;
}

// The generator texts of a tabulated group.
std::vector<std::string> generator_texts(int number) {
  std::string text(130, ' ');
  st::get_generators(rt::ftext(20, std::to_string(number)), text);
  return split(std::string(rt::trim(text)));
}

// Decodes the operators given as texts as generators.
Reduced decode_generators(const std::vector<std::string>& gens) {
  Reduced d;
  // n goes in as the number of generators and is read afterwards as the number of reduced
  // operators.
  d.n = static_cast<int32_t>(gens.size());
  for (std::size_t k = 0; k < gens.size(); ++k) {
    cs::read_xsym(gens[k], 1, d.rot[k], rt::View1<float>(d.tra[k].data(), 3));
    // ASSERT needs a void function, so a failed read is only recorded here and decoding goes on.
    EXPECT_FALSE(cs::symm_error) << gens[k];
  }
  std::string letter(20, ' ');
  // Cleared so that the flag the callers test tells of the decoding below, not of a read already
  // reported above.
  rt::clear_error(cs::symm_error, cs::symm_error_message);
  cs::get_so_from_gener(d.system, d.centre, d.lattice, d.n, rt::View1<cs::Mat3i>(d.rot.data(), capacity),
                        rt::View1<cs::Vec3f>(d.tra.data(), capacity), d.lattice_symbol, d.centre_origin, d.generators,
                        letter);
  return d;
}

TEST(CrystallographicSymmetryHallOracle, OperatorsOfEverySettingAsGeneratorsGiveTheirGroup) {
  st::set_spgr_info();
  std::string symbols;
  for (int row = 1; row <= st::num_spgr_info; ++row) symbols += std::string(st::spgr_info(row).hall.trimmed()) + "\n";
  const klvr_test::ProcessResult ops =
      klvr_test::run_python("tests/library/symmetry/oracles/symmetry_hall_groups.py", {"operators"}, symbols);
  ASSERT_EQ(ops.status, 0) << ops.err;
  std::string records;
  int count = 0;
  std::istringstream lines(ops.out);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string hall = line.substr(0, tab);
    // The script's answer has the symbol, a tab and the operators separated by semicolons, the
    // form split() takes.
    const Reduced d = decode_generators(split(line.substr(tab + 1)));
    ASSERT_FALSE(cs::symm_error) << hall << ": " << cs::symm_error_message;
    records += "hall\t" + hall + "\t" + expanded(d) + "\n";
    ++count;
  }
  // A row lost from the script's answer would otherwise go unnoticed, since records are built only
  // from the lines that came back.
  EXPECT_EQ(count, st::num_spgr_info);
  expect_oracle_agrees(records, st::num_spgr_info);
}

TEST(CrystallographicSymmetryHallOracle, TabulatedGeneratorsOfEveryGroupGiveTheWholeGroup) {
  std::string records;
  for (int number = 1; number <= 230; ++number) {
    const std::vector<std::string> gens = generator_texts(number);
    ASSERT_FALSE(st::err_symmetry_tables) << number;
    const Reduced d = decode_generators(gens);
    ASSERT_FALSE(cs::symm_error) << number << ": " << cs::symm_error_message;
    std::string joined;
    // The generators travel with the record so that the script can generate the group from them
    // and compare it with the expanded list in the last field.
    for (const std::string& g : gens) joined += (joined.empty() ? "" : ";") + g;
    records += "gen\t" + std::to_string(number) + "\t" + joined + "\t" + expanded(d) + "\n";
  }
  expect_oracle_agrees(records, 230);
}

}  // namespace
