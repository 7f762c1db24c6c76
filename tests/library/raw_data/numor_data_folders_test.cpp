// The data folders and the search of a numor's file: a data tree under the
// scratch folder with cycle folders, "data" and "data-1", sub-folders by
// the ten-thousands digit and numors compressed with compress(1), unpacked
// by the archiver without a shell; the cycle labels with a clock of our
// choosing.
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/raw_data/numor_data.h"
#include "tests/library/raw_data/numor_fixtures.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;
namespace nd = klvr_numor_data;
namespace nt = klvr_numor_test;

const char sep = nd::folder_separator;

// The environment variables the module reads, put back after each case.
class Environment {
 public:
  Environment() {
    for (const char* n : names) {
      const char* v = getenv(n);
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  ~Environment() {
    for (std::size_t k = 0; k < std::size(names); ++k) {
      if (saved_[k]) setenv(names[k], saved_[k]->c_str(), 1);
      else
        unsetenv(names[k]);
    }
    nd::clock_year = nullptr;
    nd::uncompress_command.clear();
    nd::data_root_exists = false;
  }

 private:
  static constexpr const char* names[] = {"ZQHDATA", "TEMP", "TMP", "USERPROFILE", "TMPDIR"};
  std::vector<std::optional<std::string>> saved_;
};

bool have(const char* program) {
  return klvr_test::run_process("/bin/sh", {"-c", std::string("command -v ") + program}).status == 0;
}

void put(const fs::path& p, const std::string& text = "numor\n") {
  fs::create_directories(p.parent_path());
  klvr_test::write_file(p, text);
}

// p.Z made by compress from a numor of the given text.
void put_compressed(const fs::path& p, const std::string& text) {
  put(p, text);
  ASSERT_EQ(klvr_test::run_process("/usr/bin/env", {"compress", "-f", p.string()}).status, 0);
  ASSERT_TRUE(fs::exists(p.string() + ".Z"));
}

// The tree below root (the scratch folder's "tree"), ZQHDATA naming it
// without its trailing separator, TEMP an existing folder, the clock in
// 2019; the module to start again.
struct Tree {
  Environment env;
  fs::path root, temp;
  explicit Tree(const std::string& name = "tree", const std::string& temp_name = "tmp") {
    root = fs::absolute(name);
    temp = fs::absolute(temp_name);
    fs::remove_all(root);
    fs::remove_all(temp);
    fs::create_directories(root);
    fs::create_directories(temp);
    setenv("ZQHDATA", root.string().c_str(), 1);
    setenv("TEMP", temp.string().c_str(), 1);
    nd::clock_year = [] { return 2019; };
    nd::data_root_exists = false;
    nd::uncompress_command.clear();
    nd::init_err_numor_data();
  }
  std::string in(const std::string& rel) const {
    std::string s = root.string() + sep + rel;
    for (char& c : s)
      if (c == '/' || c == '\\') c = sep;
    return s;
  }
};

TEST(NumorDataFolders, PathsInTheTree) {
  if (!have("compress") || !have("7z")) GTEST_SKIP() << "compress (ncompress) and 7z (p7zip-full) are needed";
  Tree t;
  put(t.root / "data/rx6/rx6_0/000005");
  put(t.root / "data/rx6/rx6_2/123456");
  put(t.root / "data/vk3/012345");
  put(t.root / "data/vk3longn/000001");
  put(t.root / "data-1/qm7/qm7_0/000007");
  put(t.root / "193/rx6/rx6_1/012345");
  put(t.root / "191/vk3/000009");
  put_compressed(t.root / "194/j2/j2_1/012346", "unpacked numor\n");
  put_compressed(t.root / "data/rx6/rx6_0/000008", "never unpacked\n");
  put(t.root / "data/j2/j2_2/020000");
  struct Case {
    int numor;
    const char* instrument;
    std::optional<int> year, cycle;
    std::string want;    // empty: none
    std::string want_z;  // compressed_path
  };
  const std::string temp_copy = t.temp.string() + sep + "012346";
  const std::vector<Case> cases = {
      {5, "RX6", {}, {}, t.in("data/rx6/rx6_0/000005"), t.in("data/rx6/rx6_0/000005")},
      {123456, " rx6", {}, {}, t.in("data/rx6/rx6_2/123456"), t.in("data/rx6/rx6_2/123456")},
      {12345, "VK3", {}, {}, t.in("data/vk3/012345"), t.in("data/vk3/012345")},
      {1, "VK3LONGNAME", {}, {}, t.in("data/vk3longn/000001"), t.in("data/vk3longn/000001")},
      {7, "QM7", {}, {}, t.in("data-1/qm7/qm7_0/000007"), t.in("data-1/qm7/qm7_0/000007")},
      {12345, "RX6", 19, 3, t.in("193/rx6/rx6_1/012345"), t.in("193/rx6/rx6_1/012345")},
      {12345, "RX6", 2019, 3, t.in("193/rx6/rx6_1/012345"), t.in("193/rx6/rx6_1/012345")},
      // The cycle form and its ".Z" fail; the data form is found.
      {20000, "J2", 2019, 4, t.in("data/j2/j2_2/020000"), t.in("data/j2/j2_2/020000")},
      // Found by the backward scan of the cycles (197, 196, ... 191).
      {9, "VK3", {}, {}, t.in("191/vk3/000009"), t.in("191/vk3/000009")},
      // Compressed: the temporary copy, and the ".Z" name.
      {12346, "J2", 19, 4, temp_copy, t.in("194/j2/j2_1/012346.Z")},
      {12346, "J2", {}, {}, temp_copy, t.in("194/j2/j2_1/012346.Z")},
      // Compressed numors are looked for in the cycle folders only.
      {8, "RX6", {}, {}, "", ""},
      {424242, "RX6", {}, {}, "", ""},
  };
  for (const Case& c : cases) {
    std::string path = "old", z = "old";
    fs::remove(temp_copy);
    nd::numor_file_path(c.numor, c.instrument, path, c.year, c.cycle, &z);
    EXPECT_EQ(path, c.want) << c.numor << " " << c.instrument;
    EXPECT_EQ(z, c.want_z) << c.numor << " " << c.instrument;
    EXPECT_FALSE(nd::err_numor_data);
    if (c.want == temp_copy) {
      EXPECT_EQ(klvr_test::read_file(temp_copy), "unpacked numor\n");
    }
  }
  EXPECT_EQ(nd::data_root, t.root.string() + sep);  // the separator added
  EXPECT_EQ(nd::uncompress_command, "7z e -y -so");
}

TEST(NumorDataFolders, FailedUnpackingGivesNoPath) {
  if (!have("compress")) GTEST_SKIP() << "compress (ncompress) is needed";
  Tree t;
  put_compressed(t.root / "197/vk3/000003", "numor\n");
  struct Case {
    const char* command;
  };
  // No such program, a failing status, and an empty output.
  for (const char* command : {"no-such-archiver -d -c", "false", "true"}) {
    nd::set_uncompress_command(command);
    std::string path = "old", z;
    nd::numor_file_path(3, "VK3", path, std::nullopt, std::nullopt, &z);
    EXPECT_EQ(path, "") << command;
    EXPECT_EQ(z, t.in("197/vk3/000003.Z")) << command;
    EXPECT_TRUE(fs::is_empty(t.temp)) << command;  // no partial copy left
  }
  // Any program that writes the numor to its standard output serves.
  nd::set_uncompress_command("uncompress -c");
  std::string path;
  nd::numor_file_path(3, "VK3", path);
  EXPECT_EQ(path, t.temp.string() + sep + "000003");
  EXPECT_EQ(klvr_test::read_file(path), "numor\n");
}

TEST(NumorDataFolders, NamesRunNothing) {
  if (!have("compress") || !have("7z")) GTEST_SKIP() << "compress (ncompress) and 7z (p7zip-full) are needed";
  // Blanks, quotes, ";" and "$(...)" in the data root and the temporary
  // folder are only names.
  const std::string odd = "da ta 'q' \"dq\"; $(touch PWNED) `touch PWNED2`";
  Tree t(odd, "scratch/$(touch PWNED)");
  put_compressed(t.root / "195/rx6/rx6_0/000042", "the numor\n");
  std::string path;
  nd::numor_file_path(42, "RX6", path);
  EXPECT_EQ(path, t.temp.string() + sep + "000042");
  EXPECT_EQ(klvr_test::read_file(path), "the numor\n");
  for (const char* f : {"PWNED", "PWNED2", "scratch/PWNED"}) EXPECT_FALSE(fs::exists(f)) << f;
}

TEST(NumorDataFolders, TemporaryFolderFromTheEnvironment) {
  Tree t;
  struct Case {
    const char* temp;
    const char* tmp;
    const char* profile;
    std::string want;
  };
  fs::create_directories("sys_tmp");
  const std::string sys = fs::absolute("sys_tmp").string();
  setenv("TMPDIR", sys.c_str(), 1);
  const std::vector<Case> cases = {{"a", "b", "c", std::string("a") + sep},
                                   {nullptr, "b", "c", std::string("b") + sep},
                                   {nullptr, nullptr, "c/", "c/"},
                                   // None set (usual on Linux): the system's temporary folder.
                                   {nullptr, nullptr, nullptr, sys + sep}};
  for (const Case& c : cases) {
    const auto set = [](const char* n, const char* v) { v ? setenv(n, v, 1) : unsetenv(n); };
    set("TEMP", c.temp);
    set("TMP", c.tmp);
    set("USERPROFILE", c.profile);
    nd::init_temp_folder();
    EXPECT_EQ(nd::temp_folder, c.want);
  }
  EXPECT_TRUE(nd::temp_folder_exists);
  // The temporary folder missing: no path.
  setenv("TEMP", "no_such_folder", 1);
  nd::data_root_exists = false;
  put(t.root / "data/vk3/000001");
  std::string path = "old";
  nd::numor_file_path(1, "VK3", path);
  EXPECT_EQ(path, "");
  EXPECT_FALSE(nd::temp_folder_exists);
}

TEST(NumorDataFolders, ScanFromTheYear2000) {
  Tree t;
  nd::clock_year = [] { return 2000; };
  put(t.root / "001/vk3/000001");
  put(t.root / "997/vk3/000001");
  put(t.root / "731/vk3/000002");
  put(t.root / "727/vk3/000003");
  std::string path;
  nd::numor_file_path(1, "VK3", path);
  EXPECT_EQ(path, t.in("001/vk3/000001"));  // 007 down to 001 come first
  nd::numor_file_path(2, "VK3", path);
  EXPECT_EQ(path, t.in("731/vk3/000002"));  // the oldest folder visited
  nd::numor_file_path(3, "VK3", path);
  EXPECT_EQ(path, "");  // before year 73
  // In a year ending in 72 no folder is visited.
  nd::clock_year = [] { return 2072; };
  put(t.root / "727/vk3/000004");
  nd::numor_file_path(4, "VK3", path);
  EXPECT_EQ(path, "");
}

TEST(NumorDataFolders, FolderSettings) {
  Tree t;
  fs::create_directories(t.root / "data/RX6");
  fs::create_directories(t.root / "154/RX6");
  nd::set_data_root(t.root.string());
  EXPECT_FALSE(nd::err_numor_data);
  EXPECT_EQ(nd::data_root, t.root.string() + sep);
  struct Case {
    std::optional<std::string> working, instrument;
    std::optional<int> year, cycle;
    std::string message, folder;
  };
  const std::vector<Case> cases = {
      {"work", {}, {}, {}, "", std::string("work") + sep},
      {"  ", {}, {}, {}, "Provided working directory string is empty", ""},
      {{}, {}, {}, {}, "A working directory or an instrument name must be at least provided.", "kept"},
      {{}, " ", {}, {}, "An instrument name must be at least provided", "kept"},
      {{}, "RX6", {}, {}, "", t.in("data/RX6") + sep},
      {{}, "RX6", 15, 4, "", t.in("154/RX6") + sep},
      {{}, "rx6", {}, {}, "The INSTRM directory: '" + t.in("data/rx6") + sep + "' doesn't exist", ""},
  };
  fs::create_directories("work");
  for (const Case& c : cases) {
    nd::instrument_folder = "kept";
    const auto view = [](const std::optional<std::string>& s) {
      return s ? std::optional<std::string_view>(*s) : std::nullopt;
    };
    nd::set_instrument_folders(view(c.working), view(c.instrument), c.year, c.cycle);
    EXPECT_EQ(nt::message(), c.message);
    EXPECT_EQ(nd::instrument_folder, c.folder);
  }
  nd::set_data_root("no such root");
  EXPECT_EQ(nt::message(), "The ZQH directory: 'no such root" + std::string(1, sep) + "' doesn't exist");
  EXPECT_FALSE(nd::data_root_exists);
  nd::set_geometry_folder("nowhere");
  EXPECT_EQ(nt::message(), "The INSTRM Geometry directory doesn't exist, current directory assumed");
  EXPECT_EQ(nd::geometry_folder, "");
  nd::set_geometry_folder("work");
  EXPECT_TRUE(nd::geometry_folder_exists);
  EXPECT_FALSE(nd::folder_exists(" "));
  EXPECT_TRUE(nd::folder_exists("work\\"));  // either separator
}

TEST(NumorDataFolders, CycleLabels) {
  Environment env;
  struct Case {
    int year;
    std::vector<std::string> labels;  // the start, then each step back
  };
  const std::vector<Case> cases = {
      {2015, {"157", "156", "155", "154", "153", "152", "151", "147"}},
      {2000, {"007", "006", "005", "004", "003", "002", "001", "997"}},
      {2073, {"737", "736", "735", "734", "733", "732", "731", "   ", "   ", "   ", "   ", "   ", "   ", "   ", "717"}},
  };
  for (const Case& c : cases) {
    nd::clock_year = [y = c.year] { return y; };
    std::string label;
    nd::numor_cycle_label(label, true);
    EXPECT_EQ(label, c.labels[0]) << c.year;
    for (std::size_t k = 1; k < c.labels.size(); ++k) {
      nd::numor_cycle_label(label);
      EXPECT_EQ(label, c.labels[k]) << c.year << " step " << k;
    }
    nd::numor_cycle_label(label, false);  // the same label again
    EXPECT_EQ(label, c.labels.back());
  }
}

}  // namespace
