// The dimensions file tessaro.dim (see sbr_dimensions.h).
#include "programs/sbr/model/sbr_dimensions.h"

#include <cmath>
#include <cstdio>

#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"
#include "programs/sbr/model/sbr_settings.h"

namespace sbr {

namespace {

// Loads a limits file into its raw lines plus parsed values, and puts changed values back into
// those lines before writing. Reading fills a Dimensions_Lines, from built-in default lines when
// fewer than four lines arrive; saving runs dimension_lines_with and hands the result to
// write_lines_beside. The limits belong to line positions 0 to 3, so these keys only serve to
// build lines and are never searched for, while the window size is found by its word.
constexpr std::array<const char*, 4> keys = {"MaxPOINT", "MaxREFLX", "MaxPARAM", "MaxOVERL"};
constexpr std::array<const char*, 4> comments = {
    "Maximum number of data points per pattern", "Maximum number of reflections", "Maximum number of free parameters",
    "Maximum number of reflections contributing to a point"};

std::string right_aligned(std::string text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// The first line from line 5 on that holds "shorten" (its index), or -1.
int shorten_line(const std::vector<std::string>& lines) {
  for (std::size_t i = 4; i < lines.size(); ++i)
    if (lines[i].find("shorten") != std::string::npos) return static_cast<int>(i);
  return -1;
}

std::string shorten_text(float value) {
  char buf[64];
  // 0.7 becomes " 0.700", six characters; with the blank added in dimension_lines_with it fills
  // the seven columns replaced there.
  std::snprintf(buf, sizeof buf, "%6.3f", static_cast<double>(value));
  return buf;
}

}  // namespace

std::vector<std::string> default_dimension_lines() {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < 4; ++i) {
    std::string key = keys[i];
    key.resize(10, ' ');
    // Ten characters of key, "=", six of value and five blanks make 22, so "!" lands in column 23.
    out.push_back(key + "=" + right_aligned(std::to_string(standard_limits[i]), 6) + "     ! " + comments[i]);
  }
  out.emplace_back("shorten   =  0.7      ! Control the size of the window corresponding to the wtessarun program");
  return out;
}

Dimensions_Lines read_dimensions(const std::string& path, std::string* error) {
  Dimensions_Lines d;
  std::optional<std::vector<std::string>> lines;
  if (rt::file_exists(path) || rt::directory_exists(path)) {
    lines = read_lines(path, dimensions_max_lines, 512);
    if (!lines && error) *error = " The dimensions file " + path + " cannot be read: the defaults are shown";
  }
  // A file that was read but has fewer than four lines is replaced as a whole, without a message;
  // limits and shorten keep their standard values.
  if (!lines || lines->size() < 4) {
    d.lines = default_dimension_lines();
    return d;
  }
  d.lines = *lines;
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string& line = d.lines[i];
    const auto e = line.find('=');
    const auto b = line.find('!');
    if (e == std::string::npos) continue;
    // A "!" standing before the "=" does not end the field, which then runs to the end of the
    // line.
    const std::string field = line.substr(e + 1, b == std::string::npos || b < e ? std::string::npos : b - e - 1);
    std::int32_t value = 0;
    // A missing "=", a blank field or an unreadable number leaves the standard limit in place.
    if (!rt::trim(field).empty() && rt::list_read(field, rt::InList(&value)) == 0) d.limits[i] = value;
  }
  if (const int k = shorten_line(d.lines); k >= 0) {
    const std::string& line = d.lines[static_cast<std::size_t>(k)];
    const auto e = line.find('=');
    float value = 0.0f;
    if (e != std::string::npos && rt::list_read(line.substr(e + 1), rt::InList(&value)) == 0 && std::isfinite(value))
      d.shorten = value;
  }
  return d;
}

std::vector<std::string> dimension_lines_with(const Dimensions_Lines& d) {
  std::vector<std::string> out = d.lines;
  for (std::size_t i = 0; i < 4 && i < out.size(); ++i) {
    std::string& line = out[i];
    const std::string value = right_aligned(std::to_string(d.limits[i]), 7);
    const auto e = line.find('=');
    if (e == std::string::npos) {
      // A line without "=" holds no value to change: it is written as the
      // default line of its position, with the value.
      std::string key = keys[i];
      key.resize(10, ' ');
      line = key + "=" + value + "    ! " + comments[i];
      continue;
    }
    const auto b = line.find('!', e);
    if (b == std::string::npos) {
      line = line.substr(0, e + 1) + value;
    } else if (b - e - 1 >= 8) {
      // Columns e+1 .. b-2 (1-based) are the value's field; b-1 stays.
      std::string field(b - e - 2, ' ');
      // The field has at least seven columns here and keeps its width, so "!" does not move: with
      // "=" at index 10 and "!" at 22 it is ten wide, seven for the value and three blanks. A
      // value of more digits than the field holds is not cut but pushes "!" to the right.
      field.replace(0, value.size(), value);
      line.replace(e + 1, b - e - 2, field);
    } else {
      // Too narrow a field for seven columns: the value with a blank on
      // each side between "=" and "!".
      line = line.substr(0, e + 1) + " " + std::to_string(d.limits[i]) + " " + line.substr(b);
    }
  }
  if (out.size() > 4) {
    if (const int k = shorten_line(out); k >= 0) {
      std::string& line = out[static_cast<std::size_t>(k)];
      const auto e = line.find('=');
      if (e != std::string::npos) {
        const std::string text = shorten_text(d.shorten) + " ";
        // Columns e+2 .. e+8 counted from 1 at the line's start.
        if (line.size() < e + 9) line.resize(e + 9, ' ');
        // The padding above guarantees that these columns exist. With "=" at index 10, indexes 12
        // to 18 are overwritten and a "!" at 22 stays where it is.
        line.replace(e + 2, 7, text);
      }
    }
  }
  for (std::string& line : out) line.resize(static_cast<std::size_t>(rt::len_trim(line)));
  return out;
}

std::string write_dimensions(const std::string& path, const Dimensions_Lines& d) {
  return write_lines_beside(path, dimension_lines_with(d));
}

}  // namespace sbr
