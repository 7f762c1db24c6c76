// The report of the group of a propagation vector, compared character by
// character with golden listings.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <string>

#include "library/reflections/kvector_group.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/units.h"
#include "tests/library/symmetry/symmetry_test_support.h"
#include "tests/support/files.h"

namespace {

namespace kg = klvr_kvector_group;
namespace cs = klvr_crystallographic_symmetry;
using kg::Vec3f;

constexpr int unit = 44;

std::string report(const std::string& name, std::string_view symbol, const Vec3f& k) {
  cs::Spg_Type g;
  cs::set_spacegroup(symbol, g);
  EXPECT_FALSE(cs::symm_error) << symbol;
  kg::Kvector_Group_Type gk;
  kg::set_kvector_group(k, g, gk);
  EXPECT_EQ(rt::open_unit(unit, name, rt::OpenOptions{rt::OpenStatus::replace, rt::OpenAction::write}), 0);
  kg::write_kvector_group(gk, unit);
  EXPECT_EQ(rt::close_unit(unit), 0);
  return klvr_test::read_file(name);
}

std::string golden(const std::string& name) { return klvr_symmetry_test::golden("reflections", name); }

struct Report_Case {
  const char* file;
  const char* symbol;
  Vec3f k;
};

TEST(KvectorGroupReport, Layouts) {
  const Report_Case cases[] = {
      // General k without inversion: one arm per operator and the closing note.
      {"kvector_report_p4_general.txt", "P 4", Vec3f(0.1f, 0.2f, 0.3f)},
      // k = 0 in a centric group: one arm equivalent to -K, the other
      // operators listed under it.
      {"kvector_report_p2m_zero.txt", "P 1 2/m 1", Vec3f(0.0f, 0.0f, 0.0f)},
      // Sixteen arms: from the tenth on the name has two digits.
      {"kvector_report_p4mmm_general.txt", "P 4/m m m", Vec3f(0.1f, 0.2f, 0.3f)},
      // Two arms of eight operators each, in a centred lattice.
      {"kvector_report_i4mmm_x.txt", "I 4/m m m", Vec3f(0.5f, 0.0f, 0.0f)},
      // Acentric with -K equivalent to K: no closing note.
      {"kvector_report_p41212_z.txt", "P 41 21 2", Vec3f(0.0f, 0.0f, 0.5f)},
  };
  for (const auto& c : cases) EXPECT_EQ(report(c.file, c.symbol, c.k), golden(c.file)) << c.file;
}

TEST(KvectorGroupReport, WithoutUnitTheReportGoesToStandardOutput) {
  cs::Spg_Type g;
  cs::set_spacegroup("P 4", g);
  kg::Kvector_Group_Type gk;
  kg::set_kvector_group(Vec3f(0.1f, 0.2f, 0.3f), g, gk);
  testing::internal::CaptureStdout();
  kg::write_kvector_group(gk);
  rt::flush_unit(6);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), golden("kvector_report_p4_general.txt"));
}

}  // namespace
