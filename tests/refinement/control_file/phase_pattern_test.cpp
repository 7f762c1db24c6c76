// The phase-per-pattern blocks: the frame of both block kinds, the profile
// lines, the preferred-orientation and asymmetry lines and the optional
// lines, read and written back, and broken lines reported at their line.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/refinement/control_file/phase_pattern_test_support.h"

namespace {

namespace su = klvr_string_utilities;
using namespace tessaro;
using namespace control_file_test;
using namespace phase_pattern_test;

// The state of each fixture.
void cw_blocks_state() {
  // A block does not say which optional lines it contains; the reader learns that from this state.
  // Each setting for pattern 3 therefore has to match a line in the fixture, and a missing one
  // would shift the reading of all lines after it.
  fresh_state(3);
  // Pattern 2 gets no block, so the reader must go straight from the block of pattern 1 to that of
  // pattern 3.
  phase_control.ph_contr(1)(2) = 0;
  pattern_control.npr(3) = 11;
  pattern_control.nor(3) = 3;
  phase_state.ph_shift(1)(3) = 1;
  // A negative ratio brings in the line with U2, V2 and W2 for lambda(2).
  control_file_head.ratio_negative(3) = 1;
  phase_control.laue(1) = 13;
}
void tof_block_state() {
  fresh_state(1);
  pattern_control.uni(1) = 1;
  pattern_control.res(1) = 1;
  pattern_control.npr(1) = 10;
  pattern_control.nor(1) = 2;
  // Job -1 adds the absorption line at the end of the block.
  pattern_control.job(1) = -1;
  phase_control.laue(1) = 8;
  auto& pp = phase_pattern_state;
  // With Res 1 the writer adds comment lines that give these instrumental values plus the shifts
  // from the block, for example 10.0 + 0.5 = 10.500 for the first sigma term. Without them the
  // written text would differ from the fixture.
  pp.irf_sigma(1) = {10.0f, 20.0f, 0.0f};
  pp.irf_alfbe(1) = {0.1f, 0.03f, 0.5f, 0.04f};
  pp.irf_alfbt(1) = {0.1f, 0.05f, 0.5f, 0.001f};
}
void domains_block_state() {
  fresh_state(1);
  run_control.cry = 4;
  phase_control.n_domains(1) = 20;
  phase_control.laue(1) = 3;
}

// The case tables hold pointers to functions without arguments, so this fixes the number of
// patterns at one.
void fresh_state_1() { fresh_state(1); }

// A small constant-wavelength block (Npr 5, triclinic) that the cases edit.
const std::string cw_block =
    "!-------> Profile Parameters for Pattern #  1\n"
    "  1.0   0.50   0.0   0.0   0.0   0.0   0\n"
    "  11.0  21.0   0.0  31.0  41.0  51.0\n"
    "  0.02  -0.03  0.015  0.0  0.05  0.0  0.0  0\n"
    "  0.0   0.0   0.0   0.0   0.0   0.0   0.0\n"
    "  5.0   6.0   7.0   90.0   95.0   90.0\n"
    "  0.0   0.0   0.0   0.0   0.0   0.0\n"
    "  0.5   0.1   0.2   0.3   0.4   0.6\n"
    "  0.0   0.0   0.0   0.0   0.0   0.0\n";

TEST(ControlFilePhasePatternBlocks, ReadAndWriteBackToTheCharacter) {
  struct Case {
    // The name serves both as trace text and as the middle part of the fixture's file name.
    const char* name;
    std::function<void()> state;
  };
  const Case cases[] = {{"cw_blocks", cw_blocks_state},
                        {"tof_block", tof_block_state},
                        {"integrated_block", integrated_block_state},
                        {"domains_block", domains_block_state}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    k.state();
    const std::string text = fixture(std::string("phase_pattern_") + k.name + ".txt");
    ASSERT_EQ(read_blocks(text), 0) << last_message();
    // The whole text is compared, so headings, comment lines and field widths count as well as the
    // numbers. A change of format in the writer needs the same change in the fixtures.
    EXPECT_EQ(written(write_phase_pattern_blocks), text);
  }
}

TEST(ControlFilePhasePatternBlocks, StateAfterReading) {
  cw_blocks_state();
  ASSERT_EQ(read_blocks(fixture("phase_pattern_cw_blocks.txt")), 0) << last_message();
  // Pattern 2 has no block: nothing landed there.
  EXPECT_EQ(v(1, 2), 0.0f);
  // The second index is the pattern; calls without it read pattern 1.
  EXPECT_FLOAT_EQ(v(1, 3), 1.2345f);
  // A code keeps its sign through reading.
  EXPECT_EQ(c(1, 3), -81.0f);
  EXPECT_EQ(v(46, 3), 0.01f);   // third profile line (Npr 11)
  EXPECT_EQ(v(95, 3), 0.012f);  // Zero_ph
  EXPECT_EQ(v(43, 3), 0.001f);  // U2
  EXPECT_EQ(v(42, 3), 0.2f);    // Shp2
  EXPECT_EQ(c(42, 3), 151.0f);
  EXPECT_EQ(phase_pattern_state.n_int_steps(1)(3), 20);
  // The lines that gave the models (the last block's), for messages about them.
  const std::string text = fixture("phase_pattern_cw_blocks.txt");
  // These line numbers are stored per phase, not per pattern, so the block of pattern 3 replaces
  // what pattern 1 left.
  EXPECT_EQ(phase_pattern_state.strain_model_line(1), line_of(text, "  1.2345 "));
  EXPECT_EQ(phase_pattern_state.size_model_line(1), line_of(text, "   0.020000  -0.030000   0.015000   0.001000"));
  EXPECT_EQ(pref_axis(1, 3, 2, 3), -1.0f);
  EXPECT_EQ(phase_state.pr(1)(3)[2], 1.0f);  // axis 1 is Pr1 Pr2 Pr3
  EXPECT_EQ(std::string(phase_pattern_state.cell_info(1).trimmed()), "# Si standard");
  // After the cell step: the cell kept apart, slots 6 .. 11 hold A .. F.
  EXPECT_FLOAT_EQ(phase_pattern_state.cell_parameters(1)(1)[0], 5.431f);
  // In a cubic cell A is 1/a², here 1/5.431², about 0.0339, and the cross terms vanish.
  EXPECT_FLOAT_EQ(v(6), 1.0f / (5.431f * 5.431f));
  EXPECT_NEAR(v(11), 0.0f, 1e-9f);
  EXPECT_EQ(c(7), 61.0f);  // b takes a's code in a cubic phase
  // The direction is 0 0 1, for which q is just the third coefficient, and that equals 1/a² in a
  // cubic cell.
  EXPECT_FLOAT_EQ(phase_pattern_state.pr_q(1)(3), 1.0f / (5.431f * 5.431f));
}

TEST(ControlFilePhasePatternBlocks, NoBlockWhereThePhaseDoesNotContribute) {
  fresh_state(2);
  phase_control.ph_contr(1) = {};
  // The second line would pass for data if the reader looked for a block. A status of 0 together
  // with a line count of 0 shows that it did not touch the input.
  ASSERT_EQ(read_blocks("! nothing\n  1.0 2.0\n"), 0);
  EXPECT_EQ(su::findfmt_line_count, 0);  // not a data line read
  EXPECT_EQ(written(write_phase_pattern_blocks), "");
}

TEST(ControlFilePhasePatternProfile, ReadingRulesOfNprAndJbt) {
  struct Case {
    const char* what;
    int npr, uni, jbt;
    // The code line of the block gives 11 to the scale, 21 to Shape1, 0 to Bov and 31, 41, 51 to
    // Str1 to Str3. Each expected code is thus either its own number from the file or 0 where the
    // rule clears it.
    float shape, c_scale, c_shape, c_bov, c_str1, c_str3;
  };
  const Case cases[] = {
      {"Npr 2 clears Shape1 and its code, keeps those of Str1 .. Str3", 2, 0, 0, 0.0f, 11.0f, 0.0f, 0.0f, 31.0f, 51.0f},
      {"Npr 7 clears Shape1, keeps the codes", 7, 0, 0, 0.0f, 11.0f, 21.0f, 0.0f, 31.0f, 51.0f},
      {"Npr 5 keeps a Shape1 above 1e-5", 5, 0, 0, 0.5f, 11.0f, 21.0f, 0.0f, 31.0f, 51.0f},
      {"time of flight, profile matching: no Extinc", 5, 1, -2, 0.0f, 11.0f, 0.0f, 0.0f, 31.0f, 51.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    fresh_state(1);
    pattern_control.npr(1) = k.npr;
    pattern_control.uni(1) = k.uni;
    phase_control.jbt(1) = k.jbt;
    std::string text = cw_block;
    // A time-of-flight block has a second pair of profile lines, values and codes. They go in
    // after the codes of the first pair; without them the reader would take the cell line for one
    // of the two.
    if (k.uni == 1)
      text = replaced(text, "  0.0   0.0   0.0   0.0   0.0   0.0   0.0\n",
                      "  0.0   0.0   0.0   0.0   0.0   0.0   0.0\n 0 0 0 0 0\n 0 0 0 0 0\n");
    ASSERT_EQ(read_blocks(text), 0) << last_message();
    EXPECT_EQ(v(17), k.shape);
    EXPECT_EQ(c(1), k.c_scale);
    EXPECT_EQ(c(17), k.c_shape);
    EXPECT_EQ(c(2), k.c_bov);
    EXPECT_EQ(c(18), k.c_str1);
    EXPECT_EQ(c(20), k.c_str3);
  }
  // Npr 5 with Shape1 0 in the file.
  fresh_state(1);
  ASSERT_EQ(read_blocks(replaced(cw_block, "  1.0   0.50", "  1.0   0.0")), 0);
  // Npr 5 does not keep a Shape1 of exactly 0 but raises it to 1e-5.
  EXPECT_EQ(v(17), 1.0e-5f);
}

TEST(ControlFilePhasePatternProfile, StrainAndSizeSlotsWrittenAsZero) {
  struct Case {
    int str, strain_model, size_model;
    const char* scale_values;  // from Str1 on
    const char* scale_codes;
    const char* lorsiz;  // value and code of slot 51, after GauSiz
    const char* lorsiz_code;
  };
  // Str 2 zeroes Str1 to Str3 even without a strain model, whereas Str 1 does so only in the row
  // that has a model beside it. Size models 15 and -5 zero LorSiz; -1 and -10 leave it. Codes are
  // zeroed together with their values.
  const Case cases[] = {
      {0, 5, 0, "   0.00100   0.00200   0.00300", "    31.000    41.000    51.000", "   0.004000", "     61.000"},
      {2, 0, 0, "   0.00000   0.00000   0.00000", "     0.000     0.000     0.000", "   0.004000", "     61.000"},
      {1, 1, 0, "   0.00000   0.00000   0.00000", "     0.000     0.000     0.000", "   0.004000", "     61.000"},
      {1, 0, 15, "   0.00100   0.00200   0.00300", "    31.000    41.000    51.000", "   0.000000", "      0.000"},
      {3, 0, -5, "   0.00100   0.00200   0.00300", "    31.000    41.000    51.000", "   0.000000", "      0.000"},
      {0, 0, -1, "   0.00100   0.00200   0.00300", "    31.000    41.000    51.000", "   0.004000", "     61.000"},
      {0, 0, -10, "   0.00100   0.00200   0.00300", "    31.000    41.000    51.000", "   0.004000", "     61.000"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "Str " << k.str << " strain " << k.strain_model << " size " << k.size_model);
    fresh_state(1);
    phase_control.str(1) = k.str;
    phase_pattern_state.strain_model(1) = k.strain_model;
    phase_pattern_state.size_model(1) = k.size_model;
    // All the slots are filled in every case, so a zero in the output comes from the writer's rule
    // and not from an empty slot.
    v(18) = 0.001f, v(19) = 0.002f, v(20) = 0.003f;
    c(18) = 31.0f, c(19) = 41.0f, c(20) = 51.0f;
    v(51) = 0.004f, c(51) = 61.0f;
    const auto lines = klvr_test::split_lines(written(write_phase_pattern_blocks));
    ASSERT_GE(lines.size(), 7u);
    // Three fields of ten characters start at column 32 and hold Str1 to Str3; the code line under
    // it has the same layout. On a line shorter than that, substr would throw.
    EXPECT_EQ(lines[2].substr(32, 30), k.scale_values);
    EXPECT_EQ(lines[3].substr(32, 30), k.scale_codes);
    EXPECT_EQ(lines[5].substr(66, 11), k.lorsiz);
    EXPECT_EQ(lines[6].substr(66, 11), k.lorsiz_code);
  }
}

TEST(ControlFilePhasePatternProfile, ZeroHalfWidth) {
  const std::string zero =
      replaced(cw_block, "  0.02  -0.03  0.015  0.0  0.05  0.0  0.0  0", "  0.0  0.0  0.0  0.0  0.0  0.0  0.0  0");
  fresh_state(1);
  EXPECT_EQ(read_blocks(zero), 100);
  EXPECT_EQ(message(0), " Zero half-width parameters for phase 1 and NO resolution-file provided!");
  EXPECT_EQ(message(1), " Please provide a resolution file (Res/=0) or give appropriate values for U,V,W,X,Y ..");
  EXPECT_EQ(last_message(), at_line(4));

  fresh_state(1);
  // With Res set, the widths come from a resolution file and zeros in the block are accepted.
  pattern_control.res(1) = 1;
  EXPECT_EQ(read_blocks(zero), 0) << last_message();

  // Five numbers only: GauSiz, LorSiz and Size-Model read as 0.
  fresh_state(1);
  // Leftover values are planted in the size model and in slot 34. They must come out as 0, so
  // numbers missing from the line are reset rather than kept.
  phase_pattern_state.size_model(1) = 7;
  v(34) = 9.0f;
  ASSERT_EQ(read_blocks(replaced(cw_block, "  0.02  -0.03  0.015  0.0  0.05  0.0  0.0  0", "  0.02 0 0 0 0")), 0);
  EXPECT_EQ(v(34), 0.0f);
  EXPECT_EQ(phase_pattern_state.size_model(1), 0);
  fresh_state(1);
  // The zero check also works on the short form of the line.
  EXPECT_EQ(read_blocks(replaced(cw_block, "  0.02  -0.03  0.015  0.0  0.05  0.0  0.0  0", "  0 0 0 0 0")), 100);
}

TEST(ControlFilePhasePatternProfile, ResolutionCommentsOfTimeOfFlight) {
  struct Case {
    int res;
    bool list;
    const char* sigma;
    const char* gamma;
  };
  const Case cases[] = {
      {1, true, "!  Instrumental Sigma interpolated from list in IRF file (Only sample contribution is refined)",
       "!  Instrumental Gamma interpolated from list in IRF file (Only sample contribution is refined)"},
      {1, false, "!    10.500     20.250      1.000 <- Instr. par. + shifts. Only shifts are refined",
       "!    0.000     1.500     0.000 <- Instr. par. + shifts. Only shifts are refined"},
      {0, false, nullptr, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.res);
    tof_block_state();
    ASSERT_EQ(read_blocks(fixture("phase_pattern_tof_block.txt")), 0) << last_message();
    // The fixture is read with Res 1, and the settings are changed only afterwards. The cases
    // therefore test the writer alone, on the same numbers each time.
    pattern_control.res(1) = k.res;
    phase_pattern_state.irf_sig_gam_list(1) = k.list;
    const std::string out = written(write_phase_pattern_blocks);
    const auto lines = klvr_test::split_lines(out);
    ASSERT_GE(lines.size(), 12u);
    if (k.sigma == nullptr) {
      EXPECT_EQ(out.find("Instr"), std::string::npos);
      // Without the comment lines the later lines move up, so the fixed positions below would not
      // apply.
      continue;
    }
    EXPECT_EQ(lines[5], k.sigma);
    EXPECT_EQ(lines[9], k.gamma);
  }
}

TEST(ControlFilePhasePatternOrientation, MainLine) {
  // Two values only: the asymmetry parameters read as 0.
  fresh_state(1);
  // The planted 9s must be replaced by 0, which shows that missing asymmetry values are reset.
  v(14) = 9.0f, v(37) = 9.0f;
  ASSERT_EQ(read_blocks(replaced(cw_block, "  0.5   0.1   0.2   0.3   0.4   0.6", "  0.5   0.1")), 0);
  EXPECT_EQ(v(12), 0.5f);
  EXPECT_EQ(v(14), 0.0f);
  EXPECT_EQ(v(37), 0.0f);

  // Npr 7: eight values; on a time-of-flight pattern the six asymmetry
  // parameters and their codes are cleared.
  fresh_state(1);
  pattern_control.npr(1) = 7;
  std::string text = cw_block;
  // The value line is matched together with its code line, because the same row of six zeros also
  // stands under the cell.
  text = replaced(text, "  0.5   0.1   0.2   0.3   0.4   0.6\n  0.0   0.0   0.0   0.0   0.0   0.0\n",
                  "  0.5 0.1 0.2 0.3 0.4 0.6 0.7 0.8\n 11 21 31 41 51 61 71 81\n");
  ASSERT_EQ(read_blocks(text), 0) << last_message();
  // Npr 7 puts the seventh and eighth numbers, S_L and D_L, into slots 41 and 42, with codes 71
  // and 81.
  EXPECT_EQ(v(42), 0.8f);
  EXPECT_EQ(c(41), 71.0f);
  const std::string out = written(write_phase_pattern_blocks);
  EXPECT_NE(out.find("!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4      S_L      D_L\n"
                     "  0.50000  0.10000  0.20000  0.30000  0.40000  0.60000  0.70000  0.80000\n"
                     "    11.00    21.00    31.00    41.00    51.00    61.00    71.00    81.00\n"),
            std::string::npos)
      << out;

  fresh_state(1);
  pattern_control.npr(1) = 7;
  pattern_control.uni(1) = 1;
  text = replaced(text, "  0.0   0.0   0.0   0.0   0.0   0.0   0.0\n",
                  "  0.0   0.0   0.0   0.0   0.0   0.0   0.0\n 0 0 0 0 0\n 0 0 0 0 0\n");
  ASSERT_EQ(read_blocks(text), 0) << last_message();
  // Pref1 and Pref2 share the line with the asymmetry parameters but are kept on a time-of-flight
  // pattern, codes included.
  EXPECT_EQ(v(13), 0.1f);
  EXPECT_EQ(c(13), 21.0f);
  // These are the slots of Asy1 to Asy4, S_L and D_L in file order. The block gave each a nonzero
  // value and code, so the zeros come from the reader.
  for (int s : {14, 35, 36, 37, 41, 42}) {
    EXPECT_EQ(v(s), 0.0f) << s;
    EXPECT_EQ(c(s), 0.0f) << s;
  }
  // Npr 13 on time of flight: the header names Kappa, the values are the same six.
  pattern_control.npr(1) = 13;
  EXPECT_NE(written(write_phase_pattern_blocks)
                .find("!      Pref1      Pref2        alph0       beta0       alph1       Kappa\n"
                      "    0.500000    0.100000    0.000000"),
            std::string::npos);
}

TEST(ControlFilePhasePatternOrientation, MultiAxialModels) {
  // The axis lines follow the preferred-orientation values and codes, so each case is inserted
  // right after this pair.
  const std::string axes_head = "  0.5   0.1   0.2   0.3   0.4   0.6\n  0.0   0.0   0.0   0.0   0.0   0.0\n";
  struct Case {
    const char* what;
    int nor;
    const char* lines;
    int status;
    // If the number of integration steps is absent with Nor 3, 20 is stored. With Nor 2 it stays
    // 0.
    int naxes, steps;
  };
  const Case cases[] = {
      {"Nor 2, no axis", 2, "   0\n", 0, 0, 0},
      {"Nor 3, steps absent", 3, "   1\n 0 0 1  0.0 11.0 1.0 21.0\n", 0, 1, 20},
      {"Nor 3, three axes", 3, "   3  10\n 0 0 1 0.5 11 0.2 21\n 1 0 0 0.7 31 0.3 41\n 1 1 1 0.9 51 0.5 61\n", 0, 3,
       10},
      {"six axes", 2, "   6\n", -2, 6, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    fresh_state(1);
    pattern_control.nor(1) = k.nor;
    const std::string text = replaced(cw_block, axes_head, axes_head + k.lines);
    // Too many axes give status -2, unlike the 100 that other refusals in these tests return.
    ASSERT_EQ(read_blocks(text), k.status) << last_message();
    EXPECT_EQ(phase_pattern_state.naxes(1)(1), k.naxes);
    EXPECT_EQ(phase_pattern_state.n_int_steps(1)(1), k.steps);
    if (k.status != 0) {
      EXPECT_EQ(message(0), "  Maximum 5 preferred orientation directions");
      EXPECT_EQ(last_message(), at_line(10));
      continue;
    }
    const std::string out = written(write_phase_pattern_blocks);
    EXPECT_NE(out.find("!    Pref-hkl           MD-r   Code(MD-r)    Fraction  Code(Fract.)\n"), std::string::npos);
    // What is written reads back the same.
    const float md1 = v(85), c_last = c(84 + 2 * k.naxes);
    ASSERT_EQ(read_blocks(out), 0) << last_message();
    EXPECT_EQ(written(write_phase_pattern_blocks), out);
    if (k.naxes > 0) {
      EXPECT_EQ(md1, k.naxes == 1 ? 1.0f : 0.5f);  // an MD-r of 0 reads as 1
      EXPECT_EQ(c_last, 0.0f);                     // the last fraction is never refined alone
    }
    if (k.naxes == 3) {
      // The first two fractions keep their codes 21 and 41. The third had 61 in the file and is
      // written with 0, as the line checked below shows.
      EXPECT_EQ(c(86), 21.0f);
      EXPECT_EQ(c(88), 41.0f);
      EXPECT_NE(out.find("     3    10\n"), std::string::npos);
      EXPECT_NE(out.find("  1.00  1.00  1.00      0.9000   51.000      0.5000    0.000\n"), std::string::npos);
    }
    if (k.steps == 20) {
      EXPECT_NE(out.find("     1    20\n"), std::string::npos);
    }
  }
}

TEST(ControlFilePhasePatternOrientation, MarchDollaseOneDirectionAndUnknownModels) {
  fresh_state(1);
  pattern_control.nor(1) = 1;
  ASSERT_EQ(read_blocks(replaced(cw_block, "  0.5   0.1   0.2", "  0.0   0.1   0.2")), 0);
  // A March-Dollase parameter of 0 cannot be used, since the function divides by it. It is read as
  // 1, which means no preferred orientation.
  EXPECT_EQ(v(12), 1.0f);
  EXPECT_NE(written(write_phase_pattern_blocks).find("\n  1.00000  0.10000"), std::string::npos);

  // A model the reader has no lines for is refused rather than misread.
  for (int nor : {4, 7}) {
    fresh_state(1);
    pattern_control.nor(1) = nor;
    EXPECT_EQ(read_blocks(cw_block), 100);
    EXPECT_EQ(message(0),
              " Preferred-orientation model Nor =" + rt::fmt("(i4)", nor) + " of pattern  1 is not known (0 to 3)");
    // The model is a setting of the pattern and the block itself is sound, so the message points
    // to the pattern's job line.
    EXPECT_EQ(last_message(), at_line(job_line_of_pattern(1)));
  }
}

TEST(ControlFilePhasePatternExtra, WhichOptionalLinesStand) {
  struct Case {
    const char* what;
    std::function<void()> state;
    // Both texts are searched for in the whole output: the first has to occur and the second must
    // not. Where a heading is given together with its next line, the order of the two is tested as
    // well.
    const char* present;
    const char* absent;
  };
  const Case cases[] = {
      {"constant wavelength, Npr 10: no alph0t line, a shape line", [] { pattern_control.npr(1) = 10; },
       "!Additional shape parameters", "alph0t"},
      {"Npr 7: no shape line", [] { pattern_control.npr(1) = 7, v(17) = 0.0f; }, "S_L      D_L", "!Additional"},
      {"Npr 4", [] { pattern_control.npr(1) = 4; }, "!Additional shape parameters", "ABS:"},
      {"Npr 12", [] { pattern_control.npr(1) = 12; },
       "!Additional asymmetry parameters (S_L, D_L)\n   0.00000    0.00   0.00000    0.00            Shape:", "ABS:"},
      {"Job -1 with Npr 12: the absorption line wins",
       [] {
         pattern_control.npr(1) = 12;
         pattern_control.job(1) = -1;
       },
       "!Absorption correction parameters\n   0.00000    0.00   0.00000    0.00            ABS: ABSCOR1  ABSCOR2",
       "asymmetry"},
      {"time of flight, Npr 10, Res 0: the values follow the header",
       [] {
         pattern_control.uni(1) = 1;
         pattern_control.npr(1) = 10;
       },
       "!     alph0t      beta0t      alph1t      beta1t\n    0.000000", "Instr"},
      {"Ph_Shift in an integrated block: no Zero_ph line",
       [] {
         phase_control.irf(1)(1) = -4;
         phase_state.ph_shift(1)(1) = 1;
       },
       "x-Lambda/2", "Zero_ph"},
      {"a positive ratio: no lambda(2) line", [] {}, "Pref1", "Lambda2"},
      {"a negative ratio: the lambda(2) line", [] { control_file_head.ratio_negative(1) = 1; },
       "!Additional U,V,W parameters for Lambda2\n   0.000000   0.000000   0.000000   <--  U2,V2,W2 for lambda(2) \n",
       "ABS:"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    fresh_state(1);
    // These defaults are set before k.state(), so a case can override them. The Npr 7 case needs
    // that: its reader clears Shape1, and a written 0.5 would come back as 0 and spoil the
    // comparison at the end.
    v(1) = 1.0f, v(17) = 0.5f;
    // A cell, so that the block reads back (a cell of zeros is refused).
    phase_pattern_state.cell_parameters(1)(1) = {5.0f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f};
    k.state();
    const std::string out = written(write_phase_pattern_blocks);
    EXPECT_NE(out.find(k.present), std::string::npos) << out;
    EXPECT_EQ(out.find(k.absent), std::string::npos) << out;
    // Every variant reads back what it wrote.
    ASSERT_EQ(read_blocks(out), 0) << last_message() << "\n" << out;
    // Equal text after write, read and write shows that reader and writer agree on which optional
    // lines stand for each setting.
    EXPECT_EQ(written(write_phase_pattern_blocks), out);
  }
}

// A profile value the listing of the run shows in a field too narrow for
// it is refused at its line, named by its header word; the widest the field
// holds still reads.
TEST(ControlFilePhasePatternProfile, ValuesTheListingCannotShowAreRefused) {
  struct Case {
    const char* name;
    void (*state)();
    std::string block;
    const char* from;
    const char* to;
    // For refused values this is the line counted from the top of the block, its comment line
    // included: 2 for scale and shape, 4 for the half-widths, 8 for preferred orientation and
    // asymmetry, 10 for the appended line.
    int line;             // 0: read
    const char* message;  // the first message line
  };
  const std::string tof = fixture("phase_pattern_tof_block.txt");
  const std::string integrated = fixture("phase_pattern_integrated_block.txt");
  // Npr 7 gives S_L and D_L after Asy4; Npr 4 and above 7, a line of two
  // more parameters after the block.
  const std::string npr7 = replaced(cw_block, "0.4   0.6\n  0.0   0.0   0.0   0.0   0.0   0.0\n",
                                    "0.4   0.6   0.025   0.015\n  0.0   0.0   0.0   0.0   0.0   0.0   0.0   0.0\n");
  // The extra line comes after the nine lines of the block. It holds two values, each followed by
  // its code, and the settings of the case decide whether they are Shp1, S_L and D_L or absorption
  // parameters.
  const std::string shape = cw_block + "   0.02500    0.00   0.01500    0.00\n";
  // The limits follow from the field width. F8.4 leaves three digits before the point, or two
  // after a minus sign, so 999.99 passes and 1000 does not. In F12.5 a negative number has five
  // digits, so -99999 passes and -100000 fails; F12.4 has room for seven, so 10000000 is one digit
  // too long.
  const Case cases[] = {
      {"Shape1 1000 (F8.4)", fresh_state_1, cw_block, "  1.0   0.50 ", "  1.0   1000 ", 2,
       " Shape1 (Extinc) of phase  1 in pattern  1 = 1000.00 lies outside -99.9999 to 999.9999, the range of its "
       "listing"},
      {"Shape1 999.99", fresh_state_1, cw_block, "  1.0   0.50 ", "  1.0   999.99 ", 0, ""},
      {"Bov 1e38", fresh_state_1, cw_block, "  1.0   0.50   0.0 ", "  1.0   0.50   1e38 ", 2, " Bov of phase"},
      {"Bov -99999 (F12.5)", fresh_state_1, cw_block, "  1.0   0.50   0.0 ", "  1.0   0.50   -99999 ", 0, ""},
      {"Str3 2147483648", fresh_state_1, cw_block, "0.0   0.0   0\n", "0.0   2147483648   0\n", 2, " Str3 of phase"},
      {"U -100000", fresh_state_1, cw_block, "  0.02  -0.03", "  -100000  -0.03", 4, " U of phase"},
      {"Y 10000000 (F12.4)", fresh_state_1, cw_block, "0.0  0.05  0.0", "0.0  10000000  0.0", 4, " Y of phase"},
      {"Pref1 -9999", fresh_state_1, cw_block, "  0.5   0.1   0.2", "  -9999   0.1   0.2", 8, " Pref1 of phase"},
      {"Asy4 2147483648", fresh_state_1, cw_block, "0.4   0.6", "0.4   2147483648", 8, " Asy4 of phase"},
      {"Npr 7 S_L -9999 (F10.5)", [] { fresh_state(1), pattern_control.npr(1) = 7; }, npr7, "0.6   0.025 ",
       "0.6   -9999 ", 8,
       " S_L of phase  1 in pattern  1 = -9999.00 lies outside -999.99999 to 9999.99999, the range of its listing"},
      {"Npr 7 D_L 9999.99", [] { fresh_state(1), pattern_control.npr(1) = 7; }, npr7, "0.025   0.015",
       "0.025   9999.99", 0, ""},
      {"Npr 12 D_L 2147483648", [] { fresh_state(1), pattern_control.npr(1) = 12; }, shape, "0.01500    0.00\n",
       "2147483648    0.00\n", 10, " D_L of phase"},
      {"Npr 4 Shp1 -1000", [] { fresh_state(1), pattern_control.npr(1) = 4; }, shape, "   0.02500    0.00   0.015",
       "   -1000    0.00   0.015", 10, " Shp1 of phase"},
      {"Job -1 ABSCOR1 1e38",
       [] {
         fresh_state(1);
         pattern_control.npr(1) = 12;
         pattern_control.job(1) = -1;
       },
       shape, "   0.02500    0.00   0.015", "   1e38    0.00   0.015", 10, " ABSCOR1 of phase"},
      {"time of flight Sig-0 2147483648", tof_block_state, tof, "      0.500      0.250      1.000",
       "      0.500      0.250      2147483648", 7, " Sig-0 of phase"},
      {"time of flight Extinc -9999", tof_block_state, tof, "  12.345       0.0000", "  12.345       -9999", 3,
       " Shape1 (Extinc) of phase"},
      {"first parameter after x-Lambda/2 1e38", integrated_block_state, integrated, "     0.00100     0.00000",
       "     0.00100     1e38", 17, " The first parameter after x-Lambda/2 of phase"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    k.state();
    // One number is changed and the rest of the block stays valid, so a refusal can only come from
    // that number.
    const int status = read_blocks(replaced(k.block, k.from, k.to));
    if (k.line == 0) {
      EXPECT_EQ(status, 0) << last_message();
      continue;
    }
    EXPECT_EQ(status, 100);
    // A search with rfind from position 0 tests whether the message begins with the given text.
    // Most cases give only the parameter's name, and a few the full range.
    EXPECT_EQ(message(0).rfind(k.message, 0), 0u) << message(0);
    EXPECT_EQ(last_message(), at_line(k.line));
  }
}

TEST(ControlFilePhasePatternBlocks, BrokenLinesNameTheirLine) {
  // Data lines of each fixture, broken in turn (the first line beginning
  // with the given text).
  struct Case {
    const char* fixture;
    void (*state)();
    // Each text picks the first line of the fixture that begins with it, so it has to be long
    // enough not to match an earlier line.
    std::vector<const char*> starts;
  };
  const Case cases[] = {
      {"cw_blocks",
       cw_blocks_state,
       {"  1.2345 ", "   -81.00000", "   0.020000  -0.030000   0.015000   0.001000", "   0.010000   0.020000",
        "     101.00", "  111.00000", "  1.00000  0.00000", "      0.012000", "    121.000000", "     2    20",
        "  0.00  0.00  1.00", "  1.00  1.00 -1.00", "   0.001000   0.002000", "   0.000000   0.000000",
        "   0.10000    0.00"}},
      {"tof_block",
       tof_block_state,
       {"      0.500      0.250", "     0.000     1.500", "    0.000000    0.000000    0.000000",
        "    0.100000    0.000000    0.200000", "       71.00", "     1\n", "   0.00000    0.00"}},
      {"integrated_block",
       integrated_block_state,
       {"   1.000       2.000", "       11.00       21.00", "   7.000       8.000", "       31.00", " 0.1000E-01",
        "      41.00", "   5.000000   6.000000", "     0.00100"}},
      {"domains_block", domains_block_state, {"   0.1000 ", "     0.050000    0.050000    0.050000\n"}},
  };
  for (const Case& k : cases) {
    const std::string text = fixture(std::string("phase_pattern_") + k.fixture + ".txt");
    for (const char* start : k.starts) {
      SCOPED_TRACE(testing::Message() << k.fixture << ": " << start);
      // A newline at the end of a start text is cut off before the search. Texts without one are
      // used whole, since substr accepts npos as a length.
      const int line = line_of(text, std::string(start).substr(0, std::string(start).find('\n')));
      // Lines count from 1, and a result of 0 would make the index below wrap around to a huge
      // value.
      ASSERT_GT(line, 0);
      auto lines = klvr_test::split_lines(text);
      std::string& l = lines[static_cast<std::size_t>(line - 1)];
      // The x goes in after the first decimal point, or after the first digit on lines of whole
      // numbers, so that it always lands inside a number.
      std::size_t at = l.find('.');
      if (at == std::string::npos) at = l.find_first_of("0123456789");
      l.insert(at + 1, "x");  // "1.x2345", "2x": no longer a number
      std::string broken;
      for (const auto& s : lines) broken += s + "\n";
      // Reading changes the shared state, so it is set up again before each read.
      k.state();
      // Only a nonzero status is required here, because refusals do not all return the same one.
      EXPECT_NE(read_blocks(broken), 0);
      EXPECT_EQ(last_message(), at_line(line));
      // Counted on from the line the reader starts at.
      k.state();
      EXPECT_NE(read_blocks(broken, 1, 201), 0);
      EXPECT_EQ(last_message(), at_line(200 + line));
    }
  }
}

}  // namespace
