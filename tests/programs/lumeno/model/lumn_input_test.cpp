// The input file of lumeno: further cells, wavelength, resolution,
// radiation, the area-detector block, the reflection, observed-reflection,
// planes and angles files with their failures, the structure factors of a
// list read or generated, input files that are no qzf at all, and the index
// range and layers of the plane view.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "library/sxtal/sxtal_angles.h"
#include "platform/runtime/ftext.h"
#include "programs/lumeno/model/lumn_proc.h"
#include "library/structure_factors/sf_calculation.h"
#include "tests/programs/lumeno/lumn_test_support.h"
#include "tests/support/files.h"

namespace {

namespace lp = lumn_param;
using klvr_test::write_file;

const char* const nacl = "TITLE NaCl\nCELL 5.64 5.64 5.64 90 90 90\nSPGR F m -3 m\n";
const char* const nacl_atoms = "ATOM Na Na 0 0 0 1.2 1.0\nATOM Cl Cl 0.5 0.5 0.5 1.0 1.0\n";

struct LumnInput : ::testing::Test {
  std::vector<std::string> errors;
  static inline LumnInput* current = nullptr;
  void SetUp() override {
    current = this;
    lp::error_box_hook = [](std::string_view t) { current->errors.emplace_back(rt::trim(t)); };
    lp::atoms = {};
    lp::n_cells = 0;
    lp::n_obs = 0;
    lp::dif_geometry = -1;
    lp::wavelength = 0.0f;
    lp::d_min = 1.0f;
    lp::n_ed_planes = 0;
    klvr_reflections_utilities::init_reflist(lp::reflections);
    klvr_sxtal_angles::detector_geometry = {};
    rt::assign(lp::psd_instrument_name, "");
  }
  void TearDown() override { lp::error_box_hook = nullptr; }
  // Reads the text as the input file; returns the console lines.
  std::vector<std::string> read(const std::string& text) {
    write_file("input.qzf", text);
    rt::assign(lp::input_file, "input.qzf");
    errors.clear();
    return lumn_test::console_lines([] { lumn_proc::read_input_file(); });
  }
  std::string error() const { return errors.empty() ? std::string() : errors.back(); }
};

TEST_F(LumnInput, CellsWavelengthAndResolution) {
  read(std::string(nacl));
  EXPECT_EQ(lp::error_flag, 0);
  EXPECT_EQ(lp::n_cells, 1);
  EXPECT_EQ(std::string(rt::trim(lp::title)), "NaCl");
  EXPECT_FLOAT_EQ(lp::wavelength, 1.54056f);
  EXPECT_FLOAT_EQ(lp::d_min, 1.0f);
  EXPECT_FLOAT_EQ(lp::d_max, 50.0f);
  EXPECT_EQ(lp::dif_geometry, -1);
  EXPECT_FLOAT_EQ(lp::det_distance, 0.0f);
  // Four cells: the fourth is ignored.
  read(std::string(nacl) + "CELL 4 5 6 90 91 92\nCELL 7 8 9 80 90 100\nCELL 1 1 1 90 90 90\n");
  EXPECT_EQ(lp::error_flag, 0);
  EXPECT_EQ(lp::n_cells, 3);
  EXPECT_FLOAT_EQ(lp::cells[0].lengths(1), 5.64f);
  EXPECT_FLOAT_EQ(lp::cells[1].lengths(3), 6.0f);
  EXPECT_FLOAT_EQ(lp::cells[1].angles(3), 92.0f);
  EXPECT_FLOAT_EQ(lp::cells[2].lengths(1), 7.0f);
  EXPECT_FLOAT_EQ(lp::cells[2].angles(1), 80.0f);
  // No CELL line at all.
  read("SPGR P 1\n");
  EXPECT_EQ(lp::n_cells, 0);

  struct Row {
    const char* lines;
    const char* error;  // "" none
    float wavelength, d_min;
    int32_t n_cells;
  };
  const float unread = -7.0f;  // what the reader never reached
  const Row rows[] = {
      {"CELL 4 5 6 90 90\n", "The number of items for defining the Cell Parameters is wrong", unread, 1.0f, 1},
      {"WAVE 1.5 0.5\n", "Error reading the Wavelength", 1.54056f, 1.0f, 1},
      {"LAMBDA 1.5 0.5\n", "", 1.5f, 1.0f, 1},
      {"WAVE 0.71\nLAMBDA 1.5\n", "", 0.71f, 1.0f, 1},
      {"D_MIN 0.8 2\n", "", 1.54056f, 0.8f, 1},
      {"DMIN 0.5\n", "", 1.54056f, 0.5f, 1},
      {"D_MIN\nDMIN 0.6\n", "", 1.54056f, 0.6f, 1},
      {"D_MIN 0\n", "The resolution limit D_MIN must be a positive number", unread, 0.0f, 1},
      {"D_MIN -1\n", "The resolution limit D_MIN must be a positive number", unread, -1.0f, 1},
  };
  for (const Row& r : rows) {
    lp::wavelength = unread;
    read(std::string(nacl) + r.lines);
    EXPECT_EQ(error(), r.error) << r.lines;
    EXPECT_EQ(lp::error_flag, *r.error != '\0' ? -1 : 0) << r.lines;
    EXPECT_FLOAT_EQ(lp::wavelength, r.wavelength) << r.lines;
    EXPECT_FLOAT_EQ(lp::d_min, r.d_min) << r.lines;
    EXPECT_EQ(lp::n_cells, r.n_cells) << r.lines;
  }
  read(std::string(nacl) + "D_MIN 0.8 2\n");
  for (int i = 1; i <= 3; ++i) {
    EXPECT_FLOAT_EQ(lp::xyz_limits(i, 1), -1.25f);
    EXPECT_FLOAT_EQ(lp::xyz_limits(i, 2), 1.25f);
  }
}

TEST_F(LumnInput, RadiationWords) {
  struct Row {
    const char* line;
    const char* code;
  } rows[] = {{"RADIATION Neutrons\n", "NUC"}, {"radiation electrons\n", "ELE"}, {"RADIATION X-rays\n", "XRA"},
              {"RADIATION synchrotron\n", "XRA"}, {"", "XRA"}};
  for (const auto& r : rows) {
    read(std::string(nacl) + r.line);
    EXPECT_EQ(lumn_proc::radiation_code(lp::radiation), r.code) << r.line;
  }
  read(std::string(nacl) + "RADIATION Neutrons\n");
  EXPECT_EQ(std::string(rt::trim(lp::radiation)), "neutrons");
}

TEST_F(LumnInput, AreaDetectorBlock) {
  const auto& g = klvr_sxtal_angles::detector_geometry;
  struct Row {
    const char* block;
    bool set;
    int32_t nh, nv;
    float h_size, v_size;
    const char* name;
  } rows[] = {
      {"psd_data\n", true, 640, 256, 2.5f, 1.5625f, "PSD"},
      {"   PSD_DATA\n  nh_nv_pixels 512 128\npixel_mm_hv  1.0 2.0\nname_inst D-Lab 12 chars+\n", true, 512, 128,
       1.0f, 2.0f, " D-Lab 12 ch"},
      {"psd_data\nnh_nv_pixels 512 x\npixel_mm_hv nothing\n", true, 640, 256, 2.5f, 1.5625f, "PSD"},
      {"psd_data 3\nnh_nv_pixels 512 128\n", false, 0, 0, 0.0f, 0.0f, ""},
      {"! psd_data\n# psd_data\n", false, 0, 0, 0.0f, 0.0f, ""},
  };
  for (const auto& r : rows) {
    klvr_sxtal_angles::detector_geometry = {};
    rt::assign(lp::psd_instrument_name, "");
    read(std::string(nacl) + r.block);
    EXPECT_EQ(lp::error_flag, 0) << r.block;
    EXPECT_EQ(g.set, r.set) << r.block;
    EXPECT_EQ(g.nh, r.nh) << r.block;
    EXPECT_EQ(g.nv, r.nv) << r.block;
    EXPECT_FLOAT_EQ(g.h_size, r.h_size) << r.block;
    EXPECT_FLOAT_EQ(g.v_size, r.v_size) << r.block;
    EXPECT_EQ(std::string(rt::trim(lp::psd_instrument_name)), r.name) << r.block;
    if (r.set) {
      EXPECT_FLOAT_EQ(g.distance, 764.0f);
      EXPECT_EQ(g.type, 3);
      EXPECT_FLOAT_EQ(g.x_offset + g.z_offset + g.y_offset, 0.0f);
    }
  }
}

TEST_F(LumnInput, ReflectionFileKeptOrGenerated) {
  const std::string five = "2 0 0 10.0 0.5\n1 1 1 5.0 0.2\n2 2 0 8.0 0.4\n";
  // Without atoms the file's values stay; lines of three or four numbers
  // give zero indices but the d-spacing of their first three numbers.
  write_file("list.hkl", "1 1 1 5.0 4.5 0.2\n2 0 0 10.0 0.5\n3 1 1\n2 2 2 7\n");
  read(std::string(nacl) + "HKLFIL list.hkl\n");
  ASSERT_EQ(lp::error_flag, 0);
  ASSERT_EQ(lp::reflections.n_items, 4);
  EXPECT_EQ(std::string(rt::trim(lp::hkl_file)), "list.hkl");
  const auto& it = lp::reflections.items;
  EXPECT_FLOAT_EQ(it(1).f_calc, 4.5f);
  EXPECT_FLOAT_EQ(it(1).f_obs_sigma, 0.2f);
  EXPECT_FLOAT_EQ(it(2).f_obs, 10.0f);
  EXPECT_FLOAT_EQ(it(2).f_obs_sigma, 0.5f);
  EXPECT_FLOAT_EQ(it(2).f_calc, 0.0f);
  EXPECT_EQ(it(3).indices(1), 0);
  EXPECT_NEAR(it(3).stl, std::sqrt(11.0f) / (2.0f * 5.64f), 1e-6f);
  EXPECT_EQ(it(4).indices(3), 0);
  EXPECT_NEAR(it(4).stl, std::sqrt(12.0f) / (2.0f * 5.64f), 1e-6f);

  // With atoms: five-number lines keep the list and get |Fc|, the same as
  // the module's list route gives for the same indices.
  const std::string with_atoms = std::string(nacl) + nacl_atoms + "HKLFIL list.hkl\n";
  // (The single route takes f' f'' of the wavelength, so the list route
  // is given it too.)
  auto expect_kept = [&](const char* what, int n) {
    ASSERT_EQ(lp::error_flag, 0) << what;
    ASSERT_EQ(lp::reflections.n_items, n) << what;
    lp::Reflist_Type copy = lp::reflections;
    klvr_sf_calculation::alloc_sf_tables(copy, lp::atoms, lp::spg, "XRA", lp::wavelength);
    klvr_sf_calculation::reflist_structure_factors(lp::atoms, lp::spg, copy, "XRA", lp::wavelength);
    for (int k = 1; k <= 3; ++k) {
      EXPECT_GT(lp::reflections.items(k).f_calc, 1.0f) << what << k;
      EXPECT_NEAR(lp::reflections.items(k).f_calc, copy.items(k).f_calc, 1e-3f * copy.items(k).f_calc)
          << what << k;
      EXPECT_FLOAT_EQ(lp::reflections.items(k).f_obs, copy.items(k).f_obs) << what << k;
    }
  };
  write_file("list.hkl", five);
  read(with_atoms);
  expect_kept("five numbers", 3);
  // The last line empty, or without numbers: the list is still the file's
  // (the lines without numbers are entries of zeros).
  write_file("list.hkl", five + "\n");
  read(with_atoms);
  expect_kept("empty last line", 4);
  write_file("list.hkl", five + "end\n   \n");
  read(with_atoms);
  expect_kept("text and blank last lines", 5);
  // A last line of six numbers: a generated list replaces the file's.
  write_file("list.hkl", five + "4 0 0 3.0 2.0 0.1\n");
  read(with_atoms);
  ASSERT_EQ(lp::error_flag, 0);
  int32_t n = 0;
  lp::Reflist_Type generated;
  klvr_reflections_utilities::hkl_gen_sxtal_list(lp::cells[0], lp::spg, 0.0001f, 1.0f, n, generated);
  EXPECT_EQ(lp::reflections.n_items, generated.n_items);
  EXPECT_GT(lp::reflections.n_items, 4);
  // No reflection file with atoms: generated too.
  read(std::string(nacl) + nacl_atoms);
  EXPECT_EQ(lp::reflections.n_items, generated.n_items);
}

TEST_F(LumnInput, SideFileFailures) {
  write_file("empty.hkl", "");
  write_file("headers.obs", "h k l I\n# observed\n1 2 3\n");
  write_file("obs.obs", "h k l I\n1 2 3 100.0\n1 2 3 4 5\n-1 0 2 50.5\n");
  write_file("ang.dat", "10 20 30 40\n11 21 31 41\n");
  write_file("ang3.dat", "10 20 30\n");
  write_file("planes.eld", "reciprocal_bases\n1.0 1.1 90\n1.2 1.3 80\nend_reciprocal_bases\n");
  struct Row {
    const char* lines;
    const char* error;
    int32_t dif_geometry;  // -9: not reached
  };
  const Row rows[] = {
      {"HKLFIL missing.hkl\n", "Reflection file not found. Please check it!", -9},
      {"HKLFIL empty.hkl\n", "No lines could be read for empty.hkl", -9},
      {"REFFIL missing.obs\n", "Reflection file not found. Please check it!", -9},
      {"REFFIL empty.hkl\n", "No lines could be read for empty.hkl", -9},
      {"REFFIL headers.obs\n", "No valid reflections information could be read for headers.obs", -9},
      {"DETSAMP 1 2\n", "Error reading the Distance between Detector and Sample", -9},
      {"DIFGEOM 1 2\n", "Error reading the Diffractometer Geometry", -1},
      {"ELDFIL missing.eld\n", "Electron diffraction file not found. Please check it!", -1},
      {"ANGFIL missing.dat\n", "Reflection file not found. Please check it!", -1},
      {"ANGFIL empty.hkl\nDIFGEOM 1\n", "No lines could be read for empty.hkl", 1},
      {"ANGFIL ang.dat\n", "Diffractometer Geometry not known!", -1},
      {"ANGFIL ang.dat\nDIFGEOM 6\n", "Diffractometer Geometry not known!", 6},
      {"ANGFIL ang.dat\nDIFGEOM 0\n", "Error reading the angles for (bisecting geometry)", 0},
      {"ANGFIL ang3.dat\nDIFGEOM 1\n", "Error reading the angles for (4C+0D)", 1},
      {"ANGFIL ang.dat\nDIFGEOM 2\n", "Error reading the angles for (4C+2D)", 2},
      {"ANGFIL ang.dat\nDIFGEOM 3\n", "Error reading the angles for (NB+0D)", 3},
      {"ANGFIL ang.dat\nDIFGEOM 4\n", "Error reading the angles for (NB+2D)", 4},
  };
  for (const Row& r : rows) {
    lp::dif_geometry = -9;
    read(std::string(nacl) + r.lines);
    EXPECT_EQ(error(), r.error) << r.lines;
    EXPECT_EQ(errors.size(), 1u) << r.lines;
    EXPECT_EQ(lp::error_flag, -1) << r.lines;
    EXPECT_EQ(lp::dif_geometry, r.dif_geometry) << r.lines;
    EXPECT_FALSE(lp::angles_read) << r.lines;
  }
  // Observed reflections: the lines of four numbers, in file order.
  read(std::string(nacl) + "REFFIL obs.obs\n");
  ASSERT_EQ(lp::error_flag, 0);
  ASSERT_EQ(lp::n_obs, 2);
  EXPECT_FLOAT_EQ(lp::obs_reflections(1).v[2], 3.0f);
  EXPECT_FLOAT_EQ(lp::obs_reflections(1).v[6], 100.0f);
  EXPECT_FLOAT_EQ(lp::obs_reflections(2).v[0], -1.0f);
  EXPECT_FLOAT_EQ(lp::obs_reflections(2).v[6], 50.5f);
  EXPECT_FLOAT_EQ(lp::obs_reflections(2).v[3] + lp::obs_reflections(2).v[4] + lp::obs_reflections(2).v[5], 0.0f);
  // Angles of a 4C+0D diffractometer: positions 1, 3, 4, 5; REFFIL and
  // ANGFIL together leave the count of the angles file.
  write_file("obs3.obs", "1 2 3 4\n1 2 3 4\n1 2 3 4\n");
  read(std::string(nacl) + "REFFIL obs3.obs\nDIFGEOM 1\nDETSAMP 120.5\nANGFIL ang.dat\n");
  ASSERT_EQ(lp::error_flag, 0);
  EXPECT_TRUE(lp::angles_read);
  EXPECT_EQ(lp::n_obs, 2);
  EXPECT_FLOAT_EQ(lp::det_distance, 120.5f);
  EXPECT_EQ(std::string(rt::trim(lp::hkl_file)), "ang.dat");
  const std::array<float, 10> want = {11, 0, 21, 31, 41, 0, 0, 0, 0, 0};
  EXPECT_EQ(lp::ang_reflections(2).a, want);
  // Planes and angles together, in either order: geometry 5, no angle line
  // parsed.
  for (const char* lines : {"ELDFIL planes.eld\nANGFIL ang.dat\n", "ANGFIL ang.dat\nELDFIL planes.eld\n"}) {
    read(std::string(nacl) + lines);
    ASSERT_EQ(lp::error_flag, 0) << lines;
    EXPECT_EQ(lp::dif_geometry, 5);
    EXPECT_TRUE(lp::ed_planes_read);
    EXPECT_TRUE(lp::angles_read);
    EXPECT_EQ(lp::n_obs, 2);
    EXPECT_EQ(lp::n_ed_planes, 2);
    EXPECT_EQ(lp::ang_reflections(1).a, (std::array<float, 10>{}));
  }
}

// Sites rounded off their special positions as the suite's writers round
// them (O1 0.1699(3) 0.3397(5) on the 6h mirror of P 63/m m c, O2 on 12k),
// their occupancies left out: each site's share of the general position,
// 6 and 12 of 24, weighs its structure factors (0.5 and 1 before).
TEST_F(LumnInput, SitesWithinRoundingOfSpecialPositionsTakeTheirShare) {
  read("TITLE BaFe\nCELL 5.892 5.892 23.183 90 90 120\nSPGR P 63/m m c\n"
       "ATOM Ba1 Ba 0.33333 0.66667 0.75000 0.5\nATOM O1 O 0.1699(3) 0.3397(5) 0.25000 0.5\n"
       "ATOM O2 O 0.1541(2) 0.3083(4) 0.0523(1) 0.5\n");
  ASSERT_EQ(lp::error_flag, 0) << error();
  ASSERT_EQ(lp::atoms.n_atoms, 3);
  const float shares[] = {2.0f / 24.0f, 6.0f / 24.0f, 12.0f / 24.0f};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(lp::atoms.atoms(i).occupancy, shares[i - 1], 1.0e-6f) << i;
    EXPECT_EQ(lp::atoms.atoms(i).site_multiplicity, static_cast<int>(shares[i - 1] * 24.0f + 0.5f)) << i;
  }
}

TEST_F(LumnInput, FilesThatAreNoInput) {
  // Blank name: no message; missing, empty, binary and truncated files never
  // crash and end with the error flag or a state without cells.
  rt::assign(lp::input_file, "");
  errors.clear();
  lumn_test::console_lines([] { lumn_proc::read_input_file(); });
  EXPECT_EQ(lp::error_flag, -1);
  EXPECT_TRUE(errors.empty());
  rt::assign(lp::input_file, "nothing_here.qzf");
  lumn_test::console_lines([] { lumn_proc::read_input_file(); });
  EXPECT_EQ(lp::error_flag, -1);
  EXPECT_NE(error().find("nothing_here.qzf"), std::string::npos) << error();
  read("");
  EXPECT_EQ(lp::error_flag, -1);
  EXPECT_NE(error().find("input.qzf"), std::string::npos) << error();
  std::string binary;
  for (int i = 0; i < 2000; ++i) binary.push_back(static_cast<char>((i * 37 + 11) % 256));
  read(binary);
  EXPECT_EQ(lp::n_cells, 0);
  read("TITLE cut\nCELL 5.64 5.6");
  EXPECT_EQ(lp::error_flag, -1);
  EXPECT_FALSE(error().empty());
  // Side files that are binary.
  write_file("bin.hkl", binary);
  read(std::string(nacl) + "HKLFIL bin.hkl\nREFFIL bin.hkl\n");
  EXPECT_EQ(error(), "No valid reflections information could be read for bin.hkl");
}

TEST_F(LumnInput, IndexRangeAndLayers) {
  lumn_proc::reflec_obs_limits();
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(lp::hkl_range(i, j), 0);
  EXPECT_EQ(lp::layer, (std::array<int32_t, 4>{}));
  klvr_reflections_utilities::init_reflist(lp::reflections, 4);
  const int hkl[4][3] = {{-4, 1, 2}, {4, 0, 5}, {0, 3, 3}, {1, 2, 4}};
  for (int k = 1; k <= 4; ++k)
    lp::reflections.items(k).indices = {hkl[k - 1][0], hkl[k - 1][1], hkl[k - 1][2]};
  lumn_proc::reflec_obs_limits();
  const int want[2][4] = {{-4, 0, 2, 0}, {4, 3, 5, 0}};
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(lp::hkl_range(i, j), want[i - 1][j - 1]) << i << j;
  EXPECT_EQ(lp::layer, (std::array<int32_t, 4>{0, 0, 2, 0}));
  klvr_reflections_utilities::init_reflist(lp::reflections);
  lumn_proc::reflec_obs_limits();
  EXPECT_EQ(lp::layer, (std::array<int32_t, 4>{}));
}

}  // namespace
