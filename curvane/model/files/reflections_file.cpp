/*
 * Loads a list of reflection positions and labels into the slot behind the patterns and switches
 * on its display. The dialog entry point sets the shared file name and directory, runs the reader,
 * then redraws if Lecture_ok came back true. The reader gathers the whole list in local vectors
 * and touches X and H_ref after the last line has been accepted.
 */
#include "curvane/model/files/reflections_file.h"

#include <string>
#include <vector>

#include "curvane/model/files/data_lines.h"
#include "curvane/model/files/file_hooks.h"
#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace curvane {

using namespace files_detail;

void read_reflections_file() {
  const std::string name(rt::trim(rt::adjustl(current_file_name)));
  if (!files_detail::open_data_file(name)) return;
  int passed = -1;
  lecture_lignes_commentaires(data_unit, name, &passed);
  // A file of nothing but comments fails the comment reader yet leaves passed at 0 or more; it is
  // taken as an empty list, not as an error.
  const bool only_comments = !Lecture_ok && passed >= 0;
  if (!Lecture_ok && !only_comments) {
    rt::close_unit(data_unit);
    return;
  }
  const int p = nb_pattern_to_plot + 1;
  if (p > MaxCourbes || p > nombre_de_points.size()) {
    rt::close_unit(data_unit);
    return too_many_patterns(0);
  }
  std::vector<float> position;
  std::vector<std::string> label;
  if (!only_comments) {
    Data_Lines lines(data_unit, passed);
    std::string rec;
    for (;;) {
      const int ios = lines.next(rec);
      if (ios < 0) break;
      if (ios > 0) {
        rt::close_unit(data_unit);
        return line_error("Error reading the reflection list", lines.line() + 1);
      }
      if (rec.size() > 132) rec.resize(132);
      const std::string s(rt::trim(rt::adjustl(rec)));
      if (s.empty()) continue;
      // "12.5 1 0 0" gives the position 12.5 and the label "1 0 0"; without a blank the whole line
      // is the position and the label is empty.
      const std::size_t blank = s.find(' ');
      float x = 0.0f;
      if (!read_reals(s.substr(0, blank), &x, 1)) {
        rt::close_unit(data_unit);
        return line_error("! The position of a reflection is not a number !", lines.line());
      }
      // Tested before the point is added, so a list of exactly the limit is accepted: with limits
      // of 500 and 2000, the 501st reflection is refused.
      if (static_cast<int>(position.size()) == std::min(MaxRefl, MaxPoints)) {
        rt::close_unit(data_unit);
        return refuse("! More than " + std::to_string(std::min(MaxRefl, MaxPoints)) + " reflections (line " +
                          std::to_string(lines.line()) + "): please increase MaxRefl or MaxPoints in \"curvane.set\" !",
                      "");
      }
      position.push_back(x);
      label.push_back(blank == std::string::npos ? std::string() : std::string(rt::adjustl(s.substr(blank))));
    }
  }
  rt::close_unit(data_unit);
  const int n = static_cast<int>(position.size());
  for (int i = 1; i <= n; ++i) {
    X(i, p) = position[static_cast<std::size_t>(i - 1)];
    H_ref(i).hkl = std::string(rt::trim(label[static_cast<std::size_t>(i - 1)]));
  }
  nombre_de_points(p) = n;
  Lecture_ok = reflexion_file = indices_hkl.write = true;
  write_position = false;
}

void open_reflections_file(std::string_view chosen) {
  if (rt::trim(chosen).empty()) return;
  const Name_Directory nd = get_name_directory(chosen);
  fichier_reduit = nd.name;
  // A name without a directory leaves data_directory as it was.
  if (!nd.dir.empty()) data_directory = nd.dir;
  current_file_name = std::string(rt::trim(chosen));
  read_reflections_file();
  if (Lecture_ok && file_hooks.redraw) file_hooks.redraw();
}

}  // namespace curvane
