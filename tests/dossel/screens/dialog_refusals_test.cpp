// The dialogs that store into the model, closed every way but a plain OK:
// Cancel and Escape after an edit, and a refused OK (the cell named)
// followed by Cancel leave the model as the dialog found it, so that the
// file saved after them is the file saved before.
#include <functional>
#include <string>

#include "dossel/screens/grid_screens.h"
#include "dossel/screens/job_screens.h"
#include "tests/dossel/screens/grids_fixture.h"

namespace {

using namespace dossel;
using klvr_gui_test::Modal;

struct Dialog_Case {
  const char* name;
  const char* source;                   // the job, from the top of the tree
  const char* title;                    // a part of the dialog's caption
  std::function<void()> open;           // runs the dialog to its end
  std::function<void(Modal&)> edit;     // a change that reads
  std::function<void(Modal&)> mistype;  // a change OK refuses
  std::string refusal;                  // what OK says of it, the cell named
};

constexpr const char* nacl = "examples/nacl/nacl.pcr";

const std::vector<Dialog_Case>& cases() {
  static const std::vector<Dialog_Case> c{
      {"profile", nacl, "Profile Parameters", [] { edit_profile_parameters(1, 1); },
       [](Modal& m) { m.set_cell(1266, 1, 1, "2.0"); }, [](Modal& m) { m.set_cell(1378, 1, 1, "5.64o"); },
       "Undefine Cell parameters: row 1, column a"},
      {"background", nacl, "Background", [] { edit_background(1); }, [](Modal& m) { m.set_cell(1042, 1, 1, "200"); },
       [](Modal& m) { m.set_cell(1042, 3, 1, "0.5x"); }, "Some fields are undefined: row 1, column a_1"},
      {"instrumental", nacl, "Instrumental", [] { edit_instrument_parameters(1); },
       [](Modal& m) { m.set_cell(1415, 1, 1, "0.05"); }, [](Modal& m) { m.set_cell(1415, 3, 1, "1e50"); },
       "Some fields are undefined: row 1, column Displacement"},
      {"micro-structure", nacl, "Size", [] { edit_size_strain_parameters(1, 1); },
       [](Modal& m) { m.page(210).set_cell(1385, 1, 1, "0.2"); },
       [](Modal& m) { m.page(210).set_cell(1385, 3, 1, "0,1"); }, "Undefine Values parameters: row 1, column Str2"},
      {"hkl shifts", nacl, "HKL Shifts", [] { edit_hkl_shifts(1, 1); },
       [](Modal& m) {
         m.set_check(1386, true);
         m.set_cell(1259, 1, 1, "0.01");
         m.set_cell(1259, 3, 1, "0.0");
         m.set_cell(1259, 5, 1, "0.0");
         Modal axis = m.page(130);
         for (int c = 1; c <= 3; ++c) axis.set_cell(1260, c, 1, c == 3 ? "1" : "0");
       },
       [](Modal& m) { m.set_cell(1259, 3, 1, "1/2"); }, "Some cells are undefined: row 1, column Shf2"},
      {"integrated intensities", "tests/refinement/control_file/corpus/tail_single_crystal.pcr", "Integrate",
       [] { open_profile_grid(1, 1); }, [](Modal& m) { m.set_cell(1267, 1, 1, "7.25"); },
       [](Modal& m) { m.set_cell(1369, 13, 1, ""); }, "Some fields are undefined: row 1, column 7"},
  };
  return c;
}

class DialogRefusals : public Grids {
 protected:
  // A fresh copy of the job opened, and saved once as it is.
  fs::path fresh(const std::string& folder, const char* source = nacl) {
    const fs::path file = copy_job(source, home_ / folder);
    open(file);
    save_as(file.parent_path() / "plain.pcr");
    return file.parent_path();
  }
  // The dialog's edits, then the way it is closed; the file saved after.
  std::vector<std::string> saved_after(const fs::path& dir, const std::string& name) {
    save_as(dir / (name + ".pcr"));
    return without_files_line(klvr_test::read_lines(dir / (name + ".pcr")));
  }
  static std::vector<std::string> plain(const fs::path& dir) {
    return without_files_line(klvr_test::read_lines(dir / "plain.pcr"));
  }
};

TEST_F(DialogRefusals, CancelEscapeAndARefusedOkStoreNothing) {
  ASSERT_TRUE(start(home_));
  int k = 0;
  for (const Dialog_Case& c : cases()) {
    SCOPED_TRACE(c.name);
    {
      SCOPED_TRACE("Cancel after an edit");
      const fs::path dir = fresh("case" + std::to_string(++k), c.source);
      klvr_gui_test::on_next_modal([&](Modal& m) {
        c.edit(m);
        m.press_button(gui::dialog_cancel);
      });
      c.open();
      EXPECT_EQ(saved_after(dir, "cancelled"), plain(dir));
    }
    {
      SCOPED_TRACE("Escape after an edit");
      const fs::path dir = fresh("case" + std::to_string(++k), c.source);
      bool active = false;
      klvr_gui_test::on_next_modal([&](Modal& m) {
        c.edit(m);
        press_escape(active, c.title);
      });
      c.open();
      EXPECT_TRUE(active);
      EXPECT_EQ(saved_after(dir, "escaped"), plain(dir));
    }
    {
      SCOPED_TRACE("a refused OK, then Cancel");
      const fs::path dir = fresh("case" + std::to_string(++k), c.source);
      std::string said;
      klvr_gui_test::on_next_modal([&](Modal& m) {
        c.edit(m);
        c.mistype(m);
        m.press_button(gui::dialog_ok);
      });
      answer(&said, "OK");
      klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(gui::dialog_cancel); });
      c.open();
      EXPECT_EQ(said, c.refusal);
      EXPECT_EQ(saved_after(dir, "refused"), plain(dir));
    }
    {
      SCOPED_TRACE("OK after the edit");
      const fs::path dir = fresh("case" + std::to_string(++k), c.source);
      klvr_gui_test::on_next_modal([&](Modal& m) {
        c.edit(m);
        m.press_button(gui::dialog_ok);
      });
      c.open();
      EXPECT_NE(saved_after(dir, "stored"), plain(dir));
    }
  }
}

// The phase's ATZ takes 0 to 1e16: -5 is refused naming the field, and
// Cancel after it keeps the coefficient the file gave.
TEST_F(DialogRefusals, PhaseCoefficientOutsideItsRangeIsRefused) {
  ASSERT_TRUE(start(home_));
  const fs::path dir = fresh("phase");
  std::string said;
  klvr_gui_test::on_next_modal([](Modal& m) { m.choose_radio(1206); });
  klvr_gui_test::on_next_modal([](Modal& m) { m.set_field_text(1268, "-5"); });
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(gui::dialog_ok); });
  answer(&said, "OK");
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(gui::dialog_cancel); });
  dispatch_panel(1005);
  EXPECT_EQ(said, "ATZ: -5 is outside the range 0 to 1e+16");
  EXPECT_EQ(saved_after(dir, "refused"), plain(dir));
}

}  // namespace
