// The wavelength change against numpy's 2theta' = 2 asin(sin theta
// lambda_new / lambda_old), the points a longer wavelength drops, the
// ".NWL" file and its name, the dialogs that stop it; the normalisation
// of the displayed patterns and its rates.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "curvane/model/calc/wavelength_normalisation.h"
#include "curvane/model/plot/plot_state.h"
#include "tests/curvane/model/calc/calc_fixture.h"
#include "tests/support/files.h"

namespace {

using namespace curvane;

// Runs the wavelength change and the normalisation without a user: each fixture installs hooks in
// calculation_hooks that answer the dialogs from a scripted value. A test fills the patterns, sets
// the answers, calls the calculation once or more and reads the result back from the shared plot
// state, the recorded boxes, the log and the files written. Hooks and calculations talk through
// the globals wl and click_on_ok, so an answer must set both.
class WavelengthChange : public CalcTest {
 protected:
  std::vector<float> typed;  // the wavelengths the dialogs answer, in turn (none: Cancel)
  std::vector<int> asked;

  void SetUp() override {
    CalcTest::SetUp();
    calculation_hooks.select_longueurdonde = [this](int i) {
      asked.push_back(i);
      wl = click_on_ok = false;
      // The call is recorded before this test, so running out of answers is a Cancel with both
      // flags left false: with one typed value the first dialog gets typed[0] and the second, 2 >
      // 1, is cancelled.
      if (asked.size() > typed.size()) return;
      longueur_d_onde(i) = typed[asked.size() - 1];
      wl = click_on_ok = true;
    };
  }
};

TEST_F(WavelengthChange, NewAnglesMatchNumpyAndALongerWavelengthDropsPoints) {
  // Going to 2.29 multiplies sin theta by 1.486, so points above about 84.6 degrees 2theta would
  // need a sine over 1 and have no new angle.
  for (const float new_wl : {0.7093f, 2.29f}) {
    load_patterns(1, CalcTest::grid(5.0f, 0.04f, 3000));
    longueur_d_onde(1) = 1.5406f;
    typed = {new_wl};
    asked.clear();
    change_wave_length();
    ASSERT_EQ(Npat, 2);
    EXPECT_EQ(asked, std::vector<int>{2}) << "the source's wavelength is known";
    // The script reads the source's abscissae and intensities as two lines. The sine is rounded to
    // single precision before the cut at 1; only the arcsine is taken in double.
    const auto r = klvr_test::run_python_code(
        "import sys, numpy as np\n"
        "f = np.float32\n"
        "x, y = (np.array(l.split(), f) for l in sys.stdin.read().splitlines())\n"
        "s = (np.sin(x * f(np.pi / 360)) * f(sys.argv[1]) / f(1.5406)).astype(f)\n"
        "k = s * s < 1\n"
        "print(' '.join(repr(float(v)) for v in np.degrees(2 * np.arcsin(s[k].astype(float)))))\n"
        "print(' '.join(repr(float(v)) for v in y[k]))\n",
        {std::to_string(new_wl)}, column_line(1, false) + column_line(1, true));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = rows_of(r.out);
    // The counts must agree before the loop below, which indexes the oracle's rows by the
    // pattern's own count.
    ASSERT_EQ(static_cast<std::size_t>(nombre_de_points(2)), rows[0].size()) << new_wl;
    if (new_wl < 1.0f) {
      EXPECT_EQ(nombre_de_points(2), 3000) << "a shorter wavelength keeps every point";
    } else {
      EXPECT_LT(nombre_de_points(2), 3000);
    }
    for (int j = 1; j <= nombre_de_points(2); ++j) {
      ASSERT_NEAR(X(j, 2), rows[0][static_cast<std::size_t>(j - 1)], 2e-6 * rows[0][static_cast<std::size_t>(j - 1)])
          << new_wl << " point " << j;
      // Exact equality: intensities are carried over unscaled, and a dropped point must take its
      // intensity with it.
      ASSERT_EQ(Y(j, 2), rows[1][static_cast<std::size_t>(j - 1)]);
    }
    EXPECT_EQ(data_file(2).title, "new_wave_length");
    EXPECT_EQ(data_file(2).format, 1);
    EXPECT_EQ(longueur_d_onde(2), new_wl);
    EXPECT_EQ(nb_pattern_to_plot, 2);
    EXPECT_TRUE(click_on_ok);
  }
}

TEST_F(WavelengthChange, TheNwlFileBesideTheSource) {
  load_patterns(1, {20.0f, 40.0f, 60.0f});
  Y(1, 1) = 12.5f;
  Y(2, 1) = 100.0f;
  Y(3, 1) = 7.0f;
  std::filesystem::create_directories("job.v1");
  // Dots in both the directory and the stem: only the last extension may be replaced.
  data_file(1).name = "job.v1/nacl.x.dat";
  longueur_d_onde(1) = 1.5406f;
  typed = {0.7093f};
  change_wave_length();
  // First row: sin 10 = 0.17365, times 0.7093 / 1.5406 gives 0.07995, and twice its arcsine is
  // 9.17121 degrees. \xC5 is the angstrom sign as one Latin-1 byte, so UTF-8 output would not
  // match.
  const std::string golden =
      "! Powder Diffraction Pattern calculated from : job.v1/nacl.x.dat\n"
      "! Old wavelength:    1.54060 \xC5\n"
      "! New wavelength:    0.70930 \xC5\n"
      "        9.17121       12.50000\n"
      "       18.11990      100.00000\n"
      "       26.61799        7.00000\n";
  EXPECT_EQ(klvr_test::read_file("job.v1/nacl.x.NWL"), golden);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "job.v1/nacl.x.NWL has been created");
  EXPECT_EQ(boxes[0].caption, "Curvane message: ");
  EXPECT_FALSE(std::filesystem::exists("job.v1/nacl.x.NWL.part"));

  // Without an extension in the file name itself the default name is used in the same directory;
  // the dot of job.v1 does not count as one.
  EXPECT_EQ(nwl_file_name("job.v1/nacl"), "job.v1/new_wave_length.NWL");
  EXPECT_EQ(nwl_file_name("nacl"), "new_wave_length.NWL");
  EXPECT_EQ(nwl_file_name("a.b.dat"), "a.b.NWL");
}

TEST_F(WavelengthChange, CancelledDialogsOrNoFreeSlotChangeNothing) {
  load_patterns(1, {20.0f, 40.0f, 60.0f});
  data_file(1).name = "nacl.dat";
  // Too small to be taken as a known wavelength, so the source's dialog comes before the new
  // pattern's.
  longueur_d_onde(1) = 0.05f;
  typed = {};
  change_wave_length();
  EXPECT_EQ(asked, std::vector<int>{1}) << "the source's wavelength asked first";
  EXPECT_EQ(Npat, 1);

  asked.clear();
  // One answer for two dialogs: the source's is confirmed, the new pattern's cancelled.
  typed = {1.5406f};
  change_wave_length();
  EXPECT_EQ(asked, (std::vector<int>{1, 2}));
  EXPECT_EQ(Npat, 1) << "the new wavelength cancelled";
  EXPECT_FALSE(std::filesystem::exists("nacl.NWL"));

  // With every slot taken the refusal must come before any dialog, though an answer is still
  // available.
  Npat = MaxCourbes;
  asked.clear();
  boxes.clear();
  change_wave_length();
  EXPECT_TRUE(asked.empty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, " ! No free pattern for the new wavelength: close a pattern first !");
  EXPECT_EQ(Npat, MaxCourbes);
}

class Normalization : public CalcTest {
 protected:
  // No value is Cancel; an empty string is OK pressed on an empty field, which has its own
  // default.
  std::optional<std::string> typed;
  int extrema = 0;
  void SetUp() override {
    CalcTest::SetUp();
    calculation_hooks.normalization_rate = [this](const std::string& shown) {
      EXPECT_EQ(shown, "100");
      return typed;
    };
    calculation_hooks.calcul_extrema = [this] {
      ++extrema;
      // Recognisable limits, so a test can tell that the user's zoom was copied from them after
      // this call.
      zoom_Ymin = -1.0f;
      zoom_Ymax = 123.0f;
    };
  }
  // Starts from the first point, not from 0, so an all-negative pattern gives its true maximum;
  // the pattern needs at least one point.
  float maximum(int k) const {
    float m = Y(1, k);
    for (int j = 2; j <= nombre_de_points(k); ++j) m = std::max(m, Y(j, k));
    return m;
  }
};

TEST_F(Normalization, RatesAndTheirDefaults) {
  struct Case {
    const char* typed;
    float rate;
  };
  // An empty field means 1, while zero and negative rates fall back to 100.
  for (const Case c : {Case{"100", 100.0f}, Case{"", 1.0f}, Case{"0", 100.0f}, Case{"-5", 100.0f}, Case{"250", 250.0f}}) {
    load_patterns(2, CalcTest::grid(10.0f, 0.02f, 2000), true);
    trace_pattern(2) = true;
    // Taken before the call, which overwrites both; the patterns are reloaded for each case so
    // that scalings do not build up.
    const float m1 = maximum(1), s1 = sigY(10, 1);
    typed = c.typed;
    data_normalization();
    EXPECT_TRUE(click_on_ok);
    EXPECT_FLOAT_EQ(maximum(1), c.rate) << "typed '" << c.typed << "'";
    EXPECT_FLOAT_EQ(maximum(2), c.rate) << "typed '" << c.typed << "'";
    // Sigma takes the intensities' factor, rate / old maximum: a maximum of 50 brought to 250
    // multiplies both by 5.
    EXPECT_FLOAT_EQ(sigY(10, 1), s1 * c.rate / m1) << "sigma alike";
  }
  EXPECT_EQ(take_log().back(), "           ===> normalization_rate:   250.0000");
}

TEST_F(Normalization, CancelUnreadableAndNonPositivePatterns) {
  load_patterns(2, {1.0f, 2.0f, 3.0f});
  for (int j = 1; j <= 3; ++j) Y(j, 2) = -1.0f;
  typed = std::nullopt;
  data_normalization();
  EXPECT_FALSE(click_on_ok);
  EXPECT_EQ(extrema, 1) << "Cancel still recomputes the limits";
  EXPECT_EQ(user_zoom_ymax, 123.0f);
  EXPECT_EQ(user_zoom_ymin, -1.0f);

  typed = "abc";
  data_normalization();
  // Still the one call made by Cancel: unlike Cancel, unreadable text returns before the limits
  // are recomputed.
  EXPECT_EQ(extrema, 1) << "an unreadable rate ends at once";

  typed = "100";
  data_normalization();
  EXPECT_FLOAT_EQ(maximum(1), 100.0f);
  EXPECT_EQ(Y(1, 2), -1.0f);
  // The boxes are not cleared in this test, so a count of one also shows that Cancel and the
  // unreadable rate opened none.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, " ! No positive intensity, left unchanged: pattern_2 !");
}

}  // namespace
