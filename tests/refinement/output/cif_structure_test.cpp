// The CIF structure report of a small model set in the run state: every
// kind of report read by gemmi and PyCifRW, with the consumers' items, and
// the computed lines (block names, atom types per block, the hexagonal cell
// rule, atom rows, radiation lines) as the report writes them.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/units.h"
#include "refinement/output/cif_reports.h"
#include "refinement/state/tail_state.h"
#include "tests/refinement/output/cif_fixture.h"
#include "tests/refinement/output/cif_oracle.h"
#include "tests/support/files.h"

namespace {

using namespace tessaro;
using cif_test::has_line;
using cif_test::line_of;

void neutrons() {
  for (int p = 1; p <= 2; ++p) phase_control.job_phase(p)(1) = 1;
  pattern_control.job(1) = 1;
  scattering_tables.record(1, 1).dfp = 0.363f;
  scattering_tables.record(2, 1).dfp = 0.9577f;
}

struct Variant {
  const char* file;
  std::function<void()> change;
};

const std::vector<Variant>& variants() {
  static const std::vector<Variant> v{
      {"xray.cif", [] {}},
      {"synchrotron.cif", [] { pattern_control.ilo(1) = 3; }},
      {"neutron.cif", neutrons},
      {"tof.cif",
       [] {
         neutrons();
         pattern_control.uni(1) = 1;
       }},
      {"crystal.cif", [] { run_control.cry = 1; }},
      {"electrons.cif",
       [] {
         for (int p = 1; p <= 2; ++p) phase_control.job_phase(p)(1) = 4;
       }},
      // Neutron single-crystal jobs: the intensity files were measured at
      // 0.84 and 0.92 A, the calculation's line gives 0.71 A; the control
      // file's pattern keeps 1.5406.
      {"crystal_neutron.cif",
       [] {
         neutrons();
         run_control.cry = 1;
         for (int p = 1; p <= 2; ++p) phase_control.irf(p)(1) = 4;
         reflection_phases.lambda(1)(1) = 0.84f;
         reflection_phases.lambda(2)(1) = 0.92f;
       }},
      {"crystal_calculation.cif",
       [] {
         neutrons();
         run_control.cry = 4;
         tail_state.lambda = 0.71f;
       }},
  };
  return v;
}

std::vector<std::string> write_variant(const Variant& v, int nph = 2) {
  cif_test::load_structure_model();
  v.change();
  write_cif_structure(v.file, nph, 1);
  EXPECT_FALSE(rt::unit_connected(61));
  return klvr_test::read_lines(v.file);
}

TEST(OutputCifStructure, EveryKindOfReportReadsBackWithTheConsumersItems) {
  std::vector<std::string> files;
  for (const Variant& v : variants()) {
    write_variant(v);
    files.emplace_back(v.file);
  }
  write_variant({"no_phase.cif", [] {}}, 0);
  files.emplace_back("no_phase.cif");
  const std::vector<std::string> report = cif_test::checked(files);
  EXPECT_EQ(cif_test::rows(report, "noatoms", "no_phase").size(), 1u);
  // Both data blocks of every report with a phase; the first block keeps the
  // name of the phase with its blank replaced.
  int blocks = 0;
  for (const std::string& l : report)
    if (l.rfind("block ", 0) == 0 &&
        (l.find(" Sodium_chloride") != std::string::npos || l.find(" P63m") != std::string::npos))
      ++blocks;
  EXPECT_EQ(blocks, 2 * static_cast<int>(variants().size()));
}

TEST(OutputCifStructure, BlocksNameTheirPhasesAndListTheirOwnSpecies) {
  const std::vector<std::string> lines = write_variant(variants()[0]);
  EXPECT_TRUE(has_line(lines, "data_Sodium_chloride               "));
  EXPECT_TRUE(has_line(lines, "data_P63m                          "));
  // Both blocks list na and cl: the species of phase 2 were listed in the
  // block of phase 1 already.
  int na = 0, cl = 0, loops = 0;
  for (const std::string& l : lines) {
    na += l.rfind("na     4.76260", 0) == 0;
    cl += l.rfind("cl    11.46040", 0) == 0;
    loops += l == "    _atom_type_symbol               ";
  }
  EXPECT_EQ(na, 2);
  EXPECT_EQ(cl, 2);
  EXPECT_EQ(loops, 2);
  EXPECT_TRUE(has_line(lines, "       1.11280 129.42400   0.67600   0.13000   0.12400"));

  // A phase without atoms has no atom-type loop, and a blank name makes a
  // block name of its own.
  cif_test::load_structure_model();
  phase_control.nat(2) = 0;
  phase_texts.name(2) = "";
  write_cif_structure("empty.cif", 2, 1);
  const std::vector<std::string> empty = klvr_test::read_lines("empty.cif");
  loops = 0;
  for (const std::string& l : empty) loops += l == "    _atom_type_symbol               ";
  EXPECT_EQ(loops, 1);
  EXPECT_TRUE(has_line(empty, "data_phase_2                       "));
  EXPECT_EQ(cif_test::rows(cif_test::checked({"empty.cif"}), "noatoms", "phase_2").size(), 1u);

  // No phases at all: the global block and the trailer.
  cif_test::load_structure_model();
  write_cif_structure("none.cif", -1, 1);
  const std::vector<std::string> none = klvr_test::read_lines("none.cif");
  EXPECT_EQ(line_of(none, "data_"), "");
  EXPECT_EQ(none.back(), "# !@#$%^&*()_+{}:\"~<>?|\\-=[];'`,./ ");
}

TEST(OutputCifStructure, CellFollowsTheRefinementAndTheHexagonalRule) {
  const std::vector<std::string> lines = write_variant(variants()[0]);
  // Phase 1: a refined (su 0.00023), b and c stored, angles fixed.
  EXPECT_TRUE(has_line(lines, "_cell_length_a                       5.6402(2)"));
  EXPECT_TRUE(has_line(lines, "_cell_length_b                       5.64020"));
  EXPECT_TRUE(has_line(lines, "_cell_angle_alpha                    90.00000"));
  // Phase 2 (Laue 11): b repeats a, c refined, the angles stored without su
  // although gamma is refined.
  EXPECT_TRUE(has_line(lines, "_cell_length_a                       4.0001(4)"));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "_cell_length_a                       4.0001(4)"),
            std::count(lines.begin(), lines.end(), "_cell_length_b                       4.0001(4)"));
  EXPECT_TRUE(has_line(lines, "_cell_length_c                       6.0003(6)"));
  EXPECT_TRUE(has_line(lines, "_cell_angle_gamma                    120.00000"));
  EXPECT_TRUE(has_line(lines, "_symmetry_space_group_name_H-M       'P 63/m'"));
  EXPECT_TRUE(has_line(lines, "_symmetry_cell_setting                Hexagonal"));
}

TEST(OutputCifStructure, AtomRowsByKindOfDisplacement) {
  const std::vector<std::string> lines = write_variant(variants()[0]);
  const std::vector<std::string> report = cif_test::checked({"xray.cif"});
  // Uiso = B / 8 pi^2 from the refined B (0.61 +- 0.02).
  EXPECT_TRUE(has_line(lines, " Na1  0.00000  0.00000  0.00000  0.0077(3)  1.00000 Uiso NA  "));
  // N_t 4: no displacement parameter, "?" keeps the row whole.
  EXPECT_TRUE(has_line(lines, " X1  0.25000  0.25000  0.25000 ?  1.00000 . CL  "));
  // Occupancy over the site's share of the general position (2/12), refined.
  EXPECT_TRUE(has_line(lines, " Na2  0.3335(7)  0.00000  0.00000  0.01140  0.96(2) Uiso NA  "));
  // The anisotropic row of Cl1 against numpy's conversion of the betas:
  // U_ij = beta_ij / (2 pi^2 a*_i a*_j), a* from gemmi's reciprocal cell.
  const klvr_test::ProcessResult u = klvr_test::run_python_code(
      "import gemmi, numpy as np\n"
      "r = gemmi.UnitCell(5.6402, 5.6402, 5.6402, 90, 90, 90).reciprocal()\n"
      "a = np.array([r.a, r.b, r.c]); beta = np.array([[0.0043, 0, 0], [0, 0.0043, 0], [0, 0, 0.0043]])\n"
      "U = beta / (2 * np.pi**2 * np.outer(a, a))\n"
      "print(' '.join(repr(x) for x in [U[0,0], U[1,1], U[2,2], U[0,1], U[0,2], U[1,2]]))\n");
  ASSERT_EQ(u.status, 0) << u.err;
  const auto aniso = cif_test::rows(report, "aniso", "Sodium_chloride");
  ASSERT_EQ(aniso.size(), 1u);
  ASSERT_EQ(aniso[0].size(), 7u);
  EXPECT_EQ(aniso[0][0], "Cl1");
  // Each value to half a unit of its last printed digit (U11 carries its su
  // and four decimals, the others five).
  std::istringstream in(u.out);
  const std::array<double, 6> half{0.5e-4, 0.5e-5, 0.5e-5, 0.5e-5, 0.5e-5, 0.5e-5};
  for (int k = 1; k <= 6; ++k) {
    double expected = 0.0;
    in >> expected;
    EXPECT_NEAR(std::stod(aniso[0][static_cast<std::size_t>(k)]), expected,
                half[static_cast<std::size_t>(k - 1)] + 1e-9)
        << k;
  }
  // Ueq of the cubic tensor: 0.00693(11) in the atom loop.
  EXPECT_TRUE(has_line(lines, " Cl1  0.50000  0.50000  0.50000  0.00693(11)  1.00000 Uani CL  "));
}

// A phase described by symmetry modes: the coordinates of Na1 take the su of
// the refined mode amplitude acting on them (Coeff x V x su), none from the
// amplitude that is not refined.
TEST(OutputCifStructure, CoordinatesOfAModePhaseTakeTheSuOfTheirModes) {
  cif_test::load_structure_model();
  std::vector<std::pair<float, float>> refined(9, {0.0f, 0.0f});
  for (int k = 1; k <= 9; ++k) refined[static_cast<std::size_t>(k - 1)] = {valx(k), svalx(k)};
  refined.push_back({0.2f, 0.01f});  // amplitude 1, number 10
  cif_test::set_refined(refined);
  phase_control.jbt(1) = 6;
  atom_state.pol_rows = 2;
  atom_state.pol_vectors.assign(2 * limits::npht, Pol_Vector{});
  atom_state.n_vector_modes(1) = 2;
  atom_state.pol_vector(1, 1) = {1, rt::FixedText<6>("Na1"), rt::FixedText<12>("GM4"), 0.5f, {1.0f, 0.0f, 2.0f}};
  atom_state.pol_vector(2, 1) = {2, rt::FixedText<6>("Na1"), rt::FixedText<12>("GM5"), 1.0f, {0.0f, 3.0f, 0.0f}};
  phase_pattern_parameters.number(1, 98, 1) = 10;
  phase_pattern_parameters.code(1, 98, 1) = 1.0f;
  // The covariance the deviations are propagated through: the amplitude's
  // variance alone.
  rjac = rt::Array2<float>(10, 10, 0.0f);
  rjac(10, 10) = 0.01f * 0.01f;
  write_cif_structure("modes.cif", 2, 1);
  const std::vector<std::string> lines = klvr_test::read_lines("modes.cif");
  EXPECT_TRUE(has_line(lines, " Na1  0.000(5)  0.00000  0.000(10)  0.0077(3)  1.00000 Uiso NA  "));
}

// Quantities tied to one parameter with different multipliers: each row
// gives the quantity's own value and |m| times its parameter's su, as the
// listing does. Na2 on (x, 2x, 0), y with multiplier 2 of x's parameter
// (su 0.0007); Cl1 with beta22 = beta11 and beta12 = beta11 / 2 (su of the
// parameter 0.0002); Cl2's B coded on Na1's B parameter (0.61 +- 0.02)
// with multiplier -1; Na2's occupancy with multiplier 0.5 (su 0.004).
TEST(OutputCifStructure, TiedQuantitiesKeepTheirOwnValueAndSu) {
  cif_test::load_structure_model();
  rjac = rt::Array2<float>(9, 9, 0.0f);
  for (int k = 1; k <= 9; ++k) rjac(k, k) = svalx(k) * svalx(k);
  const auto code = [](int a, int slot, int n, float m) {
    atom_parameters.number(a, slot) = n;
    atom_parameters.code(a, slot) = m;
  };
  atom_parameters.value(5, 2) = 0.667f;
  code(5, 1, 9, 1.0f);
  code(5, 2, 9, 2.0f);
  code(5, slots::atom_occ, 8, 0.5f);
  atom_parameters.value(2, slots::atom_beta11 + 3) = 0.00215f;
  code(2, slots::atom_beta11, 7, 1.0f);
  code(2, slots::atom_beta11 + 1, 7, 1.0f);
  code(2, slots::atom_beta11 + 3, 7, 0.5f);
  code(1, slots::atom_biso, 6, 1.0f);
  code(4, slots::atom_biso, 6, -1.0f);
  write_cif_structure("tied.cif", 2, 1);
  const std::vector<std::string> lines = klvr_test::read_lines("tied.cif");
  EXPECT_TRUE(has_line(lines, " Na2  0.3335(7)  0.6670(14)  0.00000  0.01140  0.960(12) Uiso NA  "));
  EXPECT_TRUE(has_line(lines, " Cl2  0.33333  0.66667  0.25000  0.0152(3)  1.00000 Uiso CL  "));
  EXPECT_TRUE(has_line(lines, " Na1  0.00000  0.00000  0.00000  0.0077(3)  1.00000 Uiso NA  "));
  // U = beta a^2 / (2 pi^2) for the cubic cell: U11 = U22 0.00693 with su
  // 0.00032, U12 0.00346 with su 0.00016.
  EXPECT_TRUE(has_line(lines, " Cl1     0.0069(3)  0.0069(3)  0.00693  0.00346(16)  0.00000  0.00000  CL  "));
  cif_test::checked({"tied.cif"});
}

TEST(OutputCifStructure, RadiationAndPatternLinesByKind) {
  struct Case {
    std::size_t variant;
    std::vector<std::string> present, absent;
  };
  const std::string wavelength = "_diffrn_radiation_wavelength           1.54060";
  const std::vector<Case> cases{
      {0,
       {"_diffrn_radiation_type     'X-ray' ", "_pd_meas_number_of_points         5501",
        "_pd_meas_2theta_range_inc         0.020000", "_pd_proc_2theta_range_min                9.9875",
        "_pd_proc_wavelength                    1.540600", "_pd_proc_ls_prof_cwR_expected            13.6468",
        "_refine_ls_number_parameters                 9", "# 6. POWDER SPECIMEN AND CRYSTAL DATA"},
       {wavelength}},
      {1,
       {"_diffrn_source          'Synchrotron' ",
        "_diffrn_radiation_type  ?  # Put here the name of the beam-line and site", wavelength},
       {}},
      {2,
       {"_diffrn_radiation_type   'Constant Wavelength Neutron Diffraction' ", wavelength,
        "na     0.36300 Neutron_News_Vol.3_No.3_1992       "},
       {}},
      {3,
       {"_diffrn_source           'spallation source'", "_pd_meas_2theta_fixed             145.0000",
        "_pd_instr_dist_spec/detc          ?"},
       {wavelength, "_pd_proc_wavelength                    1.540600"}},
      {4,
       {"# 6. CRYSTAL DATA", "_computing_cell_refinement           ?",
        "_computing_data_reduction            'REDUXA (KLVR-v.1)'", "_refine_ls_number_reflns             ?"},
       {"_pd_meas_number_of_points         5501"}},
      {5, {"_diffrn_radiation_type           'Electrons' ", wavelength}, {}},
      {6,
       {"_diffrn_radiation_wavelength           0.84000", "_diffrn_radiation_wavelength           0.92000",
        "# 6. CRYSTAL DATA"},
       {wavelength}},
      {7, {"_diffrn_radiation_wavelength           0.71000"}, {wavelength}},
  };
  for (const Case& c : cases) {
    const Variant& v = variants()[c.variant];
    SCOPED_TRACE(v.file);
    const std::vector<std::string> lines = write_variant(v);
    for (const std::string& l : c.present) EXPECT_TRUE(has_line(lines, l)) << l;
    for (const std::string& l : c.absent) EXPECT_FALSE(has_line(lines, l)) << l;
  }
}

}  // namespace
