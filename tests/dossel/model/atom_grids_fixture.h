// The atom grids' tests on the model: a corpus file of the refinement
// tests opened as the model, saved, and read back through the model file's
// own load.
#pragma once

#include <string>

#include "dossel/model/atom_grids.h"
#include "dossel/model/atom_list.h"
#include "dossel/model/model_file.h"
#include "tests/dossel/model/atom_cases.h"
#include "tests/dossel/model/model_fixture.h"

namespace atom_grids_test {

using namespace dossel;

class Atom_Grids : public DosselModel {
 protected:
  // Opens a copy of the corpus file as the model.
  void open(const std::string& name) {
    copy_case(name);
    open_file(home_ / name);
  }
  void copy_case(const std::string& name) { atom_grids_test::copy_case(home_, name); }
  // The model as the editor saves it.
  std::string saved(const std::string& name = "saved.pcr") {
    EXPECT_EQ(write_model_file((home_ / name).string()), "");
    return klvr_test::read_file(home_ / name);
  }
  // The saved model read back.
  void reopen(const std::string& name = "saved.pcr") {
    saved(name);
    model_modified = false;
    open_file(home_ / name);
  }
};

}  // namespace atom_grids_test
