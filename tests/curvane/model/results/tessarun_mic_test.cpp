// The microstructure listing the built refinement program writes for the
// NaCl example with a resolution file (Res = 1, a small pseudo-Voigt
// resolution), read as format 201 in both plot kinds against numpy's
// reading of its columns and evaluation of the two forms
// (oracles/mic_columns.py); the size-strain form taken back to
// Williamson-Hall.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "curvane/model/results/microstructure.h"
#include "tests/curvane/model/results/nacl_runs.h"
#include "tests/curvane/model/results/results_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace curvane;

class CurvaneTessarunMic : public CurvaneResultsTest {};

TEST_F(CurvaneTessarunMic, TheNaClListingInBothKinds) {
  const fs::path dir = curvane_results_test::run_nacl(
      "res",
      {{"   0   5   0   1   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1",
        "   0   5   0   1   0   0   0   0   1   0   0   0   0   0  !-> Patt#: 1"},
       {"nacl.dat\n", "nacl.dat\nnacl.irf\n"}},
      {{"nacl.irf", "Small resolution of the NaCl example\n! U V W X Y Z\n0.0010 -0.0010 0.0010 0.0 0.0 0.0\n"}});
  ASSERT_TRUE(fs::exists(dir / "nacl1.mic"));
  const klvr_test::ProcessResult r =
      klvr_test::run_python("tests/curvane/model/results/oracles/mic_columns.py", {(dir / "nacl1.mic").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::array<float, 4>> o;
  std::istringstream s(r.out);
  for (std::array<float, 4> v{}; s >> v[0] >> v[1] >> v[2] >> v[3];) o.push_back(v);
  ASSERT_GT(o.size(), 10u);

  for (const bool ass : {false, true}) {
    SCOPED_TRACE(ass ? "size-strain" : "Williamson-Hall");
    fresh(15, 100);
    WHP_plot = !ass;
    ASS_plot = ass;
    current_file_name = (dir / "nacl1.mic").string();
    Num_file_format = 201;
    lecture_mic_file();
    ASSERT_TRUE(Lecture_ok) << all_boxes();
    ASSERT_EQ(nombre_de_points(1), static_cast<int>(o.size()));
    for (int i = 1; i <= nombre_de_points(1); ++i) {
      const auto& v = o[static_cast<std::size_t>(i - 1)];
      EXPECT_FLOAT_EQ(X(i, 1), ass ? v[2] : v[0]) << i;
      EXPECT_FLOAT_EQ(Y(i, 1), ass ? v[3] : v[1]) << i;
    }
    EXPECT_EQ(H_ref(1).hkl, "(  1  1  1)");
    if (ass) {
      change_from_ass_to_whp();
      for (int i = 1; i <= nombre_de_points(1); ++i) {
        EXPECT_FLOAT_EQ(X(i, 1), o[static_cast<std::size_t>(i - 1)][0]) << i;
        EXPECT_FLOAT_EQ(Y(i, 1), o[static_cast<std::size_t>(i - 1)][1]) << i;
      }
    }
  }
}

}  // namespace
