// The places behind the cells of every parameter grid, checked through the
// File commands and the refinement reader: an edit of one cell saved and
// read back lands at its slot and nowhere else. (The grids' tables and
// layouts are tested without a widget in tests/dossel/model/.)
#include <cmath>
#include <functional>

#include "dossel/screens/grid_screens.h"
#include "refinement/refinement_codes.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "tests/dossel/screens/grids_fixture.h"

namespace {

using namespace dossel;
using tessaro::pattern_parameters;
using tessaro::phase_pattern_parameters;

// ---- places through the reader

// The grids of one dialog for a phase and a pattern of the model.
enum class Dialog { background, points, profile, size_strain, shifts, instrument, intensity };
// Picks the table builder of the dialog. The background, point and instrument dialogs belong to a
// pattern alone, so phase goes unused there. The places hold pointers into the open model, and the
// counts and shift models are read from it too, so the list is asked for again after each open.
std::vector<Grid_Place> places_of(Dialog d, int phase, int pattern) {
  switch (d) {
    case Dialog::background: return background_coefficient_places(pattern, tessaro::pattern_control.nba(pattern));
    case Dialog::points: {
      // The sign of nba is a flag and its size the count: -12 gives 12 points and true, 12 gives
      // 12 points and false.
      const int nba = tessaro::pattern_control.nba(pattern);
      return background_point_places(pattern, std::abs(nba), nba < 0);
    }
    case Dialog::profile: return profile_places(phase, pattern);
    case Dialog::size_strain: return size_strain_places(phase, pattern);
    case Dialog::shifts: {
      // The dialog shows two tables, joined here parameters first. The test finds places by index
      // across a save and a read, so this order has to stay the same from call to call.
      auto v = shift_parameter_places(phase, pattern);
      const auto m = shift_model_places(phase, pattern, tessaro::phase_model_state.mods(phase));
      v.insert(v.end(), m.begin(), m.end());
      return v;
    }
    case Dialog::instrument: return instrument_places(pattern);
    case Dialog::intensity: return intensity_places(phase, pattern);
  }
  // Reached only by a value outside the enumerators; the empty list then makes find_place return
  // null.
  return {};
}

// One row of the test's table: which file to open, which cell to edit, and where in the model that
// cell must land. Phases and patterns count from 1.
struct Edit {
  const char* file;
  Dialog dialog;
  int phase, pattern;
  int grid, column, row;
  // A function and not a pointer, because the table is built before the row's file is open; the
  // address is taken from the model as it stands at the call.
  std::function<float*()> value;  // the field the cell edits, from the place map
  std::function<float*()> code;   // null when the cell has no refine box
};

// These four return addresses, not numbers, so that the test can compare them with the pointers a
// place holds.
float* ppv(int p, int s, int n) { return &phase_pattern_parameters.value(p, s, n); }
float* ppc(int p, int s, int n) { return &phase_pattern_parameters.code(p, s, n); }
float* gv(int s, int n) { return &pattern_parameters.value(s, n); }
float* gc(int s, int n) { return &pattern_parameters.code(s, n); }
// Captures by value: the closure is called long after this function has returned, when references
// to its parameters would dangle.
std::function<float*()> pp(int p, int s, int n, bool code) {
  return [=] { return code ? ppc(p, s, n) : ppv(p, s, n); };
}
std::function<float*()> gl(int s, int n, bool code) {
  return [=] { return code ? gc(s, n) : gv(s, n); };
}

// Both folders end in a slash, as the test appends the file name directly.
const char* const corpus = "tests/refinement/control_file/corpus/";
const char* const cycles = "tests/refinement/cycles/data/whole_profile/";

std::vector<Edit> edits() {
  using D = Dialog;
  // p and n count from 1 but k from 0, so cell(1, 1, 2) is the third cell parameter, c. Cell
  // values live in phase_pattern_state while their codes stay in phase_pattern_parameters, which
  // is why the rutile row pairs cell with a pp code.
  auto cell = [](int p, int n, int k) {
    return std::function<float*()>(
        [=] { return &tessaro::phase_pattern_state.cell_parameters(p)(n)[static_cast<std::size_t>(k)]; });
  };
  // The same slot can sit behind different grids, depending on Nba: slot 20 is column 1, row 1 of
  // grid 1197 in pattern 4 (Nba -4), but column 1, row 2 of grid 1106 in pattern 5 (Nba -5).
  return {
      // background coefficients (Nba -3, 1, -4, -5 in patterns 2 to 5; -1; 0)
      {"background_models.pcr", D::background, 1, 2, 1106, 1, 1, gl(14, 2, false), gl(14, 2, true)},
      {"background_models.pcr", D::background, 1, 2, 1197, 11, 1, gl(25, 2, false), gl(25, 2, true)},
      {"background_models.pcr", D::background, 1, 3, 1042, 3, 1, gl(15, 3, false), gl(15, 3, true)},
      {"background_models.pcr", D::background, 1, 4, 1197, 1, 1, gl(20, 4, false), gl(20, 4, true)},
      {"background_models.pcr", D::background, 1, 5, 1197, 11, 2, gl(37, 5, false), gl(37, 5, true)},
      {"background_models.pcr", D::background, 1, 5, 1106, 1, 2, gl(20, 5, false), gl(20, 5, true)},
      {"instrument_energy.pcr", D::background, 1, 1, 1106, 3, 1, gl(27, 1, false), gl(27, 1, true)},
      {"instrument_energy.pcr", D::background, 1, 1, 1197, 1, 1, gl(32, 1, false), gl(32, 1, true)},
      {"nacl.pcr", D::background, 1, 1, 1042, 11, 1, gl(19, 1, false), gl(19, 1, true)},
      // background points (cubic splines: no codes)
      {"head_single_tof_points.pcr", D::points, 1, 1, 1201, 2, 3, gl(16, 1, false), nullptr},
      // profile
      {"phase_pattern_cw_multiaxial.pcr", D::profile, 1, 1, 1381, 9, 1, pp(1, 46, 1, false), pp(1, 46, 1, true)},
      {"phase_pattern_cw_multiaxial.pcr", D::profile, 1, 1, 1380, 5, 1, pp(1, 49, 1, false), pp(1, 49, 1, true)},
      {"phase_pattern_cw_multiaxial.pcr", D::profile, 1, 1, 1069, 4, 2, pp(1, 87, 1, false), pp(1, 87, 1, true)},
      {"phase_pattern_cw_multiaxial.pcr", D::profile, 1, 1, 1069, 2, 1, [] { return &tessaro::pref_axis(1, 1, 1, 2); },
       nullptr},
      {"phase_pattern_cw_multiaxial.pcr", D::profile, 1, 1, 1068, 3, 1, pp(1, 13, 1, false), pp(1, 13, 1, true)},
      // the c of a tetragonal cell (a and b are tied by the symmetry)
      {"rutile_x_tch.pcr", D::profile, 1, 1, 1378, 5, 1, cell(1, 1, 2), pp(1, 8, 1, true)},
      {"phase_pattern_tof_npr10.pcr", D::profile, 1, 1, 1381, 17, 1, pp(1, 50, 1, false), pp(1, 50, 1, true)},
      {"phase_pattern_tof_npr10.pcr", D::profile, 1, 1, 1384, 1, 1, pp(1, 60, 1, false), pp(1, 60, 1, true)},
      {"phase_pattern_tof_npr10.pcr", D::profile, 1, 1, 1382, 3, 1, pp(1, 35, 1, false), pp(1, 35, 1, true)},
      {"phase_pattern_tof_npr10.pcr", D::profile, 1, 1, 1380, 3, 1, pp(1, 41, 1, false), pp(1, 41, 1, true)},
      {"rutile_x_tch.pcr", D::profile, 1, 1, 1266, 1, 1, pp(1, 1, 1, false), pp(1, 1, 1, true)},
      {"rutile_x_tch.pcr", D::profile, 1, 1, 1380, 5, 1, pp(1, 51, 1, false), pp(1, 51, 1, true)},
      {"rutile_x_tch.pcr", D::profile, 1, 1, 1383, 3, 1, pp(1, 42, 1, false), pp(1, 42, 1, true)},
      {"zno_two_patterns.pcr", D::profile, 1, 2, 1380, 3, 1, pp(1, 15, 2, false), pp(1, 15, 2, true)},
      // instrument
      {"instrument_cw.pcr", D::instrument, 1, 1, 1415, 7, 1, gl(9, 1, false), gl(9, 1, true)},
      {"phase_pattern_tof_npr10.pcr", D::instrument, 1, 1, 1415, 3, 1, gl(2, 1, false), gl(2, 1, true)},
      {"instrument_energy.pcr", D::instrument, 1, 1, 1415, 7, 1,
       [] { return &tessaro::pattern_blocks.bank_two_theta(1); }, nullptr},
      {"tof_crossover.pcr", D::instrument, 1, 1, 1416, 9, 1, gl(8, 1, false), gl(8, 1, true)},
      {"tof_crossover.pcr", D::instrument, 1, 1, 1415, 1, 1, gl(1, 1, false), gl(1, 1, true)},
      {"zno_two_patterns.pcr", D::instrument, 1, 2, 1415, 1, 1, gl(1, 2, false), gl(1, 2, true)},
      // size and strain
      {"tail_models_cubic.pcr", D::size_strain, 1, 1, 1402, 3, 1, pp(1, 19, 1, false), pp(1, 19, 1, true)},
      {"tail_models_cubic.pcr", D::size_strain, 1, 1, 1391, 9, 1, pp(1, 55, 1, false), pp(1, 55, 1, true)},
      {"tail_models_shifts.pcr", D::size_strain, 1, 1, 1402, 11, 1, pp(1, 23, 1, false), pp(1, 23, 1, true)},
      {"tail_models_shifts.pcr", D::size_strain, 1, 1, 1394, 3, 1, pp(1, 52, 1, false), pp(1, 52, 1, true)},
      {"tail_models_shifts.pcr", D::size_strain, 1, 1, 1414, 1, 1, pp(1, 33, 1, false), pp(1, 33, 1, true)},
      // shifts
      {"tail_models_shifts.pcr", D::shifts, 1, 1, 1259, 3, 1, pp(1, 39, 1, false), pp(1, 39, 1, true)},
      {"tail_models_shifts.pcr", D::shifts, 1, 1, 1412, 13, 1, pp(1, 70, 1, false), pp(1, 70, 1, true)},
      {"tail_models_shifts.pcr", D::shifts, 1, 1, 1412, 41, 1, pp(1, 84, 1, false), pp(1, 84, 1, true)},
      // integrated intensities
      {"tail_single_crystal.pcr", D::intensity, 1, 1, 1359, 11, 1, pp(1, 12, 1, false), pp(1, 12, 1, true)},
      {"tail_single_crystal.pcr", D::intensity, 1, 1, 1369, 13, 1, pp(1, 19, 1, false), pp(1, 19, 1, true)},
      {"tail_single_crystal.pcr", D::intensity, 1, 1, 1267, 2, 1, cell(1, 1, 1), nullptr},
  };
}

// The result points into v, so it is good only until v is assigned again or destroyed. Null means
// the dialog has no such cell for the open model.
const Grid_Place* find_place(const std::vector<Grid_Place>& v, int grid, int column, int row) {
  for (const Grid_Place& p : v)
    if (p.grid == grid && p.column == column && p.row == row) return &p;
  return nullptr;
}

// The values and codes behind every place of a dialog.
std::vector<float> snapshot(Dialog d, int phase, int pattern) {
  // Two entries a place, value then code, with 0 for a missing code. The fixed stride lets entry i
  // be traced to place i / 2: entries 6 and 7 are place 3.
  std::vector<float> v;
  for (const Grid_Place& p : places_of(d, phase, pattern)) {
    v.push_back(*p.value);
    v.push_back(p.code ? *p.code : 0.0f);
  }
  return v;
}

class Grid_Places : public Grids {
 protected:
  // A time-of-flight pattern of the crossover form (pattern Npr 10): the
  // corpus file of that form without its resolution file and its VARY and
  // FIX lines, which the editor does not take.
  fs::path tof_crossover(const fs::path& dir) {
    // The whole folder is copied first, since the rewritten file still needs the data files beside
    // it.
    copy_job(std::string(corpus) + "instrument_tof_res5.pcr", dir);
    std::string out;
    for (const std::string& line : klvr_test::read_lines(dir / "instrument_tof_res5.pcr")) {
      // rfind with position 0 is a prefix test. The resolution file's name and the comment line
      // announcing it go together.
      if (line.rfind("VARY", 0) == 0 || line.rfind("FIX", 0) == 0 || line == "res1.irf" ||
          line.find("Resolution file for") != std::string::npos)
        continue;
      // A line with this prefix is replaced whole, not just at its start; other lines pass
      // unchanged.
      out += (line.rfind("  -1  10  -4", 0) == 0 ? "  -1  10  -4   0   0   0   0   0   0   0   1   0   0   0" : line) +
             "\n";
    }
    klvr_test::write_file(dir / "tof_crossover.pcr", out);
    return dir / "tof_crossover.pcr";
  }
};

// Each row is saved and read twice, once without and once with its edit, and the two readings are
// compared. An ASSERT that fails ends the whole test, so the rows after it are not run.
TEST_F(Grid_Places, OneEditPerGridLandsAtItsSlot) {
  ASSERT_TRUE(start(home_));
  int k = 0;
  for (const Edit& e : edits()) {
    const std::string_view name = e.file;
    const std::string source =
        std::string(name == "nacl.pcr"                                                  ? "examples/nacl/"
                    : name.find("rutile") != name.npos || name.find("zno") != name.npos ? cycles
                                                                                        : corpus) +
        e.file;
    SCOPED_TRACE(source + " grid " + std::to_string(e.grid) + " column " + std::to_string(e.column) + " row " +
                 std::to_string(e.row));
    // Many rows use the same corpus file, so each gets a folder of its own (edit1, edit2 and so
    // on) and no saved file of one row can be read by another.
    const fs::path dir = home_ / ("edit" + std::to_string(++k));
    const fs::path file = name == "tof_crossover.pcr" ? tof_crossover(dir) : copy_job(source, dir);
    // The baseline: the file saved without an edit and read back.
    open(file);
    ASSERT_TRUE(session.has_model);
    // The baseline passes through the writer as the edited file does, so rounding or reformatting
    // by a save shows on both sides and is not taken for an effect of the edit.
    save_as(dir / "plain.pcr");
    open(dir / "plain.pcr");
    const std::vector<float> before = snapshot(e.dialog, e.phase, e.pattern);
    auto places = places_of(e.dialog, e.phase, e.pattern);
    const Grid_Place* p = find_place(places, e.grid, e.column, e.row);
    ASSERT_NE(p, nullptr);
    // Compares addresses, not contents: two slots that both hold 0 would otherwise pass for each
    // other.
    ASSERT_EQ(p->value, e.value());
    // Calling an empty std::function throws, so a row without a code expects a null pointer
    // instead.
    ASSERT_EQ(p->code, e.code ? e.code() : nullptr);
    *p->value = 2.5f;
    // Value and code are written straight into the model, with no dialog between. 991 leaves 1
    // when divided by ten, the multiplier looked for after the reading.
    if (p->code) *p->code = 991.0f;
    save_as(dir / "edited.pcr");
    open(dir / "edited.pcr");
    // Assigning places replaces the elements p pointed to, so the cell has to be looked up again.
    places = places_of(e.dialog, e.phase, e.pattern);
    p = find_place(places, e.grid, e.column, e.row);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(*e.value(), 2.5f);
    // A renumbered code such as 51 still leaves 1 from fmod by 10; without automatic numbering the
    // full 991 must come back.
    if (e.code) {
      // Automatic numbering renumbers; the multiplier stays.
      if (tessaro::run_control.aut) EXPECT_FLOAT_EQ(std::fmod(*e.code(), 10.0f), 1.0f);
      else
        EXPECT_FLOAT_EQ(*e.code(), 991.0f);
    }
    // Everything else the dialog shows is as it was.
    std::vector<float> after = snapshot(e.dialog, e.phase, e.pattern);
    // Guards the indexing of before below, and fails if the edit made the dialog gain or lose
    // places.
    ASSERT_EQ(after.size(), before.size());
    // p points into the storage of places, so the difference is the index of the edited place.
    const std::size_t at = static_cast<std::size_t>(p - places.data());
    for (std::size_t i = 0; i < after.size(); ++i)
      if (i / 2 != at) {
        // Exact equality is meant here: both numbers were written and read the same way. Codes are
        // compared as well as values, so an edit that disturbs another cell's code also fails.
        EXPECT_EQ(after[i], before[i]) << "place " << i / 2;
      }
  }
}

}  // namespace
