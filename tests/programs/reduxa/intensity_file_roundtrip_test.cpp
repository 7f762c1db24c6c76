// The .int that reduxa writes, read back by the refinement program's reader
// of integrated-intensity files: the same reflections and values.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/listio.h"
#include "refinement/reflections/reflection_lists.h"
#include "tests/refinement/reflections/intensity_lists_support.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;
using namespace tessaro;

// One reflection line of the .int as text columns give it. ivk is filled only in the
// propagation-vector layout and otherwise keeps the 0 of the value-initialised struct, which
// expect_read_back then compares too.
struct Line {
  int h, k, l, ivk;
  float value, sigma;
};

// A test calls reduce, which leaves run1.int in the working directory, then read_intensity_file,
// then expect_read_back, which looks at the global arrays that the reading filled.
class ReduxaIntFileRoundTrip : public reflections_test::Intensity_Fixture {
 protected:
  // Runs reduxa in its own folder and copies the .int to run1.int.
  std::vector<Line> reduce(const std::string& name, const std::string& keywords, const std::string& hkl, bool kvec) {
    const fs::path dir = fs::current_path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    klvr_test::write_file(dir / "t.red", "TITLE round trip\nINPFIL t.hkl\nOUTFIL t\n" + keywords);
    klvr_test::write_file(dir / "t.hkl", hkl);
    const fs::path back = fs::current_path();
    // t.red names its files without a folder, so the child has to start inside dir. The old
    // directory comes back before run1.int is written, which puts that copy beside dir and not in
    // it.
    fs::current_path(dir);
    const auto r = klvr_test::run_process(REDUXA_EXE, {"t"}, "\n");
    fs::current_path(back);
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string text = klvr_test::read_file(dir / "t.int");
    klvr_test::write_file("run1.int", text);
    // The lines as reduxa wrote them, read with their own layout.
    std::vector<Line> lines;
    const auto all = klvr_test::split_lines(text);
    // Three head lines precede the reflections. With propagation vectors the fourth line starts
    // with their number in six columns and one line for each follows, so a single vector gives
    // first = 3 + 1 + 1 = 5.
    std::size_t first = 3;
    if (kvec) first += 1 + std::size_t(std::stoi(all.at(3).substr(0, 6)));
    for (std::size_t i = first; i < all.size(); ++i) {
      Line ln{};
      // The order of the items must follow the format: ivk goes between the indices and the value
      // only when the i5 column is there.
      rt::InList items(&ln.h, &ln.k, &ln.l);
      if (kvec) items.add(&ln.ivk);
      items.add(&ln.value).add(&ln.sigma);
      EXPECT_EQ(rt::read_formatted(all[i], kvec ? "(3i4,i5,2f14.4)" : "(3i4,2f14.4)", items), 0) << all[i];
      lines.push_back(ln);
    }
    return lines;
  }
  // Reflections are expected from the end of a list of 60 rows downwards: the first in row 60, the
  // fourth in row 57.
  static int row_of(int i) { return 60 - i + 1; }
  void expect_read_back(const std::vector<Line>& lines) {
    ASSERT_EQ(reflection_phases.nrefl_int(1)(1), int(lines.size())) << all_messages() << stopped;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int row = row_of(int(i) + 1);
      std::int32_t w = 0;
      pack_reflection(lines[i].h, lines[i].k, lines[i].l, 1, 1, w);
      EXPECT_EQ(irefs(row, 1), w) << i;
      EXPECT_EQ(ihkl(row, 1), lines[i].ivk) << i;
      // Both sides come from the same printed digits, so the rounding to four decimals costs
      // nothing here and near equality of floats is enough.
      EXPECT_FLOAT_EQ(fobs(row, 1), lines[i].value) << i;
      EXPECT_FLOAT_EQ(sigm(row, 1), lines[i].sigma) << i;
    }
  }
};

std::string code4(int numor, int h, int k, int l, float i, float s, float tt) {
  return rt::fmt("(i6,3i4,2f10.2,4f8.2)", numor, h, k, l, i, s, tt, tt / 2, 0.0f, 0.0f) + "\n";
}

TEST_F(ReduxaIntFileRoundTrip, OrdinaryVariant) {
  const std::string hkl = code4(1, 1, 0, 0, 100, 10, 10) + code4(2, 0, 1, 0, 120, 10, 10) +
                          code4(3, 1, 1, 0, 64.5f, 4, 14) + code4(4, 2, 0, 0, 36, 3, 20) + code4(5, 1, 1, 1, 16, 2, 17);
  // In P m -3 m (1 0 0) and (0 1 0) are equivalent and merge, so five observations leave four
  // lines.
  const auto lines = reduce("ordinary", "HKL_T 4\nSPGR P m -3 m\n", hkl, false);
  ASSERT_EQ(lines.size(), 4u);
  read_intensity_file(1, 1);
  expect_read_back(lines);
}

TEST_F(ReduxaIntFileRoundTrip, PropagationVectorVariant) {
  auto rec = [](int n, float h, float k, float l, float i, float tt) {
    return rt::fmt("(i6,3f10.4,2f10.2,4f8.2)", n, h, k, l, i, i / 10, tt, 0.f, 0.f, 0.f) + "\n";
  };
  // With k = (0.5, 0, 0) the index 1.5 is (1 0 0) plus k and 0.5 1 0 is (0 1 0) plus k. Records 1
  // and 2 thus share the integers 1 0 0 and differ only in the vector number, which is why ihkl is
  // compared as well.
  const std::string hkl =
      rec(1, 1, 0, 0, 100, 10) + rec(2, 1.5f, 0, 0, 30, 12) + rec(3, 0.5f, 1, 0, 20, 13) + rec(4, 2, 0, 0, 50, 20);
  const auto lines = reduce("kvec", "HKL_T 9\nSPGR P 1\nKVEC 0.5 0 0\n", hkl, true);
  ASSERT_EQ(lines.size(), 4u);
  // The vector of the KVEC line is set on the reading side before the file is read.
  phase_control.nvk(1) = 1;
  propagation_vectors.value(1, 1, 1) = 0.5f;
  read_intensity_file(1, 1);
  expect_read_back(lines);
}

// The powder variant is a reflection list of F with multiplicities, read by
// the refinement program as the reflections of a phase (F given, JBT -3).
TEST(ReduxaIntFilePowder, ReadAsTheReflectionsOfAPhase) {
  const fs::path dir = fs::current_path() / "powder";
  fs::remove_all(dir);
  fs::create_directories(dir);
  klvr_test::write_file(dir / "t.red", "TITLE powder\nINPFIL t.hkl\nOUTFIL t\nHKL_T 4\nSPGR P m -3 m\nPOWDER\n");
  klvr_test::write_file(dir / "t.hkl", code4(1, 1, 0, 0, 400, 20, 21.6f) + code4(2, 0, 0, -1, 380, 20, 21.6f) +
                                           code4(3, 1, 1, 0, 144, 6, 30.7f) + code4(4, 1, 1, 1, 90.25f, 5, 37.9f) +
                                           code4(5, 2, 0, 0, 49, 4, 44.0f));
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  const auto r = klvr_test::run_process(REDUXA_EXE, {"t"}, "\n");
  fs::current_path(back);
  ASSERT_EQ(r.status, 0) << r.out;
  const auto all = klvr_test::split_lines(klvr_test::read_file(dir / "t.int"));
  ASSERT_EQ(all.size(), 2u + 4u);
  // Keyed by the indices, so the check does not depend on the order in which the phase's
  // reflections are stored.
  std::map<std::array<int, 3>, std::pair<int, float>> written;
  for (std::size_t i = 2; i < all.size(); ++i) {
    int h = 0, k = 0, l = 0, m = 0;
    float f = 0, sf = 0;
    ASSERT_EQ(rt::read_formatted(all[i], "(3i4,i6,2f14.4)", rt::InList(&h, &k, &l, &m, &f, &sf)), 0);
    written[{h, k, l}] = {m, f};
  }
  reflections_test::start_run(1, 60, 20);
  reflections_test::set_phase(1, 4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f, "P m -3 m");
  // A constant-wavelength pattern of 1.5 angstrom from 10 to 100 degrees.
  auto& pc = pattern_control;
  pc.job(1) = 1;
  std::tie(pc.lambda1(1), pc.lambda2(1)) = std::make_tuple(1.5f, 0.0f);  // no second wavelength
  // With the 4 angstrom cell the four reflections lie between about 21.6 and 44 degrees, inside
  // this range.
  std::tie(pc.thmin(1), pc.step(1), pc.thmax(1)) = std::make_tuple(10.0f, 0.1f, 100.0f);
  rt::assign(phase_state.hkl_file[0](1), "phase1.hkl");
  klvr_test::write_file("phase1.hkl", klvr_test::read_file(dir / "t.int"));
  phase_control.irf(1)(1) = 2;
  phase_control.jbt(1) = -3;
  read_reflection_file(1, 60, 1);
  ASSERT_EQ(reflection_phases.nrefl(1)(1), int(written.size()));
  for (int i = 1; i <= reflection_phases.nrefl(1)(1); ++i) {
    const auto u = unpack_reflection(irefs(i, 1));
    const auto it = written.find({u.h, u.k, u.l});
    ASSERT_NE(it, written.end()) << u.h << " " << u.k << " " << u.l;
    // The file holds F while ff is expected to hold its square: (1 1 0) with intensity 144 is
    // written as 12 and compared as 144.
    EXPECT_FLOAT_EQ(ff(i, 1), it->second.second * it->second.second);
  }
  EXPECT_EQ(written.at({1, 0, 0}).first, 6);  // (1 0 0) and (0 0 -1) merged, multiplicity of the cube's faces
  EXPECT_NEAR(written.at({1, 0, 0}).second, std::sqrt(390.0f), 5e-5f);  // F of the mean 390, to f14.4
  reset_sink_bodies();
}

}  // namespace
