// The job, pattern, phase and symmetry dialogs driven on the screen from
// the panel buttons, as the user would, and the model after their OK.
#include "dossel/screens/job_screens.h"
#include "platform/gui/documents.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"
#include "refinement/control_file/control_file.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/tail_state.h"
#include "tests/dossel/screens/dossel_fixture.h"

namespace {

using namespace dossel;
using namespace tessaro;
using klvr_gui_test::Modal;

class JobWindows : public Dossel {
 protected:
  void open(const fs::path& file) {
    fs::create_directories(home_ / "job");
    for (const auto& e : fs::directory_iterator(file.parent_path()))
      if (e.is_regular_file()) fs::copy_file(e.path(), home_ / "job" / e.path().filename());
    if (!fs::exists(home_ / "job" / "data3.int")) klvr_test::write_file(home_ / "job" / "data3.int", "");
    ASSERT_TRUE(start(home_ / "job", {file.filename().string()}));
    ASSERT_TRUE(session.has_model);
  }
  static void act(std::function<void(Modal&)> f) { klvr_gui_test::on_next_modal(std::move(f)); }
  // Saved under another name and opened again.
  void save_and_open() {
    choose(home_ / "job" / "edited.pcr");
    command(cmd_save_as);
    choose(home_ / "job" / "edited.pcr");
    command(cmd_open);
    ASSERT_TRUE(session.has_model);
  }
  // The corpus's magnetic phase in the group of symbol, its time reversal
  // given below the symbol, opened from a copy named code.
  void open_with_time_reversal(const std::string& symbol, const std::string& signs, const std::string& code) {
    std::string text =
        klvr_test::read_file(klvr_test::source_path("tests/refinement/control_file/corpus/magnetic_jbt10_cw.pcr"));
    const std::string old = "P 4/m m m                <--Space group symbol\n";
    ASSERT_NE(text.find(old), std::string::npos);
    text.replace(text.find(old), old.size(),
                 rt::ftext(21, symbol) +
                     "Magnetic symmetry below\n! Time Reversal Operations on Crystal Space Group\n" + signs + "\n");
    fs::create_directories(home_ / "source");
    klvr_test::write_file(home_ / "source" / (code + ".pcr"), text);
    open(home_ / "source" / (code + ".pcr"));
  }
  // The symmetry dialog of the kind-15 corpus phase opened, its source
  // picked again as "User defined", its two operators typed as x,y,z and
  // -x,-y,-z, then the matrices page shown.
  static void two_typed_operators() {
    act([](Modal& m) { m.press_button(1232); });
    act([](Modal& m) { m.choose_option(1236, 1); });
    act([](Modal& m) { m.choose_option(1236, 2); });
    act([](Modal& m) {
      Modal ops = m.page(145);
      EXPECT_EQ(ops.spin_value(1234), 2);
      ops.set_cell(1237, 2, 1, "x,y,z");
      ops.set_cell(1237, 5, 1, "-x,-y,-z");
      m.choose_tab(1216, 149);
    });
  }
  // The symmetry dialog of phase 1 looked at, then both dialogs cancelled.
  static void look_at_symmetry(std::function<void(Modal&)> look) {
    act([](Modal& m) { m.press_button(1232); });
    act([look](Modal& m) {
      look(m);
      m.press_button(gui::dialog_cancel);
    });
    act([](Modal& m) { m.press_button(gui::dialog_cancel); });
    dispatch_panel(1005);
  }
  // The next modal window is a box: its text kept, then OK.
  static void box(std::string* text) {
    act([text](Modal& m) {
      *text = m.text();
      m.press("OK");
    });
  }
};

fs::path nacl() { return klvr_test::source_path("examples/nacl/nacl.pcr"); }

std::vector<std::string> saved_lines(const fs::path& file) {
  std::vector<std::string> out;
  for (const auto& l : klvr_test::read_lines(file))
    if (l.rfind("! Files => DAT-file: ", 0) != 0) out.push_back(l);
  return out;
}

// Every dialog opened from the panel and closed with OK at once, on every
// pattern and phase: the saved file is the one saved before.
TEST_F(JobWindows, OkOnTheScreenWithoutChangeSavesTheSameFile) {
  const char* files[] = {"examples/nacl/nacl.pcr",
                         "tests/refinement/cycles/data/whole_profile/zno_two_patterns.pcr",
                         "tests/refinement/control_file/corpus/pattern_loop_cry2.pcr",
                         "tests/refinement/control_file/corpus/pattern_loop_cry4.pcr",
                         "tests/refinement/control_file/corpus/atoms_symmetry_modes.pcr",
                         "tests/refinement/control_file/corpus/phase_symmetry_text_hall.pcr",
                         "tests/refinement/control_file/corpus/phase_symmetry_matrices.pcr",
                         "tests/refinement/control_file/corpus/magnetic_jbt15_operators.pcr",
                         "tests/refinement/control_file/fixtures/magnetic_jbt1.pcr",
                         "tests/refinement/control_file/fixtures/magnetic_jbt10.pcr",
                         "tests/refinement/control_file/fixtures/magnetic_jbt15.pcr",
                         "tests/refinement/control_file/corpus/magnetic_jbt10_cw.pcr",
                         "tests/refinement/control_file/corpus/background_models.pcr",
                         "tests/refinement/cycles/data/whole_profile_codes/caf2_n_tof.pcr",
                         "tests/refinement/setup/data/full_listing/bkg_m5.pcr",
                         "tests/refinement/setup/data/full_listing/two_phases.pcr",
                         "tests/refinement/cycles/data/whole_profile_codes/caf2_x_ed.pcr",
                         "tests/refinement/control_file/corpus/instrument_energy.pcr",
                         "tests/refinement/control_file/corpus/instrument_tof_res5.pcr",
                         "tests/refinement/control_file/corpus/head_tof_energy_resolution.pcr"};
  bool started = false;
  int k = 0;
  for (const char* f : files) {
    SCOPED_TRACE(f);
    const fs::path dir = home_ / ("case" + std::to_string(++k));
    fs::create_directories(dir);
    const fs::path file = klvr_test::source_path(f);
    for (const auto& e : fs::directory_iterator(file.parent_path()))
      if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename());
    if (!fs::exists(dir / "data3.int")) klvr_test::write_file(dir / "data3.int", "");
    // The reader asks only that a data file named by the code be there.
    if (!fs::exists(dir / (file.stem().string() + ".dat")))
      klvr_test::write_file(dir / (file.stem().string() + ".dat"), "");
    // A file the editor's reader refuses is no case here.
    {
      const fs::path oracle = dir / "oracle";
      fs::create_directories(oracle);
      for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) fs::copy_file(e.path(), oracle / e.path().filename());
      const fs::path cwd = fs::current_path();
      fs::current_path(oracle);
      tessaro::run_identity = tessaro::Run_Identity{};
      const int status = tessaro::rewrite_control_file(file.stem().string(), true);
      fs::current_path(cwd);
      if (status != 0) continue;
    }
    if (!started) {
      ASSERT_TRUE(start(dir, {file.filename().string()}));
      started = true;
    } else {
      choose(dir / file.filename());
      command(cmd_open);
    }
    ASSERT_TRUE(session.has_model);
    if (run_control.nph == 1 && run_dimensions.npatt == 1) phase_control.ph_contr(1)(1) = 1;
    choose(dir / "before.pcr");
    command(cmd_save_as);
    const auto before = saved_lines(dir / "before.pcr");
    auto ok = [](Modal& m) { m.press_button(gui::dialog_ok); };
    // General information (and the annealing options of a search).
    std::string message;
    if (run_control.cry == 2) box(&message);
    if (run_control.cry == 3) {
      act([](Modal& m) { m.press_button(1040); });
      act(ok);
    }
    act(ok);
    dispatch_panel(1002);
    // The patterns and their sub-dialogs, pattern by pattern.
    for (int c = 1; c <= run_dimensions.npatt; ++c) {
      for (int button : {1022, 1039, 1133, 1134, 1129}) {
        if (button == 1133 && run_control.cry != 0) continue;
        act([button](Modal& m) { m.press_button(button); });
        act(ok);
      }
      if (c < run_dimensions.npatt) act([](Modal& m) { m.press_button(1140); });
    }
    act(ok);
    dispatch_panel(1004);
    // The phases with their symmetry.
    for (int p = 1; p <= run_control.nph; ++p) {
      act([](Modal& m) { m.press_button(1232); });
      act(ok);
      if (p < run_control.nph) act([](Modal& m) { m.press_button(1140); });
    }
    act(ok);
    dispatch_panel(1005);
    act(ok);
    dispatch_panel(1008);
    choose(dir / "after.pcr");
    command(cmd_save_as);
    const auto after = saved_lines(dir / "after.pcr");
    EXPECT_EQ(after, before);
  }
}

TEST_F(JobWindows, GeneralInformationKeepsAKindWithoutButton) {
  open(klvr_test::source_path("tests/refinement/control_file/corpus/pattern_loop_cry2.pcr"));
  std::string message;
  box(&message);
  act([](Modal& m) {
    EXPECT_EQ(m.title(), "General Information");
    EXPECT_EQ(m.radio(1001), 1);  // the resource's mark stays
    EXPECT_FALSE(m.enabled(1040));
    m.set_field_text(1023, "Edited title");
  });
  act([](Modal& m) { m.press_button(gui::dialog_ok); });
  dispatch_panel(1002);
  EXPECT_EQ(message, "Option not available in Dossel");
  EXPECT_EQ(run_control.cry, 2);
  EXPECT_EQ(shown_title(control_file_head.title), "Edited title");
  EXPECT_TRUE(model_modified);
}

TEST_F(JobWindows, AnnealingOptionsFromTheGeneralInformation) {
  open(nacl());
  act([](Modal& m) { m.choose_radio(1003); });
  act([](Modal& m) {
    EXPECT_TRUE(m.enabled(1040));
    m.press_button(1040);
  });
  act([](Modal& m) {
    EXPECT_EQ(m.title(), "Simulated Annealing Options");
    EXPECT_EQ(m.background(1230), 0xffff00);
    m.choose_option(1220, 3);
  });
  act([](Modal& m) {
    EXPECT_EQ(m.field_text(1009), "Lowest admissible average step for convergence:");
    m.set_spin(1230, 12);
  });
  // The phase has no basis functions: the list is not the file's.
  act([](Modal& m) {
    EXPECT_FALSE(m.enabled(1231));
    m.press_button(gui::dialog_ok);
  });
  // Cancel of the calling dialog keeps what the annealing dialog stored.
  act([](Modal& m) { m.press_button(gui::dialog_cancel); });
  dispatch_panel(1002);
  EXPECT_EQ(run_control.cry, 0);
  EXPECT_EQ(tail_state.nalgor, 1);
  EXPECT_EQ(tail_state.var_real_imag, 12);
  EXPECT_EQ(tail_state.real_imag_coefficients[11], 0);
}

// The kind of job switched both ways: the saved file is one the reader
// takes for the kind chosen, reopened as chosen. A kind the reader would
// take the model's patterns or settings otherwise for is refused naming
// what stands in the way, and nothing is stored.
TEST_F(JobWindows, JobKindSwitchedSavesAFileTheReaderTakes) {
  const std::string integrated = "Refinement on Single Crystal Data / Integrated Intensity Data";
  const std::string search = "Simulated Annealing Optimization (Integrated Intensities)";
  const std::string powder_pattern =
      " is a powder diffraction profile; a job of this kind reads patterns of integrated intensities";
  struct Case {
    const char* file;
    int radio;  // 1 powder, 2 integrated, 3 annealing
    int cry;    // stored, or the kind kept after a refusal
    std::string refusal;
  };
  const std::vector<Case> cases = {
      {"examples/nacl/nacl.pcr", 2, 0, integrated + ": pattern 1" + powder_pattern},
      {"examples/nacl/nacl.pcr", 3, 0, search + ": pattern 1" + powder_pattern},
      {"examples/joint/joint.pcr", 2, 0, integrated + ": pattern 1" + powder_pattern},
      {"examples/joint/joint.pcr", 3, 0, search + ": the job has 2 patterns, a search works on one"},
      {"examples/flipping/feal.pcr", 1, 0, ""},
      {"examples/flipping/feal.pcr", 3, 1, "S.A. Options: the Starting Temperature must be above 0"},
      {"tests/refinement/control_file/corpus/pattern_loop_cry3.pcr", 1, 0, ""},
      {"tests/refinement/control_file/corpus/pattern_loop_cry3.pcr", 2, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " kind " + std::to_string(c.radio));
    fs::remove_all(home_ / "job");
    open(klvr_test::source_path(c.file));
    choose(home_ / "job" / "plain.pcr");
    command(cmd_save_as);
    const std::vector<std::string> before = saved_lines(home_ / "job" / "plain.pcr");
    act([&c](Modal& m) {
      m.choose_radio(1000 + c.radio);
      m.press_button(gui::dialog_ok);
    });
    std::string said;
    if (!c.refusal.empty()) {
      box(&said);
      act([](Modal& m) { m.press_button(gui::dialog_cancel); });
    }
    dispatch_panel(1002);
    EXPECT_EQ(said, c.refusal);
    EXPECT_EQ(run_control.cry, c.cry);
    save_and_open();
    EXPECT_EQ(run_control.cry, c.cry);
    act([&c](Modal& m) {
      EXPECT_EQ(m.radio(1001), c.cry == 0 ? 1 : (c.cry == 1 ? 2 : 3));
      m.press_button(gui::dialog_cancel);
    });
    dispatch_panel(1002);
    if (!c.refusal.empty()) {
      EXPECT_EQ(saved_lines(home_ / "job" / "edited.pcr"), before) << "nothing stored";
    }
#ifdef TESSARUN_PROGRAM
    // The refinement program reads the file as saved (the search corpus's
    // data file is empty: its run stops at the data, past the control file).
    if (fs::path(c.file).filename() == "feal.pcr") {
      EXPECT_EQ(rt::execute_program(TESSARUN_PROGRAM, {"edited"}, true, (home_ / "job").string(), true), 0)
          << klvr_test::read_file(home_ / "job" / "edited.out");
    }
#endif
  }
}

TEST_F(JobWindows, PatternsAddWalkExcludeAndDelete) {
  open(nacl());
  act([](Modal& m) {
    EXPECT_EQ(m.field_text(1035), "Pattern: 1/1");
    EXPECT_FALSE(m.enabled(1140));
    m.press_button(1138);
  });
  act([](Modal& m) {
    EXPECT_EQ(m.field_text(1035), "Pattern: 2/2");
    EXPECT_EQ(m.field_text(1132), "1.0000");
    m.set_field_text(1132, "0.5");
  });
  act([](Modal& m) { m.press_button(1134); });
  act([](Modal& m) {
    EXPECT_FALSE(m.enabled(1182));
    m.set_spin(1181, 2);
  });
  act([](Modal& m) {
    m.set_cell(1182, 1, 1, "10");
    m.set_cell(1182, 2, 1, "12");
  });
  act([](Modal& m) { m.set_cell(1182, 1, 2, "30"); });
  act([](Modal& m) { m.press_button(gui::dialog_ok); });  // a cell left empty
  std::string message;
  box(&message);
  act([](Modal& m) { m.set_cell(1182, 2, 2, "31.5"); });
  act([](Modal& m) { m.press_button(gui::dialog_ok); });
  act([](Modal& m) { m.press_button(1136); });
  act([](Modal& m) {
    EXPECT_EQ(m.field_text(1035), "Pattern: 1/2");
    m.press_button(gui::dialog_ok);
  });
  dispatch_panel(1004);
  EXPECT_EQ(message, cells_undefined);
  ASSERT_EQ(run_dimensions.npatt, 2);
  EXPECT_FLOAT_EQ(control_file_head.w_pat(2), 0.5f);
  EXPECT_EQ(pattern_control.nex(2), 2);
  EXPECT_FLOAT_EQ(control_file_head.exc_high(2, 2), 31.5f);
  EXPECT_FALSE(control_file_head.single_pattern_layout);
  // Pattern 1 removed: the second takes its place.
  act([](Modal& m) { m.press_button(1139); });
  act([](Modal& m) {
    EXPECT_EQ(m.field_text(1035), "Pattern: 1/1");
    m.press_button(gui::dialog_ok);
  });
  dispatch_panel(1004);
  EXPECT_EQ(run_dimensions.npatt, 1);
  EXPECT_EQ(pattern_control.nex(1), 2);
}

TEST_F(JobWindows, DataFileAndGeometryOnTheScreen) {
  open(nacl());
  act([](Modal& m) { m.press_button(1022); });
  act([](Modal& m) {
    EXPECT_EQ(m.page(304).field_text(1099), "nacl.dat");
    EXPECT_EQ(m.page(304).radio(1100), 7);  // free format
    m.choose_tab(1441, 303);
  });
  act([](Modal& m) {
    EXPECT_EQ(m.page(303).option(1207), 4);  // 1.54056: Cu
    m.page(303).choose_option(1207, 5);
  });
  act([](Modal& m) {
    EXPECT_EQ(m.page(303).field_text(1159), "0.709320");
    EXPECT_EQ(m.page(303).field_text(1160), "0.713600");
    EXPECT_EQ(m.page(303).field_text(1161), "0.5000");
    m.choose_tab(1441, 109);
  });
  act([](Modal& m) { m.page(109).choose_option(1107, 10); });
  act([](Modal& m) { m.press_button(gui::dialog_ok); });
  act([](Modal& m) { m.press_button(1039); });
  act([](Modal& m) { m.page(121).choose_radio(1295); });
  act([](Modal& m) { m.press_button(gui::dialog_ok); });
  std::string message;
  box(&message);
  act([](Modal& m) { m.page(121).choose_radio(1108); });
  act([](Modal& m) { m.press_button(gui::dialog_ok); });
  act([](Modal& m) { m.press_button(gui::dialog_ok); });
  dispatch_panel(1004);
  EXPECT_EQ(message, irf_name_missing);
  EXPECT_NEAR(pattern_control.lambda1(1), 0.70932f, 1e-6);
  EXPECT_FLOAT_EQ(pattern_control.ratio_pair(1)[1], 0.5f);
  EXPECT_EQ(pattern_control.npr(1), 7);
  EXPECT_EQ(pattern_control.res(1), 0);
}

// Every real of the pattern dialogs is read through one check that names
// its field: letters ("12o" was saved as 0.0000), a number beyond single
// precision and a weight outside 0 to 1 (clamped to 1.0 without a word)
// are refused at OK or at a change of pattern, the dialog stays open, and
// the value typed next is stored.
TEST_F(JobWindows, RealFieldsAreRefusedNamingTheField) {
  open(nacl());
  // What is typed in a field (on a page of the dialog, 0 for none), the
  // button pressed then, and the box that follows ("" for none).
  struct Step {
    int page, field;
    std::string text;
    int button;
    std::string said;
  };
  const std::vector<Step> steps = {
      {109, 1166, "12o", gui::dialog_ok, "Theta_max: a number is expected"},
      {109, 1166, "1e40", gui::dialog_ok, "Theta_max: 1e40 is beyond the largest real, 3.4E+38"},
      {109, 1166, "120.5", gui::dialog_ok, "Step: -0.05 is outside the range 0 to 360"},
      {109, 1167, "0.05", gui::dialog_ok, ""},
      {0, 0, "", 1138, ""},  // a second pattern: its weight open
      {0, 1132, "1.5", gui::dialog_ok, "Weight: 1.5 is outside the range 0 to 1"},
      {0, 1132, "0.5x", 1136, "Weight: a number is expected"},
      {0, 1132, "0.25", gui::dialog_ok, ""},
  };
  std::vector<std::string> said(steps.size());
  act([](Modal& m) { m.press_button(1022); });
  act([](Modal& m) {
    m.choose_tab(1441, 109);
    m.page(109).set_field_text(1167, "-0.05");
  });
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const Step& st = steps[k];
    act([st](Modal& m) {
      if (st.field != 0) (st.page != 0 ? m.page(st.page) : m).set_field_text(st.field, st.text);
      if (st.button == 1136) EXPECT_EQ(m.field_text(1035), "Pattern: 2/2");
      m.press_button(st.button);
    });
    if (!st.said.empty()) box(&said[k]);
  }
  dispatch_panel(1004);
  for (std::size_t k = 0; k < steps.size(); ++k) EXPECT_EQ(said[k], steps[k].said) << steps[k].text;
  EXPECT_FLOAT_EQ(pattern_control.thmax(1), 120.5f);
  EXPECT_FLOAT_EQ(pattern_control.step(1), 0.05f);
  ASSERT_EQ(run_dimensions.npatt, 2);
  EXPECT_FLOAT_EQ(control_file_head.w_pat(2), 0.25f);
}

TEST_F(JobWindows, ScatteringSetsOnTheScreen) {
  open(nacl());
  act([](Modal& m) { m.press_button(1129); });
  act([](Modal& m) {
    EXPECT_EQ(m.title(), "User given Scattering Sets: Pattern 1");
    EXPECT_FALSE(m.enabled(1186));
    m.set_check(1189, true);
  });
  act([](Modal& m) { m.set_spin(1186, 1); });
  act([](Modal& m) {
    for (int col = 1; col <= 3; ++col) m.set_cell(1193, col, 1, col == 1 ? "Fe" : "0.5");
  });
  act([](Modal& m) { m.set_check(1192, true); });
  act([](Modal& m) { m.set_spin(1297, 16); });
  act([](Modal& m) { m.press_button(gui::dialog_ok); });  // 17 sets
  std::string message;
  box(&message);
  act([](Modal& m) { m.set_spin(1297, 0); });
  act([](Modal& m) { m.press_button(gui::dialog_ok); });
  act([](Modal& m) { m.press_button(gui::dialog_ok); });
  dispatch_panel(1004);
  EXPECT_EQ(message, too_many_sets());
  EXPECT_EQ(pattern_control.nsc(1), 1);
  EXPECT_EQ(control_file_head.entry(1, 1).type, 2);
  EXPECT_FLOAT_EQ(control_file_head.entry(1, 1).value2, 0.5f);
}

TEST_F(JobWindows, BackgroundKindOnTheScreen) {
  open(nacl());
  act([](Modal& m) { m.press_button(1133); });
  act([](Modal& m) {
    EXPECT_EQ(m.radio(1171), 1);
    EXPECT_FALSE(m.enabled(1112));
    m.choose_radio(1174);
  });
  act([](Modal& m) {
    EXPECT_TRUE(m.enabled(1112));
    m.set_field_text(1112, "250.5");
  });
  act([](Modal& m) { m.press_button(gui::dialog_ok); });
  act([](Modal& m) { m.press_button(gui::dialog_cancel); });
  dispatch_panel(1004);
  EXPECT_EQ(pattern_control.nba(1), -2);
  EXPECT_FLOAT_EQ(pattern_blocks.fourier_window(1), 250.5f);
}

TEST_F(JobWindows, PhasesRefuseASeventeenthAndKeepKinds) {
  open(nacl());
  run_control.nph = 16;
  phase_control.jbt(16) = 6;  // symmetry modes: not in the list
  // The caption names the phase on show.
  act([](Modal& m) {
    EXPECT_EQ(m.title(), "Phase Information: Phase 1");
    m.press_button(1141);
  });
  act([](Modal& m) {
    EXPECT_EQ(m.title(), "Phase Information: Phase 16");
    m.press_button(1138);
  });
  std::string message;
  box(&message);
  act([](Modal& m) { m.press_button(gui::dialog_ok); });
  dispatch_panel(1005);
  EXPECT_EQ(message, too_many_phases);
  EXPECT_EQ(run_control.nph, 16);
  EXPECT_EQ(phase_control.jbt(16), 6);
}

TEST_F(JobWindows, PhaseNameKindAndCoefficient) {
  open(nacl());
  act([](Modal& m) { m.set_field_text(1239, "Rock salt"); });
  act([](Modal& m) { m.choose_option(1270, 4); });
  act([](Modal& m) { m.choose_radio(1206); });
  act([](Modal& m) {
    EXPECT_TRUE(m.enabled(1268));
    m.set_field_text(1268, "12.5");
  });
  act([](Modal& m) { m.press_button(gui::dialog_ok); });
  dispatch_panel(1005);
  EXPECT_EQ(phase_texts.name(1).trimmed(), "Rock salt");
  EXPECT_EQ(phase_control.jbt(1), 2);
  EXPECT_FLOAT_EQ(phase_state.atz(1), 12.5f);
}

TEST_F(JobWindows, PatternContributionsPageByPage) {
  open(klvr_test::source_path("tests/refinement/cycles/data/whole_profile/zno_two_patterns.pcr"));
  ASSERT_EQ(run_dimensions.npatt, 2);
  const float brind = phase_state.brind(1)(1);
  act([](Modal& m) { m.press_button(1283); });
  act([](Modal& m) {
    EXPECT_EQ(m.title(), "Pattern Contribution Information for Phase   1");
    EXPECT_TRUE(m.page(216).checked(1300));
    m.page(216).choose_option(1308, 6);  // integrated intensities
  });
  act([](Modal& m) { m.choose_tab(1170, 217); });
  act([](Modal& m) { m.page(217).set_check(1300, false); });
  // Cancel keeps page 1, read back when page 2 was brought up.
  act([](Modal& m) { m.press_button(gui::dialog_cancel); });
  act([](Modal& m) { m.press_button(gui::dialog_ok); });
  dispatch_panel(1005);
  EXPECT_EQ(phase_control.irf(1)(1), 4);
  EXPECT_EQ(phase_control.ph_contr(1)(2), 1);
  EXPECT_FLOAT_EQ(phase_state.brind(1)(1), brind);
}

TEST_F(JobWindows, SymbolTheLibraryCannotReadIsRefused) {
  open(nacl());
  const std::string symbol(phase_state.sg_symbol(1).trimmed());
  act([](Modal& m) { m.press_button(1232); });
  act([](Modal& m) {
    EXPECT_EQ(m.title(), "Symmetry Information");
    EXPECT_EQ(m.page(145).option(1235), 14);  // F m -3 m: m3m
    m.set_field_text(1233, "Q 9 9");
  });
  act([](Modal& m) { m.press_button(gui::dialog_ok); });
  std::string message;
  box(&message);
  act([](Modal& m) { m.set_field_text(1233, "P 21/c"); });
  act([](Modal& m) { m.press_button(gui::dialog_ok); });
  act([](Modal& m) { m.press_button(gui::dialog_cancel); });
  dispatch_panel(1005);
  EXPECT_NE(message, "");
  EXPECT_NE(symbol, "P 21/c");
  EXPECT_EQ(phase_state.sg_symbol(1).trimmed(), "P 21/c");
  EXPECT_EQ(phase_control.nsym(1), 2);
}

// The help button of each dialog opens its page; the output dialog's adds
// the page of the tab shown.
TEST_F(JobWindows, HelpButtonsOpenTheirPages) {
  open(nacl());
  const fs::path help = home_ / "help";
  fs::create_directories(help);
  for (const Help_Topic& h : help_topics)
    klvr_test::write_file(help / ("dialog_" + std::string(h.topic) + ".htm"), "<html></html>\n");
  session.help_dir = help.string() + "/";
  session.browser.clear();
  struct Case {
    int panel;   // button of the main panel
    int button;  // button of that dialog opening the one asked for, or 0
    std::string_view page;
  };
  const Case cases[] = {
      {1002, 0, "general"},           {1004, 0, "patterns"},         {1004, 1022, "patdatafile"},
      {1004, 1039, "patgeometry"},    {1004, 1133, "patbackground"}, {1004, 1134, "patexcludereg"},
      {1004, 1129, "patscatterform"}, {1005, 0, "phases"},           {1005, 1232, "phasymmetry"},
      {1005, 1283, "phapatcontrib"},  {1008, 0, "outputgeneral"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    if (c.button != 0) act([&c](Modal& m) { m.press_button(c.button); });
    act([](Modal& m) { m.press_button(gui::dialog_help); });
    act([](Modal& m) { m.press_button(gui::dialog_cancel); });
    if (c.button != 0) act([](Modal& m) { m.press_button(gui::dialog_cancel); });
    dispatch_panel(c.panel);
    EXPECT_EQ(gui::help_page(), (help / ("dialog_" + std::string(c.page) + ".htm")).string());
  }
  // The annealing options, reached from a search job.
  act([](Modal& m) { m.press_button(gui::dialog_help); });
  act([](Modal& m) { m.press_button(gui::dialog_cancel); });
  edit_annealing_options();
  EXPECT_EQ(gui::help_page(), (help / "dialog_simann.htm").string());
}

// The captions of the pattern dialogs carry the pattern number in full.
TEST_F(JobWindows, CaptionsWithThePatternNumber) {
  open(nacl());
  struct Case {
    void (*edit)(int);
    const char* caption;
  };
  const Case cases[] = {{edit_pattern_data, "Profile Data Information: Pattern 12"},
                        {edit_pattern_geometry, "Pattern Diffraction Geometry Information: Pattern 12"},
                        {edit_excluded_regions, "Exclude Regions: Pattern 12"},
                        {edit_scattering_sets, "User given Scattering Sets: Pattern 12"}};
  run_dimensions.npatt = 12;
  for (const Case& c : cases) {
    std::string title;
    act([&title](Modal& m) {
      title = m.title();
      m.press_button(gui::dialog_cancel);
    });
    c.edit(12);
    EXPECT_EQ(title, c.caption);
  }
}

// The Browse buttons of the data file and of the resolution file: a name
// chosen without extension gets the found one; a cancelled selection
// shows the data file last filled in, and no resolution file.
TEST_F(JobWindows, BrowseForTheDataAndResolutionFiles) {
  open(nacl());
  const std::string job = (home_ / "job").string();
  // The open selection takes only files that exist.
  klvr_test::write_file(home_ / "job" / "nacl", "");
  klvr_test::write_file(home_ / "job" / "inst", "");
  act([](Modal& m) { m.press_button(1022); });
  act([](Modal& m) { m.page(304).press_button(1105); });
  act([&job](Modal& m) {
    ASSERT_TRUE(m.is_file_dialog());
    m.choose_file(job + "/nacl");
  });
  act([](Modal& m) { m.page(304).press_button(1105); });
  act([](Modal& m) { m.cancel(); });
  act([&job](Modal& m) {
    EXPECT_EQ(m.page(304).field_text(1099), job + "/nacl.dat");
    m.press_button(gui::dialog_cancel);
  });
  act([](Modal& m) { m.press_button(1039); });
  act([](Modal& m) { m.page(121).choose_radio(1295); });
  act([](Modal& m) { m.page(121).press_button(1105); });
  act([&job](Modal& m) { m.choose_file(job + "/inst"); });
  act([&job](Modal& m) {
    EXPECT_EQ(m.page(121).field_text(1185), job + "/inst.irf");
    m.page(121).press_button(1105);
  });
  act([](Modal& m) { m.cancel(); });
  act([](Modal& m) {
    EXPECT_EQ(m.page(121).field_text(1185), "");
    m.press_button(gui::dialog_cancel);
  });
  act([](Modal& m) { m.press_button(gui::dialog_cancel); });
  dispatch_panel(1004);
}

// A resolution file chosen for a new model is read, and the profile values
// it gives are cleared in every phase; for a model read from a file the
// same OK reads and clears nothing.
TEST_F(JobWindows, ResolutionFileOfANewModel) {
  open(nacl());
  for (bool new_model : {true, false}) {
    SCOPED_TRACE(new_model);
    model_modified = false;  // the edit before is dropped unasked
    choose(home_ / "job" / "nacl.pcr");
    command(cmd_open);
    fs::copy_file(klvr_test::source_path("tests/refinement/patterns/data/irf_cw.irf"), home_ / "job" / "inst.irf",
                  fs::copy_options::overwrite_existing);
    session.new_model = new_model;
    phase_pattern_parameters.value(1, 3, 1) = 0.25f;  // U
    phase_pattern_parameters.value(2, 62, 1) = 0.5f;  // alph1t of a phase not in use
    phase_pattern_parameters.value(1, 6, 1) = 0.75f;  // not given by the file
    const float thmax = pattern_control.thmax(1);
    act([](Modal& m) { m.press_button(1039); });
    act([](Modal& m) { m.page(121).choose_radio(1295); });
    act([](Modal& m) {
      m.page(121).set_field_text(1185, "inst.irf");
      m.press_button(gui::dialog_ok);
    });
    act([](Modal& m) { m.press_button(gui::dialog_ok); });
    dispatch_panel(1004);
    EXPECT_FLOAT_EQ(pattern_control.thmax(1), new_model ? 120.0f : thmax);
    EXPECT_FLOAT_EQ(phase_pattern_parameters.value(1, 3, 1), new_model ? 0.0f : 0.25f);
    EXPECT_FLOAT_EQ(phase_pattern_parameters.value(2, 62, 1), new_model ? 0.0f : 0.5f);
    EXPECT_FLOAT_EQ(phase_pattern_parameters.value(1, 6, 1), 0.75f);
  }
}

// The lines of phase p, as the reader left them.
std::vector<std::string> symmetry_lines(int p) {
  std::vector<std::string> out;
  for (int i = 0; i < phase_state.n_symlines(p); ++i)
    out.emplace_back(phase_state.sym_lines[static_cast<std::size_t>(p - 1)][static_cast<std::size_t>(i)].trimmed());
  return out;
}

// Operators given as matrices turned into typed operators with their
// magnetic matrices, saved and read back in the order the lines run. A
// kind the reader gives no magnetic matrices offers none.
TEST_F(JobWindows, UserOperatorsWithMagneticMatricesOnTheScreen) {
  open(klvr_test::source_path("tests/refinement/control_file/corpus/phase_symmetry_matrices.pcr"));
  ASSERT_EQ(phase_control.isy(1), 1);
  ASSERT_EQ(phase_control.jbt(1), 2);
  act([](Modal& m) { m.press_button(1232); });
  act([](Modal& m) {
    EXPECT_EQ(m.option(1236), 2);
    EXPECT_FALSE(m.enabled(1246));
    EXPECT_EQ(m.tab(1216), 149);
    EXPECT_FALSE(m.page(149).enabled(1240));
    EXPECT_FALSE(m.page(149).enabled(1249));  // displacements belong to kind 15
    m.press_button(gui::dialog_cancel);
  });
  act([](Modal& m) { m.choose_option(1270, 2); });  // a magnetic phase
  act([](Modal& m) { m.press_button(1232); });
  act([](Modal& m) {
    EXPECT_TRUE(m.page(149).enabled(1240));
    m.choose_option(1236, 1);  // the user picks the typed operators again
  });
  act([](Modal& m) {
    EXPECT_TRUE(m.enabled(1246));
    m.choose_option(1236, 2);
  });
  act([](Modal& m) { m.choose_tab(1216, 145); });
  act([](Modal& m) { m.page(145).set_spin(1234, 3); });
  act([](Modal& m) {
    Modal page = m.page(145);
    page.set_cell(1237, 2, 1, "x,y,z");
    page.set_cell(1237, 5, 1, "-x,y+1/2,-z+1/2");
    page.set_cell(1237, 2, 2, "-x,-y,-z");
    m.choose_tab(1216, 149);
  });
  act([](Modal& m) { m.page(149).set_spin(1240, 1); });
  act([](Modal& m) {
    Modal page = m.page(149);
    EXPECT_EQ(page.cell_text(1241, 1, 3), "3");
    for (int r = 1; r <= 3; ++r) page.set_cell(1241, 2, r, r == 2 ? "-u,v,-w" : "u,v,w");
    page.set_cell(1241, 3, 2, "0.5x");
    m.press_button(gui::dialog_ok);
  });
  // A phase mistyped: refused by its cell, which keeps what was typed.
  std::string message;
  box(&message);
  act([](Modal& m) {
    Modal page = m.page(149);
    EXPECT_EQ(page.cell_text(1241, 3, 2), "0.5x");
    page.set_cell(1241, 3, 2, "0.5");
    m.press_button(gui::dialog_ok);
  });
  act([](Modal& m) { m.press_button(gui::dialog_ok); });
  dispatch_panel(1005);
  EXPECT_EQ(message, std::string(operators_undefined) +
                         ": page Magnetic/Displacement Operators, magnetic matrices, row 2, column Phase");
  save_and_open();
  EXPECT_EQ(phase_control.isy(1), -1);
  EXPECT_EQ(phase_control.nsym(1), 3);
  EXPECT_EQ(phase_control.magmat(1), 1);
  EXPECT_EQ(phase_state.sg_symbol(1).trimmed(), "P 21/c");
  EXPECT_EQ(symmetry_lines(1), (std::vector<std::string>{"SYMM x,y,z", "MSYM u,v,w,   0.0", "SYMM -x,y+1/2,-z+1/2",
                                                         "MSYM -u,v,-w,   0.5", "SYMM -x,-y,-z", "MSYM u,v,w,   0.0"}));
  // Shown again from the lines read back.
  look_at_symmetry([](Modal& m) {
    EXPECT_EQ(m.page(145).cell_text(1237, 5, 1), "-x,y+1/2,-z+1/2");
    EXPECT_EQ(m.page(149).cell_text(1241, 2, 2), "-u,v,-w");
    EXPECT_EQ(m.page(149).cell_text(1241, 3, 2), "   0.500");
  });
}

// A kind-15 phase: two magnetic and one displacement matrix per operator,
// each in a row of its own, written as the reader lists them: the
// operator's displacement lines, then its magnetic lines.
TEST_F(JobWindows, DisplacementMatricesOfAKind15Phase) {
  open(klvr_test::source_path("tests/refinement/control_file/corpus/magnetic_jbt15_operators.pcr"));
  ASSERT_EQ(std::abs(phase_control.jbt(1)), 15);
  two_typed_operators();
  act([](Modal& m) {
    EXPECT_TRUE(m.page(149).enabled(1249));
    m.page(149).set_spin(1240, 2);
  });
  act([](Modal& m) { m.page(149).set_spin(1249, 1); });
  act([](Modal& m) {
    Modal page = m.page(149);
    const char* rotations[] = {"u,v,w", "-u,-v,-w", "u,-v,w", "-u,v,-w"};
    for (int r = 1; r <= 4; ++r) page.set_cell(1241, 2, r, rotations[r - 1]);
    page.set_cell(1242, 2, 1, "u,v,w");
    page.set_cell(1242, 2, 2, "-u,-v,-w");
    page.set_cell(1242, 3, 2, "0.25");
    EXPECT_EQ(page.cell_text(1242, 1, 2), "2");
    m.press_button(gui::dialog_ok);
  });
  act([](Modal& m) { m.press_button(gui::dialog_ok); });
  dispatch_panel(1005);
  save_and_open();
  EXPECT_EQ(phase_state.sg_symbol(1).trimmed(), "P -1");
  EXPECT_EQ(phase_state.depmat(1), 1);
  EXPECT_EQ(phase_control.magmat(1), 2);
  // The rows showed the file's matrices (their phases kept where not typed).
  EXPECT_EQ(symmetry_lines(1), (std::vector<std::string>{"SYMM x,y,z", "DSYM u,v,w,   0.0", "MSYM u,v,w,   0.0",
                                                         "MSYM -u,-v,-w,  0.25", "SYMM -x,-y,-z", "DSYM -u,-v,-w,  0.25",
                                                         "MSYM u,-v,w,   0.0", "MSYM -u,v,-w,   0.0"}));
  look_at_symmetry([](Modal& m) {
    EXPECT_EQ(m.page(149).cell_text(1242, 2, 2), "-u,-v,-w");
    EXPECT_EQ(m.page(149).cell_text(1242, 1, 2), "2");
  });
}

// Operators given as matrices (Isy 1) are shown as the texts they stand
// for, with their magnetic and displacement matrices; edited, they are
// stored as typed (Isy -1), a row the reader cannot read refused at OK by
// its cell with the reason.
TEST_F(JobWindows, OperatorsGivenAsMatricesShownEditedAndStoredAsTyped) {
  open(klvr_test::source_path("tests/refinement/control_file/corpus/magnetic_jbt15_operators.pcr"));
  ASSERT_EQ(phase_control.isy(1), 1);
  act([](Modal& m) { m.press_button(1232); });
  act([](Modal& m) {
    EXPECT_EQ(m.option(1236), 2);
    const Modal ops = m.page(145);
    EXPECT_EQ(ops.spin_value(1234), 2);
    EXPECT_EQ(ops.cell_text(1237, 2, 1), "x,y,z");
    EXPECT_EQ(ops.cell_text(1237, 5, 1), "-x,-y,-z");
    Modal page = m.page(149);
    EXPECT_EQ(page.cell_text(1241, 2, 1), "u,v,w");
    EXPECT_EQ(page.cell_text(1241, 2, 2), "u,v,w");
    EXPECT_EQ(page.cell_text(1241, 3, 2), "   0.250");
    EXPECT_EQ(page.cell_text(1242, 2, 2), "-u,-v,-w");
    EXPECT_EQ(page.cell_text(1242, 3, 2), "   0.500");
    page.set_cell(1241, 2, 2, "u,-v,w");
    page.set_cell(1242, 2, 2, "abc");
    m.press_button(gui::dialog_ok);
  });
  std::string message;
  box(&message);
  act([](Modal& m) {
    m.page(149).set_cell(1242, 2, 2, "-u,-v,w");
    m.press_button(gui::dialog_ok);
  });
  act([](Modal& m) { m.press_button(gui::dialog_ok); });
  dispatch_panel(1005);
  const std::string cell =
      std::string(operators_undefined) + ": page Magnetic/Displacement Operators, displacement matrices, row 2, column "
                                         "Displacement: ";
  EXPECT_EQ(message.substr(0, cell.size()), cell) << message;
  EXPECT_GT(message.size(), cell.size());
  save_and_open();
  EXPECT_EQ(phase_control.isy(1), -1);
  EXPECT_EQ(phase_control.nsym(1), 2);
  EXPECT_EQ(symmetry_lines(1), (std::vector<std::string>{"SYMM x,y,z", "DSYM u,v,w,   0.0", "MSYM u,v,w,   0.0",
                                                         "SYMM -x,-y,-z", "DSYM -u,-v,w,   0.5",
                                                         "MSYM u,-v,w,  0.25"}));
}

// Basis functions of a magnetic phase: real ones in the "Real" rows, the
// Ci types from their grid; a blank operator refused, and after Cancel
// every line as it was.
TEST_F(JobWindows, BasisFunctionsOnTheScreen) {
  open(klvr_test::source_path("tests/refinement/control_file/corpus/magnetic_jbt1_cw.pcr"));
  ASSERT_EQ(phase_control.jbt(1), 1);
  act([](Modal& m) { m.press_button(1232); });
  act([](Modal& m) {
    EXPECT_FALSE(m.page(145).enabled(1234));
    m.choose_option(1236, 3);
  });
  act([](Modal& m) {
    EXPECT_EQ(m.tab(1216), 150);
    EXPECT_FALSE(m.page(145).enabled(1248));
    m.choose_tab(1216, 145);
  });
  act([](Modal& m) { m.page(145).set_spin(1234, 2); });
  act([](Modal& m) {
    m.page(145).set_cell(1237, 2, 1, "x,y,z");
    m.page(145).set_cell(1237, 5, 1, "-x,-y,z");
    m.choose_tab(1216, 150);
  });
  act([](Modal& m) { m.page(150).set_spin(1250, 1); });
  act([](Modal& m) { m.page(150).set_spin(1251, 2); });
  act([](Modal& m) {
    Modal page = m.page(150);
    EXPECT_EQ(page.cell_text(1243, 1, 3), "2");
    page.set_cell(1243, 2, 1, "1 0 0 0 1 0");
    page.set_cell(1243, 2, 3, "-1 0 0 0 -1 0");
    page.choose_cell_option(1244, 2, 2, 2);
    m.press_button(gui::dialog_ok);
  });
  act([](Modal& m) { m.press_button(gui::dialog_ok); });
  dispatch_panel(1005);
  EXPECT_EQ(phase_control.isy(1), -2);
  EXPECT_EQ(phase_control.magmat(1), 1);
  EXPECT_EQ(phase_control.n_bas(1), 2);
  EXPECT_EQ(phase_state.ci_indicator(1)[0], 0);
  EXPECT_EQ(phase_state.ci_indicator(1)[1], 1);
  EXPECT_EQ(symmetry_lines(1),
            (std::vector<std::string>{"SYMM x,y,z", "BASR 1 0 0 0 1 0", "SYMM -x,-y,z", "BASR -1 0 0 0 -1 0"}));
  // Shown again in the odd rows; the second operator cleared and refused.
  model_modified = false;
  std::string message;
  act([](Modal& m) { m.press_button(1232); });
  act([](Modal& m) {
    EXPECT_EQ(m.page(150).cell_text(1243, 2, 3), "-1 0 0 0 -1 0");
    EXPECT_EQ(m.page(150).cell_option(1244, 2, 2), 2);
    m.page(145).set_cell(1237, 5, 1, "");
    m.press_button(gui::dialog_ok);
  });
  box(&message);
  act([](Modal& m) { m.press_button(gui::dialog_cancel); });
  act([](Modal& m) { m.press_button(gui::dialog_cancel); });
  dispatch_panel(1005);
  EXPECT_EQ(message, std::string(operators_undefined) + ": page Symmetry operators, row 1, column Symmetry (operator 2)");
  EXPECT_EQ(phase_control.isy(1), -2);
  EXPECT_EQ(symmetry_lines(1),
            (std::vector<std::string>{"SYMM x,y,z", "BASR 1 0 0 0 1 0", "SYMM -x,-y,z", "BASR -1 0 0 0 -1 0"}));
  EXPECT_FALSE(model_modified);
}

// A modulated phase (kind 15) takes no basis functions, which the reader
// refuses: the symmetry dialog refuses them at OK with the reader's reason
// and stays open; the phases dialog refuses the kind for a phase that has
// them; Save writes no such file.
TEST_F(JobWindows, ModulatedPhaseTakesNoBasisFunctions) {
  open(nacl());
  const std::string reason =
      "Basis functions (Isy -2) cannot give the moments of a modulated phase (Jbt 15): use magnetic operators";
  std::string refused, stays;
  act([](Modal& m) { m.choose_option(1270, 12); });  // "Commensurate modulated crystal structure"
  act([](Modal& m) { m.press_button(1232); });
  act([](Modal& m) { m.choose_option(1236, 3); });
  act([](Modal& m) { m.press_button(gui::dialog_ok); });
  box(&refused);
  act([&stays](Modal& m) {
    stays = m.title();
    m.press_button(gui::dialog_cancel);
  });
  act([](Modal& m) { m.press_button(gui::dialog_ok); });
  dispatch_panel(1005);
  EXPECT_EQ(refused, reason);
  EXPECT_EQ(stays, "Symmetry Information");
  EXPECT_EQ(phase_control.jbt(1), 15);
  EXPECT_EQ(phase_control.isy(1), 0);
  save_and_open();
  EXPECT_EQ(phase_control.jbt(1), 15);

  // Basis functions chosen under another kind.
  phase_control.jbt(1) = 1;
  phase_control.isy(1) = -2;
  act([](Modal& m) { m.choose_option(1270, 12); });
  act([](Modal& m) { m.press_button(gui::dialog_ok); });
  box(&refused);
  act([](Modal& m) { m.press_button(gui::dialog_cancel); });
  dispatch_panel(1005);
  EXPECT_EQ(refused, reason + " (Symmetry)");
  EXPECT_EQ(phase_control.jbt(1), 1);

  const std::string saved = klvr_test::read_file(home_ / "job" / "edited.pcr");
  phase_control.jbt(1) = 15;
  box(&refused);
  command(cmd_save);
  EXPECT_EQ(refused, reason + ". Phase: 1");
  EXPECT_EQ(klvr_test::read_file(home_ / "job" / "edited.pcr"), saved);
}

// A magnetic group from its symbol: the time reversal of the file shown
// and editable; "User defined" then writes it into the signs of the
// magnetic matrices (the centre with time reversal as an operator of its
// own), so that the file gives the same moments.
TEST_F(JobWindows, TimeReversalOfTheSymbolShownAndKeptAsUserOperators) {
  open_with_time_reversal("P -1", "  1 -1", "afm");
  ASSERT_EQ(phase_state.time_rev(1)[1], -1);
  act([](Modal& m) { m.press_button(1232); });
  act([](Modal& m) {
    Modal page = m.page(145);
    EXPECT_EQ(page.spin_value(1234), 2);
    EXPECT_TRUE(page.enabled(1248));
    EXPECT_TRUE(page.checked(1248));
    EXPECT_FALSE(page.cell_checked(1237, 3, 1));
    page.tick_cell(1237, 3, 1, true);  // editable
    page.tick_cell(1237, 3, 1, false);
    m.choose_option(1236, 2);
  });
  act([](Modal& m) {
    Modal page = m.page(145);
    EXPECT_EQ(page.spin_value(1234), 2);
    EXPECT_EQ(page.cell_text(1237, 5, 1), "-x,-y,-z");
    EXPECT_EQ(m.page(149).spin_value(1240), 1);
    EXPECT_EQ(m.page(149).cell_text(1241, 2, 2), "-u,-v,-w");
    m.press_button(gui::dialog_ok);
  });
  act([](Modal& m) { m.press_button(gui::dialog_ok); });
  dispatch_panel(1005);
  save_and_open();
  EXPECT_EQ(phase_control.isy(1), -1);
  EXPECT_EQ(phase_control.cen(1), 1);
  EXPECT_EQ(symmetry_lines(1), (std::vector<std::string>{"SYMM x,y,z", "MSYM u,v,w,   0.0", "SYMM -x,-y,-z",
                                                         "MSYM -u,-v,-w,   0.0"}));
}

// The time-reversal grid of a symbol lists the operators the refinement
// gives the signs to: in P 4/m m m operator 5 is the two-fold x,-y,-z,
// and what is ticked is what the refinement reads.
TEST_F(JobWindows, TimeReversalGridInTheRefinementsOrder) {
  open_with_time_reversal("P 4/m m m", "  1  1  1  1  1  1  1  1  1", "tr");
  act([](Modal& m) { m.press_button(1232); });
  act([](Modal& m) {
    Modal page = m.page(145);
    EXPECT_EQ(page.cell_text(1237, 1, 3), "5");
    EXPECT_EQ(page.cell_text(1237, 2, 3), "x,-y,-z");
    page.tick_cell(1237, 3, 3, true);
    page.set_check(1248, true);
    m.press_button(gui::dialog_ok);
  });
  act([](Modal& m) { m.press_button(gui::dialog_ok); });
  dispatch_panel(1005);
  save_and_open();
  // The two-fold x,-y,-z primed: its moment matrix is the rotation's
  // negative.
  const int code = phase_state.rot_code(1)[4];
  EXPECT_EQ(phase_state.mag_code(1)[4][0], -code);
  EXPECT_EQ(phase_state.time_rev(1)[4], -1);
  EXPECT_EQ(phase_state.time_rev(1)[8], -1);
  for (int k : {0, 1, 2, 3, 5, 6, 7}) EXPECT_EQ(phase_state.time_rev(1)[static_cast<std::size_t>(k)], 1) << k;
}

// A count of magnetic matrices beyond the reader's 8 is refused naming its
// field and the limit; nothing is stored.
TEST_F(JobWindows, MagneticMatricesBeyondTheReadersLimitRefused) {
  open(klvr_test::source_path("tests/refinement/control_file/corpus/magnetic_jbt15_operators.pcr"));
  const std::vector<std::string> before = symmetry_lines(1);
  two_typed_operators();
  act([](Modal& m) { m.page(149).set_spin(1240, 9); });
  act([](Modal& m) {
    Modal page = m.page(149);
    for (int r = 1; r <= 18; ++r) page.set_cell(1241, 2, r, "u,v,w");
    m.press_button(gui::dialog_ok);
  });
  std::string message;
  box(&message);
  act([](Modal& m) { m.press_button(gui::dialog_cancel); });
  act([](Modal& m) { m.press_button(gui::dialog_cancel); });
  dispatch_panel(1005);
  EXPECT_EQ(message, "Number of Magnetic Rotation Matrices for each symmetry operator: at most 8");
  EXPECT_EQ(symmetry_lines(1), before);
  EXPECT_EQ(phase_control.magmat(1), 1);
}

// The number of operators of a symbol is its general multiplicity, beyond
// 48 too.
TEST_F(JobWindows, GeneralMultiplicityOfTheSymbol) {
  open(nacl());
  look_at_symmetry([](Modal& m) { EXPECT_EQ(m.page(145).spin_value(1234), 192); });
}

// Time reversal of a magnetic space group: cells shown and stored only
// when the phase announces magnetic symmetry.
TEST_F(JobWindows, TimeReversalOnlyWithMagneticSymmetry) {
  open(klvr_test::source_path("tests/refinement/control_file/corpus/magnetic_jbt10_cw.pcr"));
  ASSERT_EQ(phase_control.jbt(1), 10);
  for (int flag : {0, 1}) {
    SCOPED_TRACE(flag);
    phase_state.mag_sym_below(1) = flag;
    phase_state.time_rev(1)[0] = 1;
    phase_state.time_rev(1)[1] = 1;
    act([](Modal& m) { m.press_button(1232); });
    act([](Modal& m) { m.choose_option(1236, 2); });
    act([](Modal& m) { m.page(145).set_spin(1234, 1); });
    act([flag](Modal& m) {
      Modal page = m.page(145);
      EXPECT_EQ(page.enabled(1248), flag == 1);
      page.set_cell(1237, 2, 1, "x,y,z");
      if (flag == 1) {
        page.tick_cell(1237, 3, 1, true);
        page.set_check(1238, true);
        page.set_check(1248, true);
      }
      m.press_button(gui::dialog_ok);
    });
    act([](Modal& m) { m.press_button(gui::dialog_ok); });
    dispatch_panel(1005);
    EXPECT_EQ(phase_state.time_rev(1)[0], flag == 1 ? -1 : 1);
    EXPECT_EQ(phase_state.time_rev(1)[1], flag == 1 ? -1 : 1);
  }
}

TEST_F(JobWindows, OutputOptionsKeepWhatTheGridsCannotShow) {
  open(nacl());
  pattern_control.prf(1) = -3;
  pattern_control.ppl(1) = 1;
  pattern_control.hkl(1) = -2;
  act([](Modal& m) {
    EXPECT_EQ(m.title(), "Output Information");
    m.choose_tab(1550, 327);
  });
  act([](Modal& m) {
    Modal page = m.page(327);
    EXPECT_TRUE(page.cell_checked(1520, 1, 1));  // -3 shows the first layout
    EXPECT_FALSE(page.cell_checked(1517, 1, 1));
    EXPECT_FALSE(page.cell_checked(1517, 1, 2));
    EXPECT_TRUE(page.cell_checked(1519, 1, 2));
    m.press_button(gui::dialog_ok);
  });
  dispatch_panel(1008);
  EXPECT_EQ(pattern_control.prf(1), -3);
  EXPECT_EQ(pattern_control.ppl(1), 1);
  EXPECT_EQ(pattern_control.hkl(1), -2);
  // A row set by the user clears the others of its column and is stored.
  act([](Modal& m) { m.choose_tab(1550, 327); });
  act([](Modal& m) { m.page(327).tick_cell(1520, 1, 5, true); });
  act([](Modal& m) {
    EXPECT_FALSE(m.page(327).cell_checked(1520, 1, 1));
    m.choose_tab(1550, 108);
  });
  act([](Modal& m) { m.page(108).tick_cell(1514, 1, 6, true); });
  act([](Modal& m) {
    EXPECT_TRUE(m.page(108).cell_checked(1514, 1, 5));
    m.set_check(1019, true);
  });
  act([](Modal& m) { m.press_button(gui::dialog_ok); });
  dispatch_panel(1008);
  EXPECT_EQ(pattern_control.prf(1), 5);
  EXPECT_EQ(pattern_control.ioc(1), 2);
  EXPECT_EQ(run_control.rpa, 1);
  EXPECT_EQ(pattern_control.hkl(1), -2);
}

// The refined cell a of a control file after a run.
double cell_a(const fs::path& pcr) {
  const auto lines = klvr_test::read_lines(pcr);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i].find("#Cell Info") != std::string::npos) return std::stod(lines[i + 1]);
  return 0.0;
}

#ifdef TESSARUN_PROGRAM
// NaCl with a second pattern added and removed again and its wavelength
// changed and changed back refines to the cell of the original.
// What the layer shows of a page of the output dialog (headers and states
// the driver does not read), looked at while the dialog waits.
bool tab_open(int page, int tab, int sub_page) {
  gui::dialog_select(page);
  const bool on = gui::dialog_tab_enabled(tab, sub_page);
  gui::dialog_select(dialog_output);
  return on;
}
std::string column_header(int sub_page, int grid, int column) {
  gui::dialog_select(sub_page);
  std::string h = gui::grid_column_header(grid, column);
  gui::dialog_select(dialog_output);
  return h;
}
bool cell_open(int sub_page, int grid, int column, int row) {
  gui::dialog_select(sub_page);
  const bool on = gui::grid_cell_state(grid, column, row) == gui::CellState::enabled;
  gui::dialog_select(dialog_output);
  return on;
}

// The sub-pages a job cannot use are out of reach: the reflection list
// with a summary asked for, the distances and atom files without atoms,
// the overlapped peaks without a profile-matching phase.
TEST_F(JobWindows, OutputTabsOfWhatTheJobCannotUse) {
  struct Case {
    const char* file;
    bool atoms, profile_matching;
  };
  const Case cases[] = {{"examples/nacl/nacl.pcr", true, false},
                        {"tests/refinement/control_file/corpus/phase_symmetry_matrices.pcr", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    open(klvr_test::source_path(c.file));
    run_control.rpa = 1;
    act([&c](Modal& m) {
      EXPECT_FALSE(tab_open(327, 1552, 315));
      EXPECT_EQ(tab_open(328, 1553, 318), c.atoms);
      EXPECT_EQ(tab_open(328, 1553, 317), c.atoms);
      EXPECT_EQ(tab_open(328, 1553, 250), c.profile_matching);
      m.set_check(1019, false);
    });
    act([](Modal& m) {
      EXPECT_TRUE(tab_open(327, 1552, 315));
      m.set_check(1020, true);
    });
    act([](Modal& m) {
      EXPECT_FALSE(tab_open(327, 1552, 315));
      m.press_button(gui::dialog_ok);
    });
    dispatch_panel(1008);
    EXPECT_EQ(run_control.rpa, -1);
    command(cmd_close);
  }
}

// Grid 1524: the ion names in as many columns as the largest counts,
// rebuilt when a count grows with every typed name kept; a phase with
// geometric calculations keeps them and its atom files are out of reach.
TEST_F(JobWindows, BondValenceNamesAndGeometricCalculations) {
  open(nacl());
  phase_state.bvs_word(1) = "BVS";
  phase_control.jdi(1) = 3;
  phase_control.more(1) = 0;
  phase_state.n_cations(1) = 2;
  phase_state.n_anions(1) = 1;
  phase_state.cation_names(1)[0] = "NA+1";
  phase_state.cation_names(1)[1] = "K+1";
  phase_state.anion_names(1)[0] = "CL-1";
  act([](Modal& m) {
    EXPECT_EQ(column_header(318, 1524, 8), "Cation");
    EXPECT_EQ(column_header(318, 1524, 10), "Anion");
    EXPECT_EQ(column_header(318, 1524, 11), "");
    EXPECT_EQ(column_header(317, 1522, 1), "-");
    EXPECT_FALSE(cell_open(317, 1522, 1, 1));
    EXPECT_FALSE(cell_open(318, 1524, 1, 2));  // rows past the phases
    EXPECT_EQ(m.page(318).cell_text(1524, 10, 1), "CL-1");
    m.choose_tab(1550, 328);
  });
  act([](Modal& m) { m.choose_tab(1553, 318); });
  act([](Modal& m) { m.page(318).set_cell(1524, 5, 1, "3"); });
  act([](Modal& m) {
    Modal page = m.page(318);
    EXPECT_EQ(column_header(318, 1524, 10), "Cation");
    EXPECT_EQ(column_header(318, 1524, 11), "Anion");
    EXPECT_EQ(page.cell_text(1524, 8, 1), "NA+1");
    EXPECT_EQ(page.cell_text(1524, 11, 1), "CL-1");
    page.set_cell(1524, 10, 1, "LI+1");
    m.press_button(gui::dialog_ok);
  });
  dispatch_panel(1008);
  EXPECT_EQ(phase_control.jdi(1), 3);
  EXPECT_EQ(phase_control.more(1), 1);
  EXPECT_EQ(phase_state.n_cations(1), 3);
  EXPECT_EQ(phase_state.cation_names(1)[2].trimmed(), "LI+1");
  EXPECT_EQ(phase_state.anion_names(1)[0].trimmed(), "CL-1");
  // Clearing "BVS" locks the counts and names; clearing "GC" too the
  // distances.
  act([](Modal& m) { m.page(318).tick_cell(1524, 4, 1, false); });
  act([](Modal& m) {
    EXPECT_FALSE(cell_open(318, 1524, 5, 1));
    EXPECT_TRUE(cell_open(318, 1524, 2, 1));
    m.page(318).tick_cell(1524, 1, 1, false);
  });
  act([](Modal& m) {
    EXPECT_FALSE(cell_open(318, 1524, 2, 1));
    m.press_button(gui::dialog_ok);
  });
  dispatch_panel(1008);
  EXPECT_EQ(phase_control.jdi(1), 0);
  EXPECT_EQ(phase_state.bvs_word(1).trimmed(), "");
  EXPECT_EQ(phase_control.more(1), 1);  // never cleared here
}

// The limits of the reflection list and of the plot on screen: open only
// where they are used; the list's switch is one for all patterns.
TEST_F(JobWindows, OutputLimitsOpenWhereUsed) {
  open(klvr_test::source_path("tests/refinement/cycles/data/whole_profile/zno_two_patterns.pcr"));
  pattern_control.job(2) = 2;  // calculated
  pattern_control.hkl(2) = 1;
  pattern_control.ls2(1) = 0;
  pattern_control.ls2(2) = 0;
  act([](Modal& m) {
    EXPECT_FALSE(cell_open(315, 1525, 2, 1));
    EXPECT_FALSE(cell_open(352, 1526, 2, 2));
    EXPECT_FALSE(cell_open(315, 1525, 1, 3));  // no third pattern
    gui::dialog_select(157);
    EXPECT_EQ(gui::grid_row_header(1519, 1), "h,k,l,mult,I_calc,2TH,d_hkl");
    gui::dialog_select(dialog_output);
    m.page(315).tick_cell(1525, 1, 1, true);
  });
  act([](Modal& m) {
    EXPECT_TRUE(m.page(315).cell_checked(1525, 1, 2));
    EXPECT_TRUE(cell_open(315, 1525, 2, 2));
    m.page(352).tick_cell(1526, 1, 2, true);
  });
  act([](Modal& m) {
    EXPECT_TRUE(cell_open(352, 1526, 3, 2));
    EXPECT_FALSE(cell_open(352, 1526, 3, 1));
    m.page(352).set_cell(1526, 3, 2, "80.5");
    m.press_button(gui::dialog_ok);
  });
  dispatch_panel(1008);
  EXPECT_EQ(run_control.rpa, 2);
  EXPECT_EQ(pattern_control.ls2(2), 4);
  EXPECT_NE(pattern_control.ls2(1), 4);
  EXPECT_FLOAT_EQ(tail_state.th2_tof2(2), 80.5f);
}

TEST_F(JobWindows, EditedNaclRefinesAsTheOriginal) {
  open(nacl());
  act([](Modal& m) { m.press_button(1138); });
  act([](Modal& m) { m.press_button(gui::dialog_ok); });
  dispatch_panel(1004);
  ASSERT_EQ(run_dimensions.npatt, 2);
  const float lambda1 = pattern_control.lambda1(1), lambda2 = pattern_control.lambda2(1);
  Pattern_Data d = open_pattern_data(1);
  d.anode = 5;
  d.lambda1 = anode_wavelengths(5)[0];
  d.lambda2 = anode_wavelengths(5)[1];
  store_pattern_data(d);
  EXPECT_NEAR(pattern_control.lambda1(1), 0.70932f, 1e-6);
  d.lambda1 = lambda1;
  d.lambda2 = lambda2;
  store_pattern_data(d);
  act([](Modal& m) { m.press_button(1141); });
  act([](Modal& m) { m.press_button(1139); });
  act([](Modal& m) {
    EXPECT_EQ(m.field_text(1035), "Pattern: 1/1");
    m.press_button(gui::dialog_ok);
  });
  dispatch_panel(1004);
  ASSERT_EQ(run_dimensions.npatt, 1);
  choose(home_ / "job" / "saved.pcr");
  command(cmd_save_as);
  ASSERT_EQ(rt::execute_program(TESSARUN_PROGRAM, {"saved"}), 0);
  ASSERT_EQ(rt::execute_program(TESSARUN_PROGRAM, {"nacl"}), 0);
  const double a = cell_a(home_ / "job" / "saved.pcr");
  EXPECT_NEAR(a, 5.6402, 2e-4);
  EXPECT_NEAR(a, cell_a(home_ / "job" / "nacl.pcr"), 1e-6);
}
#endif

}  // namespace
