// The grid dialogs' tests: jobs copied into the scratch folder, opened and
// saved through the File commands.
#pragma once

#include "tests/dossel/screens/dossel_fixture.h"

class Grids : public Dossel {
 protected:
  // A copy of the control file with the files of its folder in dir; the
  // reader wants the data files the corpus names to be there, so empty
  // ones stand for those it does not ship.
  fs::path copy_job(const std::string& source, const fs::path& dir) {
    fs::create_directories(dir);
    const fs::path file = klvr_test::source_path(source);
    for (const auto& e : fs::directory_iterator(file.parent_path()))
      if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename(), fs::copy_options::overwrite_existing);
    for (const char* name : {"data1.dat", "data2.dat", "data3.int"})
      if (!fs::exists(dir / name)) klvr_test::write_file(dir / name, "");
    return dir / file.filename();
  }
  // The file dialogs start in the file's folder, as after the user's last
  // visit there.
  void open(const fs::path& file) {
    dossel::session.last_directory = file.parent_path().string();
    choose(file);
    command(dossel::cmd_open);
  }
  // The lines of a saved file but the one naming the files (the editor's
  // own: its code is the saved file's path).
  static std::vector<std::string> without_files_line(std::vector<std::string> lines) {
    std::erase_if(lines, [](const std::string& l) { return l.find("Files =>") != std::string::npos; });
    return lines;
  }
  void save_as(const fs::path& file) {
    dossel::session.last_directory = file.parent_path().string();
    choose(file);
    command(dossel::cmd_save_as);
  }
};
