// The resolution-file template and the simple-calculation template: the
// .irf writer against the editor's reader and the refinement program's
// reader, the first line's kind, and the template's choices in the model.
#include <cmath>
#include <map>

#include "dossel/model/irf_file.h"
#include "dossel/screens/templates.h"
#include "refinement/patterns/resolution_file.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "tests/dossel/screens/dossel_fixture.h"

namespace {

using namespace dossel;
using namespace tessaro;

Irf_Fields constant_wavelength(int ireso) {
  Irf_Fields x;
  x.title = "D2B test instrument";
  x.ireso = ireso;
  x.jobt = true;
  x.jobt_entry = 3;
  x.prof = true;
  x.prof_entry = 7;  // pseudo-Voigt, 5
  x.shapes = {0.1, 0.2, 0.3};
  x.wave = true;
  x.wavelengths = {1.5940, 1.5940, 0.0};
  x.geom = true;
  x.geom_entry = 6;
  x.geom_value = 2.5;
  x.thrg = true;
  x.range = {5.0, 0.05, 160.0};
  x.cthm = true;
  x.cthm_value = 0.8;
  x.rkk = true;
  x.rkk_value = 0.91;
  x.asym = true;
  x.asymmetry = {0.02, 0.03};
  x.uvw = true;
  x.uvw_rows = 2;
  x.uvw_values = {{{0.01, -0.02, 0.03, 0.04, 0.05, 0.06}, {0.11, -0.12, 0.13, 0.14, 0.15, 0.16}}};
  return x;
}

Irf_Fields time_of_flight(int ireso) {
  Irf_Fields x;
  x.title = "Bank 1";
  x.ireso = ireso;
  x.jobt = true;
  x.jobt_entry = 5;
  x.twoth = true;
  x.twoth_value = 144.845;
  x.tofrg = true;
  x.tof_range = {2000.0, 5.0, 19000.0};
  x.d2tof = true;
  x.dtt = {7476.91, ireso == 5 ? -1.54 : 0.0};
  x.sigma = true;
  x.sigmas = {1.1, 2.2, 3.3};
  x.gamma = true;
  x.gammas = {0.5, 0.6, 0.7};
  x.d2tot = true;
  x.dtt_t = {7480.0, -1.2, 0.4, 0.05};
  x.alfbe = true;
  x.alpha_beta = {0.1, 0.02, 0.3, 0.04};
  x.alfbt = true;
  x.alpha_beta_t = {0.5, 0.06, 0.7, 0.08};
  return x;
}

Irf_Fields table_of(int n) {
  Irf_Fields x;
  x.title = "Table";
  x.ireso = 4;
  x.points = n;
  for (int k = 0; k < n && k < irf_max_points; ++k)
    x.table[static_cast<std::size_t>(k)] = {10.0 + k, 0.01 * (k + 1), 0.002 * (k + 1)};
  return x;
}

template <std::size_t N>
void expect_near(const std::array<double, N>& a, const std::array<double, N>& b, const std::string& what) {
  for (std::size_t k = 0; k < N; ++k) EXPECT_NEAR(a[k], b[k], 1e-4) << what << " [" << k << "]";
}

// Every field the page of the IRESO shows, read back as written.
void expect_same_page(const Irf_Fields& a, const Irf_Fields& b) {
  EXPECT_EQ(a.ireso, b.ireso);
  EXPECT_EQ(a.jobt, b.jobt);
  EXPECT_EQ(a.jobt_entry, b.jobt_entry);
  if (b.ireso == 4) {
    EXPECT_EQ(a.points, b.points);
    for (int k = 0; k < b.points; ++k)
      expect_near(a.table[static_cast<std::size_t>(k)], b.table[static_cast<std::size_t>(k)], "point");
  } else if (b.ireso >= 5) {
    EXPECT_EQ(a.twoth, b.twoth);
    EXPECT_NEAR(a.twoth_value, b.twoth_value, 1e-4);
    expect_near(a.tof_range, b.tof_range, "TOFRG");
    expect_near(a.dtt, b.dtt, "D2TOF");
    expect_near(a.sigmas, b.sigmas, "SIGMA");
    expect_near(a.gammas, b.gammas, "GAMMA");
    expect_near(a.dtt_t, b.dtt_t, "D2TOT");
    expect_near(a.alpha_beta, b.alpha_beta, "ALFBE");
    expect_near(a.alpha_beta_t, b.alpha_beta_t, "ALFBT");
    EXPECT_TRUE(a.tofrg && a.d2tof && a.sigma && a.gamma && a.d2tot && a.alfbe && a.alfbt);
  } else {
    EXPECT_EQ(a.prof_entry, b.prof_entry);
    expect_near(a.shapes, b.shapes, "PROF");
    expect_near(a.wavelengths, b.wavelengths, "WAVE");
    EXPECT_EQ(a.geom_entry, b.geom_entry);
    EXPECT_NEAR(a.geom_value, b.geom_value, 1e-4);
    expect_near(a.range, b.range, "THRG");
    EXPECT_NEAR(a.cthm_value, b.cthm_value, 1e-4);
    EXPECT_NEAR(a.rkk_value, b.rkk_value, 1e-4);
    expect_near(a.asymmetry, b.asymmetry, "ASYM");
    EXPECT_EQ(a.uvw_rows, b.uvw_rows);
    for (int r = 0; r < b.uvw_rows; ++r)
      expect_near(a.uvw_values[static_cast<std::size_t>(r)], b.uvw_values[static_cast<std::size_t>(r)], "UVW");
    EXPECT_TRUE(a.prof && a.wave && a.geom && a.thrg && a.cthm && a.rkk && a.asym && a.uvw);
  }
}

// The refinement program's reader of pattern 1 on the file, as the
// template calls it.
void read_as_the_refinement_does(const std::string& file, int res) {
  pattern_control.job(1) = res >= 5 ? -3 : 2;
  pattern_control.uni(1) = res >= 5 ? 1 : 0;
  run_control.nph = 1;
  run_dimensions.npatt = 1;
  run_identity.resolution_file_name(1) = rt::ftext(512, file);
  pattern_control.res(1) = res;
  resolution_file_error = false;
  read_resolution_file(1);
  ASSERT_FALSE(resolution_file_error) << resolution_file_message;
}

TEST_F(Dossel, ResolutionFilesOfEveryKindReadBackInBothReaders) {
  for (int ireso : {-1, 1, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE("IRESO " + std::to_string(ireso));
    const Irf_Fields written = ireso == 4   ? table_of(7)
                               : ireso >= 5 ? time_of_flight(ireso)
                                            : constant_wavelength(ireso);
    const std::string name = "kind" + std::to_string(ireso + 1);
    ASSERT_EQ(write_irf_template(name, written), "");
    EXPECT_EQ(irf_resolution_kind(name + ".irf"), ireso);
    Irf_Fields read;
    ASSERT_EQ(read_irf_template(name, ireso, read), "");
    expect_same_page(read, written);
    EXPECT_EQ(read.title, "" + written.title + " ireso " + (ireso == -1 ? "  -1" : "   " + std::to_string(ireso)));

    // The refinement program's table reader takes no comment line between
    // the count and the points, which this file has before them.
    if (ireso == 4) continue;
    read_as_the_refinement_does(name + ".irf", ireso);
    const auto& pc = pattern_control;
    const auto& r = resolution_tables;
    if (ireso >= 5) {
      EXPECT_NEAR(r.twothetabank(1), 144.845f, 1e-3);
      EXPECT_NEAR(pc.thmin(1), 2000.0f, 1e-3);
      EXPECT_NEAR(r.dtt1_i(1), 7476.91f, 1e-2);
      if (ireso == 5) {
        EXPECT_NEAR(r.dtt2_i(1), -1.54f, 1e-4);
      }
      EXPECT_NEAR(r.sig0_i(1), 3.3f, 1e-4);
      EXPECT_NEAR(r.gamma1_i(1), 0.6f, 1e-4);
      EXPECT_NEAR(r.xcross_i(1), 0.4f, 1e-4);
      EXPECT_NEAR(r.beta1_i(1), 0.04f, 1e-4);
      EXPECT_NEAR(r.alpha1t_i(1), 0.7f, 1e-4);
    } else {
      EXPECT_EQ(pc.job(1), 1) << "JOBT NEUT: neutrons";
      EXPECT_NEAR(pc.lambda1(1), 1.594f, 1e-4);
      EXPECT_NEAR(pc.thmax(1), 160.0f, 1e-4);
      EXPECT_NEAR(pc.rpolarz(1), 0.91f, 1e-4);
      EXPECT_EQ(pc.npr(1), 5);
      EXPECT_NEAR(phase_pattern_parameters.value(1, slots::y, 1), 0.3f, 1e-4);
      EXPECT_NEAR(r.tab_dl[0][0], 0.03f, 1e-4);
      EXPECT_NEAR(r.u_inst(1)[0], 0.01f, 1e-5);
      EXPECT_NEAR(r.w_inst(1)[1], 0.13f, 1e-5);
      EXPECT_NEAR(r.z_inst(1)[1], 0.16f, 1e-5);
    }
  }
}

TEST_F(Dossel, ResolutionFileGoldens) {
  for (auto [ireso, golden] : {std::pair{1, "irf_ireso1.irf"}, std::pair{5, "irf_ireso5.irf"}}) {
    Irf_Fields x = ireso == 1 ? constant_wavelength(1) : time_of_flight(5);
    ASSERT_EQ(write_irf_template("golden", x), "");
    EXPECT_EQ(klvr_test::read_file("golden.irf"),
              klvr_test::read_file(klvr_test::source_path(std::string("tests/dossel/golden/") + golden)))
        << golden;
  }
}

// The edge cases of the writer and reader, each a change to a file of one
// kind and what the written file and the fields read back then hold.
TEST_F(Dossel, ResolutionFileEdgeCases) {
  struct Case {
    const char* name;
    Irf_Fields fields;
    std::vector<std::string> lines;                // lines the file must hold
    std::vector<std::string> absent;               // texts it must not hold
    std::function<void(const Irf_Fields&)> check;  // on the fields read back
  };
  auto with = [](Irf_Fields x, auto change) {
    change(x);
    return x;
  };
  const Irf_Fields cw = with(Irf_Fields{}, [](Irf_Fields& x) {
    x.title = "plain";
    x.ireso = 1;
  });
  const std::vector<Case> cases = {
      {"title without the word",
       cw,
       {"plain ireso    1"},
       {},
       [](const Irf_Fields& r) { EXPECT_EQ(r.title, "plain ireso    1"); }},
      // The number after the word follows the dialog's IRESO: the file
      // announces the kind it holds.
      {"title with the word, IRESO changed",
       with(cw,
            [](Irf_Fields& x) {
              x.title = "old ireso 3 bank";
              x.ireso = 2;
            }),
       {"old ireso 2 bank"},
       {},
       [](const Irf_Fields& r) { EXPECT_EQ(r.title, "old ireso 2 bank"); }},
      {"IRESO 4 and 0 write no JOBT",
       with(table_of(0),
            [](Irf_Fields& x) {
              x.jobt = true;
              x.jobt_entry = 1;
            }),
       {"!   Points", "   0"},
       {"JOBT"},
       nullptr},
      {"IRESO 0 writes the first line only",
       with(cw,
            [](Irf_Fields& x) {
              x.ireso = 0;
              x.jobt = x.wave = true;
            }),
       {"plain ireso    0"},
       {"JOBT", "WAVE", "!"},
       nullptr},
      {"JOBT without an entry",
       with(cw, [](Irf_Fields& x) { x.jobt = true; }),
       {"!       JOBT"},
       {"JOBT "},
       [](const Irf_Fields& r) { EXPECT_FALSE(r.jobt); }},
      {"PROF Thompson-Cox-Hastings",
       with(cw,
            [](Irf_Fields& x) {
              x.prof = true;
              x.prof_entry = 10;
              x.shapes = {1, 2, 3};
            }),
       {"PROF      7         0.0000      0.0000      0.0000"},
       {},
       [](const Irf_Fields& r) { EXPECT_EQ(r.prof_entry, 10); }},
      {"PROF without an entry comes back Gaussian",
       with(cw, [](Irf_Fields& x) { x.prof = true; }),
       {},
       {},
       [](const Irf_Fields& r) { EXPECT_EQ(r.prof_entry, 2); }},
      {"GEOM TRMF",
       with(cw,
            [](Irf_Fields& x) {
              x.geom = true;
              x.geom_entry = 6;
              x.geom_value = 1.25;
            }),
       {"GEOM TRMF       1.2500"},
       {},
       [](const Irf_Fields& r) {
         EXPECT_EQ(r.geom_entry, 6);
         EXPECT_DOUBLE_EQ(r.geom_value, 1.25);
       }},
      {"GEOM TRMB",
       with(cw,
            [](Irf_Fields& x) {
              x.geom = true;
              x.geom_entry = 5;
              x.geom_value = 9;
            }),
       {"GEOM TRMB"},
       {},
       [](const Irf_Fields& r) {
         EXPECT_EQ(r.geom_entry, 5);
         EXPECT_EQ(r.geom_value, 0.0);
       }},
      {"D2TOF with IRESO 6 one value",
       with(time_of_flight(6),
            [](Irf_Fields& x) {
              x.dtt = {100.0, 7.0};
            }),
       {"!      Dtt1_i", "D2TOF      100.00000"},
       {},
       [](const Irf_Fields& r) { EXPECT_EQ(r.dtt[1], 0.0); }},
      {"U-V-W one row",
       with(cw,
            [](Irf_Fields& x) {
              x.uvw = true;
              x.uvw_rows = 1;
              x.uvw_values[1] = {9, 9, 9, 9, 9, 9};
            }),
       {"     0.00000     0.00000     0.00000     0.00000     0.00000     0.00000"},
       {"9.0"},
       [](const Irf_Fields& r) { EXPECT_EQ(r.uvw_rows, 1); }},
      {"seven points",
       table_of(7),
       {"   7", "        16.0000       0.070000       0.014000"},
       {"17.0"},
       [](const Irf_Fields& r) { EXPECT_EQ(r.points, 7); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(write_irf_template("edge", c.fields), "");
    const std::string text = klvr_test::read_file("edge.irf");
    const auto lines = klvr_test::read_lines("edge.irf");
    for (const std::string& l : c.lines)
      EXPECT_NE(std::find(lines.begin(), lines.end(), l), lines.end()) << l << "\n" << text;
    for (const std::string& t : c.absent)
      EXPECT_EQ(text.find(t, text.find('\n')), std::string::npos) << t << "\n" << text;
    Irf_Fields r;
    ASSERT_EQ(read_irf_template("edge", c.fields.ireso, r), "");
    if (c.check) c.check(r);
  }
}

TEST_F(Dossel, ResolutionFileReaderTakesKeysInAnyCase) {
  klvr_test::write_file("mixed.irf", "t ireso 1\n  wave 1.5 1.6 0.5\nGeom psd 3.5\n# note\nrKk 0.7\n");
  Irf_Fields r;
  ASSERT_EQ(read_irf_template("mixed", 1, r), "");
  EXPECT_TRUE(r.wave);
  EXPECT_DOUBLE_EQ(r.wavelengths[2], 0.5);
  EXPECT_EQ(r.geom_entry, 4);
  EXPECT_DOUBLE_EQ(r.geom_value, 3.5);
  EXPECT_DOUBLE_EQ(r.rkk_value, 0.7);
  // A keyword line whose values cannot be read is refused at its line.
  klvr_test::write_file("bad.irf", "t ireso 1\nthrg 1 x 3\n");
  EXPECT_EQ(read_irf_template("bad", 1, r), "The values of the THRG line cannot be read\r\n(bad.irf, line 2)");
}

// A GEOM line means one geometry and one number to the refinement program
// and to the editor: the word by its first letters in any case (a full
// spelling too), the number from the column after those letters whatever
// the spacing; a line one of them refuses the other refuses.
TEST_F(Dossel, GeometryLinesReadAsTheRefinementReadsThem) {
  constexpr float none = -1.0f;  // no number given: the values before stay
  struct Case {
    const char* line;
    int kind;  // 1 BRAG ... 6 TRMF, 0 none; -1 the line refused
    float value;
  };
  const Case cases[] = {
      {"GEOM SYNC 0.95", 3, 0.95f},
      {"geom sync 0.95", 3, 0.95f},
      {"GEOM   Sync 0.95", 3, 0.95f},
      {"GEOM SYNC", 3, none},
      {"GEOM SYNCHROTRON 0.95", -1, none},
      {"GEOM SYNC nan", -1, none},
      {"GEOM DEBYE-SCHERRER", 2, none},
      {"GEOM debye", 2, none},
      {"GEOM Bragg-Brentano", 1, none},
      {"GEOM  PSD   55.0", 4, 55.0f},
      {"GEOM psd55.0", 4, 55.0f},
      {"GEOM PSD", 4, none},
      {"GEOM trmb", 5, none},
      {"GEOM TRMF  0.45", 6, 0.45f},
      {"GEOM TRMF,0.45", -1, none},
      {"GEOM\tSYNC 0.95", 3, 0.95f},  // a tab is a blank, to the refinement program too
      {"GEOM OTHER 5", 0, none},
  };
  constexpr int ilo_of_kind[] = {7, 0, -2, 3, 1, 2, 4};  // 7: the control file's, kept
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string name = "geom" + std::to_string(n++);
    klvr_test::write_file(name + ".irf", "t ireso 1\n" + std::string(c.line) + "\n1 2 3 4 5 6\n");
    pattern_control.job(1) = 2;
    pattern_control.uni(1) = 0;
    run_control.nph = 1;
    run_dimensions.npatt = 1;
    run_identity.resolution_file_name(1) = rt::ftext(512, name + ".irf");
    pattern_control.res(1) = 1;
    pattern_control.ilo(1) = 7;
    pattern_control.rpolarz(1) = none;
    control_file_head.psd(1) = none;
    resolution_file_error = false;
    read_resolution_file(1);
    Irf_Fields x;
    const std::string message = read_irf_template(name, 1, x);
    if (c.kind < 0) {
      EXPECT_TRUE(resolution_file_error);
      EXPECT_EQ(message, "The values of the GEOM line cannot be read\r\n(" + name + ".irf, line 2)");
      continue;
    }
    ASSERT_FALSE(resolution_file_error) << resolution_file_message;
    EXPECT_EQ(message, "");
    EXPECT_EQ(pattern_control.ilo(1), ilo_of_kind[c.kind]);
    EXPECT_EQ(x.geom_entry, c.kind);
    EXPECT_EQ(pattern_control.rpolarz(1), c.kind == 3 ? c.value : none);
    EXPECT_EQ(control_file_head.psd(1), c.kind == 4 || c.kind == 6 ? c.value : none);
    EXPECT_EQ(static_cast<float>(x.geom_value), c.value == none ? 0.0f : c.value);
  }
}

TEST_F(Dossel, ResolutionFileRefusalsNameTheFileAndLine) {
  std::string sixty_one = "t ireso 4\n60\n";
  for (int k = 0; k < 61; ++k) sixty_one += std::to_string(10 + k) + " 0.1 0.2\n";
  std::string points_line = "t ireso 4\n61\n";
  const std::string three_rows = "t ireso 1\n1 2 3 4 5 6\n1 2 3 4 5 6\n1 2 3 4 5 6\n";
  klvr_test::write_file("many.irf", sixty_one);
  klvr_test::write_file("count.irf", points_line);
  klvr_test::write_file("rows.irf", three_rows);
  klvr_test::write_file("five.irf", "t ireso 1\nWAVE 1.54 1.54 0.0\n0.01 0.02 0.03 0.04 0.05\n");
  klvr_test::write_file("empty.irf", "");
  struct Case {
    const char* name;
    int ireso;
    std::string expected;
  };
  for (const Case& c :
       {Case{"many", 4, "many.irf, line 63"}, Case{"count", 4, "count.irf, line 2"}, Case{"absent", 1, "absent.irf"},
        Case{"five", 1, "five.irf, line 3"}, Case{"empty", 1, "Error reading IRF File!"}}) {
    SCOPED_TRACE(c.name);
    Irf_Fields r;
    r.title = "untouched";
    const std::string message = read_irf_template(c.name, c.ireso, r);
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    EXPECT_EQ(r.title, "untouched");
  }
  // A third U V W row is past what the refinement program reads of a
  // constant-wavelength file: the file loads with two.
  Irf_Fields rows;
  EXPECT_EQ(read_irf_template("rows", 1, rows), "");
  EXPECT_EQ(rows.uvw_rows, 2);
  // Saving: a JOBT of the other instrument kind, a folder that is not there.
  Irf_Fields x = constant_wavelength(1);
  x.jobt_entry = 5;
  EXPECT_EQ(write_irf_template("nowrite", x), "JOBT and IRESO are incompatibles!");
  x = time_of_flight(6);
  x.jobt_entry = 2;
  EXPECT_EQ(write_irf_template("nowrite", x), "JOBT and IRESO are incompatibles!");
  EXPECT_FALSE(fs::exists("nowrite.irf"));
  EXPECT_NE(write_irf_template("no/such/folder/f", table_of(1)).find("no/such/folder/f.irf"), std::string::npos);
  // A save over an existing file replaces it whole.
  ASSERT_EQ(write_irf_template("over", constant_wavelength(1)), "");
  ASSERT_EQ(write_irf_template("over", table_of(1)), "");
  EXPECT_EQ(klvr_test::read_lines("over.irf").size(), 5u);
  EXPECT_FALSE(fs::exists("over.irf.new"));
}

TEST_F(Dossel, FirstLineAnnouncesTheKind) {
  struct Case {
    const char* first_line;
    int kind;
  };
  for (const Case& c : {Case{"D2B ireso 5", 5}, Case{"x ireso  -1", -1}, Case{"IRESO 5", 0}, Case{"ireso 5 6", 0},
                        Case{"ireso", 0}, Case{"no word here", 0}, Case{"a iresox 3", 3}}) {
    klvr_test::write_file("first.irf", std::string(c.first_line) + "\nWAVE 1 1 1\n");
    EXPECT_EQ(irf_resolution_kind("first.irf"), c.kind) << c.first_line;
  }
  std::string message;
  EXPECT_EQ(irf_resolution_kind("missing.irf", &message), 0);
  EXPECT_NE(message.find("missing.irf"), std::string::npos);
  klvr_test::write_file("empty.irf", "");
  EXPECT_EQ(irf_resolution_kind("empty.irf", &message), 0);
  EXPECT_NE(message.find("empty.irf"), std::string::npos);
}

TEST_F(Dossel, TemplateChoicesIntoTheModel) {
  ASSERT_EQ(write_irf_template("k1", constant_wavelength(1)), "");
  ASSERT_EQ(write_irf_template("k5", time_of_flight(5)), "");
  ASSERT_EQ(write_irf_template("k6", time_of_flight(6)), "");
  klvr_test::write_file("upper.irf", "Bank IRESO 5\n");
  // A file that announces no kind is read as the pattern reads it.
  klvr_test::write_file("noireso.irf", "D2B of the lab\nJOBT XRAY\n  0.004 -0.002 0.003 0.0 0.0 0.0\n");
  struct Case {
    const char* name;
    Template_Choices choices;
    bool done;
    int job, uni, res, npr;
  };
  const std::vector<Case> cases = {
      {"OK at once", {}, true, 2, 0, 0, 0},
      {"neutron", {2, false, ""}, true, 3, 0, 0, 0},
      {"time of flight", {3, false, ""}, true, -3, 1, 0, 0},
      {"blank file name", {1, true, "  "}, false, 2, 0, 0, 0},
      {"upper-case IRESO", {2, true, "upper.irf"}, false, 3, 0, 0, 0},
      {"missing file", {2, true, "none.irf"}, false, 3, 0, 0, 0},
      {"no ireso, U V W X Y Z", {1, true, "noireso.irf"}, true, 2, 0, 1, 0},
      {"kind 1", {2, true, "k1.irf"}, true, 3, 0, 1, 0},
      {"kind 5", {3, true, "k5.irf"}, true, -3, 1, 5, 9},
      {"kind 6", {3, true, "k6.irf"}, true, -3, 1, 6, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session.new_model = false;
    const Template_Outcome out = apply_simple_template(c.choices, false);
    EXPECT_EQ(out.done, c.done);
    if (!c.done) {
      // Refused before the model is touched, naming the file and, when it
      // reads, its first line.
      EXPECT_FALSE(session.new_model);
      const std::string file = c.choices.irf_file;
      if (rt::trim(file).empty()) {
        EXPECT_EQ(out.message, "Instrumental Resolution File is neccesary...");
      } else {
        EXPECT_NE(out.message.find("(" + file + ")"), std::string::npos) << out.message;
        const std::vector<std::string> lines =
            fs::exists(file) ? klvr_test::read_lines(file) : std::vector<std::string>{};
        if (!lines.empty()) EXPECT_NE(out.message.find("\"" + lines[0] + "\""), std::string::npos) << out.message;
      }
      continue;
    }
    EXPECT_EQ(out.message, "");
    EXPECT_TRUE(session.new_model);
    EXPECT_EQ(rt::trim(control_file_head.title), "COMM");
    EXPECT_EQ(run_control.nph, 1);
    EXPECT_EQ(run_dimensions.npatt, 1);
    EXPECT_EQ(pattern_control.ls2(1), 4);
    EXPECT_EQ(pattern_control.job(1), c.job);
    EXPECT_EQ(pattern_control.uni(1), c.uni);
    EXPECT_EQ(pattern_control.res(1), c.res);
    EXPECT_EQ(phase_state.npr(1)(1), c.npr);
    if (c.done) {
      EXPECT_EQ(pattern_control.prf(1), 3);
    }
    if (c.res != 0) {
      EXPECT_EQ(phase_pattern_parameters.value(1, slots::u, 1), 0.0f);
    }
  }
  // A file's JOBT word does not turn the calculation into a refinement.
  klvr_test::write_file("jobt.irf", "t ireso 1\nJOBT XR\n");
  apply_simple_template({2, true, "jobt.irf"}, false);
  EXPECT_EQ(pattern_control.job(1), 3);
  // After an import the model stays: only the template's fields change.
  phase_control.nat(1) = 2;
  control_file_head.title = rt::ftext(150, "COMM imported");
  const Template_Outcome out = apply_simple_template({1, false, ""}, true);
  EXPECT_TRUE(out.done);
  EXPECT_EQ(phase_control.nat(1), 2);
  EXPECT_EQ(rt::trim(control_file_head.title), "COMM imported");
}

// ---- the dialogs

using klvr_gui_test::Modal;

constexpr std::string_view nacl_cif =
    "data_nacl\n_publ_section_title 'Sodium chloride'\n_cell_length_a 5.6402\n_cell_length_b 5.6402\n"
    "_cell_length_c 5.6402\n_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
    "_symmetry_space_group_name_H-M 'F m -3 m'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
    "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy\n"
    "_atom_site_B_iso_or_equiv\nNa1 Na 0.0 0.0 0.0 1.0 1.20\nCl1 Cl 0.5 0.5 0.5 1.0 0.95\n";

// Templates > Simple Calculations: the radiation, the CIF imported in the
// dialog, the resolution (a file of the given name, or the defaults),
// then OK and Save.
void make_calculation(const fs::path& home, int radiation, const std::string& irf) {
  klvr_gui_test::on_next_modal([radiation](Modal& m) {
    EXPECT_EQ(m.title(), "Simple Calculation Template");
    EXPECT_FALSE(m.enabled(1370));
    m.choose_radio(radiation == 1 ? 1377 : radiation == 2 ? 1379 : 1384);
    m.press_button(1452);
  });
  klvr_gui_test::on_next_modal([home](Modal& m) { m.choose_file((home / "nacl.cif").string()); });
  klvr_gui_test::on_next_modal([irf](Modal& m) {
    Modal atoms = m.page(259);
    EXPECT_EQ(atoms.cell_text(1374, 1, 2), "Cl1");
    EXPECT_EQ(atoms.cell_text(1374, 3, 2), "0.50000");
    EXPECT_EQ(m.page(252).field_text(1373).substr(0, 8), "F m -3 m");
    EXPECT_EQ(m.page(252).cell_text(1372, 1, 1), "5.640200");
    if (!irf.empty()) {
      m.choose_radio(1450);
      m.set_field_text(1370, irf);
    }
  });
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.enabled(1370), m.radio(1245) == 2);
    m.press_button(gui::dialog_ok);
  });
}

TEST_F(Dossel, TemplateOkAtOnceGivesAFreshModel) {
  ASSERT_TRUE(start(home_));
  klvr_gui_test::on_next_modal([](Modal& m) {
    Modal cell = m.page(252);
    EXPECT_EQ(cell.background(1390), gui::colour_yellow);
    EXPECT_FALSE(cell.enabled(1390));
    cell.set_check(1375, true);
  });
  klvr_gui_test::on_next_modal([](Modal& m) {
    Modal cell = m.page(252);
    EXPECT_TRUE(cell.enabled(1390));
    EXPECT_FALSE(cell.enabled(1376)) << "no operators yet";
    cell.set_spin(1390, 5);
  });
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_TRUE(m.page(252).enabled(1376));
    EXPECT_EQ(gui::grid_row_count(1376), 5);
    m.choose_radio(1450);
  });
  std::string text;
  // IRF File without a name: the box, and the dialog stays.
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(gui::dialog_ok); });
  answer(&text, "OK");
  klvr_gui_test::on_next_modal([](Modal& m) {
    m.choose_radio(1245);
    m.press_button(gui::dialog_ok);
  });
  command(cmd_simple);
  EXPECT_EQ(text, "Instrumental Resolution File is neccesary...");
  EXPECT_EQ(rt::trim(control_file_head.title), "COMM");
  EXPECT_EQ(pattern_control.job(1), 2);
  EXPECT_EQ(pattern_control.prf(1), 3);
  EXPECT_TRUE(session.new_model);
  EXPECT_TRUE(gui::command_enabled(cmd_save));
  EXPECT_EQ(gui::status_text(2), "Profiles:  1");
}

// An import whose file choice was cancelled keeps the model read from a
// control file: OK changes only the template's fields.
TEST_F(Dossel, TemplateAfterACancelledImportKeepsTheModel) {
  for (const char* f : {"nacl.pcr", "nacl.dat"})
    fs::copy_file(klvr_test::source_path(std::string("examples/nacl/") + f), home_ / f);
  ASSERT_TRUE(start(home_, {"nacl"}));
  ASSERT_EQ(phase_control.nat(1), 2);
  const float a = phase_pattern_parameters.value(1, slots::cell_a, 1);
  klvr_gui_test::on_next_modal([](Modal& m) {
    m.choose_radio(1384);
    m.press_button(1452);
  });
  cancel_dialog();
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.page(259).cell_text(1374, 1, 2), "Cl1") << "the pages show the model as it stands";
    // The cell of the file, not the coefficients of 1/d^2 the run works on.
    for (int c = 1; c <= 6; ++c)
      EXPECT_EQ(m.page(252).cell_text(1372, c, 1), c <= 3 ? "5.640000" : "90.000") << "column " << c;
    m.press_button(gui::dialog_ok);
  });
  command(cmd_simple);
  EXPECT_EQ(phase_control.nat(1), 2);
  EXPECT_EQ(phase_pattern_parameters.value(1, slots::cell_a, 1), a);
  EXPECT_EQ(pattern_control.job(1), -3);
  EXPECT_EQ(pattern_control.uni(1), 1);
  EXPECT_EQ(pattern_control.ls2(1), 4);
}

// IRF File ticked with no name: OK is refused, and Cancel after it leaves
// the loaded model as it was (the file saved after it is the file saved
// before).
TEST_F(Dossel, TemplateRefusedOkKeepsTheModel) {
  for (const char* f : {"nacl.pcr", "nacl.dat"})
    fs::copy_file(klvr_test::source_path(std::string("examples/nacl/") + f), home_ / f);
  ASSERT_TRUE(start(home_, {"nacl"}));
  const auto saved = [&](const char* name) {
    choose(home_ / name);
    command(cmd_save_as);
    std::vector<std::string> v = klvr_test::read_lines(home_ / name);
    std::erase_if(v, [](const std::string& l) { return l.find("Files =>") != std::string::npos; });
    return v;
  };
  const auto plain = saved("plain.pcr");
  std::string text;
  klvr_gui_test::on_next_modal([](Modal& m) {
    m.choose_radio(1450);
    m.press_button(gui::dialog_ok);
  });
  answer(&text, "OK");
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(gui::dialog_cancel); });
  command(cmd_simple);
  EXPECT_EQ(text, "Instrumental Resolution File is neccesary...");
  EXPECT_EQ(saved("cancelled.pcr"), plain);
}

#ifdef TESSARUN_PROGRAM
// New models that run: the template's file of each radiation, from a CIF
// made here, calculated by the refinement program.
TEST_F(Dossel, TemplateCalculationsRun) {
  Irf_Fields bank = time_of_flight(5);
  bank.jobt = false;
  bank.tof_range = {3000.0, 5.0, 12000.0};
  // The refinement program generates the reflections from the pattern's
  // own Dtt1, which the instrument grid gives (the file's Dtt1_i is added
  // for the peak positions only): the file carries none.
  bank.dtt = {0.0, 0.0};
  bank.sigmas = {20.0, 10.0, 1.0};
  bank.gammas = {0.0, 0.0, 0.0};
  bank.alpha_beta = {0.0, 0.04, 0.5, 0.01};
  bank.d2tot = bank.alfbt = false;
  struct Case {
    const char* name;
    int radiation;
    std::string irf;
    int job;
  };
  for (const Case& c : {Case{"xray", 1, "", 2}, Case{"neutron", 2, "", 3}, Case{"tof", 3, "bank.irf", -3}}) {
    SCOPED_TRACE(c.name);
    const fs::path dir = home_ / c.name;
    fs::create_directories(dir);
    klvr_test::write_file(dir / "nacl.cif", nacl_cif);
    if (!c.irf.empty()) {
      ASSERT_EQ(write_irf_template((dir / "bank").string(), bank), "");
    }
    ASSERT_TRUE(start(dir));
    make_calculation(dir, c.radiation, c.irf);
    command(cmd_simple);
    if (c.radiation == 3) pattern_parameters.value(2, 1) = 7476.91f;
    command(cmd_save);
    ASSERT_TRUE(fs::exists(dir / "nacl.pcr"));
    // Read back: the values the template chose.
    run_identity.file_code = rt::ftext(512, (dir / "nacl").string());
    load_control_file();
    EXPECT_EQ(pattern_control.job(1), c.job);
    EXPECT_EQ(pattern_control.prf(1), 3);
    EXPECT_EQ(phase_control.nat(1), 2);
    EXPECT_EQ(pattern_control.res(1), c.irf.empty() ? 0 : 5);
    if (!c.irf.empty()) {
      EXPECT_EQ(phase_state.npr(1)(1), 9);
    }
    ASSERT_EQ(rt::execute_program(TESSARUN_PROGRAM, {"nacl"}), 0);
    EXPECT_TRUE(fs::exists(dir / "nacl.prf"));
    dossel_end();
  }
}
#endif

TEST_F(Dossel, ResolutionDialogSavesAndLoadsEveryField) {
  ASSERT_TRUE(start(home_));
  std::string zero;
  // A constant-wavelength file typed in, saved, then loaded in a fresh
  // dialog.
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Visualize | Create | Modify Instrumental Resolution File");
    m.set_field_text(1460, "typed");
    m.set_field_text(1463, "typed title");
    m.set_spin(1488, 4);
  });
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.tab(1131), 308);
    m.set_spin(1488, 0);
  });
  answer(&zero, "OK");
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.tab(1131), 308) << "the tabs stay";
    m.set_spin(1488, 2);
  });
  klvr_gui_test::on_next_modal([](Modal& m) {
    Modal cw = m.page(310);
    EXPECT_FALSE(cw.enabled(1469));
    cw.set_check(1466, true);
  });
  klvr_gui_test::on_next_modal([](Modal& m) {
    Modal cw = m.page(310);
    EXPECT_TRUE(cw.enabled(1469));
    cw.set_cell(1469, 1, 1, "1.54");
    cw.set_cell(1469, 2, 1, "1.544");
    cw.set_cell(1469, 3, 1, "0.5");
    cw.set_check(1496, true);
  });
  klvr_gui_test::on_next_modal([](Modal& m) { m.page(310).choose_option(1499, 6); });
  klvr_gui_test::on_next_modal([](Modal& m) {
    Modal cw = m.page(310);
    EXPECT_TRUE(cw.enabled(1500));
    cw.set_field_text(1500, "2.25");
    cw.set_check(1484, true);
  });
  klvr_gui_test::on_next_modal([](Modal& m) {
    Modal cw = m.page(310);
    for (int c = 1; c <= 6; ++c) cw.set_cell(1485, c, 1, std::to_string(c));
    for (int c = 1; c <= 3; ++c) cw.set_cell(1485, c, 2, std::to_string(10 + c));
    m.press_button(1458);
  });
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(1486); });
  command(cmd_irf_template);
  EXPECT_EQ(zero, "Zero value is not permitted");
  Irf_Fields read;
  ASSERT_EQ(read_irf_template("typed", 2, read), "");
  EXPECT_EQ(read.title, "typed title ireso    2");
  EXPECT_DOUBLE_EQ(read.wavelengths[2], 0.5);
  EXPECT_EQ(read.geom_entry, 6);
  EXPECT_DOUBLE_EQ(read.geom_value, 2.25);
  ASSERT_EQ(read.uvw_rows, 2);
  EXPECT_DOUBLE_EQ(read.uvw_values[1][2], 13.0);
  EXPECT_DOUBLE_EQ(read.uvw_values[1][3], 0.0) << "past the first empty cell";

  // Load: the kind from the first line, its page, every field.
  ASSERT_EQ(write_irf_template("tof", time_of_flight(6)), "");
  ASSERT_EQ(write_irf_template("table", table_of(7)), "");
  klvr_gui_test::on_next_modal([](Modal& m) {
    m.set_field_text(1460, "tof");
    m.press_button(1459);
  });
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.spin_value(1488), 6);
    EXPECT_EQ(m.tab(1131), 309);
    Modal tof = m.page(309);
    EXPECT_TRUE(tof.checked(1472));
    EXPECT_EQ(tof.cell_text(1480, 1, 1), "7476.91000");
    EXPECT_EQ(tof.option(1465), 5);
    EXPECT_TRUE(tof.enabled(1473));
    m.set_field_text(1460, "table");
    m.press_button(1459);
  });
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.tab(1131), 308);
    Modal table = m.page(308);
    EXPECT_EQ(table.spin_value(1493), 7);
    EXPECT_EQ(table.cell_text(1489, 6, 3), "15.0000");
    EXPECT_EQ(gui::grid_cell_state(1489, 5, 4), gui::CellState::disabled);
    EXPECT_EQ(gui::grid_cell_state(1489, 1, 5), gui::CellState::disabled);
    EXPECT_EQ(gui::grid_cell_state(1489, 2, 4), gui::CellState::enabled);
    m.set_field_text(1460, "absent");
    m.press_button(1459);
  });
  std::string missing;
  answer(&missing, "OK");
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.page(308).spin_value(1493), 7) << "a failed Load changes no field";
    EXPECT_EQ(m.field_text(1460), "table") << "the file the form shows";
    // The name mistyped into Load, now typed for Save: a new file, no question.
    m.set_field_text(1460, "absent");
    m.press_button(1458);
  });
  klvr_gui_test::on_next_modal([](Modal& m) {
    m.set_field_text(1460, "");
    m.press_button(1458);
  });
  std::string blank;
  answer(&blank, "OK");
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(1486); });
  command(cmd_irf_template);
  EXPECT_NE(missing.find("absent.irf"), std::string::npos) << missing;
  EXPECT_EQ(blank, "You need introduce the name of the IRF file");
  EXPECT_EQ(klvr_test::read_file("absent.irf"), klvr_test::read_file("table.irf"));
}

// Load takes a file whose first line announces no kind as the kind the
// refinement program reads it as (here U V W X Y Z: 1), with its JOBT word
// as that program reads it; Save without an edit keeps every line (the
// title then announces the kind); a title holding "ireso" as a word keeps
// its words. A file that tells no kind is refused by its name and first
// line, as is a file with a line the form does not keep (S2ENRG), which
// stays as it was.
TEST_F(Dossel, ResolutionDialogLoadsWhatTheRefinementReadsAndSavesNoLess) {
  ASSERT_TRUE(start(home_));
  const std::string uvw = "0.020 -0.010 0.005 0.000 0.010 0.000";
  klvr_test::write_file("lab.irf", "My test diffractometer\nJOBT XRAY\n" + uvw + "\n");
  klvr_test::write_file("word.irf", "Data of the ireso study\n" + uvw + "\n");
  klvr_test::write_file("none.irf", "Only a title\n! and a comment\n");
  const std::string more = "Lab with energies\nJOBT XRAY\nS2ENRG 1.0 2.0 3.0\n" + uvw + "\n";
  klvr_test::write_file("more.irf", more);
  const auto load = [](const char* name) {
    klvr_gui_test::on_next_modal([name](Modal& m) {
      m.set_field_text(1460, name);
      m.press_button(1459);
    });
  };
  const auto save = [] { klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(1458); }); };
  load("lab");
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.spin_value(1488), 1);
    EXPECT_EQ(m.tab(1131), 310);
    const Modal cw = m.page(310);
    EXPECT_TRUE(cw.checked(1484));
    EXPECT_TRUE(cw.checked(1501));
    EXPECT_EQ(cw.option(1465), 1);  // X-Ray
  });
  save();
  load("word");
  save();
  load("none");
  std::string refused;
  answer(&refused, "OK");
  std::string more_refused;
  load("more");
  answer(&more_refused, "OK");
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(1486); });
  command(cmd_irf_template);

  const std::vector<std::string> lab = klvr_test::read_lines("lab.irf");
  ASSERT_EQ(lab.size(), 5u);
  EXPECT_EQ(lab[0], "My test diffractometer ireso    1");
  EXPECT_EQ(lab[2], "JOBT XR");
  EXPECT_EQ(lab[4], "     0.02000    -0.01000     0.00500     0.00000     0.01000     0.00000");
  std::string message;
  EXPECT_EQ(irf_pattern_kind("lab.irf", false, message), 1) << message;
  const std::vector<std::string> word = klvr_test::read_lines("word.irf");
  ASSERT_EQ(word.size(), 3u);
  EXPECT_EQ(word[0], "Data of the ireso 1 study");
  EXPECT_EQ(irf_resolution_kind("word.irf"), 1);
  EXPECT_NE(refused.find("none.irf"), std::string::npos) << refused;
  EXPECT_NE(refused.find("\"Only a title\""), std::string::npos) << refused;
  EXPECT_NE(more_refused.find("holds the keyword S2ENRG"), std::string::npos) << more_refused;
  EXPECT_NE(more_refused.find("more.irf, line 3"), std::string::npos) << more_refused;
  EXPECT_EQ(klvr_test::read_file("more.irf"), more);
}

// What the refinement program reads of a resolution file, after a state
// of its own (a wavelength and a polarisation it has before the file).
struct Read_Values {
  float rpolarz, lambda1, u, v, w, zero, dtt1, dtt2, psd;
  int ilo;
};
Read_Values refinement_reading(const std::string& file, int res) {
  pattern_control.lambda1(1) = 1.54056f;
  pattern_control.rpolarz(1) = 0.5f;
  pattern_control.ilo(1) = 7;
  control_file_head.psd(1) = -1.0f;
  auto& r = resolution_tables;
  r.zero_i(1) = r.dtt1_i(1) = r.dtt2_i(1) = 0.0f;
  r.u_inst(1)[0] = r.v_inst(1)[0] = r.w_inst(1)[0] = 0.0f;
  read_as_the_refinement_does(file, res);
  return {pattern_control.rpolarz(1),
          pattern_control.lambda1(1),
          r.u_inst(1)[0],
          r.v_inst(1)[0],
          r.w_inst(1)[0],
          r.zero_i(1),
          r.dtt1_i(1),
          r.dtt2_i(1),
          control_file_head.psd(1),
          pattern_control.ilo(1)};
}

// Load and Save with no edit: the refinement program reads the saved file
// as it read the one loaded (the order of RKK and GEOM SYNC, a D2TOF line
// of three values, every digit of WAVE and of the U V W row, a GEOM word
// spelt out, in lower case or spaced out, a GEOM line without its
// number); a WAVE line
// after the U V W row, which it never reads, is not shown, and the Save
// names it before it goes; a five-column table (IRESO 8) is refused by
// name, and a Save over it asks first.
TEST_F(Dossel, ResolutionDialogSavesWhatTheRefinementReadAsItReadIt) {
  ASSERT_TRUE(start(home_));
  const std::string uvw = "0.001234 -0.000456 0.000078 0.0 0.012345 0.0\n";
  struct Case {
    const char* name;
    int res;
    std::string text;
    bool asks;
  } cases[] = {
      {"order", 1, "Order ireso 1\nJOBT NEUT\nWAVE 0.412345 0.412345 0.0\nRKK 0.95\nGEOM SYNC 0.91\n" + uvw, false},
      {"after", 1, "After ireso 1\nJOBT NEUT\n" + uvw + "WAVE 1.2 1.2 0.0\n", true},
      {"zero", 5, "Zero ireso 5\nJOBT TOF\nTOFRG 2000.0 5.0 19000.0\nD2TOF 6000.0 -2.0 5.0\n", false},
      // Keywords in lower case mean to both programs what they mean in
      // capitals.
      {"lower", 1, "Lower ireso 1\njobt neut\nwave 0.412345 0.412345 0.0\nrkk 0.95\n" + uvw, false},
      {"lowtof", 5, "Low ireso 5\njobt tof\ntofrg 2000.0 5.0 19000.0\nd2tof 6000.0 -2.0 5.0\n", false},
      {"debye", 1, "Debye ireso 1\nGEOM DEBYE-SCHERRER\n" + uvw, false},
      {"bragg", 1, "Bragg ireso 1\ngeom Bragg-Brentano\n" + uvw, false},
      {"sync", 1, "Sync ireso 1\nGEOM   Sync 0.93\n" + uvw, false},
      {"psd", 1, "Psd ireso 1\nGEOM  psd   55.0\n" + uvw, false},
      {"psdjoined", 1, "Joined ireso 1\nGEOM PSD55.0\n" + uvw, false},
      // Without their number: the control file's value holds, and the
      // saved line gives none either (it had been saved as 0).
      {"psdbare", 1, "Bare ireso 1\nGEOM PSD\n" + uvw, false},
      {"syncbare", 1, "Bare ireso 1\nGEOM SYNC\n" + uvw, false},
  };
  std::vector<Read_Values> before;
  for (const Case& c : cases) {
    klvr_test::write_file(std::string(c.name) + ".irf", c.text);
    klvr_test::write_file(std::string("was_") + c.name + ".irf", c.text);
    before.push_back(refinement_reading(std::string("was_") + c.name + ".irf", c.res));
  }
  klvr_test::write_file("table8.irf", "Five columns ireso 8\n 2\n 10.0 0.1 0.2 0.01 0.02\n 20.0 0.1 0.2 0.01 0.02\n");
  std::vector<std::string> boxes;
  const auto box = [&boxes](const char* button) {
    klvr_gui_test::on_next_modal([&boxes, button](Modal& m) {
      boxes.push_back(m.text());
      m.press(button);
    });
  };
  bool wave_shown = true;
  for (const Case& c : cases) {
    const std::string name = c.name;
    klvr_gui_test::on_next_modal([name](Modal& m) {
      m.set_field_text(1460, name);
      m.press_button(1459);
    });
    klvr_gui_test::on_next_modal([name, &wave_shown](Modal& m) {
      if (name == "after") wave_shown = m.page(310).checked(1466);
      m.press_button(1458);
    });
    if (c.asks) box("Yes");
  }
  klvr_gui_test::on_next_modal([](Modal& m) {
    m.set_field_text(1460, "table8");
    m.press_button(1459);
  });
  box("OK");
  klvr_gui_test::on_next_modal([](Modal& m) {
    m.set_field_text(1460, "table8");
    m.press_button(1458);
  });
  box("No");
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(1486); });
  command(cmd_irf_template);
  klvr_gui_test::expect_all_handled();

  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_NE(boxes[0].find("WAVE 1.2 1.2 0.0"), std::string::npos) << boxes[0];
  EXPECT_FALSE(wave_shown) << "the WAVE line after the U V W row is not what the refinement reads";
  EXPECT_NE(boxes[1].find("table8.irf"), std::string::npos) << boxes[1];
  EXPECT_NE(boxes[1].find("IRESO 8"), std::string::npos) << boxes[1];
  EXPECT_NE(boxes[2].find("10.0 0.1 0.2 0.01 0.02"), std::string::npos) << boxes[2];
  EXPECT_EQ(klvr_test::read_file("table8.irf"),
            "Five columns ireso 8\n 2\n 10.0 0.1 0.2 0.01 0.02\n 20.0 0.1 0.2 0.01 0.02\n");
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.name);
    const Read_Values a = before[k], b = refinement_reading(std::string(c.name) + ".irf", c.res);
    EXPECT_EQ(a.rpolarz, b.rpolarz);
    EXPECT_EQ(a.lambda1, b.lambda1);
    EXPECT_EQ(a.u, b.u);
    EXPECT_EQ(a.v, b.v);
    EXPECT_EQ(a.w, b.w);
    EXPECT_EQ(a.zero, b.zero);
    EXPECT_EQ(a.dtt1, b.dtt1);
    EXPECT_EQ(a.dtt2, b.dtt2);
    EXPECT_EQ(a.psd, b.psd);
    EXPECT_EQ(a.ilo, b.ilo);
  }
  EXPECT_EQ(before[0].rpolarz, 0.91f);
  EXPECT_EQ(before[2].zero, 5.0f);
  EXPECT_EQ(before[3].lambda1, 0.412345f);
  EXPECT_EQ(before[3].rpolarz, 0.95f);
  EXPECT_EQ(before[4].zero, 5.0f);
  EXPECT_EQ(before[5].ilo, -2);
  EXPECT_EQ(before[6].ilo, 0);
  EXPECT_EQ(before[7].ilo, 3);
  EXPECT_EQ(before[7].rpolarz, 0.93f);
  EXPECT_EQ(before[8].psd, 55.0f);
  EXPECT_EQ(before[9].ilo, 1);
  EXPECT_EQ(before[9].psd, 55.0f);
  EXPECT_EQ(before[10].ilo, 1);
  EXPECT_EQ(before[10].psd, -1.0f);
  EXPECT_EQ(before[11].ilo, 3);
  EXPECT_EQ(before[11].rpolarz, 0.5f);
  EXPECT_EQ(klvr_test::read_lines("psdbare.irf")[2], "GEOM PSD");
}

// A refused Load leaves the form standing for the file it showed: the name
// field goes back to that file, so Save rewrites it and never the file
// refused; a Save typed over the refused file asks first, also when it
// would drop none of its lines.
TEST_F(Dossel, ResolutionDialogAfterARefusedLoadSavesNoOtherFilesFields) {
  ASSERT_TRUE(start(home_));
  const std::string uvw = "0.020 -0.010 0.005 0.000 0.010 0.000\n";
  struct Case {
    const char* shown;
    std::string shown_text;
    const char* refused;
    std::string refused_text;
  } cases[] = {
      {"lab", "Lab ireso 1\nJOBT XRAY\nWAVE 1.5406 1.5444 0.5\n" + uvw, "table8",
       "Five columns ireso 8\n 2\n 10.0 0.1 0.2 0.01 0.02\n 20.0 0.1 0.2 0.01 0.02\n"},
      // Six numbers in both: the refused file loses no line to the form.
      {"tiny", "Tiny ireso 1\n" + uvw, "nine", "Nine ireso 9\n0.5 0.5 0.5 0.5 0.5 0.5\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused);
    klvr_test::write_file(std::string(c.shown) + ".irf", c.shown_text);
    klvr_test::write_file(std::string(c.refused) + ".irf", c.refused_text);
    const Read_Values before = refinement_reading(std::string(c.shown) + ".irf", 1);
    const std::string shown = c.shown, refused = c.refused;
    std::string refusal, asked, name_after;
    klvr_gui_test::on_next_modal([shown](Modal& m) {
      m.set_field_text(1460, shown);
      m.press_button(1459);
    });
    klvr_gui_test::on_next_modal([refused](Modal& m) {
      m.set_field_text(1460, refused);
      m.press_button(1459);
    });
    answer(&refusal, "OK");
    klvr_gui_test::on_next_modal([&name_after](Modal& m) {
      name_after = m.field_text(1460);
      m.press_button(1458);
    });
    klvr_gui_test::on_next_modal([refused](Modal& m) {
      m.set_field_text(1460, refused);
      m.press_button(1458);
    });
    answer(&asked, "No");
    klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(1486); });
    command(cmd_irf_template);
    klvr_gui_test::expect_all_handled();

    EXPECT_NE(refusal.find(refused + ".irf"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("The form keeps the fields of " + shown + ".irf"), std::string::npos) << refusal;
    EXPECT_EQ(name_after, shown) << "the name of the file the form shows";
    EXPECT_NE(asked.find(refused + ".irf is not the file the form shows"), std::string::npos) << asked;
    EXPECT_EQ(klvr_test::read_file(refused + ".irf"), c.refused_text);
    // The file the form shows, saved: both readers take what they took.
    Irf_Fields read;
    ASSERT_EQ(read_irf_template(shown, 1, read), "");
    EXPECT_TRUE(read.uvw);
    const Read_Values after = refinement_reading(shown + ".irf", 1);
    EXPECT_EQ(after.lambda1, before.lambda1);
    EXPECT_EQ(after.u, before.u);
    EXPECT_EQ(after.w, before.w);
  }
}

}  // namespace

namespace {

// What a Save of the form would not write back is refused at Load by
// its keyword (or "a second bank") and line, as a kind the dialog does
// not edit, the file and the form left as they were: a time-of-flight
// look-up table (the tests' own bank, the file a run writes, a table of
// two rows), a second bank after END, NPROF, ZD2TOF, S2ENRG, a keyword of
// the other instrument kind, a word that is no keyword, a keyword in a
// table. The files the dialog does edit load, and a Save of them to a new
// name drops none of their lines.
TEST_F(Dossel, ResolutionDialogRefusesALookUpTableByItsLine) {
  ASSERT_TRUE(start(home_));
  fs::copy_file(klvr_test::source_path("tests/refinement/patterns/data/irf_tof.irf"), "bank.irf");
  fs::copy_file(klvr_test::source_path("tests/refinement/end_of_run/golden/tof_two_banks.irf"), "run.irf");
  const std::string uvw = " 0.01 -0.02 0.03 0.1 0.2 0.0\n";
  klvr_test::write_file("two.irf",
                        "Two rows ireso 5\nTWOTH 145.0\nLIST_SIG_GAM_ALF_BET 2\n"
                        " 1.0 10 0.0 0.3 0.05\n 2.0 20 0.0 0.2 0.04\n");
  klvr_test::write_file("six.irf",
                        "Six columns ireso 5\nTWOTH 145.0\nLIST_SIG_GAM_ALF_BET_SHIFT 1\n"
                        " 1.0 10 0.0 0.3 0.05 0.1\n");
  klvr_test::write_file("banks.irf",
                        "Two banks ireso 5\nTWOTH 145.0\nD2TOF 7476.9 -1.5\nEND\n! bank 2\n\n"
                        "TWOTH 90.0\nD2TOF 5000.0 -1.0\n");
  klvr_test::write_file("nprof.irf", "Profile ireso 5\nNPROF 9\nTWOTH 145.0\n");
  klvr_test::write_file("zero.irf", "Zero first ireso 5\nTWOTH 145.0\nZD2TOF -5.0 7476.9 -1.5\n");
  klvr_test::write_file("energy.irf", "Energies ireso 1\nWAVE 1.54 1.54 0.0\nS2ENRG 1.0 2.0 3.0\n" + uvw);
  klvr_test::write_file("other.irf", "Other kind ireso 1\nD2TOF 7476.9 -1.5\n" + uvw);
  klvr_test::write_file("word.irf", "A word ireso 5\nTWOTH 145.0\nBANK 2\n");
  klvr_test::write_file("table.irf", "Table ireso 4\nWAVE 1.54 1.54 0.0\n1\n20 0.1 0.02\n");
  struct Case {
    const char* name;
    int ireso;
    const char* what;
    int line;
  };
  const Case cases[] = {{"bank", 5, "the keyword NPROF", 4},
                        {"run", 5, "the keyword NPROF", 5},
                        {"six", 5, "a look-up table (LIST_SIG_GAM_ALF_BET_SHIFT)", 3},
                        {"two", 5, "a look-up table (LIST_SIG_GAM_ALF_BET)", 3},
                        {"banks", 5, "a second bank (after END)", 7},
                        {"nprof", 5, "the keyword NPROF", 2},
                        {"zero", 5, "the keyword ZD2TOF", 3},
                        {"energy", 1, "the keyword S2ENRG", 3},
                        {"other", 1, "the keyword D2TOF", 2},
                        {"word", 5, "the line \"BANK 2\"", 3},
                        {"table", 4, "the keyword WAVE", 2}};
  // Files the dialog edits: the tests' own constant-wavelength file, a
  // time-of-flight bank of each kind, a table.
  fs::copy_file(klvr_test::source_path("tests/refinement/patterns/data/irf_cw.irf"), "cw.irf");
  klvr_test::write_file("tof5.irf",
                        "Bank ireso 5\nJOBT TOF\nTOFRG 5000.0 5.0 20000.0\nD2TOF 7476.9 -1.5 -5.0\nTWOTH 145.0\n"
                        "SIGMA 1.0 2.0 3.0\nGAMMA 0.0 1.5 0.0\nALFBE 0.1 0.03 0.2 0.04\n");
  klvr_test::write_file("tof6.irf",
                        "Bank ireso 6\nTOFRG 5000.0 5.0 20000.0\nD2TOF 7476.9\nTWOTH 145.0\n"
                        "D2TOT 7400.0 -1.0 0.3 0.02\nALFBT 0.1 0.03 0.2 0.04\n");
  klvr_test::write_file("tab4.irf", "Widths ireso 4\n2\n20 0.1 0.02\n40 0.2 0.04\n");
  const char* edited[] = {"cw", "tof5", "tof6", "tab4"};
  std::vector<std::string> boxes(std::size(cases));
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const std::string name = cases[k].name;
    klvr_gui_test::on_next_modal([name](Modal& m) {
      m.set_field_text(1460, name);
      m.press_button(1459);
    });
    answer(&boxes[k], "OK");
  }
  std::map<std::string, std::string> before;
  for (const char* name : edited) {
    const std::string file = std::string(name) + ".irf";
    before[file] = klvr_test::read_file(file);
    klvr_gui_test::on_next_modal([name](Modal& m) {
      m.set_field_text(1460, name);
      m.press_button(1459);
    });
    klvr_gui_test::on_next_modal([name](Modal& m) {
      m.set_field_text(1460, std::string(name) + "_saved");
      m.press_button(1458);
    });
  }
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(1486); });
  std::map<std::string, std::string> refused;
  for (const Case& c : cases) refused[c.name] = klvr_test::read_file(std::string(c.name) + ".irf");
  command(cmd_irf_template);
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.name);
    EXPECT_NE(boxes[k].find(std::string("holds ") + c.what + ", which this dialog does not edit"), std::string::npos)
        << boxes[k];
    EXPECT_NE(boxes[k].find(std::string(c.name) + ".irf, line " + std::to_string(c.line) + ")"), std::string::npos)
        << boxes[k];
    Irf_Fields fields;
    fields.title = "untouched";
    EXPECT_NE(read_irf_template(c.name, c.ireso, fields), "");
    EXPECT_EQ(fields.title, "untouched");
    EXPECT_EQ(klvr_test::read_file(std::string(c.name) + ".irf"), refused[c.name]);
  }
  for (const char* name : edited) {
    SCOPED_TRACE(name);
    const std::string file = std::string(name) + ".irf";
    EXPECT_EQ(klvr_test::read_file(file), before[file]);
    ASSERT_TRUE(fs::exists(std::string(name) + "_saved.irf"));
    EXPECT_EQ(irf_lines_dropped(file, klvr_test::read_lines(std::string(name) + "_saved.irf")),
              std::vector<std::string>{});
  }
}

}  // namespace
