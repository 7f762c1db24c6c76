/*
 * Gives the CIF writers a unit to write on: both openers look up the unit the file may already
 * have, choose status and position and connect it through open_on, and close ends the output.
 */
#include "refinement/output/cif_units.h"

#include <string>

#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/sinks.h"

namespace tessaro::cif_units {

namespace {

constexpr int fixed_unit = 61;

int open_on(int unit, std::string_view file, rt::OpenStatus status, rt::OpenPosition position) {
  rt::OpenOptions o;
  o.status = status;
  o.action = rt::OpenAction::write;
  o.position = position;
  // Closing first lets the unit be opened again with the new status and position. It also ends
  // whatever file last held unit 61, so two files on the fixed unit cannot be open together.
  rt::close_unit(unit);
  if (rt::open_unit(unit, file, o) != 0) stop_warning_box(" => Error opening file: " + std::string(rt::trim(file)), 1);
  return unit;
}

}  // namespace

int open_replacing(std::string_view file) {
  const int own = rt::unit_of_file(file);
  return open_on(own > 0 ? own : fixed_unit, file, rt::OpenStatus::replace, rt::OpenPosition::asis);
}

int open_for_block(std::string_view file, bool append) {
  const int own = rt::unit_of_file(file);
  const int unit = own > 0 ? own : fixed_unit;
  if (own > 0 || append) return open_on(unit, file, rt::OpenStatus::unknown, rt::OpenPosition::append);
  return open_on(unit, file, rt::OpenStatus::replace, rt::OpenPosition::asis);
}

void close(int unit, std::string_view file) {
  if (rt::close_unit(unit) != 0) stop_warning_box(" => Error writing file: " + std::string(rt::trim(file)), 1);
}

}  // namespace tessaro::cif_units
