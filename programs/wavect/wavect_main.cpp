// The main program of Wavect: file names, banner, reader, search, the
// processor time and the final prompt.
#include <string>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"
#include "programs/wavect/wavect.h"

namespace wavect {

namespace {

// One line from the console; blank at the end of standard input.
std::string answer() {
  std::string line;
  // A nonzero status clears the line, so the caller sees an empty answer; at the two name prompts
  // this selects the default names.
  if (rt::read_record(keyboard_unit, line) != 0) line.clear();
  return line;
}

// Here t is in seconds: 5400 is written as 5400.00 seconds, 90.00 minutes and 1.50 hours.
void write_time_block(int unit, float t) {
  rt::write_record(unit, "");
  rt::write_record(unit, "                  Total CPU-Time ");
  rt::write_record(unit, "");
  rt::write_formatted(unit, "(a,f14.2)", rt::OutList("             CPU-seconds: ", t));
  rt::write_formatted(unit, "(a,f14.2)", rt::OutList("             CPU-minutes: ", t / 60.0f));
  rt::write_formatted(unit, "(a,f14.2)", rt::OutList("             CPU-hours  : ", t / 3600.0f));
}

// The last lines of every run; at the end of standard input the program
// ends without waiting.
int finish(int status) {
  rt::write_record(console_unit, "");
  rt::write_partial(console_unit, " => Press <enter> to finish ");
  answer();
  rt::write_record(console_unit, "");
  // Each return of wavect_main passes through here, so the listing is closed after a failed read
  // too, and in a full run after its time block.
  rt::close_unit(listing_unit);
  return status;
}

}  // namespace

void write_banner(int unit, int width) {
  const std::string stars = "   " + std::string(static_cast<std::size_t>(width - 3), '*');
  // The text is padded to width - 1 so that the closing star falls in the last column of the star
  // lines. The width must exceed the length of this text, since resize would otherwise cut it.
  std::string middle = "   *            PROGRAM WAVECT";
  middle.resize(static_cast<std::size_t>(width - 1), ' ');
  middle += '*';
  rt::write_record(unit, "");
  rt::write_record(unit, "");
  rt::write_record(unit, stars);
  rt::write_record(unit, middle);
  rt::write_record(unit, stars);
  rt::write_record(unit, "     Tessaro suite: propagation vectors from satellite positions");
  rt::write_record(unit, "");
}

int wavect_main() {
  const std::string argument(rt::trim(rt::get_command_argument(1)));
  write_banner(console_unit, 46);
  if (!argument.empty()) {
    choose_file_names(argument, input_file_name, output_file_name);
  } else {
    rt::write_partial(console_unit, " => Name of the  input file: ");
    input_file_name = rt::trim(answer());
    if (input_file_name.empty()) input_file_name = "wavect.qzf";
    rt::write_partial(console_unit, " => Name of the output file: ");
    output_file_name = rt::trim(answer());
    if (output_file_name.empty()) output_file_name = "wavect.kup";
  }
  // Taken after the names are settled, so the time reported covers opening the listing, reading
  // and searching.
  const float start_time = rt::cpu_time();

  rt::OpenOptions out;
  out.status = rt::OpenStatus::replace;
  out.action = rt::OpenAction::write;
  // The listing is opened before the input is read because the reader ends by writing block A into
  // it.
  if (rt::open_unit(listing_unit, output_file_name, out) != 0) {
    rt::write_record(console_unit, " => The output file " + output_file_name + " cannot be created");
    rt::write_record(console_unit, " => Some error has been found ");
    return finish(1);
  }
  // True means failure here. The reader resets the search conditions but not the two file names,
  // which therefore keep the values set above.
  if (read_satellite_input()) {
    rt::write_record(console_unit, " => Some error has been found ");
    return finish(1);
  }
  search_propagation_vector();

  const float t = rt::cpu_time() - start_time;
  write_time_block(console_unit, t);
  write_time_block(listing_unit, t);
  return finish(0);
}

}  // namespace wavect
