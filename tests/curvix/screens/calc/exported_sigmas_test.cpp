// The standard deviations the .xys export writes after each calculation on
// the profiles, against the rules of error propagation for independent
// points written out here: a sum or difference adds the variances, an
// average divides their sum by k^2, a factor f on the intensities takes
// the deviations to |f| times theirs, an added constant or a shift of the
// abscissae leaves them; a smoothed profile, and a sum with a profile that
// holds no variances, are written without deviations (the column of 0).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "curvix/model/calc/profile_calculations.h"
#include "curvix/model/state/modes.h"
#include "curvix/model/transform/profile_transforms.h"
#include "curvix/screens/calc/calc_dialogs.h"
#include "curvix/screens/calc/calculations.h"
#include "curvix/screens/files/file_openers.h"
#include "tests/curvix/screens/calc/calc_session.h"
#include "tests/support/files.h"

namespace {

using curvix_calc_test::CalcSession;
using curvix_calc_test::Modal;
namespace ci = crv::calc_ids;

constexpr int n = 8;
float sigma_a(int i) { return 3.0f + static_cast<float>(i); }
float sigma_b(int i) { return 2.0f + 0.5f * static_cast<float>(i); }

class CurvixExportedSigmas : public CalcSession {
 protected:
  // Profiles A and B on one grid, with their variances.
  static void two_profiles(bool b_has_variance = true) {
    curvix_calc_test::Profile_Spec a, b;
    for (int i = 1; i <= n; ++i) {
      const float x = 10.0f + 0.5f * static_cast<float>(i - 1);
      a.x.push_back(x);
      b.x.push_back(x);
      a.y.push_back(1000.0f + 40.0f * static_cast<float>(i));
      b.y.push_back(300.0f + 5.0f * static_cast<float>(i));
      a.variance.push_back(sigma_a(i) * sigma_a(i));
      b.variance.push_back(sigma_b(i) * sigma_b(i));
    }
    a.filename = "a.dat";
    b.filename = "b.dat";
    curvix_calc_test::add_profile(a);
    curvix_calc_test::add_profile(b);
    if (!b_has_variance) crv::release_variance(crv::profiles(2));
  }
  // The deviations of the export's third column.
  static std::vector<double> written_sigmas(int k) {
    const std::vector<std::string> lines = crv::xys_file_lines(crv::profiles(k), "out.xys");
    std::vector<double> s;
    for (std::size_t j = 6; j < lines.size(); ++j) s.push_back(std::stod(lines[j].substr(32)));
    return s;
  }
};

TEST_F(CurvixExportedSigmas, EveryCalculationCarriesTheVariances) {
  const auto sum = [](int i) { return std::hypot(sigma_a(i), sigma_b(i)); };
  const struct {
    const char* operation;
    std::function<int()> run;  // the slot exported
    std::function<double(int)> sigma;
    bool b_has_variance = true;
  } cases[] = {
      {"Summation", [] { return crv::sum_profiles(0, {1, 2}).failed ? 0 : 3; }, sum},
      {"Average", [] { return crv::sum_profiles(1, {1, 2}).failed ? 0 : 3; }, [&](int i) { return sum(i) / 2; }},
      {"Difference", [] { return crv::difference_profiles(1, 2).failed ? 0 : 3; }, sum},
      {"Multiply Y 2.5, Shift X 0.3",
       [] {
         crv::multiply_shift_profile(1, 0.3f, 2.5f);
         return 1;
       },
       [](int i) { return 2.5 * sigma_a(i); }},
      {"Multiply Y -1",
       [] {
         crv::multiply_shift_profile(1, 0.0f, -1.0f);
         return 1;
       },
       [](int i) { return sigma_a(i); }},
      {"Offset by a constant",
       [] {
         crv::offset_profile(1, 0.1f, 100.0f);
         return 1;
       },
       [](int i) { return sigma_a(i); }},
      {"Scaling y' = 3 y + 5",
       [] {
         crv::scale_profile_y(1, 3.0f, 5.0f);
         return 1;
       },
       [](int i) { return 3.0 * sigma_a(i); }},
      {"Shift of the profiles",
       [] {
         crv::shift_profiles(0.5f, 200.0f);
         return 2;
       },
       [](int i) { return sigma_b(i); }},
      {"Normalisation to a monitor",
       [] {
         crv::profiles(1).monitor = 2000.0f;
         crv::profiles(2).monitor = 4000.0f;
         crv::normalize_profiles(8000.0f);
         return 1;
       },
       [](int i) { return 4.0 * sigma_a(i); }},
      {"Efficiency correction",
       [] {
         std::string text;
         for (int k = 1; k <= n; ++k) text += std::to_string(k) + " 0.0 " + (k % 2 ? "0.5" : "0.25") + "\n";
         klvr_test::write_file("sigmas.eff", text);
         return crv::apply_efficiency_file("sigmas.eff", n).failed ? 0 : 1;
       },
       [](int i) { return sigma_a(i) / (i % 2 ? 0.5 : 0.25); }},
      {"Polynomial smoothing into a new profile",
       [] {
         klvr_gui_test::on_next_modal([](Modal& m) {
           m.set_check(ci::new_profile, true);
           m.press_button(1);
         });
         crv::Smoothing_Polynomial();
         return crv::nperfiles == 3 ? 3 : 0;
       },
       [](int) { return 0.0; }},
      {"Summation with a profile without variances", [] { return crv::sum_profiles(0, {1, 2}).failed ? 0 : 3; },
       [](int) { return 0.0; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    crv::empty_profile_store();
    two_profiles(c.b_has_variance);
    const int k = c.run();
    ASSERT_GE(k, 1);
    klvr_gui_test::expect_all_handled();
    const std::vector<double> s = written_sigmas(k);
    ASSERT_EQ(s.size(), static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) EXPECT_NEAR(s[i - 1], c.sigma(i), 0.0011) << "point " << i;
  }
}

}  // namespace
