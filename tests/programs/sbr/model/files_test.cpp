// The working directory as shown, the current file's code and type from
// the command line and from a dialog, and the file kinds present.
#include "programs/sbr/model/sbr_files.h"

#include <gtest/gtest.h>

#include "tests/programs/sbr/model/sbr_fixture.h"
#include "tests/support/files.h"

namespace {

using FileKinds = sbr_test::Scratch;

TEST(DisplayDirectory, CutAt76Characters) {
  const std::string d75 = "/" + std::string(73, 'a') + "/";
  // 5 + 69 + 1 + 1 = 76 characters, one more than the longest path shown whole. The distinct
  // letters at both ends reveal a cut in the wrong place.
  const std::string d76 = "/bcde" + std::string(69, 'x') + "z/";
  ASSERT_EQ(d75.size(), 75u);
  ASSERT_EQ(d76.size(), 76u);
  EXPECT_EQ(sbr::display_directory(d75), d75);
  const std::string shown = sbr::display_directory(d76);
  EXPECT_EQ(shown.size(), 75u);
  // First 5 characters, three dots and the last 67 make 75, so the four characters at positions 5
  // to 8 are dropped.
  EXPECT_EQ(shown, "/bcde..." + d76.substr(76 - 67));
}

TEST(CurrentFile, CodeAndType) {
  struct Case {
    std::string_view path;
    bool dialog;
    std::string_view directory, name, code, type;
  };
  // The code ends at the first dot and the type is at most three characters after it, so "a.b.pcr"
  // gives "a" and "b.p", and "xrdml" is cut to "xrd". Only the dialog turns the type into
  // capitals.
  const Case cases[] = {
      {"/data/lab6.pcr", false, "/data/", "lab6.pcr", "lab6", "pcr"},  // as typed
      {"/data/lab6.pcr", true, "/data/", "lab6.pcr", "lab6", "PCR"},
      {"/d/a.b.pcr", true, "/d/", "a.b.pcr", "a", "B.P"},
      {"/d/a.b.pcr", false, "/d/", "a.b.pcr", "a", "b.p"},
      {"/d/noext", true, "/d/", "noext", "noext", ""},
      {"/d/noext", false, "/d/", "noext", "noext", ""},
      {"/d/x.xrdml", true, "/d/", "x.xrdml", "x", "XRD"},
  };
  for (const Case& c : cases) {
    sbr::Current_Selection sel;
    if (c.dialog)
      ASSERT_TRUE(sbr::take_chosen_path(sel, c.path, '/')) << c.path;
    else
      sel = sbr::selection_of_argument(c.path, "/elsewhere", '/');
    EXPECT_EQ(sel.directory, c.directory) << c.path;
    EXPECT_EQ(sel.file_name, c.name) << c.path;
    EXPECT_EQ(sel.code, c.code) << c.path;
    EXPECT_EQ(sel.type, c.type) << c.path;
  }
}

TEST(CurrentFile, NoFolderAndNoSeparator) {
  // A bare name takes the working directory, with the separator added at its end.
  const sbr::Current_Selection here = sbr::selection_of_argument("nacl.pcr", "/work/nacl", '/');
  EXPECT_EQ(here.directory, "/work/nacl/");
  EXPECT_EQ(here.code, "nacl");
  const sbr::Current_Selection none = sbr::selection_of_argument("", "/work/nacl", '/');
  EXPECT_EQ(none.code, "");
  EXPECT_EQ(none.directory, "/work/nacl/");
  // A chosen path without a separator changes nothing.
  sbr::Current_Selection sel = here;
  EXPECT_FALSE(sbr::take_chosen_path(sel, "plain.pcr", '/'));
  EXPECT_EQ(sel.code, "nacl");
  sbr::forget_current_file(sel);
  EXPECT_EQ(sel.code, "");
  EXPECT_EQ(sel.type, "");
  EXPECT_EQ(sel.file_name, "nacl.pcr");  // the editor still opens it
}

TEST_F(FileKinds, EnabledByTheFilesPresent) {
  // An id missing from the table fails the test here, so a mistyped number cannot satisfy an
  // EXPECT_FALSE.
  auto present = [](int id) {
    for (const sbr::File_Kind& k : sbr::file_kinds())
      if (k.id == id) return sbr::kind_present(k);
    ADD_FAILURE() << id;
    return false;
  };
  ASSERT_EQ(sbr::file_kinds().size(), 33u);
  // Must run before any file is written: with none present, only the always enabled kind may
  // count.
  for (const sbr::File_Kind& k : sbr::file_kinds()) EXPECT_EQ(sbr::kind_present(k), k.id == sbr::always_enabled_kind) << k.menu_text;
  klvr_test::write_file("nacl.pcr", "x\n");
  klvr_test::write_file("nacl.qzf", "x\n");
  EXPECT_TRUE(present(40018));   // PCR
  EXPECT_TRUE(present(40035));   // QZF
  EXPECT_FALSE(present(40051));  // QVX counts .qvx files only
  // The base name differs from the other files' "nacl", and the kind must still be found.
  klvr_test::write_file("nacl1.qvx", "x\n");
  EXPECT_TRUE(present(40051));
  EXPECT_EQ(sbr::kind_filter(sbr::file_kinds()[0]), "Atom List File|*.atm|");
}

}  // namespace
