// The run-file catalogue.
#include "refinement/run_files.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace {

using rt::OpenAction;
using rt::OpenOptions;
using rt::OpenPosition;
using rt::OpenStatus;

// Without a position argument the options keep OpenPosition::asis, so only the calls that need
// append or rewind name one.
OpenOptions options(OpenStatus status, OpenAction action, OpenPosition position = OpenPosition::asis) {
  OpenOptions o;
  o.status = status;
  o.action = action;
  o.position = position;
  return o;
}

// Tries one name on the current unit; true when it is connected.
bool try_open(std::int32_t unit, const std::string& name, const OpenOptions& o) {
  // Unit and name are recorded before the attempt, so after a failure they identify the last name
  // tried, and after a success the file that is now connected.
  current_unit = unit;
  current_file_name = rt::ftext(512, name);
  return rt::open_unit(unit, name, o) == 0;
}

// Stores the message and raises the flag without stopping anything. Nothing in the catalogue
// lowers io_error again, so a later successful open does not erase an earlier failure.
void fail(const std::string& message) {
  io_error_message = rt::ftext(512, message);
  io_error = true;
}

std::string phase_text(std::int32_t phase) { return std::to_string(phase); }

// Phases are numbered from 1, so zero and negative values are rejected along with those above
// limits::npht.
bool phase_in_table(std::int32_t phase) { return phase >= 1 && phase <= limits::npht; }

std::string int_text(std::int32_t v) { return std::to_string(v); }

// Options that write existing files at their end.
void open_appending(std::int32_t unit, const std::string& name) {
  // The existence test comes first because the two cases need different options: an existing file
  // is opened as old and positioned at its end, which keeps its contents, while a missing one is
  // created with replace.
  const bool exists = rt::file_exists(name);
  const OpenOptions o = exists ? options(OpenStatus::old_, OpenAction::write, OpenPosition::append)
                               : options(OpenStatus::replace, OpenAction::write);
  if (!try_open(unit, name, o)) report_open_error(unit);
}

void open_plain(std::int32_t unit, const std::string& name, OpenStatus status, OpenAction action,
                OpenPosition position = OpenPosition::asis) {
  if (!try_open(unit, name, options(status, action, position))) report_open_error(unit);
}

}  // namespace

// Each call sets pattern_suffix anew, builds the name pieces and hands them to one case of the
// switch. Code 1000 opens nothing: it turns suffix_mode on for all later calls, and no option
// turns it off again.
void open_run_file(std::int32_t nopf, std::int32_t pattern, std::int32_t phase) {
  if (nopf == 1000) {
    suffix_mode = true;
    return;
  }
  // Pattern suffix.
  pattern_suffix.clear();
  // In suffix mode pattern 3 gives "_3", while pattern 0 gives a bare "_". Outside it the suffix
  // stays empty whatever the pattern is.
  if (suffix_mode) {
    pattern_suffix = "_";
    if (pattern > 0) pattern_suffix += std::to_string(pattern);
  }
  // Guards the per-pattern look-ups, which start at 1. For pattern 0 or one above limits::npatt, D
  // and X are left empty and names are built without them.
  const bool pattern_known = pattern >= 1 && pattern <= limits::npatt;
  const std::string C(rt::trim(run_identity.file_code));
  const std::string D = pattern_known ? std::string(rt::trim(run_identity.data_file_name(pattern))) : std::string();
  const std::string S = pattern_suffix;
  const std::string X = pattern_known ? std::string(rt::trim(run_identity.data_file_ext(pattern))) : std::string();

  // Options whose names carry the phase number need a phase of the table.
  auto phase_checked = [&]() {
    // Callers must return at once when this gives false: the error is already recorded, and going
    // on would put an illegal number into a file name or unit.
    if (phase_in_table(phase)) return true;
    fail(" => Illegal phase number:" + int_text(phase) + " for option nopf:" + int_text(nopf));
    return false;
  };

  switch (nopf) {
    case 139:  // rigid-body orientation file of a phase, on unit 139 + phase
      if (!phase_checked()) return;
      // The unit depends on the phase so that several of these files can be open together: phase 2
      // goes to unit 141, phase 3 to unit 142.
      open_plain(139 + phase, C + phase_text(phase) + ".ort", OpenStatus::unknown, OpenAction::write);
      return;
    case 26: open_plain(32, "edma.input", OpenStatus::replace, OpenAction::write); return;
    case 25: open_plain(31, C + ".spf", OpenStatus::replace, OpenAction::write); return;
    case 24:
      if (!phase_checked()) return;
      open_plain(29, C + phase_text(phase) + S + ".mic", OpenStatus::replace, OpenAction::write);
      return;
    case 22:
      if (!phase_checked()) return;
      // Patterns 0 and 1 leave the suffix out even in suffix mode. With C = "job" and phase 1,
      // pattern 1 gives job1_cltr.int and pattern 2 gives job1_2_cltr.int.
      open_plain(26, pattern <= 1 ? C + phase_text(phase) + "_cltr.int" : C + phase_text(phase) + S + "_cltr.int",
                 OpenStatus::replace, OpenAction::write);
      return;
    case 21: {
      const OpenOptions o = options(OpenStatus::old_, OpenAction::read);
      // The || stops at the first name that opens, so the general "cor" name is used only when the
      // job's own file cannot be opened.
      if (try_open(25, C + S + ".cor", o) || try_open(25, "cor" + S + ".cor", o)) return;
      report_open_error(25);
      return;
    }
    case 20: {
      const OpenOptions o = options(OpenStatus::old_, OpenAction::read);
      if (try_open(24, C + ".shp", o) || try_open(24, "global.shp", o)) return;
      report_open_error(24);
      return;
    }
    case 19:
      if (!phase_checked()) return;
      open_plain(23, C + phase_text(phase) + S + ".sub", OpenStatus::replace, OpenAction::write);
      return;
    case 18:
      if (!phase_checked()) return;
      open_plain(22, C + phase_text(phase) + ".atm", OpenStatus::replace, OpenAction::write);
      return;
    // Here pattern only selects the extension: 0 writes .ins, anything else .inp.
    case 17: open_plain(21, pattern == 0 ? C + ".ins" : C + ".inp", OpenStatus::replace, OpenAction::write); return;
    case 16: open_plain(19, C + ".new", OpenStatus::replace, OpenAction::write); return;
    case 15:
      if (!phase_checked()) return;
      open_plain(18, C + phase_text(phase) + ".sch", OpenStatus::replace, OpenAction::write);
      return;
    case 14: open_plain(14, C + ".sim", OpenStatus::replace, OpenAction::write); return;
    case 13: {
      const std::string name =
          pattern_known ? std::string(rt::trim(run_identity.resolution_file_name(pattern))) : std::string();
      if (!try_open(13, name, options(OpenStatus::old_, OpenAction::read)))
        fail("Error opening Instrumental Resolution File: " + name);
      return;
    }
    case 12: {
      const OpenOptions o = options(OpenStatus::old_, OpenAction::read);
      const std::string first = C + S + ".bac";
      const std::string second = D + ".bac";
      // Existence, not a failed open, selects the second name. A first file that exists but cannot
      // be opened goes straight to the failure message, without trying the second.
      if (rt::file_exists(first)) {
        if (try_open(12, first, o)) return;
      } else if (rt::file_exists(second)) {
        if (try_open(12, second, o)) return;
      } else {
        // No open was attempted on this path, so the unit and name that try_open would have
        // recorded are set by hand.
        current_unit = 12;
        current_file_name = rt::ftext(512, second);
      }
      fail(" => Error opening a BAC-file: " + first + "   - or - " + second);
      return;
    }
    case 11: {
      if (phase < -limits::npht) {
        fail(" => Illegal phase number:" + int_text(phase) + " for option nopf:" + int_text(nopf));
        return;
      }
      // Only phases below -1 put their number in the name: with C = "job" and no suffix, phase -3
      // gives job3.prf, while -1 and 5 both give job.prf.
      const std::string name = phase >= -1 ? C + S + ".prf" : C + S + phase_text(-phase) + ".prf";
      open_plain(17, name, OpenStatus::replace, OpenAction::write);
      return;
    }
    case 10:
      if (!phase_checked()) return;
      // Depends on the latest option 6 call: once that went past its first name, the output is
      // called hkl_out instead of carrying the job's code.
      open_plain(16,
                 reflection_input_fallback == 0 ? C + phase_text(phase) + S + ".hkl"
                                                : "hkl_out" + phase_text(phase) + S + ".hkl",
                 OpenStatus::replace, OpenAction::write);
      return;
    case 9: open_appending(11, C + ".sav"); return;
    case 8: open_plain(10, C + S + ".hkl", OpenStatus::replace, OpenAction::write); return;
    case 7: open_plain(9, C + S + ".fou", OpenStatus::replace, OpenAction::readwrite); return;
    case 6: {
      if (!phase_checked()) return;
      // Reset only after the phase check, so a call with an illegal phase keeps the flag of the
      // previous one.
      reflection_input_fallback = 0;
      const std::string P = phase_text(phase);
      const OpenOptions o = options(OpenStatus::old_, OpenAction::readwrite);
      // A pattern of integrated intensities (its Int flag) names its own file.
      const bool integrated =
          pattern_known && (run_identity.integrated_data(pattern) || control_file_head.int_flag(pattern));
      // The order is the priority. For C = "job", D = "dat", phase 1 and suffix "_2", without
      // integrated data: job1_2.hkl, dat_2.int, hkl1_2.hkl, job1_2.int.
      const std::vector<std::string> names = {integrated ? D + X : C + P + S + ".hkl", D + S + ".int",
                                              "hkl" + P + S + ".hkl", C + P + S + ".int"};
      for (std::size_t i = 0; i < names.size(); ++i) {
        // Raised before the attempt, so it is also 1 when every name fails.
        if (i > 0) reflection_input_fallback = 1;
        if (try_open(15, names[i], o)) return;
      }
      const std::string list = names[0] + "," + names[1] + "," + names[2] + "," + names[3];
      current_file_name = rt::ftext(512, list);
      fail(" => Error opening a (hkl)-file: " + list + " Unit:" + rt::fmt("(i2)", 15));
      return;
    }
    case 5: {
      const OpenOptions o = options(OpenStatus::old_, OpenAction::read, OpenPosition::rewind);
      static const std::array<const char*, 6> fallbacks = {".uxd", ".acq", ".csv", ".udf", ".jcp", ".xrdml"};
      std::string ext = X.empty() ? std::string(".dat") : X;
      // The extension is stored before each attempt, so the one left behind after a success is the
      // one that opened. After a complete failure it is the last fallback, ".xrdml", which just
      // fills the six characters.
      if (pattern_known) run_identity.data_file_ext(pattern) = rt::ftext(6, ext);
      if (try_open(4, D + ext, o)) return;
      for (const char* f : fallbacks) {
        if (pattern_known) run_identity.data_file_ext(pattern) = rt::ftext(6, f);
        if (try_open(4, D + f, o)) return;
      }
      fail(" ==> Error opening file CODEFIL.DAT(UXD,ACQ,CSV,UDF,JCP,XRDML) with CODEFIL=" +
           (D.empty() ? std::string(" ") : D) + " Unit:" + rt::fmt("(i2)", 4));
      return;
    }
    case 4: open_appending(2, C + ".rpa"); return;
    case 3: open_plain(3, C + ".sym", OpenStatus::replace, OpenAction::write); return;
    case 2:
      // The listing is reported like every other file, so that the run stops
      // with a message naming it before anything is written to it.
      if (!try_open(7, C + ".out", options(OpenStatus::replace, OpenAction::write))) {
        report_open_error(7);
        return;
      }
      open_plain(8, C + ".sum", OpenStatus::replace, OpenAction::write);
      return;
    case 1: open_plain(1, C + ".pcr", OpenStatus::old_, OpenAction::readwrite); return;
    // Uses unit 1 like option 1, so the two codes are alternatives for the same control-file unit.
    case -1: open_plain(1, C + ".new", OpenStatus::old_, OpenAction::readwrite); return;
    case -12: {
      const OpenOptions o = options(OpenStatus::unknown, OpenAction::readwrite);
      if (try_open(12, C + S + ".bac", o) || try_open(12, D + ".bac", o)) return;
      fail(" => Error opening a BAC-file: " + D + ".bac");
      return;
    }
    // Codes with no case, such as 0 or 23, end here with an error and no unit opened.
    default: fail(" => Illegal option nopf:" + int_text(nopf)); return;
  }
}

}  // namespace tessaro
