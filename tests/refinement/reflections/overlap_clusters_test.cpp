// Clusters of overlapped reflections: the grouping rules, the cluster file
// read back by the integrated-intensity reader, the .pow list and the .cdr
// template.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <string>

#include "tests/refinement/reflections/intensity_lists_support.h"

using namespace tessaro;

namespace {

// Each test lays a short made-up peak list into rows 1 upward, runs write_overlap_clusters on it
// and checks what comes back. The routine leaves results in two places: it rewrites FOBS and SIGM
// of the rows in place, and it writes run1_cltr.int, run.pow or run.cdr. The grouping test reads
// the rows; the others read the files, in part against golden texts. One test also passes the
// cluster file on to read_intensity_file in a new run. Tests that loop over cases call start() and
// then prepare() each time, since a call leaves its rows changed.
class ReflectionsOverlapClusters : public reflections_test::Intensity_Fixture {
 protected:
  struct Peak {
    int h, k, l;
    float position, fwhm, intensity, sigma;
  };
  // Reflection i at row i, in order of position.
  void peaks(const std::vector<Peak>& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      const int r = static_cast<int>(i) + 1;
      const auto& p = list[i];
      std::int32_t w = 0;
      pack_reflection(p.h, p.k, p.l, 1, 1, w);
      irefs(r, 1) = w;
      refs_at(r, 2, 1) = p.position;
      refs_at(r, 1, 1) = p.fwhm;
      // Takes the position as 2theta in degrees and stores sin(theta)/lambda: 30 degrees at 1.5406
      // A gives 0.2588 / 1.5406 = 0.168.
      refs_at(r, 4, 1) = std::sin(p.position / 2.0f * 0.017453292f) / 1.5406f;
      mlt(r, 1) = 6;
      fobs(r, 1) = p.intensity;
      sigm(r, 1) = p.sigma;
      fhasen(r, 1) = static_cast<float>(r);
    }
  }
  // The tests pass 11 when they read the cluster .int file, and 12 or -12 when they read the .pow
  // list and the template.
  void prepare(int more) {
    phase_control.more(1) = more;
    phase_control.jbt(1) = 2;
    phase_control.job_phase(1)(1) = 0;
    pattern_control.lambda1(1) = 1.5406f;
    // muR, CTHM and the polarisation ratio set here are the 0.3, 0.8 and 0.5 that the read-back
    // test hands to cluster_lp_absorption.
    pattern_control.mur(1) = 0.3f;
    pattern_control.cthm(1) = 0.8f;
    pattern_control.rpolarz(1) = 0.5f;
    phase_texts.name(1) = "test phase";
    control_file_head.title = rt::ftext(150, "cluster title");
  }
  // Expected texts come from the source tree, while the written files are read by bare name from
  // the working directory.
  static std::string golden(const std::string& name) {
    return klvr_test::read_file(klvr_test::source_path("tests/refinement/reflections/data/golden/" + name));
  }
};

TEST_F(ReflectionsOverlapClusters, GroupingRules) {
  struct Case {
    float rmub, rmuc, second, delta;
    bool joined;
  };
  // Both widths are 0.1, so rule a) alone joins peaks closer than 0.1 * cw. With cw 0.5 that limit
  // is 0.05, and a gap of 0.08 can only join through rule b).
  const Case cases[] = {
      {1.0f, 0.2f, 50.0f, 0.05f, true},   // a) 0.05 < (0.1 + 0.1) * 1 / 2
      {0.5f, 0.2f, 10.0f, 0.08f, true},   // b) 0.08 < 0.1 and 10 < 0.2 * 100
      {0.5f, 0.2f, 30.0f, 0.08f, false},  //    30 is not below 0.2 * 100
      {0.0f, 0.0f, 50.0f, 0.09f, true},   // cw 1.0 when given 0
      {1.0f, 0.2f, 50.0f, 0.20f, false},
  };
  for (const auto& c : cases) {
    start();
    prepare(11);
    phase_state.rmub(1)(1) = c.rmub;
    phase_state.rmuc(1)(1) = c.rmuc;
    peaks({{1, 0, 0, 30.0f, 0.1f, 100.0f, 3.0f},
           {1, 1, 0, 30.0f + c.delta, 0.1f, c.second, 4.0f},
           {1, 1, 1, 50.0f, 0.1f, 20.0f, 1.0f}});
    write_overlap_clusters(3, 1, 1);
    if (c.joined) {
      // The earlier member is marked -1 and the last one carries the cluster: intensities add up,
      // sigmas add in quadrature, sqrt(3^2 + 4^2) = 5.
      EXPECT_FLOAT_EQ(fobs(1, 1), -1.0f);
      EXPECT_FLOAT_EQ(fobs(2, 1), 100.0f + c.second);
      EXPECT_FLOAT_EQ(sigm(2, 1), 5.0f);
    } else {
      EXPECT_FLOAT_EQ(fobs(1, 1), 100.0f);
    }
  }
  const std::string out = listing();
  EXPECT_NE(out.find("   a) twth(i+1)-twth(i) < (fwhm(i)+fwhm(i+1))*cw/2  cw =  1.00"), std::string::npos) << out;
}

TEST_F(ReflectionsOverlapClusters, ClusterFileReadsBackAsClusters) {
  prepare(11);
  peaks(
      {{1, 0, 0, 30.0f, 0.1f, 100.0f, 3.0f}, {1, 1, 0, 30.05f, 0.1f, 50.0f, 4.0f}, {1, 1, 1, 50.0f, 0.1f, 0.0f, 0.0f}});
  write_overlap_clusters(3, 1, 1);
  const std::string text = klvr_test::read_file("run1_cltr.int");
  EXPECT_EQ(text, golden("clusters_cltr.int")) << text;
  // Read back: iPow 2, the members with F = -1, muR kept from the header.
  start();
  phase_control.job_phase(1)(1) = 0;
  run_identity.data_file_name(1) = rt::ftext(512, "run1_cltr");
  read_intensity_file(1, 1);
  ASSERT_EQ(reflection_phases.nrefl_int(1)(1), 3);
  EXPECT_EQ(reflection_phases.ipow(1)(1), 2);
  // The reader fills rows from MaxREFLX = 60 downward, so file order 100, 110, 111 lands in rows
  // 60, 59 and 58.
  EXPECT_FLOAT_EQ(fobs(60, 1), -1.0f);
  EXPECT_FLOAT_EQ(fobs(59, 1), 150.0f);
  EXPECT_FLOAT_EQ(sigm(59, 1), 5.0f);
  EXPECT_FLOAT_EQ(sigm(58, 1), 1.0f);  // zero cluster written with sigma 1
  EXPECT_EQ(mlt(59, 1), 12);           // multiplicity of 1 1 0 in m-3m
  EXPECT_EQ(icod(60, 1), 1);
  const std::string out = listing();
  EXPECT_NE(out.find("             Absorption correction(muR)=  0.3000"), std::string::npos) << out;
  // Column 4 holds sin(theta)/lambda, so multiplying by lambda and squaring gives the sin^2(theta)
  // the factor needs.
  const float s2 = (1.5406f * refs_at(59, 4, 1)) * (1.5406f * refs_at(59, 4, 1));
  float lp = 0.0f;
  cluster_lp_absorption(0, 0.8f, 0.5f, 0.3f, s2, std::sqrt(1.0f - s2), lp);
  EXPECT_FLOAT_EQ(refs_at(59, 1, 1), 12.0f * lp);
}

TEST_F(ReflectionsOverlapClusters, TimeOfFlightWritesFromTheLastPlaceWithMembersFirst) {
  prepare(11);
  pattern_control.uni(1) = 1;
  phase_control.job_phase(1)(1) = -1;
  // Half of this 90 degree angle gives the sin(45) = 0.70711 expected in the third line of the
  // file.
  pattern_parameters.value(9, 1) = 90.0f;
  peaks({{1, 0, 0, 3000.0f, 10.0f, 100.0f, 3.0f},
         {1, 1, 0, 3005.0f, 10.0f, 50.0f, 4.0f},
         {1, 1, 1, 5000.0f, 10.0f, 20.0f, 1.0f}});
  write_overlap_clusters(3, 1, 1);
  const auto lines = klvr_test::read_lines("run1_cltr.int");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[2], "  0.70711   0  -2");
  // The row at 5000 comes first, but inside the pair the -1 member still precedes the row with the
  // sum 100 + 50.
  EXPECT_EQ(lines[3].substr(0, 12), "   1   1   1");
  EXPECT_EQ(lines[4].substr(0, 36), "   1   0   0        -1.00000        ");
  EXPECT_EQ(lines[5].substr(0, 36), "   1   1   0       150.00000        ");
}

TEST_F(ReflectionsOverlapClusters, PowListAndTemplate) {
  struct Case {
    int more;
    const char* pow;
  };
  // Two reflections: no .pow line.
  prepare(12);
  peaks({{1, 0, 0, 30.0f, 0.1f, 100.0f, 3.0f}, {1, 1, 0, 40.0f, 0.1f, 50.0f, 4.0f}});
  write_overlap_clusters(2, 1, 1);
  EXPECT_EQ(klvr_test::read_file("run.pow"), "");
  for (const auto& c : {Case{12, "clusters_12.pow"}, Case{-12, "clusters_m12.pow"}}) {
    start("I m -3 m");
    prepare(c.more);
    peaks({{1, 1, 0, 30.0f, 0.1f, 100.0f, 3.0f},
           {2, 0, 0, 30.05f, 0.1f, 50.0f, 4.0f},
           {2, 1, 1, 40.0f, 0.1f, 20.0f, 1.0f},
           {2, 2, 0, 50.0f, 0.1f, 10.0f, 1.0f},
           {3, 1, 0, 60.0f, 0.1f, 5.0f, 1.0f}});
    write_overlap_clusters(5, 1, 1);
    EXPECT_EQ(klvr_test::read_file("run.pow"), golden(c.pow)) << klvr_test::read_file("run.pow");
  }
  // Compared after the loop, so this is the template as it stands once the run with -12 has ended.
  EXPECT_EQ(klvr_test::read_file("run.cdr"), golden("clusters.cdr")) << klvr_test::read_file("run.cdr");
}

}  // namespace
