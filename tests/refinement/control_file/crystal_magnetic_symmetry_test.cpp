// The symmetry of a crystal + magnetic phase read every way the control
// file can give it: from its symbol, and as user operators with the centre
// implied (Cen 2) or listed (Cen 1). Each gives the centring factor the
// structure-factor kernels take and a group of the structure's multiplicity
// and centrosymmetry; a phase that scatters through its moments alone keeps
// the centre out of its factor (its kernel doubles the sums itself).
#include <gtest/gtest.h>

#include <string>

#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "refinement/control_file/control_file.h"
#include "refinement/control_file/phase_internal.h"
#include "refinement/control_file/phase_sections.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "tests/refinement/control_file/control_file_test_support.h"
#include "tests/refinement/control_file/phase_test_support.h"

namespace {

using namespace tessaro;
using namespace control_file_test;
using namespace phase_test;

int read_phase(int jbt, int isy, const std::string& sym) {
  fresh_state();
  const std::string text =
      "Name\n" + rt::fmt("(3i4,3f4.1,5i4,f15.3,3i4)", 0, 0, 0, 0.0f, 0.0f, 1.0f, jbt, 0, isy, 0, 0, 0.0f, 0, 0, 0) +
      "\n" + sym;
  return read_fragment(text, [] {
    int p = 1;
    read_phase_header(p);
  });
}

struct Read_Symmetry {
  float factor = 0.0f;
  int factor_sq = 0, multiplicity = 0, centre = -1;
};

Read_Symmetry read_symmetry(int jbt, int isy, const std::string& sym) {
  Read_Symmetry r;
  EXPECT_EQ(read_phase(jbt, isy, sym), 0) << last_message();
  r.factor = phase_state.sym_factor(1);
  r.factor_sq = phase_state.sym_factor_sq(1);
  r.multiplicity = phase_space_groups(1).multiplicity;
  r.centre = phase_space_groups(1).centre_code;
  return r;
}

const std::string symbol = "P 1 2/m 1                <--Space group symbol\n";

// Two operators of P 1 2/m 1 and their moment rotations (Cen 2), or the
// four of them (Cen 1), as matrices or as text.
const std::string matrices_cen2 = symbol + R"(!Nsym Cen Laue MagMat
   2   2   1   1
   1   0   0    0.000000   0   1   0    0.000000   0   0   1    0.000000
   1   0   0   0   1   0   0   0   1    0.000000
  -1   0   0    0.000000   0   1   0    0.000000   0   0  -1    0.000000
  -1   0   0   0   1   0   0   0  -1    0.000000
)";
const std::string text_cen2 = symbol + R"(!Nsym Cen Laue MagMat
   2   2   1   1
SYMM x,y,z
MSYM u,v,w,0.0
SYMM -x,y,-z
MSYM -u,v,-w,0.0
)";
const std::string text_cen1 = symbol + R"(!Nsym Cen Laue MagMat
   4   1   1   1
SYMM x,y,z
MSYM u,v,w,0.0
SYMM -x,y,-z
MSYM -u,v,-w,0.0
SYMM -x,-y,-z
MSYM u,v,w,0.0
SYMM x,-y,z
MSYM -u,v,-w,0.0
)";

TEST(ControlFileCrystalMagneticSymmetry, EveryFormGivesTheCentringAndGroupOfTheSymbol) {
  const Read_Symmetry from_symbol = read_symmetry(10, 0, symbol);
  EXPECT_FLOAT_EQ(from_symbol.factor, 2.0f);
  EXPECT_EQ(from_symbol.multiplicity, 4);
  struct Case {
    const char* name;
    int isy;
    const std::string& lines;
    float factor;
  };
  const Case cases[] = {
      {"matrices, Cen 2", 1, matrices_cen2, 2.0f},
      {"text, Cen 2", -1, text_cen2, 2.0f},
      {"text, Cen 1 with the four operators", -1, text_cen1, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read_Symmetry r = read_symmetry(10, c.isy, c.lines);
    EXPECT_FLOAT_EQ(r.factor, c.factor);
    EXPECT_EQ(r.factor_sq, static_cast<int>(c.factor * c.factor));
    EXPECT_EQ(r.multiplicity, from_symbol.multiplicity);
    EXPECT_EQ(r.centre, from_symbol.centre);
    EXPECT_EQ(phase_control.nsym(1), c.factor == 2.0f ? 2 : 4);
  }
}

TEST(ControlFileCrystalMagneticSymmetry, MomentsAloneKeepTheCentreOutOfTheirFactor) {
  for (const std::string* lines : {&matrices_cen2, &text_cen2}) {
    const Read_Symmetry r = read_symmetry(1, lines == &matrices_cen2 ? 1 : -1, *lines);
    EXPECT_FLOAT_EQ(r.factor, 1.0f);
    EXPECT_EQ(r.multiplicity, 4);  // the group is still the structure's
  }
}

}  // namespace
