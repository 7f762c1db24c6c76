// The reflection file reader: the kinds of file, headers with "!" and
// "ATZ:", propagation vectors, records that cannot be used (skipped with
// file and line), the window and the user's d limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/refinement/reflections/reflections_test_support.h"
#include "tests/support/files.h"

using namespace tessaro;

namespace {

class ReflectionsReflectionFile : public ::testing::Test {
 protected:
  void SetUp() override {
    reflections_test::start_run(1, 60, 20);
    reflections_test::set_phase(1, 4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f, "P m -3 m");
    auto& pc = pattern_control;
    pc.uni(1) = 0;
    pc.job(1) = 1;
    pc.lambda1(1) = 1.5f;
    pc.lambda2(1) = 0.0f;
    pc.thmin(1) = 10.0f;
    pc.step(1) = 0.1f;
    pc.thmax(1) = 100.0f;
    pc.wdt(1) = 4.0f;
    phase_state.npr(1)(1) = 5;
    phase_pattern_parameters.value(1, 1, 1) = 1.0f;
    phase_pattern_parameters.value(1, 5, 1) = 0.04f;  // W: edge widened by 0.8 degrees
    rt::assign(phase_state.hkl_file[0](1), "phase1.hkl");
    Sink_Bodies b;
    b.message_line = [this](std::string_view t) { messages.emplace_back(t); };
    b.value_line = [this](std::string_view t, std::int32_t iv, float, std::int32_t) {
      messages.push_back(std::string(t) + std::to_string(iv));
    };
    b.stop_warning = [this](std::string_view t, std::int32_t) { stopped = std::string(t); };
    install_sink_bodies(b);
  }
  void TearDown() override { reset_sink_bodies(); }
  void read(const std::string& text, int irf) {
    klvr_test::write_file("phase1.hkl", text);
    phase_control.irf(1)(1) = irf;
    read_reflection_file(1, 60, 1);
  }
  static std::vector<std::array<int, 3>> indices() {
    std::vector<std::array<int, 3>> v;
    for (int i = 1; i <= reflection_phases.nrefl(1)(1); ++i) {
      const auto u = unpack_reflection(irefs(i, 1));
      v.push_back({u.h, u.k, u.l});
    }
    return v;
  }
  bool said(const std::string& part) const {
    for (const auto& m : messages)
      if (m.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> messages;
  std::string stopped;
};

using Hkls = std::vector<std::array<int, 3>>;

TEST_F(ReflectionsReflectionFile, KindOneSkipsBadRecordsNamingFileAndLine) {
  read(
      "title\n"
      "! comment line\n"
      "header ATZ: 123.5\n"
      "  2 0 0  6\n"
      "  1 x 0  6\n"
      "  1 1 0 12\n"
      "128 0 0  6\n"
      "  9 9 9  8\n"
      "  1 0 0  6\n",
      1);
  EXPECT_EQ(indices(), (Hkls{{1, 0, 0}, {1, 1, 0}, {2, 0, 0}}));  // ordered; 9 9 9 beyond s_max
  EXPECT_EQ(mlt(2, 1), 12);
  EXPECT_FLOAT_EQ(phase_state.atz(1), 123.5f);
  EXPECT_TRUE(said("Record skipped (unreadable) in file phase1.hkl, line 5"));
  EXPECT_TRUE(said("Record skipped (indices outside -128..127) in file phase1.hkl, line 7"));
  rt::close_unit(7);
  EXPECT_NE(klvr_test::read_file("listing.out")
                .find(" => The Number of Reflections read for phase   1 and pattern#   1 is:      3"),
            std::string::npos);
}

TEST_F(ReflectionsReflectionFile, HeaderVariants) {
  // A third line beginning with "!" is the header line; ATZ without a number keeps ATZ.
  phase_state.atz(1) = 7.0f;
  read("title\n!one\n!header ATZ:\n1 0 0 6\n", 1);
  EXPECT_EQ(indices(), (Hkls{{1, 0, 0}}));
  EXPECT_FLOAT_EQ(phase_state.atz(1), 7.0f);
  // Empty list: count 0.
  SetUp();
  read("title\nheader\n", 1);
  EXPECT_EQ(reflection_phases.nrefl(1)(1), 0);
  // A file without a header line stops naming it.
  SetUp();
  EXPECT_THROW(read("title only\n", 1), rt::ProgramStopped);
  EXPECT_NE(stopped.find("phase1.hkl, line 1"), std::string::npos) << stopped;
  // A missing file.
  SetUp();
  rt::assign(phase_state.hkl_file[0](1), "absent.hkl");
  phase_control.irf(1)(1) = 1;
  EXPECT_THROW(read_reflection_file(1, 60, 1), rt::ProgramStopped);
  EXPECT_EQ(stopped, " => Error opening the file absent.hkl");
}

TEST_F(ReflectionsReflectionFile, IntensitiesAndStructureFactorParts) {
  // Kind 2, a nuclear phase: the intensity multiplies L.
  read("t\nh\n1 0 0 6 50.0\n", 2);
  ASSERT_EQ(reflection_phases.nrefl(1)(1), 1);
  const float q = refs_at(1, 4, 1);
  float l = 0.0f;
  lorentz_absorption_factor(1, 1, q, std::sqrt(q), std::sqrt(1.0f - q), refs_at(1, 2, 1), l, 1);
  EXPECT_FLOAT_EQ(refs_at(1, 3, 1), 50.0f * l);
  // Kind 2, profile matching with F given (JBT -2): FF = F^2; JBT 2: I w / (m L S CORR).
  SetUp();
  phase_control.jbt(1) = -2;
  read("t\nh\n1 0 0 6 5.0\n", 2);
  EXPECT_FLOAT_EQ(ff(1, 1), 25.0f);
  SetUp();
  phase_control.jbt(1) = 2;
  phase_pattern_parameters.value(1, 1, 1) = 2.0f;
  read("t\nh\n1 0 0 6 60.0\n", 2);
  EXPECT_FLOAT_EQ(ff(1, 1), 60.0f / (6.0f * refs_at(1, 3, 1) * 2.0f * corr(1, 1)));
  // Kind 3: A and B.
  SetUp();
  read("t\nh\n1 1 0 12 1.5 -2.5\n", 3);
  EXPECT_FLOAT_EQ(asfa(1, 1), 1.5f);
  EXPECT_FLOAT_EQ(bsfa(1, 1), -2.5f);
  // Kind 1 with Sol = 1: the phase.
  SetUp();
  phase_control.sol(1) = 1;
  read("t\nh\n1 1 0 12 45.0\n", 1);
  EXPECT_FLOAT_EQ(fhasen(1, 1), 45.0f);
}

TEST_F(ReflectionsReflectionFile, PropagationVectors) {
  phase_control.nvk(1) = 1;
  propagation_vectors.value(1, 1, 1) = 0.5f;
  read("t\nh\n1\n1 0.5 0.0 0.0\n1 0 0 0 6\n0 0 0 1 2\n1 0 0 2 6\n", 1);
  EXPECT_EQ(reflection_phases.nrefl(1)(1), 2);
  EXPECT_EQ(ihkl(1, 1), 1);  // (0.5,0,0) lies below (1,0,0)
  EXPECT_TRUE(said("no such propagation vector) in file phase1.hkl, line 7"));
  // A different vector in the file: warning only.
  SetUp();
  phase_control.nvk(1) = 1;
  propagation_vectors.value(1, 1, 1) = 0.5f;
  read("t\nh\n1\n1 0.5 0.2 0.0\n1 0 0 0 6\n", 1);
  EXPECT_TRUE(said(" Warning! difference between read and supplied K-vectors:1"));
  EXPECT_EQ(reflection_phases.nrefl(1)(1), 1);
  // Wrong count.
  SetUp();
  phase_control.nvk(1) = 1;
  EXPECT_THROW(read("t\nheader text\n2\n", 1), rt::ProgramStopped);
  EXPECT_EQ(stopped, " Wrong number of k-vectors!! ");
  EXPECT_TRUE(said(" => Header: header text"));
}

TEST_F(ReflectionsReflectionFile, UserLimitAndPhaseAboveEight) {
  phase_parameters.dlim(1)(1) = 1.5f;  // d > 1.5: h^2 + k^2 + l^2 < 7.1
  read("t\nh\n1 0 0 6\n2 1 1 24\n2 2 0 12\n", 1);
  EXPECT_EQ(indices(), (Hkls{{1, 0, 0}, {2, 1, 1}}));
  rt::close_unit(7);
  EXPECT_NE(klvr_test::read_file("listing.out").find(" => Reading of reflections limited by user to d > "),
            std::string::npos);
  // Phase 9: negative words, p' = 1.
  SetUp();
  reflections_test::set_phase(9, 4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f, "P m -3 m");
  phase_state.npr(9)(1) = 5;
  rt::assign(phase_state.hkl_file[8](1), "phase1.hkl");
  phase_control.irf(9)(1) = 1;
  klvr_test::write_file("phase1.hkl", "t\nh\n1 0 0 6\n");
  read_reflection_file(1, 60, 9);
  ASSERT_EQ(reflection_phases.nrefl(9)(1), 1);
  EXPECT_LT(irefs(1, 1), 0);
  EXPECT_EQ(unpack_reflection(irefs(1, 1)).phase, 9);
}

}  // namespace
