// The group set-up's listing on the output listing and the summary
// against goldens written by gfortran from the same formats
// (golden/group_listings.f90): banner, a standard group, a satellite, a
// TLS group with its tensors and the diagonalisation of T and L in the
// last cycle; plain atoms and a satellite with two reference atoms
// (golden/plain_and_satellite_listings.f90); the record pairs of the
// orientation file.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/runtime/units.h"
#include "refinement/rigid_bodies/zchain_molecules.h"
#include "tests/refinement/rigid_bodies/rigid_fixture.h"
#include "tests/support/files.h"

namespace {

using rigid_test::Line;
namespace t = tessaro;

// Builds atom lines from (slot, value) pairs, passes them through the group set-up, the structure
// factor or the chain builder, and compares the text written with golden files. Slots count from
// 1, as in atom_parameters, so {4, 1.0} lands in slot[3]; slot 5 is 1.0 unless a pair overrides
// it. The listing units must be open before the call that writes to them and closed before the
// file is read. The flag ort_written is preset to true wherever the orientation file is not the
// subject.
Line line(const std::string& label, std::vector<std::pair<int, double>> slots, const char* typ = "C   ") {
  Line l;
  l.typ = typ;
  l.label = label;
  l.slot[4] = 1.0;
  for (auto [s, v] : slots) l.slot[static_cast<std::size_t>(s - 1)] = v;
  return l;
}

class GroupListings : public rigid_test::RigidRun {};

TEST_F(GroupListings, StandardSatelliteAndTlsGroupsMatchTheGoldens) {
  set_cell(1, 10.0, 10.0, 10.0, 90.0, 90.0, 90.0);
  set_lines({
      line("C1", {{4, 1.0}, {6, -1.0}, {9, 1.0}, {10, 0.5}, {11, 0.25}, {12, 0.1}, {13, 0.2}, {14, 0.3}}),
      line("C2", {{4, 1.1}, {9, 1.5}, {10, 1.0}, {11, 2.0}}),
      line("S1", {{4, 0.9}, {6, -2.01}, {9, 1.2}, {10, 0.7}, {11, 0.4}, {15, 0.3}, {16, 2.0}}),
      line("T1", {{4, 0.0}, {6, -5.0}, {12, 0.5}, {13, 0.5}, {14, 0.5}}),
      line("T2", {{4, 0.8}, {9, 1.3}, {10, 0.9}, {11, 1.1}}),
  });
  // The 21 values go to parameters 98 to 118: six of T, six of L, nine of S. The 14th, S22, is
  // given as 0.0123 on purpose: the set-up must replace it in parameter 111 by -(S11 + S33) =
  // -(0.001 + 0.002) = -0.003.
  const float tls[21] = {0.01f, 0.02f,  0.015f,  0.0f,   0.0f,    0.0f,    0.0004f, 0.0009f, 0.0001f, 0.0f,   0.0f,
                         0.0f,  0.001f, 0.0123f, 0.002f, 0.0005f, 0.0005f, 0.0005f, 0.0005f, 0.0005f, 0.0005f};
  for (int q = 1; q <= 21; ++q) t::phase_pattern_parameters.value(1, 97 + q, 1) = tls[q - 1];
  t::rigid_body_state.ort_written = true;
  // With one cycle in the run this call already counts as the last one, which is when the summary
  // on unit 8 is written.
  t::run_control.ncy = 1;
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  ASSERT_EQ(rt::open_unit(7, "listing.out", o), 0);
  ASSERT_EQ(rt::open_unit(8, "listing.sum", o), 0);
  t::set_up_rigid_body_groups(1, 1, 5, 0);
  rt::close_unit(7);
  rt::close_unit(8);
  // The copy keeps S22 at -(S11 + S33) in its slot too.
  EXPECT_FLOAT_EQ(t::phase_pattern_parameters.value(1, 111, 1), -0.003f);
  EXPECT_EQ(klvr_test::read_file("listing.out"),
            klvr_test::read_file(klvr_test::source_path("tests/refinement/rigid_bodies/golden/group_listings.out")));
  EXPECT_EQ(klvr_test::read_file("listing.sum"),
            klvr_test::read_file(klvr_test::source_path("tests/refinement/rigid_bodies/golden/group_listings.sum")));
  // Before the last cycle the summary file gets nothing.
  t::run_control.ncy = 2;
  ASSERT_EQ(rt::open_unit(7, "listing2.out", o), 0);
  ASSERT_EQ(rt::open_unit(8, "listing2.sum", o), 0);
  // The same atoms and tensors again; only the number of cycles has changed, so any difference in
  // the output comes from that.
  t::set_up_rigid_body_groups(1, 1, 5, 0);
  rt::close_unit(7);
  rt::close_unit(8);
  EXPECT_EQ(klvr_test::read_file("listing2.sum"), "");
  // The main listing still gets the diagonalisation before the last cycle; only the summary waits.
  EXPECT_NE(klvr_test::read_file("listing2.out").find("Diagonalization of L-tensor"), std::string::npos);
}

// A failed ASSERT_EQ leaves only the function it stands in, so after a failure here the calling
// test goes on.
void open_listing(int unit, const std::string& name) {
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  ASSERT_EQ(rt::open_unit(unit, name, o), 0);
}

std::string golden(const std::string& name) {
  return klvr_test::read_file(klvr_test::source_path("tests/refinement/rigid_bodies/golden/" + name));
}

TEST_F(GroupListings, PlainAtomsAndSatelliteWithTwoReferenceAtomsMatchTheGolden) {
  // Slot 10 takes its angle in radians, so C2 and C3 get a right angle.
  constexpr double half_pi = 1.5707964;
  set_cell(1, 10.0, 10.0, 10.0, 90.0, 90.0, 90.0);
  // Slot 15 of O asks for the conversion of Uij: beta11 = 2 pi^2 x U11 / a^2 = 19.739208 x 0.01 /
  // 100 = 0.0019739208, the value checked at the end. OB leaves slot 15 at zero, so its values are
  // taken as betas already. Slot 16 of S1 packs two atom numbers into one: 6.05 is atom 6 plus 5 /
  // 100 for atom 5.
  set_lines({
      // Uij converted into betas, nothing anisotropic, betas as given.
      line("O", {{1, 0.15},
                 {2, 0.25},
                 {3, 0.35},
                 {4, 0.6},
                 {6, -1.0},
                 {9, 0.01},
                 {10, 0.02},
                 {11, 0.03},
                 {12, 0.001},
                 {13, 0.002},
                 {14, 0.003},
                 {15, 1.0}}),
      line("N", {{1, 0.55}, {2, 0.65}, {3, 0.75}, {4, 0.9}, {6, -1.0}}),
      line("OB", {{1, 0.45},
                  {2, 0.05},
                  {3, 0.95},
                  {4, 1.4},
                  {6, -1.0},
                  {9, 0.004},
                  {10, 0.005},
                  {11, 0.006},
                  {12, 0.0004},
                  {13, -0.0005},
                  {14, 0.0006}}),
      line("C1", {{4, 1.0}, {6, -1.0}, {12, 0.2}, {13, 0.3}, {14, 0.4}}),
      line("C2", {{4, 1.1}, {9, 1.5}, {10, half_pi}}),
      line("C3", {{4, 1.2}, {9, 1.4}, {10, half_pi}, {11, 1.9}}),
      // On C3 (atom 6), its axis from C2 (atom 5); S3 sits on C3.
      line("S1", {{4, 0.7}, {6, -2.01}, {9, 1.1}, {10, 1.0}, {11, 0.5}, {15, 0.2}, {16, 6.05}}),
      line("S2", {{4, 0.8}, {9, 1.3}, {10, 2.0}, {11, -0.7}}),
      line("S3", {{4, 0.6}}),
  });
  t::rigid_body_state.ort_written = true;
  open_listing(7, "plain.out");
  t::set_up_rigid_body_groups(1, 1, 9, 0);
  rt::close_unit(7);
  EXPECT_EQ(klvr_test::read_file("plain.out"), golden("plain_and_satellite_listings.out"));
  // The betas stay in the slots and slot 15 is cleared.
  EXPECT_FLOAT_EQ(t::atom_parameters.value(1, 9), 0.0019739208f);
  // A cleared slot 15 keeps a later set-up from converting the same betas a second time.
  EXPECT_EQ(t::atom_parameters.value(1, 15), 0.0f);
}

TEST_F(GroupListings, OrientationFileHoldsOnePairOfLinesPerTlsAndPlainAtom) {
  set_cell(1, 10.0, 10.0, 10.0, 90.0, 90.0, 90.0);
  set_group(1, "P 1");
  set_species(1, {2.31, 20.84, 1.02, 10.21, 1.59, 0.57, 0.87, 51.65, 0.22}, 6);
  set_lines({
      line("T1", {{4, 1.0}, {5, 1.0}, {6, 5.0}, {12, 0.5}, {13, 0.5}, {14, 0.5}}),
      line("T2", {{4, 1.0}, {9, 1.2}, {10, 0.8}, {11, 0.3}}),
      line("O",
           {{1, 0.1},
            {2, 0.2},
            {3, 0.3},
            {4, 0.5},
            {9, 0.004},
            {10, 0.005},
            {11, 0.006},
            {12, 0.0004},
            {13, -0.0005},
            {14, 0.0006}},
           "O   "),
  });
  // T only: every TLS atom has U = T.
  const float tls[6] = {0.05f, 0.04f, 0.03f, 0.005f, -0.004f, 0.003f};
  // L and S are set to zero explicitly, so the position of an atom in the group has no influence
  // on its U.
  for (int q = 1; q <= 21; ++q) t::phase_pattern_parameters.value(1, 97 + q, 1) = q <= 6 ? tls[q - 1] : 0.0f;
  t::run_identity.file_code = rt::ftext(512, "rbort");
  // Left false so that the structure factor call below writes the orientation file; the call then
  // sets the flag itself.
  t::rigid_body_state.ort_written = false;
  double r = 0;
  // Called for the file it writes on the way; the value returned in r is not checked.
  t::rigid_body_structure_factor<double>(1, 1, 1, t::phase_control.nsym(1), 3, 0, 1, rt::Vec3<double>(1, 2, 1), 0.05,
                                         r);
  ASSERT_TRUE(t::rigid_body_state.ort_written);
  // The file name is the file code followed by 1 and the extension.
  EXPECT_EQ(klvr_test::read_file("rbort1.ort"), golden("orientation_lines.ort"));
}

TEST_F(GroupListings, ChainIsListedThreeTimesInTheFirstCycle) {
  set_cell(1, 10.0, 10.0, 10.0, 90.0, 90.0, 90.0);
  set_lines({
      line("Z1", {{4, 1.0}, {6, 4.0}, {12, 0.2}, {13, 0.3}, {14, 0.4}}),
      line("Z2", {{4, 1.1}, {6, 1.0}, {9, 1.5}}),
      line("Z3", {{4, 1.2}, {6, 1.0}, {7, 2.0}, {9, 1.4}, {10, 109.5 * M_PI / 180.0}}),
  });
  t::rigid_body_state.ort_written = true;
  // Runs before chain.out is opened, so the set-up's own listing stays out of the text compared
  // with the golden.
  t::set_up_rigid_body_groups(1, 1, 3, 0);
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  ASSERT_EQ(rt::open_unit(7, "chain.out", o), 0);
  // The value 1 stands for the first cycle here, the one in which the chain is listed; with 2 the
  // same call must write nothing.
  t::rigid_body_state.last_cycle = 1;
  t::build_zchain_molecules(1);
  rt::close_unit(7);
  EXPECT_EQ(klvr_test::read_file("chain.out"),
            klvr_test::read_file(klvr_test::source_path("tests/refinement/rigid_bodies/golden/chain_listings.out")));
  // In later cycles nothing is listed.
  ASSERT_EQ(rt::open_unit(7, "chain2.out", o), 0);
  t::rigid_body_state.last_cycle = 2;
  t::build_zchain_molecules(1);
  rt::close_unit(7);
  // The file was opened with replace, so an empty text shows that the second call wrote nothing,
  // not that old contents were missed.
  EXPECT_EQ(klvr_test::read_file("chain2.out"), "");
}

}  // namespace
