// The run of Reduxa: command line, settings, reading, ordering, merging,
// writing, end.
#include <string>

#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "platform/runtime/format.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "programs/reduxa/reduxa.h"
#include "programs/reduxa/twin_law.h"

namespace reduxa {

void put(int unit, std::string_view line) { rt::write_record(unit, line); }
void screen(std::string_view line) { rt::write_record(6, line); }
// Callers treat this as the end of the run: after a failed open or a refused group the code below
// uses the unit or group with no further check.
void stop_run() { rt::stop_program(1); }

namespace {

// Leaves the decision to the caller: the message is written here, but the run goes on unless the
// caller stops it on false.
bool open_input(int unit, std::string_view name) {
  if (rt::open_old_readonly(unit, trimmed(name)) == 0) return true;
  screen(" => File: " + trimmed(name) + " not found!");
  return false;
}

// The name is built from settings.out_code, so the settings must be read first. A file of that
// name from an earlier run is replaced, and a failed open ends the run here.
void open_output(int unit, std::string_view ext) {
  const std::string name = trimmed(settings.out_code) + std::string(ext);
  rt::OpenOptions opt;
  opt.status = rt::OpenStatus::replace;
  opt.action = rt::OpenAction::write;
  if (rt::open_unit(unit, name, opt) != 0) {
    screen(" => The output file " + name + " cannot be written");
    stop_run();
  }
}

std::string keyboard_line() {
  std::string raw;
  // End of input or a read error counts as an empty answer, so a run without a keyboard passes
  // each question and the last pause instead of looping.
  if (rt::read_record(5, raw) != 0) raw.clear();
  return raw;
}

}  // namespace

void run_reduxa(int argc, char** argv) {
  rt::set_outputs_written_beside(true);
  // The first argument, held in 132 characters; a blank one is no argument.
  std::string arg = argc > 1 ? std::string(argv[1]) : std::string();
  if (arg.size() > 132) arg.resize(132);
  settings.file_mode = arg.find_first_not_of(' ') != std::string::npos;
  if (settings.file_mode) {
    // The code runs up to its first blank.
    const std::string code = arg.substr(0, arg.find(' '));
    // Only the part before the blank names the file: "abc def" gives "abc.red".
    rt::assign(settings.control_file, code + ".red");
    if (!open_input(unit_red, settings.control_file)) stop_run();
    std::string first;
    // The title takes the first record, and the unit stays open so that reading goes on from the
    // second one.
    rt::read_record(unit_red, first);
    rt::assign(settings.title, first);
  } else {
    rt::assign(settings.title, " Data reduction on the file: ");
  }
  write_banner(6);
  // Set before the settings are read, so that a value read there is not overwritten by this
  // default.
  settings.warn = 0.25f;
  if (settings.file_mode) {
    settings.input_code = 1;
    read_reduxa_input();
    rt::close_unit(unit_red);
  } else {
    ask_reduxa_input();
  }
  // The tolerance is state of the library, not an argument, so it is set here before any
  // observation is read or any index compared.
  if (settings.epsil_given) {
    klvr_math_general::set_epsg(settings.epsil);
    screen(rt::fmt("(a,f8.4)", " => Epsilon for integer/real comparisons set to: ", settings.epsil));
  } else {
    klvr_math_general::set_epsg(0.01f);
    screen(rt::fmt("(a,f8.4)", " => Default value of Epsilon for integer/real comparisons : ", 0.01f));
  }
  // The data file is opened before the three outputs, so a wrong name stops the run while the
  // results of an earlier run are still in place.
  if (!open_input(unit_hkl, settings.hkl_file)) stop_run();
  if (!settings.scale_given) settings.scale = 1.0f;
  open_output(unit_out, ".out");
  open_output(unit_int, ".int");
  open_output(unit_rej, ".rej");

  read_observations();
  screen(rt::fmt("(a,i6)", " => Total number of reflections read: ", nobs()));
  // Two reflections or fewer end the run. The last line read is shown because it tells where
  // reading stopped.
  if (nobs() < 3) {
    screen(" => The number of reflections is TOO LOW! ... there is a problem!");
    screen(" => Last read line: " + trimmed(last_line));
    stop_run();
  }
  order_observations();
  screen(" => Reflections ordered by ascending two-theta O.K.!");
  write_listing_head();

  // In file mode the symbol must already be in the settings. Otherwise it is asked for only now,
  // once the data have been read and accepted.
  if (!settings.file_mode) {
    rt::write_partial(6, " => Give the symbol (H-M,Hall,number) of the space group: ");
    settings.spg_symbol = rt::trim(rt::adjustl(keyboard_line()));
  }
  put(unit_out, "");
  put(unit_out, " => Input Space Group Symbol: " + trimmed(settings.spg_symbol));
  klvr_crystallographic_symmetry::set_spacegroup(settings.spg_symbol, spg);
  // set_spacegroup reports failure through this flag, so it must be tested before spg is used or
  // the next group is built.
  if (klvr_crystallographic_symmetry::symm_error) {
    screen(" => The space group \"" + trimmed(settings.spg_symbol) +
           "\" cannot be built: " + trimmed(klvr_crystallographic_symmetry::symm_error_message));
    stop_run();
  }
  klvr_crystallographic_symmetry::write_spacegroup(spg, unit_out);
  if (settings.cell_given) klvr_crystal_metrics::write_crystal_cell(settings.cell, unit_out);
  if (settings.twin) {
    // A null pointer stands for "no cell". The pointer is to the settings' own cell, which stays
    // in place during the call.
    reduxa_twin_law::prepare_twin_law(unit_out, settings.cell_given ? &settings.cell : nullptr);
    // The laws of cell directions and of rotations have no domain matrices
    // without the cell: refused, never written as if the crystal had one
    // domain (TWIN_typ=4) or with the directions as matrices (TWIN_typ=3).
    const int32_t type = reduxa_twin_law::twin.type;
    if ((type == 3 || type == 4) && !settings.cell_given) {
      screen(" => The TWIN block of file " + trimmed(settings.control_file) + " (TWIN_typ=" + std::to_string(type) +
             ") needs the cell: give it with CELL");
      stop_run();
    }
    if (reduxa_twin_law::twin.spg_given) {
      put(unit_out, "");
      put(unit_out, "     SPACE GROUP FOR DOMAINS OF A TWINNED CRYSTAL: USED FOR SYSTEMATIC ABSENCES");
      put(unit_out, "     " + std::string(74, '='));
      // The group of the domains goes into its own object, so spg, used below for the Friedel
      // question and the star of k, stays as it was.
      klvr_crystallographic_symmetry::set_spacegroup(reduxa_twin_law::twin.spg_symbol, domain_spg);
      if (klvr_crystallographic_symmetry::symm_error) {
        screen(" => The space group of TWIN_spg \"" + trimmed(reduxa_twin_law::twin.spg_symbol) +
               "\" cannot be built: " + trimmed(klvr_crystallographic_symmetry::symm_error_message));
        stop_run();
      }
      klvr_crystallographic_symmetry::write_spacegroup(domain_spg, unit_out);
    }
  }
  if (!settings.file_mode && spg.centre_code == 1) {
    rt::write_partial(6, " => Non-centrosymmetric group, is the Friedel law obeyed? (y/n): ");
    const std::string a = keyboard_line();
    // Only an n or N in the very first character changes the setting. An empty line, "y" or an
    // answer that starts with a blank leaves friedel as it was.
    if (!a.empty() && (a[0] == 'n' || a[0] == 'N')) settings.friedel = false;
  }
  if (settings.kvec_given) {
    // When a transformation is given, k is turned by it first, because the group of k is built
    // against spg and must be in the same axes.
    const Vec3f k = settings.trans_given ? klvr_math_3d::mat3_vec(settings.trans, settings.kvec) : settings.kvec;
    klvr_kvector_group::set_kvector_group(k, spg, gk);
    klvr_kvector_group::write_kvector_group(gk, unit_out);
    // The division is between integers: one arm gives 1 / 2 = 0 and is refused, two arms give 1
    // and pass. Powder data, or a k equivalent to -k, skip the refusal.
    if (settings.domains && !settings.powder && !gk.minus_k_equiv && gk.n_arms / 2 == 0) {
      screen(" => DOMAI refused: the star of k has a single vector and -k is not equivalent to k,");
      screen("    so there are no domains to average over. Remove DOMAI from the input file.");
      stop_run();
    }
  }
  write_treatment_heading();
  merge_equivalents();
  compute_statistics();
  write_intensity_file();
  write_closing_statistics();
  const std::string code = trimmed(settings.out_code);
  screen(" => Program finished O.K.!, look in output files!");
  screen("           Output  file: " + code + ".out");
  screen("           Reflex  file: " + code + ".int");
  screen("           Reject  file: " + code + ".rej");
  screen(" ");
  screen("  => Press <cr> to finish ....");
  // The outputs are closed before the pause, so they are complete on disk even if the program is
  // ended at the prompt.
  rt::close_unit(unit_out);
  rt::close_unit(unit_int);
  rt::close_unit(unit_rej);
  // The answer is dropped; the call only holds the screen until a line or the end of input comes.
  keyboard_line();
}

}  // namespace reduxa
