// The calculations on the profile store without a window: the refusals of
// sum, average and difference with the table left as it was, the new
// profile's values, limits, type and name, a full table, the efficiency
// file's records (points outside the profiles passed over and counted, a
// record that is not a number ending the reading, efficiencies near 0
// taken as 1), and the shifts and factors with their saved file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "curvix/model/calc/profile_calculations.h"
#include "curvix/model/state/modes.h"
#include "curvix/model/state/profile_records.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

// A profile of n points at x = 10, 10.5, ... with y = f(i) in the next slot.
template <typename F>
int add(int n, F f, const char* type = "DATA", const char* name = "p.dat") {
  // Slots are numbered from 1, so raising the count first gives the index of the new slot, and
  // that index is returned. In an empty table the first call fills slot 1, which is why the tests
  // can name profiles by plain numbers. The caller keeps the count below crv::max_profiles.
  const int k = ++crv::nperfiles;
  crv::Diffraction_Pattern& p = crv::profiles(k);
  p.npts = n;
  p.x = rt::Array1<float>(n);
  p.y = rt::Array1<float>(n);
  for (int i = 1; i <= n; ++i) {
    // Steps of 0.5 from 10 are exact in float, so two profiles of equal length have identical
    // abscissae and can be compared with EXPECT_EQ.
    p.x(i) = 10.0f + 0.5f * float(i - 1);
    p.y(i) = float(f(i));
  }
  p.alloc_x = p.alloc_y = true;
  crv::set_y_limits(p);
  crv::profiles_info(k).prof_type = type;
  crv::profiles_info(k).filename = name;
  return k;
}

// Returns a copy, so a vector taken before a calculation still holds the old values afterwards. It
// counts from 0 while the profile arrays count from 1: element 0 is point 1.
std::vector<float> y_of(int k) {
  const crv::Diffraction_Pattern& p = crv::profiles(k);
  return std::vector<float>(p.y.data(), p.y.data() + p.y.size());
}
std::vector<float> x_of(int k) {
  const crv::Diffraction_Pattern& p = crv::profiles(k);
  return std::vector<float>(p.x.data(), p.x.data() + p.x.size());
}

class CurvixCalculations : public ::testing::Test {
 protected:
  // The store, the shifts and the factors are globals shared by all tests. Each test starts with
  // an empty table, shift 0 and factor 1 in every slot, the values that change nothing.
  void SetUp() override {
    crv::empty_profile_store();
    crv::shiftsum = rt::Array1<float>(crv::max_profiles, 0.0f);
    crv::multprod = rt::Array1<float>(crv::max_profiles, 1.0f);
    // Each test writes in a folder of its own.
    home_ = fs::current_path();
    const fs::path dir = home_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Clearing the folder keeps files of an earlier run from being taken for output of this one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
  }
  void TearDown() override {
    // The next SetUp takes the current path as its home, so without this step the folders of the
    // tests would nest.
    fs::current_path(home_);
    crv::empty_profile_store();
  }
  fs::path home_;
};

TEST_F(CurvixCalculations, SumAndAverageMakeANewProfile) {
  add(4, [](int i) { return i; }, "DATA", "a.dat");
  add(4, [](int i) { return 10 * i; }, "DATA", "b.dat");
  add(4, [](int i) { return -2 * i; }, "DATA", "c.dat");
  // The first argument selects the operation, 0 for the sum and 1 for the average; the list holds
  // slot numbers. Point i gives i + 10i - 2i = 9i, hence 9, 18, 27, 36.
  crv::Calc_Outcome out = crv::sum_profiles(0, {1, 2, 3});
  ASSERT_FALSE(out.failed) << out.message;
  EXPECT_EQ(crv::nperfiles, 4);
  EXPECT_EQ(y_of(4), (std::vector<float>{9, 18, 27, 36}));
  EXPECT_EQ(x_of(4), x_of(1));
  EXPECT_EQ(crv::profiles(4).ymin, 9.0f);
  EXPECT_EQ(crv::profiles(4).ymax, 36.0f);
  EXPECT_EQ(crv::profiles_info(4).prof_type.trimmed(), "SUMM");
  EXPECT_EQ(crv::profiles_info(4).filename.trimmed(), "<summation>");
  EXPECT_EQ(rt::trim(crv::profiles(4).title), "Summation of profiles");
  // The sources are left as they were.
  EXPECT_EQ(y_of(1), (std::vector<float>{1, 2, 3, 4}));
  // The average takes (10i - 2i) / 2 = 4i and lands in slot 5, because the sum already holds slot
  // 4.
  out = crv::sum_profiles(1, {2, 3});
  ASSERT_FALSE(out.failed) << out.message;
  EXPECT_EQ(y_of(5), (std::vector<float>{4, 8, 12, 16}));
  EXPECT_EQ(crv::profiles_info(5).prof_type.trimmed(), "AVER");
  EXPECT_EQ(crv::profiles_info(5).filename.trimmed(), "<Average>");
}

TEST_F(CurvixCalculations, RefusalsLeaveTheTable) {
  add(6, [](int) { return 1; }, "DATA", "a.dat");
  add(6, [](int) { return 2; }, "DATA", "b.dat");
  add(5, [](int) { return 3; }, "DATA", "short.dat");
  const int off = add(6, [](int) { return 4; }, "DATA", "off.dat");
  // Only the last abscissa moves, from 12.5 to the next float above it. The refusals below
  // therefore need an exact comparison that runs through to the last point; a tolerance would let
  // this profile pass.
  crv::profiles(off).x(6) = std::nextafter(crv::profiles(off).x(6), 100.0f);
  add(6, [](int) { return 5; }, "PRF", "r.prf");
  add(6, [](int) { return 6; }, "MONO", "m.prf");
  struct Sum {
    std::vector<int> rows;
    const char* message;
  };
  // Rows 1 and 3 have 6 and 5 points with the same step of 0.5, so it is the point count that sets
  // off the third message.
  for (const Sum& c : {Sum{{}, "ERROR: No profile selected to make sum/average"},
                       Sum{{2}, "ERROR: Only one profile selected to make sum/average"},
                       Sum{{1, 3}, "ERROR: The X step size of selected profiles are not equal"},
                       Sum{{1, 2, 4}, "ERROR: The points of selected profiles are at different positions "}}) {
    const crv::Calc_Outcome out = crv::sum_profiles(0, c.rows);
    EXPECT_TRUE(out.failed);
    EXPECT_EQ(out.message, c.message);
  }
  struct Difference {
    int a, b;
    const char* message;
  };
  // Rows 0 and 7 lie just outside the filled rows 1 to 6. Types PRF (row 5) and MONO (row 6) are
  // both refused, once as the second operand and once as the first.
  for (const Difference& c : {Difference{0, 1, "ERROR: No profile selected"},
                              Difference{1, 7, "ERROR: No profile selected"},
                              Difference{1, 5, "Difference operation in PRF file is not permitted"},
                              Difference{6, 2, "Difference operation in PRF file is not permitted"},
                              Difference{1, 3, "Size of selected profiles must be the same"},
                              Difference{4, 1, "X arrays of each profiles are diferents"}}) {
    const crv::Calc_Outcome out = crv::difference_profiles(c.a, c.b);
    EXPECT_TRUE(out.failed) << c.a << ' ' << c.b;
    EXPECT_EQ(out.message, c.message);
  }
  // Six profiles were added, so no refused call has taken a slot.
  EXPECT_EQ(crv::nperfiles, 6);
  EXPECT_FALSE(crv::refinement_profile(1));
  EXPECT_TRUE(crv::refinement_profile(5));
  EXPECT_TRUE(crv::refinement_profile(6));
}

TEST_F(CurvixCalculations, DifferenceOfTwoProfiles) {
  add(3, [](int i) { return 5 * i; }, "DATA", "a.dat");
  add(3, [](int i) { return i * i; }, "DATA", "b.dat");
  const crv::Calc_Outcome out = crv::difference_profiles(1, 2);
  ASSERT_FALSE(out.failed) << out.message;
  // First minus second, 5i - i*i: 5 - 1 = 4, 10 - 4 = 6, 15 - 9 = 6.
  EXPECT_EQ(y_of(3), (std::vector<float>{4, 6, 6}));
  EXPECT_EQ(crv::profiles(3).ymin, 4.0f);
  EXPECT_EQ(crv::profiles(3).ymax, 6.0f);
  EXPECT_EQ(crv::profiles_info(3).prof_type.trimmed(), "DIFF");
  EXPECT_EQ(crv::profiles_info(3).filename.trimmed(), "<difference>");
  EXPECT_EQ(rt::trim(crv::profiles(3).title), "Difference of profiles: a.dat - b.dat");
}

TEST_F(CurvixCalculations, AFullTableTakesNoResult) {
  add(3, [](int i) { return i; });
  add(3, [](int i) { return i; });
  // Only the count is raised; the two sources stay valid, so lack of room is the one reason left
  // for a refusal.
  crv::nperfiles = crv::max_profiles;
  for (int mode : {0, 1}) {
    const crv::Calc_Outcome out = crv::sum_profiles(mode, {1, 2});
    EXPECT_TRUE(out.failed);
    EXPECT_EQ(out.message, crv::full_table_message);
  }
  EXPECT_EQ(crv::difference_profiles(1, 2).message, crv::full_table_message);
  // Slots start at 1, so 0 can stand for "no slot".
  EXPECT_EQ(crv::append_profile_copy(1), 0);
  EXPECT_EQ(crv::nperfiles, crv::max_profiles);
}

TEST_F(CurvixCalculations, EfficiencyFileRecords) {
  add(5, [](int i) { return 12 * i; });
  add(2, [](int i) { return 7 * i; });  // shorter than the records
  int n = 0;
  ASSERT_FALSE(crv::efficiency_points(n).failed);
  // The range comes from the profile with 5 points although the other has 2, and it reappears as
  // 1..5 in the message below.
  EXPECT_EQ(n, 5);
  const std::vector<float> x1 = x_of(1), x2 = x_of(2);
  // Point 1: shift and efficiency; 2: an efficiency near 0 taken as 1; 9
  // and 0 outside; 4 after a record that is not a number is not read.
  klvr_test::write_file("a.eff", "1 0.25 2.0\r\n2 1.0 0.00001\n9 1 1\n0 1 1\n3 x 1\n4 1 4\n");
  // Efficiencies divide: point 1 becomes 12 / 2 = 6 and point 2 stays 24. Had the last record been
  // read, point 4 would be 48 / 4 = 12. The broken record ends the reading without failing the
  // call, and what came before it stays applied.
  const crv::Calc_Outcome out = crv::apply_efficiency_file("a.eff", n);
  EXPECT_FALSE(out.failed);
  EXPECT_EQ(out.message, "2 line(s) of a.eff with a point number outside 1..5 passed over");
  EXPECT_EQ(y_of(1), (std::vector<float>{6, 24, 36, 48, 60}));
  EXPECT_EQ(x_of(1)[0], x1[0] + 0.25f);
  EXPECT_EQ(x_of(1)[1], x1[1] + 1.0f);
  EXPECT_EQ(x_of(1)[3], x1[3]);
  // The same records act on every profile: 7 / 2 = 3.5, and 14 is kept.
  EXPECT_EQ(y_of(2), (std::vector<float>{3.5f, 14}));
  EXPECT_EQ(x_of(2)[0], x2[0] + 0.25f);
  // A missing file, and profiles without points.
  EXPECT_EQ(crv::apply_efficiency_file("none.eff", n).message, "ERROR opening the file none.eff");
  crv::profiles(1).npts = crv::profiles(2).npts = 0;
  const crv::Calc_Outcome empty = crv::efficiency_points(n);
  EXPECT_TRUE(empty.failed);
  EXPECT_EQ(empty.message, "ERROR zero points in profiles!");
}

TEST_F(CurvixCalculations, ShiftsAndFactorsAddUpAndAreSaved) {
  add(3, [](int i) { return i; });
  add(3, [](int) { return 0; });
  const std::vector<float> x1 = x_of(1);
  // Shifts add up, 0.5 + 0.25 = 0.75, while factors multiply, 2 * -1 = -2.
  crv::multiply_shift_profile(1, 0.5f, 2.0f);
  crv::multiply_shift_profile(1, 0.25f, -1.0f);
  EXPECT_EQ(y_of(1), (std::vector<float>{-2, -4, -6}));
  EXPECT_EQ(x_of(1)[2], x1[2] + 0.75f);
  // A negative factor turns the limits round.
  EXPECT_EQ(crv::profiles(1).ymin, -6.0f);
  EXPECT_EQ(crv::profiles(1).ymax, -2.0f);
  EXPECT_EQ(crv::shiftsum(1), 0.75f);
  EXPECT_EQ(crv::multprod(1), -2.0f);
  float f = 0.0f;
  // The factor brings the present maximum to the target: 10 / -2 = -5. Profile 2 is all zeros and
  // has no such factor, so the call returns false and sets f to 1.
  EXPECT_TRUE(crv::normalising_factor(1, 10.0f, f));
  EXPECT_EQ(f, -5.0f);
  EXPECT_FALSE(crv::normalising_factor(2, 10.0f, f));
  EXPECT_EQ(f, 1.0f);
  // The file holds the reciprocal of the factor, 1 / -2 = -0.5, which fits a reader that divides
  // by the efficiency. Slot 2 was never changed and is written with shift 0 and 1.
  ASSERT_TRUE(crv::save_multiply_shifts(2));
  EXPECT_EQ(klvr_test::read_lines("curvix.eff"),
            (std::vector<std::string>{"    1       0.75000      -0.50000", "    2       0.00000       1.00000"}));
}

}  // namespace
