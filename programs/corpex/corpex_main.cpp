// The main program of Corpex: file names, the molecules, their frames and
// the cell from the input file, the banner and the console summary.
#include <string>

#include "library/math/string_utilities.h"
#include "library/symmetry/crystal_metrics_checks.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"
#include "programs/corpex/corpex.h"

namespace corpex {

namespace {

namespace su = klvr_string_utilities;
namespace mo = klvr_molecules;
namespace cm = klvr_crystal_metrics;

std::string answer() {
  std::string line;
  if (rt::read_record(keyboard_unit, line) != 0) line.clear();
  return line;
}

// The line left-adjusted and in lower case.
std::string lowered(const std::string& line) { return su::l_case(rt::adjustl(line)); }

// The number of the input file's last line read.
int32_t input_line = 0;

// The refusal of a molecule block that ends the run (empty when none).
std::string input_refusal;

// The frames: the lines after molecule k up to the next MOLE line, the
// first XYZ_FRAME line with nine numbers counting. False at the end of the
// file.
void scan_for_frame(int k) {
  std::string line;
  while (rt::read_record(input_unit, line) == 0) {
    su::blank_tabs(line);
    ++input_line;
    const std::string low = lowered(line);
    if (low.rfind("xyz_frame", 0) == 0) {
      std::array<float, 9> p{};
      rt::InList items;
      for (float& x : p) items.add(&x);
      // Nine finite numbers: NaN or Inf makes no frame.
      if (rt::list_read(std::string(rt::adjustl(line)).substr(9), items) != 0 || !rt::all_finite(items)) continue;
      frame_p1(k) = Vec3f(p[0], p[1], p[2]);
      frame_p2(k) = Vec3f(p[3], p[4], p[5]);
      frame_p3(k) = Vec3f(p[6], p[7], p[8]);
      frame_given[k - 1] = true;
      frame_line[static_cast<std::size_t>(k - 1)] = input_line;
      return;
    }
    if (low.rfind("mole", 0) == 0) {
      rt::backspace_unit(input_unit);
      --input_line;
      return;
    }
  }
}

// The refusal of a cell line whose values are no lattice (empty when none).
std::string cell_refusal;

// Every CELL line is read; one that gives no lattice (no six finite
// numbers, an edge the listing cannot hold, edges and angles that close
// no cell) ends the reading with its refusal, and the cell of the lines
// before it is not kept: the run stops on it.
void read_cell() {
  rt::rewind_unit(input_unit);
  std::string line;
  cell_refusal.clear();
  for (int n = 1; rt::read_record(input_unit, line) == 0; ++n) {
    su::blank_tabs(line);
    if (lowered(line).rfind("cel", 0) != 0) continue;
    const std::string text = std::string(rt::adjustl(line));
    const std::string where = " (file " + std::string(rt::trim(input_file)) + ", line " + std::to_string(n) + ")";
    float c[6]{};
    const rt::InList items(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5]);
    if (text.size() < 5 || rt::list_read(text.substr(4), items) != 0 || !rt::all_finite(items)) {
      cell_refusal = " => The CELL line does not hold six finite numbers (a b c alpha beta gamma)" + where;
      break;
    }
    const std::string unlisted = cm::unlisted_cell_edge_text(cm::Vec3f(c[0], c[1], c[2]), where);
    if (!unlisted.empty()) {
      cell_refusal = " =>" + unlisted;
      break;
    }
    cm::Cell_Type read{};
    cm::set_crystal_cell(cm::Vec3f(c[0], c[1], c[2]), cm::Vec3f(c[3], c[4], c[5]), read, "A");
    if (cm::crys_error || !cm::cell_is_sound(read)) {
      // The values as the line gives them (an angle of 0 stands for 90 in
      // the cell built).
      read.lengths = cm::Vec3f(c[0], c[1], c[2]);
      read.angles = cm::Vec3f(c[3], c[4], c[5]);
      cell_refusal = " =>" + cm::unsound_cell_text(read, where);
      cm::init_err_crys();
      break;
    }
    cell = read;
    cell_given = true;
  }
  if (!cell_refusal.empty()) cell_given = false;
}

int stop_with(std::string_view text) {
  rt::list_write(console_unit, rt::OutList(text));
  rt::close_unit(input_unit);
  rt::close_unit(output_unit);
  return 1;
}

}  // namespace

void init_corpex_state() {
  input_file.assign(150, ' ');
  output_file.assign(150, ' ');
  name_error = false;
  for (int k = 1; k <= max_molecules; ++k) {
    molecules(k) = Molecule_Desc_Type{};
    frame_given[k - 1] = false;
    frame_line[static_cast<std::size_t>(k - 1)] = 0;
    frame_p1(k) = frame_p2(k) = frame_p3(k) = Vec3f();
    failure_code(k) = 0;
  }
  n_molecules = 0;
  cell = cm::Cell_Type{};
  cell_given = false;
}

void get_file_names(std::string_view input_name, std::string_view output_name) {
  const std::string in(rt::trim(rt::adjustl(input_name)));
  if (in.empty()) {
    name_error = true;
    return;
  }
  const std::string inp = rt::file_name_dot(in, rt::Dot::first) == 0 ? in + ".qzf" : in;
  std::string out(rt::trim(rt::adjustl(output_name)));
  if (out.empty()) out = inp;
  out = rt::file_code(out, rt::Dot::first) + ".rbdx";
  rt::assign(input_file, inp);
  rt::assign(output_file, out);
}

void read_molecule_input() {
  input_line = 0;
  input_refusal.clear();
  for (int k = 1; k <= max_molecules; ++k) {
    n_molecules = k;
    mo::molecule_from_unit(input_unit, molecules(k), &input_line);
    if (mo::err_molecules) {
      const std::string message(rt::trim(mo::err_molecules_mess));
      if (k == 1) rt::write_record(console_unit, "  Error in read_molecule: " + message);
      // After the first molecule the reading ends where no block follows;
      // a block that is there but cannot be read ends the run, as the
      // first does.
      else if (message != rt::trim("Molecule not found in file! "))
        input_refusal = "  Error in read_molecule: " + message;
      n_molecules = k - 1;
      break;
    }
    scan_for_frame(k);
  }
  mo::init_err_molecules();
  read_cell();
}

int corpex_main() {
  init_corpex_state();
  const int n_args = rt::command_argument_count();
  std::string in_name, out_name;
  if (n_args == 0) {
    rt::write_partial(console_unit, " =>  Input Data File (.qzf ): ");
    in_name = answer();
    rt::write_partial(console_unit, " => Output Data File (.rbdx): ");
    out_name = answer();
    rt::write_record(console_unit, "");
  } else if (n_args <= 2) {
    in_name = rt::get_command_argument(1).substr(0, 150);
    if (n_args == 2) out_name = rt::get_command_argument(2).substr(0, 150);
  } else {
    name_error = true;
  }
  if (!name_error) get_file_names(in_name, out_name);
  if (name_error) return stop_with(" => No molecule is loaded!... program interrupted!");

  const std::string in(rt::trim(input_file)), out(rt::trim(output_file));
  if (rt::open_old_readonly(input_unit, in) != 0) {
    rt::write_record(console_unit, " => The input file " + in + " cannot be opened");
    return stop_with(" => No molecule is loaded!... program interrupted!");
  }
  read_molecule_input();
  rt::close_unit(input_unit);
  if (!input_refusal.empty()) return stop_with(input_refusal);
  if (n_molecules == 0) return stop_with(" => No molecule is loaded!... program interrupted!");
  // Every molecule with a frame needs the cell for its frame and its
  // fractional form: the run ends here without one.
  if (!cell_refusal.empty()) return stop_with(cell_refusal);
  if (!cell_given) return stop_with(" => No cell given! ... program interrupted!");
  // The output file is replaced only once the input is known good: a run
  // refused leaves the previous one as it was.
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  if (rt::open_unit(output_unit, out, o) != 0) {
    rt::write_record(console_unit, " => The output file " + out + " cannot be created");
    return 1;
  }

  const std::string dashes = "  " + std::string(70, '-');
  const std::string banner[] = {dashes, "  PROGRAM CORPEX: Conversion of molecules to rigid bodies for Tessaro", dashes,
                                std::string(18, ' ') + "(Version 1.0, December 2004)", std::string(18, ' ')};
  for (const std::string& l : banner) {
    rt::write_record(output_unit, l);
    rt::write_record(console_unit, l);
  }
  rt::write_record(output_unit, "  Information about the unit cell and reference frames: ");

  rt::write_formatted(console_unit, "(a,i2)", rt::OutList(" => Number of molecules read: ", n_molecules));
  for (int k = 1; k <= n_molecules; ++k) {
    rt::write_formatted(
        console_unit, "(a,i2,a,a)",
        rt::OutList("        Name of molecule #", k, ": ", rt::trim(molecules(k).molecule_name.view())));
    rt::write_record(console_unit,
                     "        Type of coordinates : " + std::string(molecules(k).coordinates_type.view()));
  }
  convert_molecules();
  rt::write_record(console_unit, " => Program finished ... see output file: " + out);
  rt::close_unit(output_unit);
  return 0;
}

}  // namespace corpex
