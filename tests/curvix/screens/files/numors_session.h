// The file tests' window with numors of the tests' own making: QM7 numors
// (read as the facility's PXF) written under their six-digit names in a
// scratch folder, compressed ones made with compress, the temporary folder
// of the numor library in the scratch directory, dialog 182 answered.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "curvix/screens/files/io_files_numors.h"
#include "curvix/screens/files/io_files_numors_dialogs.h"
#include "curvix/screens/state/win_root.h"
#include "library/raw_data/numor_data.h"
#include "platform/runtime/format.h"
#include "platform/runtime/system.h"
#include "tests/curvix/screens/files/files_session.h"
#include "tests/library/raw_data/numor_fixtures.h"

namespace curvix_files_test {

namespace ni = crv::numor_ids;

// Numor n (QM7, cells cells, start 5 degrees) as folder/00000n; its path.
inline std::string write_numor(const fs::path& folder, int n, int cells = 100) {
  fs::create_directories(folder);
  const fs::path p = folder / rt::fmt("(i6.6)", n);
  klvr_numor_test::qm7_numor(n, false, cells).save(p.string());
  return p.string();
}
// The numor compressed in place (path.Z; the plain file gone).
inline std::string compress_numor(const std::string& path) {
  EXPECT_EQ(rt::execute_program("compress", {"-f", path}), 0);
  return path + ".Z";
}

// A command of the root window's menu.
inline void menu(int id) {
  gui::Message m;
  m.type = gui::msg_menu;
  m.value1 = id;
  EXPECT_TRUE(crv::ihand_winroot(m));
}

// Dialog 182 filled by fill, then OK.
inline void answer_range(std::function<void(klvr_gui_test::Modal&)> fill, std::string_view button = "OK") {
  klvr_gui_test::on_next_modal([fill, b = std::string(button)](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.title(), "ZQH 2-axes Diffractometer and Numors");
    fill(m);
    if (!b.empty()) m.press(b);
  });
}
// Instrument PXF, the data folder and the range.
inline std::function<void(klvr_gui_test::Modal&)> range_of(const std::string& folder, int first, int last) {
  return [=](klvr_gui_test::Modal& m) {
    m.choose_option(ni::instrument, 4);
    m.set_field_text(ni::data_folder, folder);
    m.set_spin(ni::first, first);
    m.set_spin(ni::last, last);
  };
}

class NumorsSession : public FilesSession {
 protected:
  void SetUp() override {
    FilesSession::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = base() / info->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "tmp");
    setenv("TEMP", (dir_ / "tmp").c_str(), 1);
    crv::numorhomedirset = false;
    empty();
  }
  void TearDown() override {
    unsetenv("TEMP");
    klvr_numor_data::temp_folder.clear();
    FilesSession::TearDown();
  }
  const fs::path& dir() const { return dir_; }
  fs::path dir_;
};

inline std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> v;
  for (const auto& e : fs::directory_iterator(folder)) v.push_back(e.path().filename().string());
  return v;
}

}  // namespace curvix_files_test
