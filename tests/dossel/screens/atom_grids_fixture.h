// The atom grids' tests: a corpus file of the refinement tests opened as
// the editor's model (the cone and helix atom lists inside a whole file),
// saved, and read back through the editor's own Open.
#pragma once

#include <string>

#include "dossel/model/atom_grids.h"
#include "dossel/model/atom_list.h"
#include "tests/dossel/model/atom_cases.h"
#include "tests/dossel/screens/dossel_fixture.h"

namespace atom_grids_test {

using namespace dossel;

class Atom_Grids : public Dossel {
 protected:
  // Opens a copy of the corpus file as the editor's model (the cone and
  // helix atom lists inside a whole file).
  void open(const std::string& name) {
    copy_case(name);
    ASSERT_TRUE(start(home_, {name}));
    ASSERT_TRUE(session.has_model);
  }
  void copy_case(const std::string& name) { atom_grids_test::copy_case(home_, name); }
  // The model as the editor saves it.
  std::string saved(const std::string& name = "saved.pcr") {
    EXPECT_TRUE(write_model((home_ / name).string()));
    return klvr_test::read_file(home_ / name);
  }
  // The saved model read back through the editor's own Open.
  void reopen(const std::string& name = "saved.pcr") {
    saved(name);
    model_modified = false;  // written: Open asks nothing
    choose(home_ / name);
    command(cmd_open);
  }
};

}  // namespace atom_grids_test
