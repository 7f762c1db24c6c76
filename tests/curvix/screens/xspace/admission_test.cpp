// The x-space word with the marks of the X space menu and the axis
// titles, and the admission of a newly loaded profile: accepted, converted
// after the wavelength or dtt1/dtt2 dialog, or refused with the whole
// message (line breaks as character 13).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "curvix/screens/xspace/xspace_dialogs.h"
#include "curvix/screens/state/mode_setters.h"
#include "tests/curvix/screens/xspace/xspace_session.h"

namespace {

using curvix_xspace_test::add_pattern;
using curvix_xspace_test::Boxes;
namespace ids = crv::menu_ids;
namespace xi = crv::xspace_ids;

// The tests put the plot into a space through set_xspace and read the result back from the globals
// of crv and the menu state of the gui layer. The admission tests then add one profile, let
// setup_profile_xspace decide on it, and compare the error flag, the message, the space and the
// stored values. Where a dialog is due, its answer is queued with on_next_modal before the call,
// because the dialog runs inside that call. Space, titles, menu and profiles outlive a call, so
// the table loops first put back what a row must not inherit.
class CurvixXspaceAdmission : public curvix_xspace_test::XspaceSession {};

// The order here fixes the digit positions in the expected strings of the word table. The sixth
// digit is change_wavelength and the seventh change_dtt, so "1111101" means that only the
// wavelength command is greyed, as in TOF. Moving an entry shifts the meaning of every expected
// string.
constexpr int menu_items[] = {ids::to_2theta, ids::to_tof, ids::to_d, ids::to_q, ids::to_s,
                              ids::change_wavelength, ids::change_dtt};

// Checked and enabled, item by item, as "cccccccc/eeeeeee".
std::string menu_state() {
  std::string c, e;
  for (int id : menu_items) {
    c += gui::menu_checked(id) ? '1' : '0';
    e += gui::command_enabled(id) ? '1' : '0';
  }
  return c + "/" + e;
}

// Every item enabled, the five spaces checked (the Change commands carry
// no check mark).
void everything_on() {
  // Starting from this state, a 0 for one of the five spaces or for an enabled command can only
  // come from the set_xspace call that follows.
  for (int id : menu_items) {
    gui::menu_set_check(id, id != ids::change_wavelength && id != ids::change_dtt);
    gui::command_enable(id, true);
  }
}

TEST_F(CurvixXspaceAdmission, WordsGiveMenuMarksAndTitles) {
  struct Case {
    std::string word;
    // Passed on as the second argument of set_xspace. The two Distance rows differ only in it: the
    // y title gains "x 1000" when it is true.
    bool option;
    std::string menu;  // checks of 40042 40043 40017 40089 40081 40087 40088 / enabled
    std::string x, y;
  };
  // 40042 and 40043 are never greyed here.
  const Case cases[] = {
      {"2theta", false, "1000000/1111110", "2theta (deg)", "Intensity (arb. units)"},
      {"TOF", false, "0100000/1111101", "TOF (\xc2\xb5sec)", "Intensity (arb. units)"},
      {"mono", false, "0000000/1100000", "sin(theta)/lambda", "Fcalc. - Fobs."},
      {"d-space", false, "0010000/1111100", "d-spacing (\xc3\x85)", "Intensity (arb. units)"},
      {"q-space", false, "0001000/1111100", "Q (\xc3\x85-1)", "Intensity (arb. units)"},
      {"s-space", false, "0000100/1111100", "s (\xc3\x85-1)", "Intensity (arb. units)"},
      {"Lambda", false, "0000000/1100000", "Lambda", "F(Lambda)"},
      {"Energy", false, "0000000/1100000", "Energy", "F(Energy)."},
      {"Frequency", false, "0000000/1100000", "Frequency", "F(Frequency)"},
      {"Temperature", false, "0000000/1100000", "Temperature", "F(Temperature)"},
      {"Time", false, "0000000/1100000", "Time", "F(time)"},
      // A word of no space: the titles of the space before (Time) stay.
      {"Weird", false, "0000000/1100000", "Time", "F(time)"},
      {"Distance", false, "0000000/1100000", "Distance(R) (Angstroms)", "G(R)"},
      {"Distance", true, "0000000/1100000", "Distance(R) (Angstroms)", "G(R) x 1000"},
  };
  // The rows depend on their order: everything_on resets the menu but not the titles, so "Weird"
  // must directly follow "Time" to find its titles still there.
  for (const Case& c : cases) {
    everything_on();
    crv::set_xspace(c.word, c.option);
    // The space is kept as a text of fixed length 20 and the titles as texts of length 30, so the
    // expected words are brought to the same length before comparing.
    EXPECT_EQ(crv::xspace, rt::ftext(20, c.word)) << c.word;
    EXPECT_EQ(menu_state(), c.menu) << c.word;
    EXPECT_EQ(crv::xaxistitle, rt::ftext(30, c.x)) << c.word;
    EXPECT_EQ(crv::yaxistitle, rt::ftext(30, c.y)) << c.word;
  }
  // The micro and Angstrom signs are one character each on the screen.
  crv::set_xspace("TOF");
  int characters = 0;
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). "TOF (µsec)" has 11 bytes,
  // but 0xb5, the second byte of the micro sign, is skipped, which leaves 10.
  for (unsigned char ch : rt::trim(crv::xaxistitle)) characters += (ch & 0xc0) != 0x80;
  EXPECT_EQ(characters, 10);
}

TEST_F(CurvixXspaceAdmission, SettingTwiceIsSettingOnce) {
  // Starting in TOF makes the first change to 2theta a real one; the second then finds everything
  // already set and must leave marks, word and titles as they are.
  crv::set_xspace("TOF");
  crv::set_xspace("2theta");
  const std::string once = menu_state() + crv::xspace + crv::xaxistitle + crv::yaxistitle;
  crv::set_xspace("2theta");
  EXPECT_EQ(menu_state() + crv::xspace + crv::xaxistitle + crv::yaxistitle, once);
}

// What the user does in dialog 124 or 134, if it comes.
struct Answer {
  std::string field1, field2;  // lambda, or dtt1 and dtt2; blank: no dialog
  // Given to press_button as it stands: the rows use 1 for OK and 2 for Cancel.
  int button = 0;
};

// One row of the table. A present space of "----" means that no space is set beforehand, and an
// empty message means that the text is not compared. The default x1 of 10 is the first abscissa as
// loaded, so it also states that a refused profile was not converted.
struct Admission {
  std::string label, present, scat_var;
  // Wavelengths for a 2theta profile, dtt1 and dtt2 for a TOF profile; both kinds end up in the
  // same wavelengths array.
  float c1, c2;
  Answer answer;
  bool error;
  std::string message, space_after;
  // The abscissa of the first point afterwards.
  double x1 = 10.0;
};

TEST_F(CurvixXspaceAdmission, AdmissionTable) {
  // d of the two points: the last comes first after the reversal.
  const double d_of_20 = 1.5406 / (2.0 * std::sin(10.0 * M_PI / 180.0));
  // About 8.838, so s = 1/d is about 0.1131. Since s rises with 2theta, the point at 10 stays
  // first and this row needs no reversal, unlike d, where the point at 20 (d about 4.436) comes
  // first.
  const double d_of_10 = 1.5406 / (2.0 * std::sin(5.0 * M_PI / 180.0));
  // t = 6000 d - 1.5 d² at t = 20, first after the reversal to Q.
  const double q_of_20 = 2.0 * M_PI / (2.0 * 20.0 / (6000.0 + std::sqrt(36e6 - 4.0 * 1.5 * 20.0)));
  const std::string merge = "It is not possible to merge different x-spaces";
  // An empty plot takes over the variable of the profile as its space, but d-space is not accepted
  // as such a variable. In the row "q-space, TOF 0/2", t = 2 d² gives d = √10 at t = 20, hence Q
  // of about 1.987; a zero dtt1 alone therefore opens no dialog.
  const std::vector<Admission> cases = {
      {"nothing, d-space", "----", "d-space", 1.5406f, 0.0f, {}, true, "Unknown scattering variable: d-space", "----"},
      {"nothing, Distance", "----", "Distance", 0.0f, 0.0f, {}, false, "noerror", "Distance"},
      {"nothing, 2theta", "----", "2theta", 0.0f, 0.0f, {}, false, "noerror", "2theta"},
      {"second 2theta", "2theta", "2theta", 0.0f, 0.0f, {}, false, "noerror", "2theta"},
      {"2theta, TOF", "2theta", "TOF", 6000.0f, 0.0f, {}, true,
       "Present space: 2theta, file in TOF,\rIt is not possible to merge different scattering variables ", "2theta"},
      {"TOF, mono", "TOF", "mono", 0.0f, 0.0f, {}, true,
       "Present space: TOF, file type Integrated Intensity,\rconversion of xspace is not permitted", "TOF"},
      {"two mono", "mono", "mono", 0.0f, 0.0f, {}, true,
       "Present space: Integrated Intensity, file type Integrated Intensity,\ronly one profile of type Integrated "
       "Intensity can be plotted at same time",
       "mono"},
      {"d-space, lambda 0, OK 1.5406", "d-space", "2theta", 0.0f, 0.0f, {"1.5406", "", 1}, false, "", "d-space",
       d_of_20},
      {"d-space, lambda 0, OK 0", "d-space", "2theta", 0.0f, 0.0f, {"0", "", 1}, true,
       "lambda<=0 - Value incorrect for new.dat\rOperation cancelled.", "d-space"},
      {"d-space, lambda 0, Cancel", "d-space", "2theta", 0.0f, 0.0f, {"1.5406", "", 2}, true, "Load profile cancelled",
       "d-space"},
      {"s-space, lambda set", "s-space", "2theta", 1.5406f, 0.0f, {}, false, "", "s-space", 1.0 / d_of_10},
      // dtt1 = dtt2 = 0 gives no d: the dialog asks for them.
      {"q-space, TOF 0/0, OK", "q-space", "TOF", 0.0f, 0.0f, {"6000", "-1.5", 1}, false, "", "q-space", q_of_20},
      {"q-space, TOF 0/2", "q-space", "TOF", 0.0f, 2.0f, {}, false, "", "q-space", 2.0 * M_PI / std::sqrt(10.0)},
      {"d-space, mono", "d-space", "mono", 0.0f, 0.0f, {}, true,
       "Present space: d-spacing, file type Integrated Intensity,\ronly a single Integrated Intensity type is allowed "
       "at the same time",
       "d-space"},
      {"q-space, Energy", "q-space", "Energy", 0.0f, 0.0f, {}, true,
       "Present Space: q-space, file type: General Abcisa,\r" + merge, "q-space"},
      {"Distance, 2theta", "Distance", "2theta", 1.5406f, 0.0f, {}, true,
       "Present space: Distance, file in 2Theta,\r" + merge, "Distance"},
      {"Energy, TOF", "Energy", "TOF", 6000.0f, 0.0f, {}, true, "Present space: Energy, file in TOF,\r" + merge,
       "Energy"},
      {"Energy, Energy", "Energy", "Energy", 0.0f, 0.0f, {}, false, "noerror", "Energy"},
      {"Energy, Time", "Energy", "Time", 0.0f, 0.0f, {}, true,
       "Present Space: Energy, file type General Abcisa \r" + merge, "Energy"},
      {"Energy, mono", "Energy", "mono", 0.0f, 0.0f, {}, true,
       "Present Space: Energy, file type Integrated Intensity \r" + merge, "Energy"},
      {"unknown space", "Weird", "2theta", 1.5406f, 0.0f, {}, true, "Curvane in unknown X-space ", "Weird"},
      {"2theta, unknown variable", "2theta", "Counts", 0.0f, 0.0f, {}, true, "Unknown scattering variable: Counts",
       "2theta"},
  };
  for (const Admission& c : cases) {
    SCOPED_TRACE(c.label);
    // Without this reset the row "nothing, 2theta" would start in the Distance space left by the
    // row before it.
    crv::reset_profiles();
    crv::set_graphmode_none();
    if (c.present != "----") crv::set_xspace(c.present);
    const bool tof = c.scat_var == "TOF";
    // This is the only profile loaded in a row: the present space is set by word alone, even for
    // rows such as "second 2theta".
    const int k = add_pattern(c.scat_var, {10.0f, 20.0f}, {5.0f, 7.0f}, c.c1, c.c2, "new.dat");
    std::string seen_title, seen_file;
    if (!c.answer.field1.empty()) {
      klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
        seen_title = m.title();
        seen_file = m.field_text(xi::file_name);
        m.set_field_text(tof ? xi::dtt1 : xi::lambda, c.answer.field1);
        if (tof) m.set_field_text(xi::dtt2, c.answer.field2);
        m.press_button(c.answer.button);
      });
    }
    bool error = false;
    // No row expects this word, so where a message is compared, "noerror" included, the call must
    // have written it.
    std::string message = "untouched";
    crv::setup_profile_xspace(crv::profiles(k), crv::profiles_info(k), error, message);
    klvr_gui_test::expect_all_handled();
    EXPECT_EQ(error, c.error);
    if (!c.message.empty()) {
      EXPECT_EQ(message, c.message);
    }
    EXPECT_EQ(rt::trim(crv::xspace), c.space_after);
    if (!c.answer.field1.empty()) {
      // If the dialog had not come, both seen strings would still be blank and fail here.
      EXPECT_EQ(seen_title, tof ? "Set dtt1/dtt2 to..." : "Set lambda to...");
      EXPECT_EQ(seen_file, "new.dat");
      // The value typed in is stored, also on Cancel.
      EXPECT_FLOAT_EQ(crv::profiles(k).wavelengths[0], std::stof(c.answer.field1));
    }
    const crv::Diffraction_Pattern& p = crv::profiles(k);
    // The tolerance is relative because the expected values run from about 0.11 in s to about 1885
    // in Q.
    EXPECT_NEAR(p.x(1), c.x1, 2e-6 * c.x1);
  }
}

// The wavelength field holds 0 to 50: OK with 60 keeps the dialog up.
TEST_F(CurvixXspaceAdmission, WavelengthOutOfRangeAsksAgain) {
  crv::set_xspace("d-space");
  const int k = add_pattern("2theta", {10.0f, 20.0f}, {1, 2}, 0.0f, 0.0f, "new.dat");
  std::string box;
  // The three handlers answer in the order they are queued: the dialog with 60, the message box
  // about the range, then the dialog again with 2.5.
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
    m.set_field_text(xi::lambda, "60");
    m.press_button(gui::dialog_ok);
  });
  klvr_gui_test::on_next_modal([&box](klvr_gui_test::Modal& m) {
    box = m.text();
    m.press("OK");
  });
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
    m.set_field_text(xi::lambda, "2.5");
    m.press_button(gui::dialog_ok);
  });
  // Starts as true, so the check below passes only if the call itself clears it.
  bool error = true;
  std::string message;
  crv::setup_profile_xspace(crv::profiles(k), crv::profiles_info(k), error, message);
  EXPECT_FALSE(error) << message;
  EXPECT_EQ(box, "The wavelength must lie between 0.0000 and 50.000");
  EXPECT_FLOAT_EQ(crv::profiles(k).wavelengths[0], 2.5f);
}

}  // namespace
