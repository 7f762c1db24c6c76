// The "List" directive of a Fourier input file, as the Fourier program and
// its front end read it: each case from a listing asked before, the words
// after "List", and what they ask for then.
#include <gtest/gtest.h>

#include <string>

#include "library/maps/fourier_list.h"

namespace {

using klvr_fourier_list::Fourier_List;
using klvr_fourier_list::List_Refusal;

TEST(FourierListDirective, ReadAsBothProgramsReadIt) {
  const Fourier_List none;
  const Fourier_List atoms{1, 1.0f, 2.5f, 0.0f};
  const Fourier_List set{2, 0.8f, 3.5f, 3.0f};
  struct Case {
    const char* words;
    Fourier_List before;
    List_Refusal refusal;
    Fourier_List after;
  };
  const Case cases[] = {
      {"atom", none, List_Refusal::none, {1, 1.0f, 2.5f, 0.0f}},
      {"ATOMS", set, List_Refusal::none, {3, 0.8f, 3.5f, 3.0f}},
      // Two numbers: the range, the smaller first; no angle limit of them.
      {"dist 0.6 2.6", none, List_Refusal::none, {2, 0.6f, 2.6f, 0.0f}},
      {"Dist 3.5 0.8", atoms, List_Refusal::none, {3, 0.8f, 3.5f, 0.0f}},
      {"dist 2.6 0.6", set, List_Refusal::none, {2, 0.6f, 2.6f, 3.0f}},
      // A third number is the angle limit; more are not read.
      {"distances 1 3 4", none, List_Refusal::none, {2, 1.0f, 3.0f, 4.0f}},
      {"dist 1 2 3 4", none, List_Refusal::none, {2, 1.0f, 2.0f, 3.0f}},
      // Without numbers the limits stay, those of a run at first.
      {"dist", none, List_Refusal::none, {2, 1.0f, 2.5f, 0.0f}},
      {"dist", set, List_Refusal::none, set},
      {"dist 3.0", none, List_Refusal::one_number, none},
      {"bonds 1 2", atoms, List_Refusal::unknown_word, atoms},
      {"", none, List_Refusal::unknown_word, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("List ") + c.words);
    Fourier_List list = c.before;
    EXPECT_EQ(klvr_fourier_list::read_list_directive(c.words, list), c.refusal);
    EXPECT_EQ(list.mode, c.after.mode);
    EXPECT_EQ(list.dist_min, c.after.dist_min);
    EXPECT_EQ(list.dist_max, c.after.dist_max);
    EXPECT_EQ(list.angle_max, c.after.angle_max);
  }
}

}  // namespace
