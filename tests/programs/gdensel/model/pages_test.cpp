// The Input Data pages: OK on new data fails page by page in order until
// each is filled, the space-group lists store the Hermann-Mauguin symbol
// of the row chosen by either list, an unknown symbol is reported and the
// page still opens, the atom grid follows its count, the peak file shown
// and the list mode of the output page.
#include <gtest/gtest.h>

#include "programs/gdensel/model/gdensel_input_file.h"
#include "programs/gdensel/model/gdensel_pages.h"
#include "platform/runtime/ftext.h"

namespace {

using gdensel::Fourier_Map_Type;
using gdensel::Input_Pages;

TEST(GdenselPages, NewDataFailsPageByPageUntilFilled) {
  Fourier_Map_Type m;
  Input_Pages p = gdensel::init_pages();
  EXPECT_EQ(p.title, "");
  // Each step fills the page that failed; the other pages take their
  // initial state.
  const std::vector<std::pair<int, std::string>> failures = {
      {102, "Some fields are undefined on Data File Dialog"},
      {103, "Some fields are undefined on Cell parameters"},
      {104, "The SpaceGroup Information is undefined"},
      {115, "You need select a reflection file"},
  };
  p.cell.values = {};  // new fields hold no number
  for (const auto& [page, message] : failures) {
    const gdensel::Pages_Read r = gdensel::read_pages(p, m);
    ASSERT_EQ(r.failed_page, page);
    EXPECT_EQ(r.message, message);
    if (page == 102) p.files.code = "nacl";
    if (page == 103) p.cell.values = {5.64f, 5.64f, 5.64f, 90.0f, 90.0f, 90.0f};
    if (page == 104) {
      p.group.choice = 1;
      p.group.number = 225;
    }
    if (page == 115) p.reflections.file = "nacl.fou";
  }
  EXPECT_EQ(gdensel::read_pages(p, m).failed_page, 0);
  EXPECT_EQ(m.code_file, "nacl");
  EXPECT_EQ(m.spg_symbol, "F M -3 M");
  EXPECT_EQ(m.columns, (std::array<int32_t, 9>{1, 2, 3, 4, 5, 6, 7, 0, 0}));
  EXPECT_EQ(m.fou_file, "nacl.fou");
}

TEST(GdenselPages, AFailedOkKeepsThePagesReadBefore) {
  Fourier_Map_Type m;
  Input_Pages p = gdensel::init_pages();
  p.title = "my title";
  p.files.code = "job";
  p.cell.values = {1.0f, 2.0f, 3.0f, 90.0f, 90.0f, 90.0f};
  const gdensel::Pages_Read r = gdensel::read_pages(p, m);  // fails on the space group
  EXPECT_EQ(r.failed_page, 104);
  EXPECT_EQ(m.title, "my title");  // what Cancel then keeps
  EXPECT_EQ(m.code_file, "job");
  EXPECT_EQ(m.cell_lengths[2], 3.0f);
}

TEST(GdenselPages, SpaceGroupRowsByNumberOrEitherList) {
  Fourier_Map_Type m;
  m.spg_symbol = "p 21/c";
  Input_Pages p = gdensel::write_pages(m);
  EXPECT_EQ(m.spg_symbol, "P 21/C");  // upper case in the model
  EXPECT_EQ(p.group.message, "");
  EXPECT_EQ(p.group.number, 14);
  EXPECT_EQ(gdensel::hermann_mauguin_symbols()[static_cast<std::size_t>(p.group.row - 1)], "P 21/C");

  // A Hall symbol chosen: the row's Hermann-Mauguin symbol is stored.
  const std::vector<std::string> hall = gdensel::hall_symbols();
  const auto pos = std::find(hall.begin(), hall.end(), "-P 2yn");
  ASSERT_NE(pos, hall.end());
  p.group.choice = 3;
  p.group.row = static_cast<int>(pos - hall.begin()) + 1;
  p.files.code = "x";
  p.reflections.file = "x.fou";
  ASSERT_EQ(gdensel::read_pages(p, m).failed_page, 0);
  EXPECT_EQ(m.spg_symbol, gdensel::hermann_mauguin_symbols()[static_cast<std::size_t>(p.group.row - 1)]);
  EXPECT_EQ(m.spg_symbol, "P 1 21/N 1");

  // A number no row has fails; a symbol not in the table is reported.
  p.group.choice = 1;
  p.group.number = 0;
  EXPECT_EQ(gdensel::read_pages(p, m).failed_page, 104);
  m.spg_symbol = "Q 99";
  EXPECT_EQ(gdensel::write_pages(m).group.message, "Space Group undetermined");
}

TEST(GdenselPages, AtomsFollowTheirSourceAndCount) {
  Fourier_Map_Type m;
  ASSERT_FALSE(gdensel::read_input_lines({"Atom Fe1 0.1 0.2 0.3 0.5", "Atom O1 0.4 0.5 0.6"}, m, "x.inp").failed);
  m.atoms.atoms(1).b_iso = 0.7f;
  m.atoms.atoms(1).info = "kept";
  m.atom_file = "fe.atm";
  EXPECT_EQ(gdensel::write_pages(m).atoms.choice, 2);  // a file and a list: the file shows
  m.atom_file.clear();
  Input_Pages p = gdensel::write_pages(m);
  EXPECT_EQ(p.atoms.choice, 3);
  EXPECT_EQ(p.atoms.rows.size(), 3u);  // two atoms, three rows
  EXPECT_EQ(p.atoms.rows[1].label, "O1");

  p.files.code = "x";
  p.reflections.file = "x.fou";
  gdensel::set_atom_count(p.atoms, 5);
  for (int i = 2; i < 5; ++i) p.atoms.rows[static_cast<std::size_t>(i)].label = "C" + std::to_string(i + 1);
  ASSERT_EQ(gdensel::read_pages(p, m).failed_page, 0);
  ASSERT_EQ(m.atoms.n_atoms, 5);
  EXPECT_EQ(std::string(m.atoms.atoms(1).info.trimmed()), "kept");  // former fields stay
  EXPECT_FLOAT_EQ(m.atoms.atoms(1).b_iso, 0.7f);
  EXPECT_FLOAT_EQ(m.atoms.atoms(2).coords(3), 0.6f);
  EXPECT_EQ(std::string(m.atoms.atoms(5).label.trimmed()), "C5");
  EXPECT_EQ(std::string(m.atoms.atoms(5).info.trimmed()), "None");  // a new atom

  gdensel::set_atom_count(p.atoms, 0);
  ASSERT_EQ(gdensel::read_pages(p, m).failed_page, 0);
  EXPECT_EQ(m.atoms.n_atoms, 0);
}

TEST(GdenselPages, PeaksAndListPages) {
  Fourier_Map_Type m;
  Input_Pages p = gdensel::init_pages();
  gdensel::set_peaks_active(p.peaks, true);
  EXPECT_EQ(p.peaks.peaks_file, "codefil.pks");
  p.peaks.count = 7;
  p.list.geometry = true;
  p.list.dist = {0.8f, 3.2f, 3.0f};
  p.files.code = "nacl";
  p.cell.values = {5.0f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f};
  p.group.choice = 1;
  p.group.number = 225;
  p.reflections.file = "nacl.fou";
  ASSERT_EQ(gdensel::read_pages(p, m).failed_page, 0);
  EXPECT_EQ(m.list_mode, 2);
  EXPECT_EQ(m.n_peaks, 7);
  const Input_Pages again = gdensel::write_pages(m);
  EXPECT_EQ(again.peaks.peaks_file, "nacl.pks");
  EXPECT_TRUE(again.list.geometry);
  EXPECT_FALSE(again.list.atoms);
  p.list.dist[1] = std::nullopt;  // a field without a number
  EXPECT_EQ(gdensel::read_pages(p, m).failed_page, 105);
}

}  // namespace
