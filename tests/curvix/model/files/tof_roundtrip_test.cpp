// The round trip of a time-of-flight run: examples/tof (CaF2, simulated
// neutron data) refined by tessarun with Prf = 3 and -3; Curvix reads the
// profile file as time of flight, every point as numpy reads it with the
// zero (5 microseconds) taken off the abscissa, and every reflection of the
// run's list at Dtt1 d + Dtt2 d^2 of its d-spacing (the zero taken off too).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "curvix/model/files/file_readers.h"
#include "platform/runtime/ftext.h"
#include "tests/curvix/screens/prf/prf_oracle.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;

TEST(CurvixPrfRoundTrip, ATimeOfFlightRunReadsAsTimeOfFlight) {
  const std::string pcr = klvr_test::read_file(klvr_test::source_path("examples/tof/caf2_tof.pcr"));
  const std::string data = klvr_test::read_file(klvr_test::source_path("examples/tof/caf2_tof.dat"));
  const std::string prf_field = "   4   0   3   0   5";
  ASSERT_NE(pcr.find(prf_field), std::string::npos);
  for (const std::string prf : {"3", "-3"}) {
    SCOPED_TRACE("Prf " + prf);
    const fs::path dir = fs::current_path() / ("tof_" + prf);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string job = pcr;
    job.replace(job.find(prf_field), prf_field.size(), "   4   0" + std::string(4 - prf.size(), ' ') + prf + "   0   5");
    klvr_test::write_file(dir / "caf2_tof.pcr", job);
    klvr_test::write_file(dir / "caf2_tof.dat", data);
    const fs::path here = fs::current_path();
    fs::current_path(dir);
    const klvr_test::ProcessResult run = klvr_test::run_process(KLVR_TESSARUN, {"caf2_tof"});
    fs::current_path(here);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // The refinement converged near the values the data were made with.
    const std::string out = klvr_test::read_file(dir / "caf2_tof.out");
    EXPECT_NE(out.find("Convergence reached"), std::string::npos);

    crv::Diffraction_Pattern pat;
    crv::Profile_Info info;
    bool error = true;
    std::string message;
    crv::read_prf_file((dir / "caf2_tof.prf").string(), pat, info, error, message);
    ASSERT_FALSE(error) << message;
    EXPECT_EQ(rt::trim(pat.scat_var), "TOF");
    const curvix_prf_test::Oracle o = curvix_prf_test::oracle(dir / "caf2_tof.prf", dir / "caf2_tof.hkl");
    ASSERT_EQ(pat.npts, 4001);
    ASSERT_EQ(pat.npts, static_cast<int>(o.points.size()));
    const float zero = 5.0f;
    int differ = 0;
    for (int i = 1; i <= pat.npts; ++i) {
      const auto& p = o.points[static_cast<std::size_t>(i - 1)];
      if (pat.x(i) != p[0] - zero || pat.y(i) != p[1] || pat.ycalc(i) != p[2] || pat.bgr(i) != p[3]) {
        if (++differ < 5)
          ADD_FAILURE() << "point " << i << ": " << pat.x(i) << " " << pat.y(i) << " " << pat.ycalc(i) << " "
                        << pat.bgr(i)  << " against " << p[0] - zero << " " << p[1] << " " << p[2] << " " << p[3];
      }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_FLOAT_EQ(pat.x(1), 3995.0f);
    EXPECT_FLOAT_EQ(pat.x(pat.npts), 19995.0f);
    EXPECT_FLOAT_EQ(pat.wavelengths[0], 6000.0f);  // dtt1
    EXPECT_FLOAT_EQ(pat.wavelengths[1], -2.0f);    // dtt2
    EXPECT_EQ(info.nphases, 1);
    EXPECT_EQ(crv::prf_unmatched_ticks, 0);
    // Every reflection of the list at its time of flight (the list's d has
    // six decimals: 6000 x 5e-7 = 3e-3 microseconds).
    ASSERT_EQ(o.hkl.size(), 40u);
    ASSERT_EQ(info.nrefl, 40);
    for (const curvix_prf_test::Oracle::Hkl& h : o.hkl) {
      const double t = 6000.0 * h.d - 2.0 * h.d * h.d;
      bool found = false;
      for (int r = 1; r <= info.nrefl && !found; ++r) {
        int hh, kk, ll;
        crv::prf_reflection_indices(info.hkl_code(r), hh, kk, ll);
        found = info.iphase(r) == 1 && hh == h.h && kk == h.k && ll == h.l && std::abs(info.refl_pos(r) - t) <= 5e-3;
      }
      EXPECT_TRUE(found) << "(" << h.h << " " << h.k << " " << h.l << ") at " << t;
    }
  }
}

}  // namespace
