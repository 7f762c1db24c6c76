// Units bound to a window layer instead of a file: a scroll-text area that
// shows what a program writes to its unit and gives the lines typed into
// it, or a unit whose records come up as message boxes. The layer binds a
// unit with its writer (and reader); write_record, write_partial and
// read_record of units.h then call them in place of a file. A bound unit
// counts as connected; close_unit unbinds it; open_unit on it is refused
// (ioerr_already_connected) until it is unbound.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace rt {

// The text of one write; record_end after write_record (the record ends),
// false after write_partial. Returns an iostat.
using UnitWriter = std::function<int(std::string_view text, bool record_end)>;
// The next record; an iostat (ioerr_read_not_allowed when it reads nothing).
using UnitReader = std::function<int(std::string& record)>;

// Binds the unit (a negative one is refused: false); a unit connected to a
// file is refused too, while units 0, 5 and 6 on their standard streams
// are set aside until unbound. Binding a bound unit again replaces its
// routines.
bool bind_unit(int unit, UnitWriter writer, UnitReader reader = {});
void unbind_unit(int unit);
bool unit_bound(int unit);

// For units.cpp: the write or read of a bound unit, done when it returns
// true (status then holds its iostat).
bool bound_write(int unit, std::string_view text, bool record_end, int& status);
bool bound_read(int unit, std::string& record, int& status);

}  // namespace rt
