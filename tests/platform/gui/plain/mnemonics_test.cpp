// The mnemonics of a menu made unique, with no display and no toolkit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/plain/mnemonics.h"

namespace {

using Texts = std::vector<std::string>;

// Texts are taken in order and the first holder of a letter keeps it. A later one tries the starts
// of its words, then its other letters, and loses its mark if all are taken. In "&select section"
// after "&Select files" both words start with the taken s, so the mark moves to e. A doubled
// ampersand is passed over as a pair, and an unmarked text reserves no letter.
TEST(GuiLayerMnemonics, EachLetterOncePerMenu) {
  struct Case {
    const char* name;
    Texts in, out;
  };
  const Case cases[] = {
      {"unique ones stay", {"&Open", "&Save", "E&xit"}, {"&Open", "&Save", "E&xit"}},
      {"a later duplicate takes a free word start",
       {"Change X to &Q (Å-1)", "Change X to &d (Å)", "Change X to s = 1/&d"},
       {"Change X to &Q (Å-1)", "Change X to &d (Å)", "&Change X to s = 1/d"}},
      {"case does not count", {"&Select files", "&select section"}, {"&Select files", "s&elect section"}},
      {"word starts first, then any letter", {"&Tessaro", "&TREOR"}, {"&Tessaro", "T&REOR"}},
      {"no letter left: no mark", {"&ab", "&ba", "&a"}, {"&ab", "&ba", "a"}},
      {"an ampersand shown is no mark", {"&&Fit", "&Fit", "F&&it &once"}, {"&&Fit", "&Fit", "F&&it &once"}},
      {"a duplicate of an ampersand's letter", {"&Fit", "&Fit && go"}, {"&Fit", "Fit && &go"}},
      {"texts without marks stay, and take none", {"&Plot", "Plot", "&Print"}, {"&Plot", "Plot", "P&rint"}},
      {"digits are letters too", {"plot &3D +", "&3d lines"}, {"plot &3D +", "3d &lines"}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(gui::plain::unique_mnemonics(c.in), c.out) << c.name;
}

}  // namespace
