// The listings of the constant-wavelength fit to the character: the fit of
// three separated peaks (the oracle's pattern "a", the resolution table
// asked for) dumps its starting model and its result into
// golden/fit_a.in (and, with the mixing held past a pseudo-Voigt, in
// fit_a_lorentz.in), which make_cwl_goldens.f90 reads to write the head of
// "_PF.OUT" and the records of "_PF.new", "_PF.PKR" (its head and first
// points), "_PF.REF", "_PF.IRF" and "_PF.RST" with the layouts of the
// listing; the files the fit writes are compared with those.
// Run (in golden/): gfortran make_cwl_goldens.f90 -o /tmp/cwl_goldens &&
//                   for c in fit_a fit_a_lorentz; do /tmp/cwl_goldens $c.in $c; done
// ctest-labels: golden oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "curvane/model/calc/cwl_engine.h"
#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/calc/tch_widths.h"
#include "tests/curvane/model/calc/cwl_fit_fixture.h"
#include "tests/support/files.h"

namespace {

using namespace curvane;
namespace cw = cw_diffraction_pv;

constexpr int listed_points = 40;  // the points of "_PF.PKR" compared

std::string number(double x) {
  char b[32];
  std::snprintf(b, sizeof b, "%.9g", x);
  return b;
}
std::string row(const std::vector<double>& v) {
  std::string s;
  for (double x : v) s += (s.empty() ? "" : " ") + number(x);
  return s + "\n";
}

// The model's values and flags, the background points, the peaks.
std::string model_text() {
  std::string s;
  for (int k = 1; k <= 9; ++k) s += row({cw::pv(k), cw::spv(k), static_cast<double>(cw::code(k))});
  for (int i = 1; i <= cw::n_ba; ++i)
    s += row({cw::bac_pos(i), cw::pv(9 + i), cw::spv(9 + i), static_cast<double>(cw::code(9 + i))});
  for (int j = 1; j <= npeak; ++j) {
    const int k = cw::peak_index(j);
    std::vector<double> v;
    for (int m = 0; m < 4; ++m) v.insert(v.end(), {cw::pv(k + m), cw::spv(k + m), static_cast<double>(cw::code(k + m))});
    s += row(v);
  }
  return s;
}

std::string golden(const std::string& name) {
  return klvr_test::read_file(klvr_test::source_path("tests/curvane/model/calc/golden/" + name));
}

}  // namespace

// The fits listed: the oracle's start; then with the mixing held at 1.2,
// past a pseudo-Voigt, so that the peaks are listed without the T.C.H.
// split.
struct Listing_Case {
  const char* stem;
  float eta0;
  bool eta0_refined;
};

class CwlListings : public CwlFitTest, public ::testing::WithParamInterface<Listing_Case> {};

TEST_P(CwlListings, OfThreeSeparatedPeaks) {
  const Listing_Case lc = GetParam();
  const auto r = klvr_test::run_python("tests/curvane/model/calc/cwl_fit_oracle.py", {"a"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Oracle_Points o = oracle_points(r.out);
  const std::vector<float>& x = o.x;
  const std::vector<double> start = o.rows.at("start");
  load_points(o.x, o.y);
  fit_file_name = "scan.dat";
  set_peaks(x.front(), x.back(), static_cast<float>(start[2]), static_cast<float>(start[3]),
            {{static_cast<float>(start[4]), static_cast<float>(start[5])},
             {static_cast<float>(start[6]), static_cast<float>(start[7])},
             {static_cast<float>(start[8]), static_cast<float>(start[9])}});
  cw::pv(6) = static_cast<float>(start[0]);
  cw::pv(8) = lc.eta0 > 0.0f ? lc.eta0 : static_cast<float>(start[1]);
  for (int k : {6, 8, 10, 11}) cw::code(k) = 1;
  cw::code(8) = lc.eta0_refined ? 1 : 0;
  create_IRF_file = true;
  std::string record = data_file(1).title + "\n" + fichier_reduit + "\n" + fit_file_name + "\n";
  record += row({cw::ain, cw::afin, static_cast<double>(npeak), static_cast<double>(cw::n_ba),
                 static_cast<double>(cw::c.max_cycles), alpha1, alpha2});
  record += model_text();
  int ierr = 0;
  cwl_profile_fitting(ierr);
  ASSERT_EQ(ierr, 0);
  // The result: the block's numbers, the model, per peak its width,
  // mixing, the width derivatives, the height of the calculated pattern
  // at its position and the T.C.H. split; the first points.
  record += legend_main.text + "\n" + data_directory + "\n";
  record += row({cw::ain, cw::afin, static_cast<double>(cw::n_ba), static_cast<double>(cw::npeakx),
                 static_cast<double>(cw::c.max_cycles), static_cast<double>(cw::inter), static_cast<double>(cw::itype),
                 static_cast<double>(cw::jobtyp), static_cast<double>(cw::icont), static_cast<double>(cw::c.weight_scheme),
                 static_cast<double>(cw::c.corr_threshold), cw::c.use_box ? 1.0 : 0.0, cw::c.box_percent,
                 create_IRF_file ? 1.0 : 0.0, cw::rla1, cw::rla2, static_cast<double>(Num_file_format), cwl_chi2,
                 static_cast<double>(cwl_fit_points.x.size())});
  record += model_text();
  namespace model = klvr_profile_fit::cw_diffraction_pv;
  for (int j = 1; j <= npeak; ++j) {
    const std::size_t i = static_cast<std::size_t>(j - 1);
    float imax = 0.0f, hg = 0.0f, hl = 0.0f;
    model::sum_pv_peaks(2, cw::pv(cw::peak_index(j)), imax, rt::View1<const float>(), std::nullopt);
    if (model::eta1[i] >= 0.0f && model::eta1[i] <= 1.0f) tch_split(model::fwhm1[i], model::eta1[i], hg, hl);
    record += row({model::fwhm1[i], model::eta1[i], model::der_u[i], model::der_v[i], model::der_w[i], model::der_z[i],
                   model::der_x[i], imax, hg, hl});
  }
  const Cwl_Fit_Points& pts = cwl_fit_points;
  record += row({*std::min_element(pts.y.begin(), pts.y.end()), *std::max_element(pts.y.begin(), pts.y.end())});
  for (int i = 0; i < listed_points; ++i) record += row({pts.x[i], pts.y[i], pts.yc[i]});
  const std::string stem = lc.stem;
  klvr_test::write_file(stem + ".in", record);
  // The record changes with the fit: KLVR_UPDATE_GOLDENS=1 puts it beside
  // the generator, which then writes the goldens again.
  if (const char* update = std::getenv("KLVR_UPDATE_GOLDENS"); update && std::string(update) == "1")
    klvr_test::write_file(klvr_test::source_path("tests/curvane/model/calc/golden/" + stem + ".in").string(), record);
  EXPECT_EQ(record, golden(stem + ".in"));
  // The files against the goldens (the fit-result file's head and first points).
  const std::vector<std::string> out = lines_of("scan_PF.OUT");
  std::string head;
  for (const std::string& l : out) {
    head += l + "\n";
    if (l.rfind(" => Total number of refined parameters:", 0) == 0) break;
  }
  EXPECT_EQ(head, golden(stem + "_OUT.head"));
  const std::vector<std::string> pkr = lines_of("scan_PF.PKR");
  ASSERT_EQ(pkr.size(), 7u + pts.x.size());
  std::string pkr_head;
  for (int i = 0; i < 7 + listed_points; ++i) pkr_head += pkr[static_cast<std::size_t>(i)] + "\n";
  EXPECT_EQ(pkr_head, golden(stem + "_PKR.head"));
  for (const char* e : {"_PF.new", "_PF.REF", "_PF.IRF", "_PF.RST"})
    EXPECT_EQ(klvr_test::read_file(std::string("scan") + e), golden(stem + e)) << e;
}

INSTANTIATE_TEST_SUITE_P(Fits, CwlListings,
                         ::testing::Values(Listing_Case{"fit_a", 0.0f, true}, Listing_Case{"fit_a_lorentz", 1.2f, false}),
                         [](const auto& info) { return std::string(info.param.stem); });
