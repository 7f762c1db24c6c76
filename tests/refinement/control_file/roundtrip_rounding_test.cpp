// Values whose written form is rounded: the first write of a file may round
// them, but the written file must then read back and write identically.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <string>

#include "refinement/control_file/control_file.h"
#include "refinement/state/global_state.h"
#include "tests/refinement/control_file/control_file_test_support.h"

namespace {

using namespace tessaro;
using namespace control_file_test;

struct Rounding_Case {
  const char* name;
  const char* corpus;  // stem of a corpus file
  const char* from;
  const char* to;
  const char* written;  // a line the first write must hold
};

class ControlFileRounding : public Corpus_Rewrite_Test<::testing::TestWithParam<Rounding_Case>> {};

TEST_P(ControlFileRounding, SecondWriteEqualsFirst) {
  const auto& c = GetParam();
  const std::string text = replaced(corpus(c.corpus), c.from, c.to);
  const std::string first = rewritten(c.corpus, text);
  EXPECT_NE(first.find(c.written), std::string::npos) << first;
  EXPECT_EQ(rewritten(c.corpus, first), first);
}

const Rounding_Case rounding_cases[] = {
    // Weights that are not normalised at three decimals: the written ones
    // add up to 1 so that reading normalises nothing further.
    {"WeightsRoundedAboveOne", "background_models", "W_PAT   0.200 0.200 0.200 0.200 0.200",
     "W_PAT   0.009 0.002 0.002 0.002 0.002", "W_PAT   0.528 0.118 0.118 0.118 0.118"},
    {"WeightsRoundedBelowOne", "background_models", "W_PAT   0.200 0.200 0.200 0.200 0.200",
     "W_PAT   0.016 0.002 0.002 0.002 0.002", "W_PAT   0.668 0.083 0.083 0.083 0.083"},
    {"WeightsAlreadyNormalised", "background_models", "W_PAT   0.200 0.200 0.200 0.200 0.200",
     "W_PAT   0.990 0.002 0.002 0.002 0.002", "W_PAT   0.992 0.002 0.002 0.002 0.002"},
    // An excluded pattern's weight is left out of the balance.
    {"WeightsWithAnExcludedPattern", "head_multi_wght_points_table", "W_PAT   0.250 0.750 0.500",
     "W_PAT   1.000 2.000 1.000", "W_PAT   0.333 0.667 0.333"},
    {"WeightsSevenNinths", "background_models", "W_PAT   0.200 0.200 0.200 0.200 0.200",
     "W_PAT   1.000 1.000 1.000 1.000 5.000", "W_PAT   0.111 0.111 0.111 0.111 0.556"},
    // A bank angle of 2 degrees or less cannot be written in degrees (the
    // reader takes such a value as 2 sin(theta)): it is written that way.
    {"TinyBankAngle", "head_single_tof_points",
     "     0.000    0.00     0.000    0.00     0.000    0.00     0.000    0.00   0",
     "     0.000    0.00     0.000    0.00     0.000    0.00     0.0004   0.00   0",
     "     0.000    0.00     0.000    0.00     0.000    0.00     0.000    0.00   0"},
    {"BankAngleGivenAsSine", "head_single_tof_points",
     "     0.000    0.00     0.000    0.00     0.000    0.00     0.000    0.00   0",
     "     0.000    0.00     0.000    0.00     0.000    0.00     0.0349   0.00   0",
     "     0.000    0.00     0.000    0.00     0.000    0.00    0.0349    0.00   0"},
    {"BankAngleNearTwoDegrees", "head_single_tof_points",
     "     0.000    0.00     0.000    0.00     0.000    0.00     0.000    0.00   0",
     "     0.000    0.00     0.000    0.00     0.000    0.00     0.0345   0.00   0",
     "     0.000    0.00     0.000    0.00     0.000    0.00    0.0345    0.00   0"},
    {"BankAngleBelowTheFourDecimals", "head_single_tof_points",
     "     0.000    0.00     0.000    0.00     0.000    0.00     0.000    0.00   0",
     "     0.000    0.00     0.000    0.00     0.000    0.00     0.0334   0.00   0",
     "     0.000    0.00     0.000    0.00     0.000    0.00     0.033    0.00   0"},
    {"BankAngleInDegrees", "head_single_tof_points",
     "     0.000    0.00     0.000    0.00     0.000    0.00     0.000    0.00   0",
     "     0.000    0.00     0.000    0.00     0.000    0.00   150.0004   0.00   0",
     "     0.000    0.00     0.000    0.00     0.000    0.00   150.000    0.00   0"},
    // The comment lines show the sums of the values as written.
    {"CrossOverValueWithMoreDigits", "instrument_tof_res6", "       10.0000\n", "       10.0000772\n",
     "!      10.00000    7500.00000      -1.00000       0.30000      10.00010"},
    {"ZeroValueWithMoreDigits", "instrument_tof_res6", "     1.000   11.00     0.500   21.00",
     "     1.0004  11.00     0.500   21.00", "!       1.00000       0.50000"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ControlFileRounding, ::testing::ValuesIn(rounding_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
