// The bundled SrTiO3 example's calculated moduli against gemmi's
// scattering factors summed over the cell: its qzf once gave every site
// the occupancy 1.0, which the reader keeps as the share of the general
// positions, so O (3c) counted a third of its atoms and 110 was drawn as
// large as 200.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

#include "programs/lumeno/model/lumn_proc.h"
#include "tests/programs/lumeno/lumn_test_support.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace lp = lumn_param;

TEST(LumnExample, SrTiO3ModuliAgreeWithGemmi) {
  klvr_test::write_file("srtio3.qzf", klvr_test::read_file(klvr_test::source_path("examples/lumeno/srtio3.qzf")));
  lp::atoms = {};
  lp::n_cells = 0;
  klvr_reflections_utilities::init_reflist(lp::reflections);
  rt::assign(lp::input_file, "srtio3.qzf");
  lumn_test::console_lines([] { lumn_proc::read_input_file(); });
  ASSERT_EQ(lp::error_flag, 0);
  std::map<std::tuple<int, int, int>, float> lumeno;
  for (int i = 1; i <= lp::reflections.n_items; ++i) {
    const auto& r = lp::reflections.items(i);
    lumeno[{r.indices(1), r.indices(2), r.indices(3)}] = r.f_calc;
  }
  const std::vector<std::string> hkl = {"1", "0", "0", "1", "1", "0", "1", "1", "1", "2", "0", "0",
                                        "2", "1", "0", "2", "1", "1", "2", "2", "0", "3", "1", "0"};
  std::vector<std::string> args{klvr_test::source_path("examples/lumeno/srtio3.qzf").string()};
  args.insert(args.end(), hkl.begin(), hkl.end());
  const auto r = klvr_test::run_python("tests/programs/lumeno/oracles/xray_moduli.py", args);
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out);
  int h, k, l, compared = 0;
  double f;
  while (in >> h >> k >> l >> f) {
    SCOPED_TRACE(std::to_string(h) + std::to_string(k) + std::to_string(l));
    // The list holds one of each set of equivalents; 100 may stand as 001.
    float mine = -1.0f;
    for (const auto& [key, v] : lumeno) {
      int a[3] = {std::abs(std::get<0>(key)), std::abs(std::get<1>(key)), std::abs(std::get<2>(key))};
      std::sort(a, a + 3);
      int b[3] = {h, k, l};
      std::sort(b, b + 3);
      if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) mine = v;
    }
    ASSERT_GE(mine, 0.0f);
    // The full occupancies given as 1.0 put 110 at 0.99 of 200, not 0.75.
    EXPECT_NEAR(mine, f, 1e-4 * f + 1e-3);
    ++compared;
  }
  EXPECT_EQ(compared, 8);
}

}  // namespace
