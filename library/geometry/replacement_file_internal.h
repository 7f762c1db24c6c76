// A new file written under a temporary name beside the one it replaces,
// shared by the sources of the geometry folder that write output files.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "library/math/string_utilities.h"
#include "platform/runtime/units.h"

namespace klvr_geometry_detail {

struct Replacement {
  int unit = -1;
  std::string name;
  std::string temporary;
};

// Opens name + ".tmp" on a free unit for writing (unformatted stream when
// `stream`); the I/O status, 0 when r.unit is connected. Where the units
// write every output beside its file themselves (units.h), the file is
// opened under its own name and the units rename it.
inline int open_replacement(Replacement& r, std::string name, bool stream) {
  r.name = std::move(name);
  r.temporary = rt::outputs_written_beside() ? r.name : r.name + ".tmp";
  int unit = -1;
  klvr_string_utilities::get_logunit(unit);
  if (unit < 0) return rt::ioerr_cannot_open;
  rt::OpenOptions opt;
  opt.status = rt::OpenStatus::replace;
  opt.action = rt::OpenAction::write;
  if (stream) {
    opt.access = rt::OpenAccess::stream;
    opt.form = rt::OpenForm::unformatted;
  }
  const int st = rt::open_unit(unit, r.temporary, opt);
  if (st == 0) r.unit = unit;
  return st;
}

// Closes and renames the file over the old one (status 0), or removes it.
// The final status: the first failure of the writing, the close or the
// rename.
inline int commit_replacement(Replacement& r, int status) {
  if (r.unit < 0) return status != 0 ? status : rt::ioerr_cannot_open;
  const int cs = rt::close_unit(r.unit);
  r.unit = -1;
  if (status == 0) status = cs;
  std::error_code ec;
  if (r.temporary == r.name) return status;
  if (status == 0) {
    std::filesystem::rename(r.temporary, r.name, ec);
    if (ec) status = rt::ioerr_system;
  }
  if (status != 0) std::filesystem::remove(r.temporary, ec);
  return status;
}

}  // namespace klvr_geometry_detail
