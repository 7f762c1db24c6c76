// Curvix's two profile exports read back by its own File > Open Pattern
// file at the widest the writer makes them: the free-format .dat file of
// ten fields a line for intensities of every size (the fields of eight
// characters, widened where a value would fill its field and touch the
// one before, which the reader took for one number, or asterisks), and
// the .xys file of x, y and sigma with numbers that fill their fields.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "curvix/screens/files/file_openers.h"
#include "curvix/screens/state/resources.h"
#include "curvix/screens/state/win_root.h"
#include "tests/curvix/screens/files/files_session.h"

namespace {

using namespace curvix_files_test;

constexpr int points = 30;

class CurvixExportsReadBack : public FilesSession {
 protected:
  // Profile 1 on the even grid 10, 10.5, ... with the intensities of f
  // and the variances of v.
  static void profile(const std::function<float(int)>& f, const std::function<float(int)>& v) {
    curvix_plot_test::Profile_Spec s;
    s.title = "wide";
    for (int i = 1; i <= points; ++i) {
      s.x.push_back(10.0f + 0.5f * static_cast<float>(i - 1));
      s.y.push_back(f(i));
      s.variance.push_back(v(i));
    }
    curvix_plot_test::add_profile(s);
  }
  // The export of that menu into the file, then the file opened (the
  // format dialog answered for a .dat file); the profile read.
  static const crv::Diffraction_Pattern& exported_and_opened(int menu, const std::string& name) {
    const std::string path = std::string(KLVR_TEST_WORK_DIR) + "/" + name;
    std::filesystem::remove(path);
    klvr_gui_test::on_next_modal([path](klvr_gui_test::Modal& m) { m.choose_file(path); });
    gui::Message m;
    m.type = gui::msg_menu;
    m.value1 = menu;
    crv::ihand_winroot(m);
    if (menu == crv::menu_ids::save_dat) answer_format(1);
    crv::open_pattern_files(path);
    klvr_gui_test::expect_all_handled();
    return crv::profiles(crv::nperfiles);
  }
};

TEST_F(CurvixExportsReadBack, DatFilesOfEveryRangeOfIntensities) {
  const struct {
    const char* what;
    std::function<float(int)> y;
    double precision;  // half the last decimal written
  } cases[] = {
      {"largest 99.4, four decimals", [](int i) { return 50.0f + 1.5f * static_cast<float>(i) + 0.0625f; }, 5e-5},
      {"largest 9999, two decimals", [](int i) { return 9000.0f + 33.25f * static_cast<float>(i); }, 5e-3},
      {"largest 99999, one decimal", [](int i) { return 98000.0f + 50.5f * static_cast<float>(i); }, 5e-2},
      {"intensities of 100000 and more", [](int i) { return 123456.0f + 37.5f * static_cast<float>(i); }, 5e-2},
      {"intensities of ten million and more", [](int i) { return 12345678.0f + 1000.0f * static_cast<float>(i); },
       0.5},
      {"a small largest over a deep negative", [](int i) { return i == 7 ? -5000.0f : 10.0f + static_cast<float>(i); },
       5e-5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    empty();
    profile(c.y, [](int) { return 1.0f; });
    const crv::Diffraction_Pattern& back = exported_and_opened(crv::menu_ids::save_dat, "wide.dat");
    ASSERT_EQ(crv::nperfiles, 2);
    ASSERT_EQ(back.npts, points);
    for (int i = 1; i <= points; ++i) {
      const double want = c.y(i);
      ASSERT_NEAR(back.y(i), want, c.precision + 1e-6 * std::abs(want)) << "point " << i;
    }
  }
}

TEST_F(CurvixExportsReadBack, XysFileOfNumbersThatFillTheirFields) {
  profile([](int i) { return 123456789.0f + 1024.0f * static_cast<float>(i); },
          [](int i) { return 1.0e8f + 1.0e6f * static_cast<float>(i); });
  const crv::Diffraction_Pattern& back = exported_and_opened(crv::menu_ids::save_xys, "wide.xys");
  const crv::Diffraction_Pattern& p = crv::profiles(1);
  ASSERT_EQ(crv::nperfiles, 2);
  ASSERT_EQ(back.npts, points);
  for (int i = 1; i <= points; ++i) {
    ASSERT_EQ(back.x(i), p.x(i)) << "point " << i;
    ASSERT_EQ(back.y(i), p.y(i)) << "point " << i;
    ASSERT_NEAR(std::sqrt(back.variance(i)), std::sqrt(p.variance(i)), 1e-3) << "point " << i;
  }
}

}  // namespace
