// The job description of a keyword file: title, phases, patterns of every
// kind with their derived ranges, commands, and bad pattern lines.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "library/math/string_utilities.h"
#include "library/structure_files/structure_files.h"
#include "platform/runtime/ftext.h"
#include "tests/library/structure_files/structure_files_test_support.h"
#include "tests/support/files.h"

namespace sf = klvr_structure_files;
namespace su = klvr_string_utilities;

namespace {

using klvr_structure_files_test::make_lines;

sf::Job_Description_Type read_job(std::initializer_list<std::string_view> texts) {
  const auto lines = make_lines(texts);
  sf::Job_Description_Type job;
  sf::read_job_description(lines, 1, lines.size(), job);
  return job;
}

}  // namespace

TEST(StructureFilesJob, DefaultsWithoutJobLines) {
  sf::init_err_structure_files();
  const sf::Job_Description_Type job = read_job({"cell 5 5 5 90 90 90", "spgr P 1"});
  // The leading blank belongs to the default title, since trimmed() leaves it in place; the same
  // text also names the one default phase.
  EXPECT_EQ(job.title.trimmed(), " General Job: Kelvra");
  EXPECT_EQ(job.n_phases, 1);
  EXPECT_EQ(job.n_patterns, 1);
  EXPECT_EQ(job.n_commands, 0);
  // With a count of zero the command array stays unallocated, so n_commands has to be looked at
  // before an element is.
  EXPECT_FALSE(job.command.allocated());
  EXPECT_EQ(job.phase_name(1).trimmed(), " General Job: Kelvra");
  EXPECT_EQ(job.pattern_kind(1).trimmed(), "XRAY_2THE");
  EXPECT_FLOAT_EQ(job.wavelengths(1)[0], 1.5405f);
  EXPECT_FLOAT_EQ(job.wavelengths(1)[1], 1.5405f);
  EXPECT_EQ(job.twotheta_range(1)[0], 0.0f);
  EXPECT_EQ(job.twotheta_range(1)[1], 120.0f);
  EXPECT_EQ(job.sintl_range(1)[0], 0.0f);
  // The default range ends at 2theta = 120, so theta is 60 degrees and 0.866025 / 1.5405 =
  // 0.56217; the q and d checks below start from that value.
  EXPECT_NEAR(job.sintl_range(1)[1], 0.5622f, 1e-4);
  EXPECT_NEAR(job.q_range(1)[1], 4.0 * M_PI * 0.56217, 1e-3);
  EXPECT_NEAR(job.d_range(1)[0], 0.5 / 0.56217, 1e-4);
  // d is 0.5 divided by sin(theta)/lambda, so the lower limit of 0 turns into an infinite upper d.
  EXPECT_TRUE(std::isinf(job.d_range(1)[1]));
  EXPECT_FALSE(sf::structure_files_error);
}

TEST(StructureFilesJob, TitlePhasesAndCommands) {
  const sf::Job_Description_Type job =
      read_job({"TITLE My job", "  phase_1 Quartz low", "PHASE_10 Quartz", "CMDL_1 Fourier Map  x", "cmdl Plot"});
  // The title comes back in capitals, while the phase names and commands below keep the letter
  // case of their lines.
  EXPECT_EQ(job.title.trimmed(), "MY JOB");
  // Phases are stored in order of appearance: PHASE_10 lands in slot 2, not in slot 10.
  ASSERT_EQ(job.n_phases, 2);
  EXPECT_EQ(job.phase_name(1).trimmed(), "Quartz low");
  EXPECT_EQ(job.phase_name(2).trimmed(), "Quartz");
  ASSERT_EQ(job.n_commands, 2);
  EXPECT_EQ(job.command(1).trimmed(), "Fourier Map  x");
  EXPECT_EQ(job.command(2).trimmed(), "Plot");
}

TEST(StructureFilesJob, PatternKinds) {
  const sf::Job_Description_Type job =
      read_job({"NPATT 3", "PATT_1 NEUT_2THE 2.52 0 0 10 150", "patt_2 XRAY_2THE 1.5406 1.5444 0.5 20 10",
                "PATT_3 XRAY_ENER 0 0 0 0 0", "PATT_4 NEUT_PAIR 1 2 3 4 5", "PATT_5 XRAY_SXTA 0 0 0 0 60"});
  ASSERT_EQ(job.n_patterns, 5);  // the pattern lines win over NPATT
  EXPECT_EQ(job.pattern_kind(1).trimmed(), "NEUT_2THE");
  EXPECT_FLOAT_EQ(job.wavelengths(1)[0], 2.52f);
  // A second wavelength of 0 on the line is filled with the first, so both hold 2.52.
  EXPECT_FLOAT_EQ(job.wavelengths(1)[1], 2.52f);
  EXPECT_EQ(job.intensity_ratio(1), 0.0f);
  EXPECT_EQ(job.twotheta_range(1)[0], 10.0f);
  EXPECT_EQ(job.twotheta_range(1)[1], 150.0f);
  // The line gives 2theta, so the angles are halved: sin(5) / 2.52 = 0.03459 and sin(75) / 2.52 =
  // 0.38330.
  EXPECT_NEAR(job.sintl_range(1)[0], std::sin(5.0 * M_PI / 180.0) / 2.52, 1e-6);
  EXPECT_NEAR(job.sintl_range(1)[1], std::sin(75.0 * M_PI / 180.0) / 2.52, 1e-6);
  // The ends change places, because the larger sine gives the smaller d: 0.5 / 0.38330 = 1.304 and
  // 0.5 / 0.03459 = 14.46.
  EXPECT_NEAR(job.d_range(1)[0], 0.5 / job.sintl_range(1)[1], 1e-5);
  EXPECT_NEAR(job.d_range(1)[1], 0.5 / job.sintl_range(1)[0], 1e-4);
  EXPECT_NEAR(job.q_range(1)[1], 4.0 * M_PI * job.sintl_range(1)[1], 1e-5);

  EXPECT_FLOAT_EQ(job.wavelengths(2)[1], 1.5444f);
  EXPECT_FLOAT_EQ(job.intensity_ratio(2), 0.5f);
  EXPECT_EQ(job.twotheta_range(2)[0], 20.0f);
  // The line gives 20 and then 10; a maximum below the minimum is replaced by 120, while the
  // minimum stays.
  EXPECT_EQ(job.twotheta_range(2)[1], 120.0f);

  // With five zeros on the line the first constant falls back to 12.4, and the d range stays
  // finite although the energy range remains 0 to 0.
  EXPECT_FLOAT_EQ(job.conversion_1(3), 12.4f);
  EXPECT_EQ(job.conversion_2(3), 0.0f);
  EXPECT_EQ(job.energy_range(3)[0], 0.0f);
  EXPECT_EQ(job.energy_range(3)[1], 0.0f);
  EXPECT_FLOAT_EQ(job.d_range(3)[0], 6.2f);
  EXPECT_FLOAT_EQ(job.d_range(3)[1], 1240.0f);
  EXPECT_FLOAT_EQ(job.sintl_range(3)[0], 0.5f / 1240.0f);

  EXPECT_EQ(job.pattern_kind(4).trimmed(), "NEUT_PAIR");
  // No ranges are derived for this kind: the pattern counts and keeps its name, but these pairs
  // stay exactly 0 in spite of the numbers 1 to 5 on its line.
  for (const auto* r : {&job.sintl_range, &job.d_range, &job.twotheta_range, &job.wavelengths})
    EXPECT_EQ((*r)(4), (sf::Real_Pair{0.0f, 0.0f}));

  // A wavelength of 0 takes the default, while the given maximum of 60 is kept.
  EXPECT_FLOAT_EQ(job.wavelengths(5)[0], 1.5405f);
  EXPECT_EQ(job.twotheta_range(5)[1], 60.0f);
}

TEST(StructureFilesJob, TimeOfFlight) {
  // After the kind stand c1, c2 and the two ends of the time range.
  const sf::Job_Description_Type job = read_job({"PATT_1 NEUT_TOF 6000.0 -1.5 1000.0 20000.0 0.0",
                                                 "PATT_2 NEUT_TOF 0 0 5000 4000 0", "PATT_3 NEUT_TOF 7000 0.8 0 0 0"});
  ASSERT_EQ(job.n_patterns, 3);
  // t = c1 d + c2 d^2 at both ends of the range.
  for (int k = 1; k <= 3; ++k) {
    const double c1 = job.conversion_1(k), c2 = job.conversion_2(k);
    for (int e = 0; e < 2; ++e) {
      const double d = job.d_range(k)[static_cast<std::size_t>(e)];
      const double t = job.tof_range(k)[static_cast<std::size_t>(e)];
      // The tolerance is relative for large t (20 at t = 20000) and absolute below t = 1, so that
      // a range end at 0 can be compared too.
      EXPECT_NEAR(c1 * d + c2 * d * d, t, 1e-3 * std::max(1.0, t)) << k;
    }
    // Pattern 3 has the range 0 to 0, where d is 0 at both ends and 0.5 / d has no finite value.
    if (job.tof_range(k)[0] > 0.0f) {
      EXPECT_GT(job.d_range(k)[1], job.d_range(k)[0]);
      EXPECT_FLOAT_EQ(job.sintl_range(k)[0], 0.5f / job.d_range(k)[1]);
      EXPECT_FLOAT_EQ(job.sintl_range(k)[1], 0.5f / job.d_range(k)[0]);
      EXPECT_FLOAT_EQ(job.q_range(k)[1], 12.566371f * job.sintl_range(k)[1]);
    }
  }
  // Check: 6000 * 3.33612 - 1.5 * 3.33612^2 = 20016.7 - 16.7 = 20000, the upper end of the range.
  EXPECT_NEAR(job.d_range(1)[1], 3.33612, 1e-4);
  // c1 defaults to 1000, c2 = 0 gives d = t / c1; the maximum becomes 2|min|.
  EXPECT_EQ(job.conversion_1(2), 1000.0f);
  EXPECT_EQ(job.tof_range(2)[1], 10000.0f);
  EXPECT_FLOAT_EQ(job.d_range(2)[0], 5.0f);
  EXPECT_FLOAT_EQ(job.d_range(2)[1], 10.0f);
  EXPECT_EQ(job.d_range(3)[0], 0.0f);
}

TEST(StructureFilesJob, BadPatternLineStopsTheRead) {
  const sf::Job_Description_Type job =
      read_job({"PATT_1 XRAY_2THE 1.5406 0 0 10 100", "PATT_2 XRAY_2THE 1.5406 abc 0 10 100",
                "PATT_3 NEUT_2THE 2.52 0 0 10 150", "PHASE_1 Quartz", "CMDL run"});
  // A number that cannot be read is reported through the state of the string utilities, not
  // through structure_files_error, so a caller has to look at both.
  EXPECT_NE(su::findfmt_status, 0);
  EXPECT_GT(su::findfmt_message.count, 0);
  EXPECT_FALSE(sf::structure_files_error);
  // The count covers the bad line and the one after it, so n_patterns does not tell how many
  // patterns were filled.
  ASSERT_EQ(job.n_patterns, 3);
  EXPECT_FLOAT_EQ(job.wavelengths(1)[0], 1.5406f);
  EXPECT_TRUE(job.pattern_kind(2).trimmed().empty());
  EXPECT_TRUE(job.pattern_kind(3).trimmed().empty());
  // The phase and the command have slots, but their texts stay blank although their own lines are
  // well formed.
  EXPECT_TRUE(job.phase_name(1).trimmed().empty());
  EXPECT_TRUE(job.command(1).trimmed().empty());
}

TEST(StructureFilesJob, JobOfTheSelectedPhase) {
  const std::string file = klvr_test::source_path("tests/library/structure_files/fixtures/qzf_two_phase.qzf").string();
  sf::Cell_Type cell;
  sf::Spg_Type spg;
  sf::Atom_Site_List_Type atoms;
  sf::Job_Description_Type job;
  sf::read_structure_file(file, cell, spg, atoms, "QZF", 1, &job);
  ASSERT_FALSE(sf::structure_files_error);
  EXPECT_EQ(job.title.trimmed(), " General Job: Kelvra");  // TITLE stands before the first marker
  // The job of phase 1 also names phase 2, while the job of phase 2 below starts at its own marker
  // and names one phase.
  ASSERT_EQ(job.n_phases, 2);
  EXPECT_EQ(job.phase_name(1).trimmed(), "Rock salt NaCl");
  EXPECT_EQ(job.phase_name(2).trimmed(), "Caesium chloride");
  ASSERT_EQ(job.n_patterns, 2);
  EXPECT_EQ(job.pattern_kind(2).trimmed(), "NEUT_TOF");
  ASSERT_EQ(job.n_commands, 1);
  EXPECT_EQ(job.command(1).trimmed(), "Fourier Map");

  sf::read_structure_file(file, cell, spg, atoms, "QZF", 2, &job);
  ASSERT_FALSE(sf::structure_files_error);
  // The same job object is passed again, and nothing of the first read stays: the command count
  // falls from 1 to 0 and the pattern is the default one.
  ASSERT_EQ(job.n_phases, 1);
  EXPECT_EQ(job.phase_name(1).trimmed(), "Caesium chloride");
  EXPECT_EQ(job.n_patterns, 1);
  EXPECT_EQ(job.pattern_kind(1).trimmed(), "XRAY_2THE");
  EXPECT_EQ(job.n_commands, 0);

  // A job passed with another mode comes back reset.
  sf::read_structure_file(file, cell, spg, atoms, "pcr", 1, &job);
  EXPECT_TRUE(sf::structure_files_error);
  EXPECT_TRUE(job.title.trimmed().empty());
  EXPECT_EQ(job.n_phases, 0);
  EXPECT_FALSE(job.phase_name.allocated());
}
