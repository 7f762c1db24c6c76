/*
 * Answers questions about the machine: the time of day, the two folders named by the environment,
 * the system's name and the path of a suite document. get_environment_variables refreshes
 * curvane_path_name and tessaro_path_name, and suite_document_path builds on whatever the second
 * holds when it is called.
 */
#include "curvane/model/shell/system_helpers.h"

#include <sys/utsname.h>

#include <cstdio>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"

namespace curvane {

// At 14:05:09.250 the text is "140509.250", its dot at index 6, and the result is 50400 + 300 + 9
// + 0.25 = 50709.25. From 32768 s on, neighbouring floats lie about 0.004 s or more apart.
float get_time() {
  const rt::DateTime now = rt::local_now();
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d%02d.%03d", now.hour, now.minute, now.second, now.millisecond);
  const std::string t(text);
  auto field = [&](std::size_t at, std::size_t n) { return static_cast<float>(std::stoi(t.substr(at, n))); };
  return field(0, 2) * 3600.0f + field(2, 2) * 60.0f + field(4, 2) + 0.001f * field(7, 3);
}

std::string get_environment_variables() {
  auto read = [](const char* name, std::string& path, bool& found) {
    std::string value(rt::trim(rt::get_environment_variable(name).value_or("")));
    found = !value.empty();
    // An undefined or blank variable empties the held path, so no earlier value lingers.
    if (!found) {
      path.clear();
      return " " + std::string(name) + ":  not defined";
    }
    if (value.back() == '\\') value.pop_back();
    path = value;
    return " " + std::string(name) + ":   " + value;
  };
  const std::string first = read("CURVANE", curvane_path_name, curvane_getenv);
  const std::string second = read("TESSARO", tessaro_path_name, tessaro_getenv);
  std::string text = "\n     " + std::string(rt::trim(first)) + "\n     " + std::string(rt::trim(second));
  text = text.substr(0, 1024);
  info_box = message_box(text, "Curvane message: Environment variables:");
  return text;
}

std::string get_operating_system() {
  std::string text = "Your operating system is";
  utsname u{};
  // When uname fails the sentence is shown without a name.
  if (uname(&u) == 0) text += " " + std::string(u.sysname) + " " + std::string(u.release);
  info_box = message_box(text, "Curvane message: OS Information");
  return text;
}

std::string suite_document_path(std::string_view document, bool tutorials_too) {
  const std::string suite(rt::trim(tessaro_path_name));
  if (suite.empty()) return std::string(document);
  const std::string docs = suite + "/docs/" + std::string(document);
  // The tutorials path is returned without a test, so a caller must check that the file exists.
  if (rt::file_exists(docs) || !tutorials_too) return docs;
  return suite + "/tutorials/" + std::string(document);
}

}  // namespace curvane
