// The .red file in greduxa: the reader of the keyword lines and the twin
// block, the writer, the cleared record and the number texts.
#include "programs/greduxa/model/red_file.h"

#include <span>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"
#include "programs/front_end_shell/model/front_shell.h"

namespace greduxa {

namespace su = klvr_string_utilities;

namespace {

// Reads the keyword lines of a .red file into a record and writes a record back as such lines.
// read_red_file picks the field from the first five characters of each line and hands the lines
// after TWIN to read_twin_block, which moves the same line index forward. The _given flags note
// which values were present, and red_lines relies on them to choose the lines it writes. Failures
// come back as message texts, with an empty text for success. exactly_numbers and numbers_text
// serve the dialog as well, so both sides share their number handling.
std::string trimmed(std::string_view s) { return std::string(rt::trim(rt::adjustl(s))); }
std::string cut(std::string s, std::size_t n) { return s.size() > n ? s.substr(0, n) : s; }
// The text after the first blank of a line, left-adjusted.
std::string after_first_blank(std::string_view line) {
  // Cutting at the first blank makes the keyword's length irrelevant: "INPFIL data.hkl" gives
  // "data.hkl". A line without a blank gives an empty text.
  const std::size_t b = line.find(' ');
  return b == std::string_view::npos ? std::string() : trimmed(line.substr(b + 1));
}

// n reals read free-format from a text; false when they cannot be read or
// one of them is not finite.
bool read_reals(std::string_view text, float* values, int n) {
  rt::InList items;
  items.add(std::span<float>(values, std::size_t(n)));
  // Values may already be partly overwritten when this gives false.
  return rt::list_read(text, items) == 0 && rt::all_finite(items);
}

// Where a line fails: the file and the line.
std::string at_line(const Red_File_Data& d, int line) {
  return " (file " + d.file_name + ", line " + std::to_string(line) + ")";
}

// The twin block after a TWIN line, from line index i on; "" or the
// message. On success twin is set.
std::string read_twin_block(const std::vector<std::string>& lines, std::size_t& i, Red_File_Data& d) {
  // Restarts the count, so the matrices of this block replace those of an earlier one instead of
  // following them.
  d.twin_domain_count = 0;
  for (; i < lines.size(); ++i) {
    // Padding to 132 characters is what makes line[0] and the fixed columns below valid even for
    // an empty line, which then shows a blank in front and is skipped.
    const std::string line = rt::adjustl(rt::ftext(132, lines[i]));
    if (line[0] == '!' || line[0] == '#' || line[0] == ' ') continue;
    std::string value(rt::sub(line, 9, 132));
    // A "!" ends the value for the items that use value; TWIN_nam takes its text from the line
    // itself, so a name may contain one.
    if (const std::size_t bang = value.find('!'); bang != std::string::npos) value.resize(bang);
    value = trimmed(value);
    // The eight characters are compared as typed, unlike the keywords of read_red_file, which are
    // converted to upper case first.
    const std::string item = line.substr(0, 8);
    auto matrix = [&](Matrix9& m, std::string_view name) -> std::string {
      if (read_reals(value, m.data(), 9)) return {};
      return "Error reading the TWIN law file, item: " + std::string(name);
    };
    std::string m;
    if (item == "TWIN_nam") {
      d.twin_name = cut(trimmed(rt::sub(line, 9, 132)), 80);
    } else if (item == "TWIN_typ") {
      // Read into a local so that an illegal type never reaches the record.
      int t = 0;
      if (rt::list_read(value, rt::InList(&t)) != 0) m = "Error reading the TWIN law file, item: TWIN_typ";
      else if (t < 1 || t > 3) m = "Illegal TWIN_typ: It should be 1,2 or 3!";
      else d.twin_type = t;
    } else if (item == "TWIN_trf") {
      d.twin_trf_given = true;
      m = matrix(d.twin_trf, item);
    } else if (item == "TWIN_mat") {
      // Must be tested before the store below, which would otherwise write past the last of the 24
      // matrices. i counts from 0, hence the + 1 for the line number in the message.
      if (d.twin_domain_count == max_twin_domains) {
        m = "More than 24 TWIN_mat lines in the TWIN law" + at_line(d, int(i) + 1);
      } else {
        Matrix9 t{};
        m = matrix(t, item);
        d.twin_matrices[std::size_t(d.twin_domain_count++)] = t;
      }
    } else if (item == "TWIN_ubm") {
      d.twin_ub_given = true;
      m = matrix(d.twin_ub, item);
    } else if (item == "TWIN_mac") {
      d.diffractometer = cut(value, 20);
    } else if (item == "TWIN_spg") {
      d.twin_spg_given = true;
      d.twin_space_group = cut(value, 40);
    } else if (item == "TWIN_end") {
      // Leaves i on the TWIN_end line, and the loop of read_red_file then steps past it. Running
      // out of lines ends the block as well.
      break;
    }
    // An item matching no branch leaves m empty and is passed over.
    if (!m.empty()) return m;
  }
  d.twin = true;
  return {};
}

}  // namespace

// Assigning a fresh record applies the defaults in the struct, so a new field is cleared as soon
// as it has an initialiser there.
void clear_red_data(Red_File_Data& d) { d = Red_File_Data{}; }

// With separator '/', "run/ab.cd.red" gives the directory "run/", the name "ab.cd.red" and the
// code "ab". Without a separator the directory is empty; without a "." the whole name is the code.
Name_Parts split_file_name(std::string_view name, char separator) {
  Name_Parts p;
  const std::string n(rt::trim(name));
  const std::size_t s = n.rfind(separator);
  if (s != std::string::npos) {
    p.directory = n.substr(0, s + 1);
    p.file_name = n.substr(s + 1);
  } else {
    p.file_name = n;
  }
  p.code = cut(p.file_name.substr(0, p.file_name.find('.')), 40);
  return p;
}

// Keywords absent from the file leave their fields as they were, and some keywords only switch one
// way: NFRDL can clear friedel but nothing here sets it. For a result that depends on the file
// alone, the record has to be cleared before the call, with file_name set afterwards.
std::string read_red_file(Red_File_Data& d) {
  if (!rt::file_exists(d.file_name)) return "Cannot Found the Input Reduxa File!";
  std::vector<std::string> lines;
  if (!front_end_shell::read_text_file(d.file_name, lines)) return "Open procedure was impossible for the Input Reduxa File!";
  for (std::string& l : lines) su::blank_tabs(l);  // a tab is white space, as reduxa reads it
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string line = rt::adjustl(rt::ftext(132, lines[i]));
    if (line[0] == '!' || line[0] == ' ') continue;
    // Five characters decide, so longer spellings such as INPFIL or TRANSF match too, and a
    // four-letter keyword needs the blank after it: "cell 5.4" gives "CELL ". A stray TWIN_nam
    // line outside a block gives "TWIN_", which matches nothing and is ignored.
    const std::string key = su::u_case(line.substr(0, 5));
    auto reals = [&](std::size_t column, float* v, int n) {
      return read_reals(rt::sub(line, int(column), 132), v, n);
    };
    bool ok = true;
    if (key == "TITLE") {
      d.title = cut(trimmed(rt::sub(line, 6, 132)), 80);
    } else if (key == "INPFI") {
      d.reflection_file = cut(after_first_blank(line), 256);
    } else if (key == "OUTFI") {
      d.output_code = cut(after_first_blank(line), 256);
    } else if (key == "KVEC ") {
      // Returns at once with its own message, which names neither file nor line.
      if (!reals(6, d.kvector.data(), 3)) return "Error reading the propagation vector!";
      d.kvector_given = true;
    } else if (key == "TRANS") {
      // The numbers start at the first blank instead of a fixed column, so both TRANS and the
      // TRANSF written by red_lines can be read.
      const std::size_t b = line.find(' ');
      ok = read_reals(line.substr(b), d.transformation.data(), 9);
      d.transformation_given = true;
    } else if (key == "SCALE") {
      ok = reals(7, &d.scale, 1);
      d.scale_given = true;
    } else if (key == "SPGR ") {
      d.space_group = cut(trimmed(rt::sub(line, 6, 132)), 60);
    } else if (key == "EPSIL") {
      ok = reals(7, &d.epsilon, 1);
      d.epsilon_given = true;
    } else if (key == "NFRDL") {
      d.friedel = false;
    } else if (key == "CELL ") {
      ok = reals(6, d.cell.data(), 6);
      d.cell_given = true;
    } else if (key == "WAVE ") {
      ok = reals(6, &d.wavelength, 1);
      d.wavelength_given = true;
    } else if (key == "HKL_T") {
      // The code is not checked against the list of layouts here; fill_main_dialog limits it for
      // display.
      ok = rt::list_read(rt::sub(line, 6, 132), rt::InList(&d.input_code)) == 0;
    } else if (key == "WARN ") {
      ok = reals(7, &d.warning_fraction, 1);
      d.warning_given = true;
    } else if (key == "STATI") {
      d.statistics = true;
    } else if (key == "POWDE") {
      d.powder = true;
    } else if (key == "DOMAI") {
      d.domain_average = true;
    } else if (key == "TWIN ") {
      // Steps past the TWIN line itself, because the block reader starts at the line i points to.
      ++i;
      if (std::string m = read_twin_block(lines, i, d); !m.empty()) return m;
    }
    if (!ok) return "Error reading the values of " + std::string(rt::trim(key)) + at_line(d, int(i) + 1);
  }
  return {};
}

// One format covers all n values, so its repeat counts have to fit them. Leading blanks of the
// first number remain; callers trim where they need to.
std::string numbers_text(const float* values, int n, std::string_view format) {
  rt::OutList items;
  for (int k = 0; k < n; ++k) items.add(values[k]);
  return rt::format_text(format, items);
}

// The lines are built so that read_red_file can take them back: each keyword fills the columns it
// is recognised by, and its values start where the reader looks for them. TITLE, INPFIL, OUTFIL
// and HKL_T are written every time, the others only when their flag or text is set.
std::vector<std::string> red_lines(const Red_File_Data& d) {
  auto tr = [](const std::string& s) { return std::string(rt::trim(s)); };
  std::vector<std::string> l;
  l.push_back("TITLE " + d.title);
  l.push_back("INPFIL " + d.reflection_file);
  // OUTFIL carries the record's code, not the output_code that was read.
  l.push_back("OUTFIL " + d.code);
  if (d.cell_given) l.push_back("CELL " + tr(numbers_text(d.cell.data(), 6, "(3f12.6,3f12.4)")));
  if (!d.space_group.empty()) l.push_back("SPGR " + d.space_group);
  if (d.wavelength_given) l.push_back("WAVE " + tr(rt::fmt("(f12.5)", d.wavelength)));
  l.push_back("HKL_T " + rt::fmt("(i4)", d.input_code));
  if (d.transformation_given) l.push_back("TRANSF " + tr(numbers_text(d.transformation.data(), 9, "(9f12.4)")));
  if (!d.friedel) l.push_back("NFRDL ");
  if (d.scale_given) l.push_back("SCALE " + rt::fmt("(g12.4)", d.scale));
  if (d.powder) l.push_back("POWDER ");
  if (d.epsilon_given) l.push_back("EPSIL " + rt::fmt("(f12.4)", d.epsilon));
  if (d.statistics) l.push_back("STATI ");
  // Two blanks follow WARN because the reader takes its value from column 7 on.
  if (d.warning_given) l.push_back("WARN  " + rt::fmt("(f12.4)", d.warning_fraction));
  if (d.kvector_given) l.push_back("KVEC " + numbers_text(d.kvector.data(), 3, "(3f12.4)"));
  if (d.domain_average) l.push_back("DOMAIN ");
  if (d.twin) {
    l.push_back("TWIN ");
    l.push_back("TWIN_nam " + d.twin_name);
    l.push_back("TWIN_typ " + rt::fmt("(i4)", d.twin_type));
    if (d.twin_trf_given) l.push_back("TWIN_trf " + tr(numbers_text(d.twin_trf.data(), 9, "(9f12.4)")));
    // The order of these lines is the domain numbering, since the reader stores the matrices in
    // the order they come.
    for (int n = 0; n < d.twin_domain_count; ++n)
      l.push_back("TWIN_mat " + tr(numbers_text(d.twin_matrices[std::size_t(n)].data(), 9, "(9f12.4)")));
    if (d.twin_ub_given) l.push_back("TWIN_ubm " + tr(numbers_text(d.twin_ub.data(), 9, "(9f12.4)")));
    l.push_back("TWIN_mac " + d.diffractometer);
    if (d.twin_spg_given) l.push_back("TWIN_spg " + d.twin_space_group);
    l.push_back("TWIN_end ");
  }
  return l;
}

std::string write_red_file(const Red_File_Data& d) {
  // A non-empty result from the writer means failure; its text is replaced by the message below.
  if (!front_end_shell::write_text_file(d.file_name, red_lines(d)).empty())
    return "Save procedure was impossible for the Input Reduxa File!";
  return {};
}

bool exactly_numbers(std::string_view text, int n, std::vector<float>& values) {
  std::string t(text);
  for (char& c : t)
    if (c == ',') c = ' ';
  // One slot more than n lets a surplus number show up in the count: for n = 3, "0,0,0.5" counts 3
  // and passes, while "0.5 0 0 1" counts 4 and is refused.
  std::vector<float> reals(std::size_t(n + 1));
  std::vector<int32_t> ints(std::size_t(n + 1));
  int count = 0;
  su::getnum(t, rt::View1<float>(reals.data(), n + 1), rt::View1<int32_t>(ints.data(), n + 1), count);
  // getnum reports a bad text through err_string, so it is looked at right after the call. On
  // false, values keeps what it held.
  if (su::err_string || count != n) return false;
  values.assign(reals.begin(), reals.begin() + n);
  return true;
}

}  // namespace greduxa
