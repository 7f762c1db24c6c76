// The indexing front ends on patterns gemmi computes: a cubic and a
// monoclinic cell measured with Cu K-alpha1 (oracles/indexing_patterns.py,
// positions from gemmi's cell and absences from its space group, nothing
// of ours), through the automatic peak search into the DICVOL06 input: the
// written positions stand at gemmi's 2theta, or at its d when the plot is
// in d, within one step of the pattern, one peak line per line.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "curvane/model/calc/peak_search.h"
#include "curvane/model/exports/exports.h"
#include "tests/curvane/model/calc/calc_fixture.h"
#include "tests/curvane/model/tools/indexing_fixture.h"
#include "tests/support/oracle.h"

void CurvaneIndexing::hold_list(int) {}
void CurvaneIndexing::hold_peak(int, int, float, float) {}
void CurvaneIndexing::set_automatic(bool on) { auto_peak_search = on; }

namespace {

std::vector<std::vector<double>> oracle_rows(const std::string& cell, const std::string& space) {
  const auto r = klvr_test::run_python("tests/curvane/model/tools/oracles/indexing_patterns.py", {cell, space});
  EXPECT_EQ(r.status, 0) << r.err;
  return rows_of(r.out);
}

class CurvaneIndexingOracle : public CurvaneIndexing {
 protected:
  void SetUp() override {
    CurvaneIndexing::SetUp();
    fresh(15, 11000);
    data_file(1).format = 10;
    longueur_d_onde(1) = 1.540598f;
    legend_main.text = "gemmi pattern";
    peak_critere = 0.02f, shoulder_critere = 2.0f, background_critere = 0.05f, nb_iter = 3;
    peak_search_jobtyp = 1;
    data_2theta = true;
  }
  // Pattern 1 from the oracle's abscissae and counts, the whole of it shown.
  static void load(const std::string& legend, const std::vector<double>& x, const std::vector<double>& y) {
    Npat = nb_pattern_to_plot = num_file_on_screen = 1;
    sup = 0;
    data_file(1).title = legend;
    data_file(1).name = legend;
    nombre_de_points(1) = static_cast<int>(x.size());
    trace_pattern(1) = true;
    for (std::size_t i = 0; i < x.size(); ++i) {
      X(static_cast<int>(i + 1), 1) = static_cast<float>(x[i]);
      Y(static_cast<int>(i + 1), 1) = static_cast<float>(y[i]);
    }
    borne_inf_x = static_cast<float>(x.front());
    borne_sup_x = static_cast<float>(x.back());
  }
};

TEST_F(CurvaneIndexingOracle, DicvolPositionsStandAtGemmiLines) {
  struct Case {
    const char* cell;
    const char* space;
    int x_space, itype;
  };
  for (const Case c : {Case{"cubic", "2theta", 1, 2}, Case{"monoclinic", "2theta", 1, 2},
                       Case{"monoclinic", "d", 3, 3}}) {
    SCOPED_TRACE(std::string(c.cell) + " in " + c.space);
    const auto rows = oracle_rows(c.cell, c.space);
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<double>&x = rows[0], &truth = rows[2];
    ASSERT_EQ(truth.size(), 20u);
    const std::string legend = std::string(c.cell) + "_" + c.space + ".dat";
    load(legend, x, rows[1]);
    X_space = c.x_space;
    dicvol_parameters = {};
    boxes.clear();
    // The peak search as its command starts it, then DICVOL06 on its list
    // with the dialog's values as shown.
    peak_search = auto_peak_search = true;
    background_search = false;
    automatic_search();
    ASSERT_TRUE(peak_search) << (boxes.empty() ? "" : boxes.back().text);
    std::string found;
    for (int k = 1; k <= selected_points_number; ++k) found += " " + std::to_string(position_pic(k));
    EXPECT_EQ(selected_points_number, 20) << "found:" << found;
    ASSERT_TRUE(indexing_entry_checks("DICVOL06"));
    const Indexing_Fields f = fields_of(dialog_box_dicvol06);
    EXPECT_EQ(f.texts[1], "20");
    answers.push_back(f);
    answer = answer_no;
    dialog_box_dicvol06();
    const std::vector<std::string> dic = klvr_test::read_lines((std::string(c.cell) + "_" + c.space + ".dic"));
    ASSERT_EQ(dic.size(), 10u + 20u);
    EXPECT_EQ(dic[4], "! WAVE:   1.54060  1.54060  1.0");
    EXPECT_EQ(dic[6].substr(0, 8), "  20   " + std::to_string(c.itype)) << "N and ITYPE";
    EXPECT_EQ(dic[9].substr(34, 4), "   2") << "ISUP: position, intensity, background";
    std::vector<double> written;
    for (std::size_t k = 10; k < dic.size(); ++k) written.push_back(std::stod(dic[k]));
    ASSERT_EQ(written.size(), 20u);
    for (std::size_t k = 0; k < 20; ++k) {
      // One step of the pattern where the line stands; in d, one step of
      // the measurement (0.01 deg in 2theta) seen in d when that is coarser.
      const auto at = std::lower_bound(x.begin(), x.end(), truth[k]);
      ASSERT_TRUE(at != x.begin() && at != x.end());
      double step = *at - *(at - 1);
      if (c.x_space == 3) {
        const double theta = std::asin(1.540598 / (2.0 * truth[k]));
        step = std::max(step, truth[k] / std::tan(theta) * 0.005 * M_PI / 180.0);
      }
      EXPECT_NEAR(written[k], truth[k], step) << "line " << k + 1;
    }
  }
}

}  // namespace
