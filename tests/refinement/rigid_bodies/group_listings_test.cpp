// The group set-up's listing on the output listing and the summary
// against goldens written by gfortran from the same formats
// (golden/group_listings.f90): banner, a standard group, a satellite, a
// TLS group with its tensors and the diagonalisation of T and L in the
// last cycle.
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

Line line(const std::string& label, std::vector<std::pair<int, double>> slots) {
  Line l;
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
  const float tls[21] = {0.01f, 0.02f,  0.015f,  0.0f,   0.0f,    0.0f,    0.0004f, 0.0009f, 0.0001f, 0.0f,   0.0f,
                         0.0f,  0.001f, 0.0123f, 0.002f, 0.0005f, 0.0005f, 0.0005f, 0.0005f, 0.0005f, 0.0005f};
  for (int q = 1; q <= 21; ++q) t::phase_pattern_parameters.value(1, 97 + q, 1) = tls[q - 1];
  t::rigid_body_state.ort_written = true;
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
}

TEST_F(GroupListings, ChainIsListedThreeTimesInTheFirstCycle) {
  set_cell(1, 10.0, 10.0, 10.0, 90.0, 90.0, 90.0);
  set_lines({
      line("Z1", {{4, 1.0}, {6, 4.0}, {12, 0.2}, {13, 0.3}, {14, 0.4}}),
      line("Z2", {{4, 1.1}, {6, 1.0}, {9, 1.5}}),
      line("Z3", {{4, 1.2}, {6, 1.0}, {7, 2.0}, {9, 1.4}, {10, 109.5 * M_PI / 180.0}}),
  });
  t::rigid_body_state.ort_written = true;
  t::set_up_rigid_body_groups(1, 1, 3, 0);
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  ASSERT_EQ(rt::open_unit(7, "chain.out", o), 0);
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
  EXPECT_EQ(klvr_test::read_file("chain2.out"), "");
}

}  // namespace
