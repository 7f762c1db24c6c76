// The integrated-intensity file reader: F^2, F, flipping ratios, clusters
// and propagation vectors; the statistics; the ends of the data and the
// failures, each with the file and the line.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/refinement/reflections/intensity_lists_support.h"
#include "tests/support/number_words.h"

using namespace tessaro;

namespace {

class ReflectionsIntensityFile : public reflections_test::Intensity_Fixture {
 protected:
  void read(const std::string& text, int phase = 1) {
    klvr_test::write_file("run" + std::to_string(phase) + ".int", text);
    read_intensity_file(1, phase);
  }
  static int row_of(int i) { return 60 - i + 1; }  // i-th reflection of phase 1
};

TEST_F(ReflectionsIntensityFile, SquaredStructureFactorsWithCompletedFormat) {
  read(
      "title of the file\n"
      "! comment before the format\n"
      "3i4,2f10.2,i4\n"
      "(3i4,2f10.2,i4)\n"
      "  1.5406  0  0\n"
      "   1   0   0    100.00      5.00   1\n"
      "   1   1   0     64.00      0.00  -3\n"
      "   1   1   1     16.00      2.00  25\n"
      "   2   0   0     36.00      3.00   2\n");
  const auto& rph = reflection_phases;
  ASSERT_EQ(rph.nrefl_int(1)(1), 4);
  std::int32_t w = 0;
  pack_reflection(1, 0, 0, 1, 1, w);
  EXPECT_EQ(irefs(row_of(1), 1), w);
  EXPECT_FLOAT_EQ(fobs(row_of(1), 1), 100.0f);
  EXPECT_EQ(icod(row_of(1), 1), 1);
  EXPECT_EQ(icod(row_of(2), 1), 0);           // code -3
  EXPECT_FLOAT_EQ(sigm(row_of(2), 1), 2.0f);  // sigma 0
  EXPECT_EQ(icod(row_of(3), 1), 0);           // code 25
  EXPECT_EQ(icod(row_of(4), 1), 2);
  EXPECT_FLOAT_EQ(refs_at(row_of(4), 4, 1), 0.25f);
  EXPECT_EQ(rph.nobs(1)(1), 2);
  EXPECT_FLOAT_EQ(rph.sumf(1)(1), 16.0f);
  EXPECT_FLOAT_EQ(rph.sumf2(1)(1), 136.0f);
  EXPECT_FLOAT_EQ(rph.sumf2w(1)(1), 544.0f);
  EXPECT_FLOAT_EQ(rph.stats(1)(1).variance, 17.0f);
  EXPECT_TRUE(said(" WARNING: For integrated intensity data the program expect to read 3 final real numbers"));
  EXPECT_TRUE(said(" WARNING: The format has been changed accordingly to: (3i4,2f10.2,i4,3f8.0)"));
  const std::string out = listing();
  EXPECT_NE(out.find(" -> Nobserv (I>n*sigma):      2 -> Total Number of reflections:          4"), std::string::npos)
      << out;
  EXPECT_NE(out.find(" -> SumF:        16.0 SumF2:       136.0 SumF2w:       544.0"), std::string::npos);
  EXPECT_NE(out.find(" -> Wavelength (Angstr.):   1.5406"), std::string::npos);
}

TEST_F(ReflectionsIntensityFile, StructureFactorsBecomeSquaresAndZeroFAddsNoNan) {
  read(
      "t\n(3i4,2f10.2,i4,3f8.2)\n 1.0 1 0\n"
      "   1   0   0     10.00      1.00   1\n"
      "   1   1   0      0.00      1.00   1\n");
  const auto& rph = reflection_phases;
  EXPECT_FLOAT_EQ(fobs(row_of(1), 1), 100.0f);
  EXPECT_FLOAT_EQ(sigm(row_of(1), 1), 20.0f);
  EXPECT_EQ(rph.nobs(1)(1), 2);
  EXPECT_FLOAT_EQ(rph.sumf(1)(1), 10.0f);
  EXPECT_FLOAT_EQ(rph.sumf2(1)(1), 100.0f);
  EXPECT_FLOAT_EQ(rph.sumf2w(1)(1), 25.0f);  // F = 0: sigma(F^2) = 0 adds nothing
  EXPECT_FLOAT_EQ(rph.stats(1)(1).variance, 200.0f);
}

TEST_F(ReflectionsIntensityFile, EndsOfDataNameFileLineAndLinesLeft) {
  const std::string head = "t\n(3i4,2f10.2,i4,3f8.2)\n 1.0 0 0\n   1   0   0     10.00      1.00   1\n";
  const std::string after =
      "   1   1   1     10.00      1.00   1\n! a comment\n\n   2   0   0     10.00      1.00   1\n";
  // An end marker with data after it: a note, the data before it kept.
  start();
  read(head + "   0   0   0      1.00      1.00   1\n" + after);
  EXPECT_EQ(reflection_phases.nrefl_int(1)(1), 1);
  EXPECT_TRUE(said(" => Data of file run1.int end at line 5 (indices 0 0 0): 2 data lines left unread"))
      << all_messages();
  // A damaged line with data after it stops the run, naming file and line.
  start();
  EXPECT_THROW(read(head + "   1   1   0********      1.00   1\n" + after), rt::ProgramStopped);
  EXPECT_EQ(stopped,
            " => Line 5 of file run1.int (the line cannot be read with the format (3i4,2f10.2,i4,3f8.2)), and 2 data "
            "lines follow it");
  // A damaged line stops the run wherever it stands: the first data line,
  // the last one (a blank line after it or none), a word for the intensity.
  const std::string fmt = " (the line cannot be read with the format (3i4,2f10.2,i4,3f8.2))";
  const std::pair<std::string, std::string> damaged[] = {
      {"t\n(3i4,2f10.2,i4,3f8.2)\n 1.0 0 0\n   1   1   0********      1.00   1\n" + after,
       " => Line 4 of file run1.int" + fmt + ", and 2 data lines follow it"},
      {head + "   1   1   0********      1.00   1\n\n", " => Line 5 of file run1.int" + fmt},
      {head + "   1   1   0********      1.00   1", " => Line 5 of file run1.int" + fmt},
      {head + "   1   1   1     10.00      1.00   1\n   2   2   2    --300.   5.00   1\n",
       " => Line 6 of file run1.int" + fmt},
  };
  for (const auto& [text, stop] : damaged) {
    SCOPED_TRACE(text);
    start();
    EXPECT_THROW(read(text), rt::ProgramStopped);
    EXPECT_EQ(stopped, stop);
  }
  // Nothing after the end: no note.
  start();
  read("t\n(3i4,2f10.2,i4,3f8.2)\n 1.0 0 0\n   1   0   0     10.00      1.00   1\n   0   0   0\n\n");
  EXPECT_FALSE(said("left unread"));
}

TEST_F(ReflectionsIntensityFile, FailuresStopWithTheirTexts) {
  struct Case {
    std::string text;
    int nvk;
    const char* stop;
  };
  const std::string fmt = "(3i4,2f10.2,i4,3f8.2)\n";
  const std::string reflection = "   1   0   0      1.20      0.10   1\n";
  const Case cases[] = {
      {"", 0, "Error reading the format item in the integrated intensity file"},
      {"t\nno format here\n", 0, "Error reading the format item in the integrated intensity file"},
      {"t\n" + fmt + " 1.0 0 0\n2\n", 1, " Wrong number of k-vectors!! "},
      {"t\n" + fmt + " 1.0 0 0\n1\n1 x y z\n", 1, " Error reading the k-vectors!! "},
      {"t\n" + fmt + " 1.0 0 0\n", 0, " Zero reflections!! "},
      // An intensity, a sigma or an extra value that is no finite number
      // (NaN, Inf, beyond the real range) stops the run at its line, last
      // line or not.
      {"t\n" + fmt + " 1.0 0 0\n   1   0   0       NaN      1.00   1\n", 0,
       " => Line 4 of file run1.int: a value is not a finite number"},
      {"t\n" + fmt + " 1.0 0 0\n   1   0   0     10.00      1.00   1\n   1   1   0     10.00      -Inf   1\n"
       "   1   1   1     10.00      1.00   1\n", 0,
       " => Line 5 of file run1.int: a value is not a finite number"},
      {"t\n" + fmt + " 1.0 0 0\n   1   0   0    1.0E39      1.00   1\n", 0,
       " => Line 4 of file run1.int: a value is not a finite number"},
      {"t\n" + fmt + " 1.0 0 0\n   1   0   0     10.00      1.00   1     Inf\n", 0,
       " => Line 4 of file run1.int: a value is not a finite number"},
      // 1E+39 without a point, read by F10.2, is 1E+37: finite, its square
      // is not.
      {"t\n" + fmt + " 1.0 0 0\n   1   0   0     10.00      1.00   1\n   1   1   0     1E+39      1.00   1\n", 0,
       " => Line 5 of file run1.int: an intensity or sigma is too large (its square is beyond the real range)"},
      {"t\n" + fmt + " 1.0 0 0\n   1   0   0     10.00    2.0E20   1\n", 0,
       " => Line 4 of file run1.int: an intensity or sigma is too large (its square is beyond the real range)"},
      // A wavelength below zero, or one its listing's F8.4 cannot hold,
      // stops the run at the header's line (zero stands for none given).
      {"t\n" + fmt + " -9999 0 0\n   1   0   0     10.00      1.00   1\n", 0,
       " => Line 3 of file run1.int: the wavelength -9999.0 is below zero"},
      {"t\n! lambda\n" + fmt + " -0.5 0 0\n   1   0   0     10.00      1.00   1\n", 0,
       " => Line 4 of file run1.int: the wavelength -0.50000 is below zero"},
      {"t\n" + fmt + " 1000.0 0 0\n   1   0   0     10.00      1.00   1\n", 0,
       " => Line 3 of file run1.int: the wavelength 1000.0 is beyond 999.9999"},
      // A UB row that is not three finite numbers, or missing, stops the run
      // at its line: it was run with as a row of zeros, or of Infinity.
      {"t\n" + fmt + " 0.84 2 0 0.9 0.8 1\n nan -0.088741 -0.004823\n 0 1 0\n 0 0 1\n" + reflection, 0,
       " => Line 4 of file run1.int: row 1 of the UB matrix is not three finite numbers: nan -0.088741 -0.004823"},
      {"t\n" + fmt + " 0.84 2 0 0.9 0.8 1\n 1 0 0\n! row 2\n 1e39 0 0\n 0 0 1\n" + reflection, 0,
       " => Line 6 of file run1.int: row 2 of the UB matrix is not three finite numbers: 1e39 0 0"},
      {"t\n" + fmt + " 0.84 2 0 0.9 0.8 1\n 1 0 0\n 0 1 0\n 0 1\n" + reflection, 0,
       " => Line 6 of file run1.int: row 3 of the UB matrix is not three finite numbers: 0 1"},
      {"t\n" + fmt + " 0.84 2 0 0.9 0.8 1\n 1 0 0\n 0 1 0 0\n 0 0 1\n" + reflection, 0,
       " => Line 5 of file run1.int: row 2 of the UB matrix is not three finite numbers: 0 1 0 0"},
      {"t\n" + fmt + " 0.84 2 0 0.9 0.8 1\n 1 0 0\n 0 1 0\n", 0,
       " => Line 5 of file run1.int: the file ends before row 3 of the UB matrix"},
      {"t\n" + fmt + " 5.0 0 2 0.1\n 0.0 0.0 0.1\n   3   3   3     10.00      1.00   1\n", 0,
       " Error in the list of reflections "},
  };
  for (const auto& c : cases) {
    start();
    phase_control.nvk(1) = c.nvk;
    phase_control.job_phase(1)(1) = 0;  // X-rays: the cluster case has its powder line
    propagation_vectors.value(1, 1, 1) = 0.5f;
    EXPECT_THROW(read(c.text), rt::ProgramStopped) << c.stop;
    EXPECT_EQ(stopped, c.stop);
  }
  EXPECT_TRUE(
      said(" Error in the list of reflections (sin^2(Theta) > 1, Check unit cell!)  Reflection:  3.00  3.00  3.00"))
      << all_messages();
}

// Every number of the header, of the UB rows and of the X-ray powder line
// written as no number (".", "-.", "?", nan, inf, 1e999, a word), as two
// numbers or left out stops the run at its line, before any reflection is
// read: none is taken as 0 ("." had been, and a header line that could not
// be read had left every header value at 0). Values left off the end of the
// header keep the layout's zeros; a cluster file's powder line may leave
// out muR.
TEST_F(ReflectionsIntensityFile, EveryHeaderAndMatrixNumberIsReadOrRefusedAtItsLine) {
  // Every word of the suite's table that is no number ("--1" had been read
  // as 0, "-+1" as 0 and "4.5-3" as the two values 4.5 and -3), two
  // numbers for one, and none.
  std::vector<std::string> spoilt = {"two", ""};
  for (const auto& w : klvr_test::number_words)
    if (!w.value) spoilt.emplace_back(w.word);
  const auto words = [](std::string line) {
    std::vector<std::string> w;
    std::istringstream in(line);
    for (std::string t; in >> t;) w.push_back(t);
    return w;
  };
  // The lines of a file, the one spoilt, and whether its last value may
  // be left out.
  struct Job {
    std::vector<std::string> lines;
    int spoilt_line;  // 0-based
    bool tail_optional;
    int job;
  };
  const std::string flipping_reflection =
      "   1   0   1    1.2000    0.1000   1   7.000   8.000   1.000   2.000   3.000   0.000";
  const std::vector<std::string> flipping = {"t", "(3i4,2f10.4,i4,5f8.3)", " 0.84 2 0 0.95 0.93 1 0 1",
                                             " 0.25 0.0 0.0",  " 0.0 0.25 0.0",          " 0.0 0.0 0.5",
                                             flipping_reflection};
  const std::vector<std::string> clusters = {"t", "(3i4,2f10.2,i4,3f8.2)", " 1.0 0 2 0.1 0.0 0 0 0", " 0.2 0.5 0.1",
                                             "   1   0   0     10.00      1.00   1"};
  const Job jobs[] = {{flipping, 2, true, 0}, {flipping, 3, false, 0}, {flipping, 4, false, 0},
                      {flipping, 5, false, 0}, {clusters, 2, true, 0}, {clusters, 3, true, 0}};
  for (const Job& job : jobs) {
    // The file as written is read.
    start();
    phase_control.job_phase(1)(1) = job.job;
    std::string whole;
    for (const auto& l : job.lines) whole += l + "\n";
    ASSERT_NO_THROW(read(whole)) << stopped;
    const auto values = words(job.lines[static_cast<std::size_t>(job.spoilt_line)]);
    for (std::size_t field = 0; field < values.size(); ++field)
      for (const std::string& bad : spoilt) {
        const bool left_out = bad.empty();
        // Only the last value can be left out of a line (later ones go with it).
        if (left_out && job.tail_optional) continue;
        if (left_out && field + 1 != values.size()) continue;
        std::string line;
        for (std::size_t k = 0; k < values.size(); ++k) {
          const std::string v = k != field ? values[k] : bad == "two" ? values[k] + " " + values[k] : bad;
          if (!v.empty()) line += " " + v;
        }
        std::string text;
        for (std::size_t k = 0; k < job.lines.size(); ++k)
          text += (static_cast<int>(k) == job.spoilt_line ? line : job.lines[k]) + "\n";
        start();
        phase_control.job_phase(1)(1) = job.job;
        SCOPED_TRACE(text);
        EXPECT_THROW(read(text), rt::ProgramStopped);
        EXPECT_EQ(stopped.rfind(" => Line " + std::to_string(job.spoilt_line + 1) + " of file run1.int: ", 0), 0u)
            << stopped;
        EXPECT_EQ(reflection_phases.nrefl_int(1)(1), 0);
      }
  }
  // A number written in any form of the grammar is read as it is: the
  // middle value of the first UB row.
  for (const auto& w : klvr_test::number_words) {
    if (!w.value) continue;
    SCOPED_TRACE(std::string(w.word));
    std::vector<std::string> lines = flipping;
    lines[3] = " 0.25 " + std::string(w.word) + " 0.0";
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    start();
    ASSERT_NO_THROW(read(text)) << stopped;
    EXPECT_FLOAT_EQ(reflection_phases.ub(1)[3], static_cast<float>(*w.value));
  }
  // A cluster file's powder line without muR keeps the header's.
  start();
  phase_control.job_phase(1)(1) = 0;
  ASSERT_NO_THROW(read("t\n(3i4,2f10.2,i4,3f8.2)\n 1.0 0 2 0.1\n 0.2 0.5\n   1   0   0     10.00      1.00   1\n"))
      << stopped;
  EXPECT_NE(listing().find("             Absorption correction(muR)=  0.1000"), std::string::npos) << listing();
  // A header echoed in F8.4 that the field cannot hold.
  start();
  EXPECT_THROW(read("t\n(3i4,2f10.4,i4,5f8.3)\n 0.84 2 0 0.95 12345 0\n" + flipping_reflection + "\n"),
               rt::ProgramStopped);
  EXPECT_EQ(stopped, " => Line 3 of file run1.int: the polarisation of the - state 12345. is beyond the range -99.9999 to 999.9999");
}

TEST_F(ReflectionsIntensityFile, PerPointFlagsHoldTheRowsWhenMaxPointIsSmaller) {
  // IWW is sized by the larger of MaxPOINT and MaxREFLX: the first
  // reflection goes to row MaxREFLX.
  start("P m -3 m", 60, 59);
  EXPECT_NO_THROW(read("t\n(3i4,2f10.2,i4,3f8.2)\n 1.0 0 0\n   1   0   0     10.00      1.00   1\n")) << stopped;
  EXPECT_EQ(reflection_phases.nrefl_int(1)(1), 1);
  EXPECT_GE(iww.rows(), 60);
}

TEST_F(ReflectionsIntensityFile, TwoPhasesFollowEachOtherAndPhaseNineIsNegative) {
  read(
      "t\n(3i4,2f10.2,i4,3f8.2)\n 1.0 0 0\n   1   0   0     10.00      1.00   1\n   1   1   0     10.00      1.00   "
      "1\n");
  reflections_test::set_phase(9, 4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f, "P m -3 m");
  phase_control.irf(9)(1) = 4;
  for (int f = 1; f < 8; ++f) reflection_phases.nrefl_int(f + 1)(1) = 0;
  read("t\n(3i4,2f10.2,i4,3f8.2)\n 1.0 0 0\n   1   2   3     10.00      1.00   1\n", 9);
  EXPECT_EQ(reflection_phases.nrefl_int(9)(1), 1);
  EXPECT_EQ(irefs(58, 1), -((1 << 27) + (1 << 24) + 65536 * 129 + 256 * 130 + 131));
  EXPECT_EQ(unpack_reflection(irefs(58, 1)).phase, 9);
}

TEST_F(ReflectionsIntensityFile, AbsentReflectionsByPhaseKind) {
  struct Case {
    int jbt, magmat, icod;
  };
  for (const auto& c : {Case{0, 0, 0}, Case{0, 1, -2}, Case{1, 0, 2}}) {
    start("I m -3 m");
    phase_control.jbt(1) = c.jbt;
    phase_control.magmat(1) = c.magmat;
    read(
        "t\n(3i4,2f10.2,i4,3f8.2)\n 1.0 0 0\n   1   0   0     10.00      1.00   2\n   1   1   0     10.00      1.00   "
        "2\n");
    EXPECT_EQ(icod(row_of(1), 1), c.icod) << c.jbt << " " << c.magmat;
    EXPECT_EQ(icod(row_of(2), 1), 2);
    EXPECT_EQ(reflection_phases.nobs(1)(1), c.icod != 0 ? 2 : 1);
  }
  EXPECT_EQ(listing().find(" is forbidden"), std::string::npos);  // the last case lists nothing
  start("I m -3 m");
  read(
      "t\n(3i4,2f10.2,i4,3f8.2)\n 1.0 0 0\n   1   0   0     10.00      1.00   2\n   1   1   0     10.00      1.00   "
      "2\n");
  EXPECT_NE(listing().find(" -> Reflection: (   1   0   0)  of domain  2 is forbidden (excluded)"), std::string::npos);
}

TEST_F(ReflectionsIntensityFile, FlippingRatiosWithDefaultPolarisations) {
  read(
      "t\n(3i4,2f10.4,i4,5f8.3)\n 0.84 2 0 0.0 0.0\n"
      "   1   0   0    1.2000    0.1000   1   0.500   1.000   2.000   3.000   0.000\n"
      "   1   1   0    0.9500    0.1000   1   0.250   4.000   5.000   6.000   0.000\n");
  const auto& rph = reflection_phases;
  EXPECT_FLOAT_EQ(gam(row_of(1), 1), 0.5f);
  EXPECT_FLOAT_EQ(refs_at(row_of(1), 1, 1), 1.0f);
  EXPECT_FLOAT_EQ(refs_at(row_of(2), 3, 1), 6.0f);
  EXPECT_EQ(rph.nobs(1)(1), 2);
  EXPECT_NEAR(rph.sumf2(1)(1), 0.25f, 1e-6f);  // |R - 1|
  EXPECT_NEAR(rph.stats(1)(1).sum_r, 2.15f, 1e-6f);
  EXPECT_FLOAT_EQ(rph.sumf(1)(1), rph.sumf2(1)(1));
  const std::string out = listing();
  EXPECT_NE(out.find(" => Header of the Flipping Ratios file:"), std::string::npos);
  EXPECT_NE(out.find("   Polarization degree of beam +:   1.0000"), std::string::npos) << out;
}

// A Becker-Coppens model needs each reflection's extinction geometry: a
// file whose header sets none (iext 0) and whose records give none is
// named, as is the model it cannot carry; the header's geometry or the
// records' own are taken without a word.
TEST_F(ReflectionsIntensityFile, BeckerCoppensWithoutGeometryIsSaid) {
  const std::string none = "   1   0   0    1.2000    0.1000   1   0.500   0.000   0.000   0.000   0.000\n";
  const std::string own = "   1   0   0    1.2000    0.1000   1   0.500   1.000   2.000   3.000   0.000\n";
  const std::string warning =
      " => WARNING: Ext-Model 2 (Becker-Coppens) is not applied: the header of file run1.int sets no extinction "
      "geometry (iext = 0) and its records give none";
  struct Case {
    int model;
    std::string header, row;
    bool said;
  };
  const Case cases[] = {{2, " 0.84 2 0 0.9 0.8 0 0", none, true},
                        {2, " 0.84 2 0 0.9 0.8 0 0", own, false},
                        {2, " 0.84 2 0 0.9 0.8 0 1", none, false},
                        {1, " 0.84 2 0 0.9 0.8 0 0", none, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header + " model " + std::to_string(c.model));
    start();
    phase_pattern_state.ext_model(1) = c.model;
    read("t\n(3i4,2f10.4,i4,5f8.3)\n" + c.header + "\n" + c.row);
    EXPECT_EQ(said(warning), c.said) << all_messages();
    EXPECT_EQ(listing().find(warning) != std::string::npos, c.said);
  }
}

// The header's extinction flag asks for each record's geometry; the mosaic
// type of the A and B columns is the one Ext-Model names (2 Gaussian, 3
// Lorentzian) whatever the flag, and the flag's own type otherwise.
TEST_F(ReflectionsIntensityFile, BeckerCoppensMosaicTypeIsTheModelsNotTheHeaders) {
  struct Case {
    int model, iext;
    bool gaussian;
  };
  for (const Case& c : {Case{2, 1, true}, Case{2, 2, true}, Case{3, 1, false}, Case{3, 2, false},
                        Case{1, 1, true}, Case{1, 2, false}}) {
    SCOPED_TRACE("model " + std::to_string(c.model) + ", iext " + std::to_string(c.iext));
    start();
    phase_pattern_state.ext_model(1) = c.model;
    read("t\n(3i4,2f10.2,i4,3f8.2)\n 0.84 0 0 0.0 0.0 0 " + std::to_string(c.iext) +
         "\n   1   1   0     10.00      1.00   1    0.00    0.00    0.00\n");
    const int j = row_of(1);
    const float x = std::cos(2.0f * std::asin(0.84f * refs_at(j, 4, 1)));
    EXPECT_GT(refs_at(j, 1, 1), 0.0f);
    EXPECT_FLOAT_EQ(refs_at(j, 2, 1), c.gaussian ? bc_a_gaussian(x) : bc_a_lorentzian(x));
    EXPECT_FLOAT_EQ(refs_at(j, 3, 1), c.gaussian ? bc_b_gaussian(x) : bc_b_lorentzian(x));
  }
}

TEST_F(ReflectionsIntensityFile, FlippingRatiosWithMatrixAndNuclearFactors) {
  // UB by rows in the file, stored by columns; q^2 from UB (h k l).
  read(
      "t\n(3i4,2f10.4,i4,5f8.3)\n 0.84 2 0 0.9 0.8 1 0 1\n 0.25 0.0 0.0\n 0.0 0.25 0.0\n 0.0 0.0 0.5\n"
      "   1   0   1    1.2000    0.1000   1   7.000   8.000   1.000   2.000   3.000   0.000\n");
  EXPECT_EQ(reflection_phases.ub(1)[6], 0.0f);
  EXPECT_FLOAT_EQ(reflection_phases.ub(1)[8], 0.5f);
  EXPECT_FLOAT_EQ(gam(row_of(1), 1), 1.0f - 0.25f / (0.0625f + 0.25f));
  EXPECT_FLOAT_EQ(refs_at(row_of(1), 5, 1), 7.0f);  // nuclear structure factor
  EXPECT_FLOAT_EQ(refs_at(row_of(1), 6, 1), 8.0f);
  EXPECT_FLOAT_EQ(refs_at(row_of(1), 1, 1), 1.0f);
  EXPECT_FLOAT_EQ(refs_at(row_of(1), 3, 1), 3.0f);
  EXPECT_TRUE(said(" WARNING: For flipping ratio data the program expect to read 6 final real numbers"))
      << all_messages();
  EXPECT_NE(listing().find(" -> Orientation Matrix (UB):   0.25000  0.00000  0.00000\n"
                           "                               0.00000  0.25000  0.00000"),
            std::string::npos)
      << listing();
}

TEST_F(ReflectionsIntensityFile, TimeOfFlightSingleCrystalTerms) {
  phase_control.job_phase(1)(1) = -1;
  phase_pattern_state.ext_model(1) = 2;
  read("t\n(3i4,2f10.2,i4,4f8.2)\n 1.0 0 0\n   1   0   0     10.00      1.00   1    1.20   60.00    0.90    1.50\n");
  const int j = row_of(1);
  EXPECT_FLOAT_EQ(refs_at(j, 5, 1), 1.2f);
  EXPECT_FLOAT_EQ(refs_at(j, 6, 1), 0.9f);
  const double v = 64.0, l4 = 1.2 * 1.2 * 1.2 * 1.2, sh = std::sin(30.0 * 3.14159265358979 / 180.0);
  EXPECT_NEAR(refs_at(j, 1, 1), 1000.0 * 1.5 * l4 / (v * v * sh * sh), 1e-4);
  EXPECT_FLOAT_EQ(refs_at(j, 2, 1), bc_a_gaussian(0.5f));
  EXPECT_NE(listing().find(" -> Extinction correction of type: Becker-Coppens Gaussian"), std::string::npos);
}

TEST_F(ReflectionsIntensityFile, TooManyReflectionsWritesTheLimitInFull) {
  start("P m -3 m", 20000, 20000);
  reflections_test::set_phase(2, 4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f, "P m -3 m");
  phase_control.irf(2)(1) = 4;
  reflection_phases.nrefl(1)(1) = 20000;  // the generated list of phase 1 fills the pattern
  EXPECT_THROW(read("t\n(3i4,2f10.2,i4,3f8.2)\n 1.0 0 0\n   1   0   0     10.00      1.00   1\n", 2),
               rt::ProgramStopped);
  EXPECT_EQ(stopped, " Too many reflections ");
  EXPECT_NE(listing().find(" -> Too many reflections!!! More than :20000"), std::string::npos);
}

TEST_F(ReflectionsIntensityFile, PropagationVectorLayout) {
  phase_control.nvk(1) = 1;
  propagation_vectors.value(1, 1, 1) = 0.5f;
  read(
      "t\n(4i4,2f10.2,i4,3f8.2)\n 1.0 0 0\n1\n 1  0.5 0.0 0.0\n"
      "   1   0   0   0     10.00      1.00   1\n"
      "   0   0   0   1     20.00      0.00   1\n"
      "   1   0   0   2     20.00      1.00   1\n"
      "   1   1   0   1     30.00      2.00   1\n");
  const auto& st = reflection_phases.stats(1)(1);
  ASSERT_EQ(reflection_phases.nrefl_int(1)(1), 3);  // vector 2 skipped
  EXPECT_TRUE(said("Reflection skipped (no such propagation vector) in file run1.int, line 8")) << all_messages();
  EXPECT_EQ(ihkl(row_of(2), 1), 1);
  EXPECT_FLOAT_EQ(sigm(row_of(2), 1), 0.001f);
  EXPECT_FLOAT_EQ(refs_at(row_of(2), 4, 1), 0.0625f);  // |k| / (2 a)
  EXPECT_EQ(st.nobs_k0, 1);
  EXPECT_EQ(st.nobs_k1, 2);
  EXPECT_FLOAT_EQ(st.sumf2_k1, 50.0f);
}

// The weighting scheme is listed as the fit and the agreement factors
// apply it (before: Iwg 3 was listed as conventional weights, Iwg 2 with a
// term 0.01*GcalH the run does not add).
TEST_F(ReflectionsIntensityFile, WeightingSchemeListedAsApplied) {
  struct Case {
    int iwg;
    const char* line;
  } cases[] = {
      {0, " => Conventional weight: w(H)=1.0/Variance(GobsH)"},
      {1, " => Normalized Unit(equal) weight for all reflections: w=1.0/MeanVariance"},
      {2, " => Modified weight: w(H)=1.0/(Variance(GobsH)+(0.1*(GobsH+2GcalH)/3)^2)"},
      {3, " => SHELX-like weights: w = q / [ variance(Fo^2) + (a*P)^2 + b*P + d + e*sin(theta)/Lambda ]"},
      {4, " => Conventional weight: w(H)=1.0/Variance(GobsH)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.iwg);
    start();
    pattern_control.iwg(1) = c.iwg;
    read("t\n(3i4,2f10.2,i4,3f8.2)\n 1.0 0 0\n   1   0   0     10.00      1.00   1\n");
    const std::string out = listing();
    const std::size_t head = out.find(" => Weighting Scheme:\n");
    ASSERT_NE(head, std::string::npos) << out;
    EXPECT_EQ(out.substr(head + 22, std::string(c.line).size() + 1), std::string(c.line) + "\n") << out;
  }
  pattern_control.iwg(1) = 0;
}

TEST_F(ReflectionsIntensityFile, NothingObservedGivesMeanVarianceZero) {
  phase_state.rmub(1)(1) = 100.0f;
  read("t\n(3i4,2f10.2,i4,3f8.2)\n 1.0 0 0\n   1   0   0     10.00      1.00   1\n");
  EXPECT_EQ(reflection_phases.nobs(1)(1), 0);
  EXPECT_EQ(reflection_phases.stats(1)(1).variance, 0.0f);
  EXPECT_FALSE(std::isnan(reflection_phases.sumf2w(1)(1)));
}

}  // namespace
