// Bad rigid-body input stops the run with the set-up's texts, exit status
// 1 and a line naming the phase and the atom.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/stop.h"
#include "refinement/sinks.h"
#include "tests/refinement/rigid_bodies/rigid_fixture.h"

namespace {

using rigid_test::Line;
namespace t = tessaro;

// The atom type is separate from the label, because the mass lookup goes by the type: a line
// labelled C1 can weigh as iron.
Line line(const std::string& label, std::vector<std::pair<int, double>> slots, int kind = 0, const char* typ = "C   ") {
  Line l;
  l.label = label;
  l.kind = kind;
  l.typ = typ;
  l.slot[4] = 1.0;
  for (auto [s, v] : slots) l.slot[static_cast<std::size_t>(s - 1)] = v;
  return l;
}

std::vector<Line> repeated(const Line& l, int n) { return std::vector<Line>(static_cast<std::size_t>(n), l); }

// The fixture diverts the message and stop sinks into its own members. A stop then shows up as an
// exception whose code run() returns, next to the texts that were sent before it.
class GroupStops : public rigid_test::RigidRun {
 protected:
  void SetUp() override {
    RigidRun::SetUp();
    set_cell(1, 7.0, 9.0, 11.0, 90.0, 105.0, 90.0);
    t::Sink_Bodies b;
    b.message_line = [this](std::string_view s) { messages_.emplace_back(s); };
    b.stop_warning = [this](std::string_view s, std::int32_t) { stop_text_ = std::string(s); };
    t::install_sink_bodies(b);
  }
  // The installed functions hold a pointer to this fixture, so they have to be removed before it
  // is destroyed.
  void TearDown() override { t::reset_sink_bodies(); }

  // Runs the set-up of the lines; returns the exit status of the stop.
  int run(const std::vector<Line>& lines, int nat = -1) {
    set_lines(lines);
    // A count given here replaces the one that came with the lines; -1 leaves that one. The first
    // case uses this to announce 831 atoms with only 830 lines stored.
    if (nat >= 0) t::phase_control.nat(1) = nat;
    try {
      t::set_up_rigid_body_groups(1, 1, t::phase_control.nat(1), 0);
    } catch (const rt::ProgramStopped& e) {
      return e.code;
    }
    return 0;
  }
  bool said(const std::string& text) const {
    for (const std::string& m : messages_)
      if (m.find(text) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> messages_;
  std::string stop_text_;
};

TEST_F(GroupStops, EveryStopOfTheSetUp) {
  struct Case {
    const char* what;
    std::vector<Line> lines;
    int nat;
    const char* stop;
    const char* screen;  // a screen line before the stop ("" for none)
    const char* atom;    // the atom named
  };
  std::vector<Line> mixed = {line("C1", {{6, 1.0}}), line("C2", {{9, 1.0}}), line("O3", {{9, 1.0}})};
  // The satellite is atom 1 and refers to atom 2, whose group comes after it.
  std::vector<Line> late = {line("S1", {{6, 2.02}, {16, 2.0}}), line("C1", {{6, 1.0}}), line("C2", {{9, 1.2}})};
  // The satellite refers to atom 7 in a phase of two atoms.
  std::vector<Line> missing = {line("C1", {{6, 1.0}}), line("S1", {{6, 2.01}, {16, 7.0}})};
  // Fe3+ is found and Qq is not, so the stop must name the second atom, C2.
  std::vector<Line> mass = {line("C1", {{6, 1.01}}, 0, "Fe3+"), line("C2", {{9, 1.0}}, 0, "Qq  ")};
  std::vector<Line> uij = {line("O", {{9, 0.01}, {15, 2.0}})};
  // The 34 TLS groups are the first number that does not fit: each takes 21 slots after the first
  // 97, so 33 need 97 + 693 = 790 of the 800 and 34 need 811, the figure in the message.
  const std::vector<Case> cases = {
      {"831 atoms", repeated(line("O", {}), 830), 831, " Number of atoms greater than the maximum:830",
       " Number of atoms greater than the maximum:830", ""},
      {"91 groups", repeated(line("C1", {{6, 1.0}}), 91), 91, "  Number of groups greater than maximum:  90",
       "  Number of groups greater than maximum:  90", "C1"},
      {"34 TLS groups", repeated(line("T1", {{6, 5.0}}), 34), 34, "Dimension out of range with TLS option",
       "==> Dimension of MPAR = 800 too low ! Dimension required : 811", "T1"},
      {"satellite without reference", missing, 2, " Satellite group without ref. group",
       " => The satellite group No 2 has not a reference group", "S1"},
      {"satellite before its reference", late, 3, "Put Main Group before its satellites", "", "S1"},
      {"option 6",
       {line("C1", {{6, 6.0}})},
       1,
       " abs(P6) must be equal to: 1, 2, 3, 4 OR 5",
       " => Group No 1 unknown option",
       "C1"},
      {"mixed labels", mixed, 3, "  Atoms in a group must have the same label",
       "=>PB : Atoms in a group must have the same label i.e \"C \"", "O3"},
      {"mass not found", mass, 2, " Problem with IPG=1 option",
       " => Undefined atom : Qq   in centre of mass calculations", "C2"},
      {"Uij kind 2", uij, 1, "Parameter xl(iat,15) is 1 (Uij)", "Error in converting atomic temperature factors", "O"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs the fixture's starting state again, since a stop leaves the set-up part way
    // through. TearDown at the end of the loop pairs with this call.
    SetUp();
    EXPECT_EQ(run(c.lines, c.nat), 1);
    EXPECT_EQ(stop_text_, c.stop);
    if (*c.screen != 0) {
      EXPECT_TRUE(said(c.screen)) << c.screen;
    }
    // Where no atom is to blame, as with too many atoms, only the phase is looked for.
    const std::string who = *c.atom != 0 ? std::string("Rigid-body phase 1, atom ") + c.atom : "Rigid-body phase 1";
    EXPECT_TRUE(said(who)) << who;
    TearDown();
  }
}

TEST_F(GroupStops, FeThreePlusIsFoundAsIron) {
  const std::vector<Line> lines = {line("C1", {{6, 1.01}}, 0, "Fe3+"), line("C2", {{9, 1.0}}, 0, "o   ")};
  EXPECT_EQ(run(lines), 0);
  // The sum 71.85 shows that the charge in "Fe3+" and the lower case of "o" do not prevent a
  // match, and that the labels C1 and C2 play no part in the mass.
  EXPECT_FLOAT_EQ(t::rigid_body_state.group(1).mass, 55.85f + 16.0f);
}

}  // namespace
