/*
 * Finds the program's folders and settings file, reads the table dimensions from it, and allocates
 * or frees the shared arrays sized by them. The order matters: read_dimensions settles the paths
 * and ends with get_dimensions_arrays, which sets MaxCourbes, MaxPoints and MaxRefl, and the
 * allocate routines use these values. Unreadable or oversized dimensions are replaced by defaults
 * with a message, whereas a failed allocation goes through write_err, which frees the tables and
 * ends the program.
 */
#include "curvane/model/shell/curvane_params.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>
#include <tuple>

#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/memory_guard.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"

namespace curvane {

namespace {

bool file_exists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// A line as the program reads it: its first 132 characters, without the
// line end.
std::string read_line_132(std::istream& in, bool& ok) {
  std::string line;
  ok = static_cast<bool>(std::getline(in, line));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > 132) line.resize(132);
  return line;
}

std::string left_adjusted_trimmed(std::string_view s) { return std::string(rt::trim(rt::adjustl(s))); }

// One array of the tables: freed, then allocated; a failure (or a
// dimension below 1, or memory the process cannot have) stops through
// write_err with the array's name.
template <class A, class... Extents>
void allocate(A& array, std::string_view name, std::uint64_t element_size, Extents... extents) {
  // The old block is given back before the new one is tested and requested, so the two never have
  // to fit in memory together; the old contents are lost.
  array.release();
  // The code relies on write_err not returning: after a failed test it would otherwise go on to
  // resize the array.
  if (((extents < 1) || ...)) write_err(name);
  if (!rt::memory_fits(rt::bytes_for({static_cast<std::int64_t>(extents)...}, element_size), name, {})) write_err(name);
  try {
    array.resize(extents...);
  } catch (const std::bad_alloc&) {
    write_err(name);
  } catch (const std::length_error&) {
    write_err(name);
  }
}

}  // namespace

int message_box(std::string_view text, std::string_view caption, int style) {
  if (shell_hooks.box) return shell_hooks.box(text, caption, style);
  // With no box hook the answer is the agreeing one. Only the low four bits choose the buttons, so
  // a yes/no style with higher bits added still gets answer_yes.
  return (style & 0xF) == box_yes_no ? answer_yes : answer_ok;
}

std::string without_final_separator(std::string_view path) {
  std::string r(rt::trim(path));
  for (char& c : r)
    if (c == '\\') c = '/';
  // The length test keeps a lone "/" as the root folder; "C:\curvane\" becomes "C:/curvane".
  if (r.size() > 1 && r.back() == '/') r.pop_back();
  return r;
}

std::string with_final_separator(std::string_view folder) {
  std::string r(rt::trim(folder));
  for (char& c : r)
    if (c == '\\') c = '/';
  // An empty folder stays empty, since adding a separator would turn it into the root folder.
  if (!r.empty() && r.back() != '/') r += '/';
  return r;
}

// The working folder is settled first: the starting folder, replaced by the one kept in
// curvane.dir if a line can be read from it. Only then is the settings file looked for there, with
// the CURVANE folder as second choice. Once a kept folder is taken, the starting folder is not
// searched.
void read_dimensions() {
  tessaro_path_name = without_final_separator(rt::get_environment_variable("TESSARO").value_or(""));
  tessaro_getenv = !tessaro_path_name.empty();
  curvane_path_name = without_final_separator(rt::get_environment_variable("CURVANE").value_or(""));
  // CURVANE has priority and TESSARO stands in for it. With neither, the path holds the text of
  // the message itself, so test curvane_getenv before building a name from curvane_path_name.
  if (curvane_path_name.empty() && !tessaro_getenv) {
    curvane_getenv = false;
    curvane_path_name = environment_message;
    message_box(environment_message, message_caption);
  } else if (curvane_path_name.empty()) {
    curvane_path_name = tessaro_path_name;
    curvane_getenv = true;
  } else {
    curvane_getenv = true;
  }
  std::error_code ec;
  start_folder = std::filesystem::current_path(ec).string();
  data_directory = with_final_separator(start_folder);
  // The starting folder's settings by their full name: the file dialogs move
  // the current folder, and a later reset must read the same file.
  curvane_file_setup = data_directory + "curvane.set";

  // The last-folder file is the suite's one, in the user's settings folder.
  const std::string folder = rt::user_settings_folder();
  curvane_dir = folder.empty() ? std::string() : folder + "/curvane.dir";
  if (file_exists(curvane_dir)) {
    std::ifstream in(curvane_dir);
    if (!in) {
      message_box(" Curvane.dir file can not be open: please check the file properties !!", message_caption);
      rt::stop_program(1);
    }
    bool ok = false;
    const std::string line = read_line_132(in, ok);
    if (ok) data_directory = with_final_separator(left_adjusted_trimmed(line));
    curvane_file_setup = data_directory + "curvane.set";
    dicvol_ini_file = data_directory + dicvol_ini_name;
    treor_ini_file = data_directory + treor_ini_name;
  }
  if (!file_exists(curvane_file_setup) && curvane_getenv) curvane_file_setup = curvane_path_name + "/curvane.set";
  for (auto [path, name] : {std::pair{&dicvol_ini_file, dicvol_ini_name}, std::pair{&treor_ini_file, treor_ini_name}})
    if (!file_exists(*path)) *path = curvane_getenv ? curvane_path_name + "/" + name : std::string(environment_message);
  get_dimensions_arrays();
}

void get_dimensions_arrays() {
  if (!file_exists(curvane_file_setup)) {
    MaxCourbes = default_max_courbes;
    MaxPoints = default_max_points_without_settings;
    MaxRefl = default_max_refl;
    return;
  }
  // Set before the file is opened, so that each early return below leaves complete values; a file
  // without the section still counts as settings and gets default_max_points.
  MaxCourbes = default_max_courbes;
  MaxPoints = default_max_points;
  MaxRefl = default_max_refl;
  std::ifstream in(curvane_file_setup);
  if (!in) return;
  if (!recherche(in, "DIMENSIONS OF ARRAYS").found) return;
  // The number of the section's title line, for the messages.
  int title_line = 0;
  {
    const std::streampos at = in.tellg();
    std::ifstream count(curvane_file_setup, std::ios::binary);
    for (std::streamoff k = 0; at >= 0 && k < static_cast<std::streamoff>(at) && count; ++k)
      if (count.get() == '\n') ++title_line;
  }
  struct Dimension {
    int* value;
    int fallback;
    const char* key;
  };
  // The order of this table is the order of the lines in the file. The key is not compared with
  // the line; it only names the value in messages, so swapping two lines swaps their values.
  const Dimension dimensions[] = {{&MaxCourbes, default_max_courbes, "Max_Patterns"},
                                  {&MaxPoints, default_max_points, "Max_Points"},
                                  {&MaxRefl, default_max_refl, "Max_Refl"}};
  const auto where = [&](int k) { return curvane_file_setup + ", line " + std::to_string(title_line + k); };
  int k = 0;
  for (const Dimension& d : dimensions) {
    ++k;
    bool ok = false;
    const std::string line = read_line_132(in, ok);
    *d.value = d.fallback;
    if (!ok) continue;
    // Only the part after "=" and before "!" is read: "Max_Points = 20000 ! per pattern" leaves
    // 20000. A line without "=" is taken from its start.
    const std::size_t eq = line.find('=');
    std::string text = eq == std::string::npos ? line : line.substr(eq + 1);
    const std::size_t bang = text.find('!');
    if (bang != std::string::npos) text.resize(bang);
    if (rt::trim(text).empty()) continue;
    int n = 0;
    if (rt::list_read(text, rt::InList(&n)) != 0) {
      message_box("! " + std::string(d.key) + " = " + std::string(rt::trim(rt::adjustl(text))) + " (" + where(k) +
                      ") does not read as a number: the default " + std::to_string(d.fallback) + " is used !",
                  message_caption);
      continue;
    }
    if (n < 1) {
      message_box("! " + std::string(d.key) + " = " + std::to_string(n) + " (" + where(k) +
                      ") is no dimension: the default " + std::to_string(d.fallback) + " is used !",
                  message_caption);
      continue;
    }
    *d.value = n;
  }
  // The pattern arrays (X, Y and the sigmas, one column per slot), the
  // work arrays of one pattern and the reflections, before anything is
  // allocated: dimensions the machine cannot hold are refused by name.
  const std::uint64_t points = rt::bytes_for({MaxPoints, MaxCourbes}, sizeof(float));
  // Three full tables stand for X, Y and sigY, the last counted at full width even when
  // sigma_arrays is off. With 4-byte floats, 10 patterns of 20000 points need 3 x 800000 bytes,
  // plus 800000 for the work arrays, plus the reflections.
  const std::uint64_t bytes = rt::bytes_for({3}, points) + rt::bytes_for({MaxPoints}, 10 * sizeof(float)) +
                              rt::bytes_for({MaxRefl}, sizeof(reflection_t));
  std::string refusal;
  if (!rt::memory_fits(bytes,
                       "Max_Patterns = " + std::to_string(MaxCourbes) + ", Max_Points = " + std::to_string(MaxPoints) +
                           ", Max_Refl = " + std::to_string(MaxRefl),
                       curvane_file_setup + ", lines " + std::to_string(title_line + 1) + " to " +
                           std::to_string(title_line + 3),
                       &refusal)) {
    // All three go back together, because the refusal concerns their sum and no single value can
    // be blamed.
    MaxCourbes = default_max_courbes;
    MaxPoints = default_max_points;
    MaxRefl = default_max_refl;
    message_box("! " + refusal + ": the default dimensions (" + std::to_string(MaxCourbes) + " patterns of " +
                    std::to_string(MaxPoints) + " points) are used !",
                message_caption);
  }
}

// Sizes come from the dimensions as they stand at the call. A second call frees and renews each
// table, so its contents go, and a caller that needs them must copy them first.
void allocate_arrays() {
  const int mc = MaxCourbes, mp = MaxPoints;
  allocate(data_file, "data_file_features", sizeof(data_file_t), mc);
  // A fixed table: its 16 entries bound the format numbers that open_pattern_file can look up.
  allocate(curvane_data_file, "curvane_data_file", sizeof(file_kind_t), 16);
  allocate(curvane_raw_data_file, "curvane_raw_data_file", sizeof(file_kind_t), 8);
  allocate(prof_fit_file, "prof_fit_file", sizeof(file_kind_t), 7);
  allocate(MIC_file, "MIC_file", sizeof(file_kind_t), 4);
  allocate(MIC_Format_Fichier, "MIC_Format_fichier", sizeof(int), mc);
  allocate(TSX_format, "TSX_Format", sizeof(int), mc);
  allocate(nombre_de_points, "nombre_de_points", sizeof(int), mc);
  allocate(X, "X", sizeof(float), mp, mc);
  allocate(Y, "Y", sizeof(float), mp, mc);
  X.fill(0.0f);
  Y.fill(0.0f);
  for (auto [a, name] : {std::pair{&coef_mult_X, "coef_mult_X"}, std::pair{&coef_mult_Y, "coef_mult_Y"},
                         std::pair{&total_coef_mult_X, "total_coef_mult_X"},
                         std::pair{&total_coef_mult_Y, "total_coef_mult_Y"}, std::pair{&offset_X, "offset_X"},
                         std::pair{&offset_Y, "offset_Y"}, std::pair{&total_offset_X, "total_offset_X"},
                         std::pair{&total_offset_Y, "total_offset_Y"}})
    allocate(*a, name, sizeof(float), mc);
  allocate(fit_point, "fit_point(pat)", 1, mc);
  allocate(code, "code(pat)", sizeof(int), mp);
  for (auto [a, name] : {std::pair{&Xmin, "Xmin"}, std::pair{&Xmax, "Xmax"}, std::pair{&Ymin, "Ymin"},
                         std::pair{&Ymax, "Ymax"}})
    allocate(*a, name, sizeof(float), mc);
  allocate(my_diffracto, "Diffractometer", sizeof(int), mc);
  for (auto [a, name] : {std::pair{&Moniteur, "Moniteur"}, std::pair{&step_size, "Step_size"},
                         std::pair{&longueur_d_onde, "longueur d'onde"}, std::pair{&p1, "p1"}, std::pair{&p2, "p2"},
                         std::pair{&temperature, "Temperature"}})
    allocate(*a, name, sizeof(float), mc);
  // The profile and fit-result families hold their four and five curves
  // whatever the number of slots.
  for (auto [a, name, n] :
       {std::tuple{&pattern, "pattern_features", mc},
        std::tuple{&set_pattern, "pattern_features_in_setting_file", mc},
        std::tuple{&PRF_pattern, "PRF_attern_features", std::max(mc, 4)},
        std::tuple{&set_PRF_pattern, "PRF_pattern_features_in_setting_file", std::max(mc, 4)},
        std::tuple{&PKR_pattern, "PKR_attern_features", std::max(mc, 5)},
        std::tuple{&set_PKR_pattern, "PKR_pattern_features_in_setting_file", std::max(mc, 5)},
        std::tuple{&MIC_pattern, "MIC_pattern_features", mc},
        std::tuple{&set_MIC_pattern, "MIC_pattern_features_in_setting_file", mc}})
    allocate(*a, name, sizeof(feature_t), n);
  allocate(trace_pattern, "trace_pattern", 1, mc);
  allocate(trace_section, "trace_section", 1, 7);
  allocate(H_ref, "H_ref", sizeof(reflection_t), MaxRefl);
  // The same 100 entries as tmp_ALOW and tmp_AHIGH; change the four together.
  allocate(ALOW, "angle_min_zone_exclue", sizeof(float), 100);
  allocate(AHIGH, "angle_max_zone_exclue", sizeof(float), 100);
  allocate(vecteur_k, "vecteur_k", sizeof(std::string), 16, 64);
  allocate(write_indices_reflexion, "display_indices", 1, 16);
  allocate(write_position_reflexion, "display_position", 1, 16);
  allocate(write_d_reflexion, "display_d", 1, 16);
  // version and nb_dos_arg share one size, so an index valid in one is valid in the other.
  allocate(version, "version", sizeof(std::string), max_program_entries + 12);
  allocate(nb_dos_arg, "nb_dos_arg", sizeof(int), max_program_entries + 12);
  allocate(tessaro_progr, "tessaro_progr", 1, 12);
  allocate(user_progr_name, "user_prog_name", sizeof(std::string), 12);
  allocate(user_progr, "user_progr", sizeof(std::string), 12);
  allocate(user_progr_help, "user_progr_help", sizeof(std::string), 12);
  allocate(web_site_name, "web_site_name", sizeof(std::string), 5);
  allocate(web_site_address, "web_site_address", sizeof(std::string), 5);
  allocate(web_site_comment, "web_site_comment", sizeof(std::string), 5);
  allocate(user_file_extension, "User_file_extension", sizeof(std::string), 4);
  allocate(user_file_name, "User_file_name", sizeof(std::string), 4);
}

// The work arrays hold one pattern at most, so their length is MaxPoints and does not depend on
// MaxCourbes.
void allocate_tmp_arrays() {
  const int mp = MaxPoints;
  allocate(tmp_ALOW, "tmp_angle_min_zone_exclue", sizeof(float), 100);
  allocate(tmp_AHIGH, "tmp_angle_max_zone_exclue", sizeof(float), 100);
  allocate(tmp_X, "tmp_X", sizeof(float), mp);
  allocate(tempo_X, "tempo_X", sizeof(float), mp);
  allocate(tmp_Y, "tmp_Y", sizeof(float), mp);
  allocate(tempo_Y, "tempo_Y", sizeof(float), mp);
  allocate(tmp_sigY, "tmp_sigY", sizeof(float), mp);
  allocate(tmp_int, "tmp_int", sizeof(int), mp);
}

void allocate_sigma_arrays() {
  // Without sigma_arrays a single column is kept, and only sigY(i, 1) exists. Switching
  // sigma_arrays on later therefore needs this routine again before other columns are used.
  allocate(sigY, "sigY", sizeof(float), MaxPoints, sigma_arrays ? MaxCourbes : 1);
  allocate(sigma, "sigma", 1, MaxCourbes);
  allocate(raw_sigma, "raw_sigma", 1, MaxCourbes);
}

// Also called from write_err halfway through an allocation, so release must accept arrays that
// were never allocated. The sigma arrays are freed here too, although allocate_sigma_arrays makes
// them.
void deallocate_arrays() {
  data_file.release();
  curvane_data_file.release();
  curvane_raw_data_file.release();
  prof_fit_file.release();
  MIC_file.release();
  MIC_Format_Fichier.release();
  TSX_format.release();
  nombre_de_points.release();
  X.release();
  Y.release();
  for (auto* a : {&coef_mult_X, &coef_mult_Y, &total_coef_mult_X, &total_coef_mult_Y, &offset_X, &offset_Y,
                  &total_offset_X, &total_offset_Y, &Xmin, &Xmax, &Ymin, &Ymax, &Moniteur, &step_size,
                  &longueur_d_onde, &p1, &p2, &temperature, &ALOW, &AHIGH})
    a->release();
  fit_point.release();
  code.release();
  my_diffracto.release();
  for (auto* a : {&pattern, &set_pattern, &PRF_pattern, &set_PRF_pattern, &PKR_pattern, &set_PKR_pattern, &MIC_pattern,
                  &set_MIC_pattern})
    a->release();
  for (auto* a : {&trace_pattern, &trace_section, &write_indices_reflexion, &write_position_reflexion,
                  &write_d_reflexion, &tessaro_progr, &sigma, &raw_sigma})
    a->release();
  H_ref.release();
  vecteur_k.release();
  for (auto* a : {&version, &user_progr_name, &user_progr, &user_progr_help, &web_site_name, &web_site_address,
                  &web_site_comment, &user_file_extension, &user_file_name})
    a->release();
  nb_dos_arg.release();
  sigY.release();
}

void write_err(std::string_view name) {
  // The message comes first, while nothing else has been freed yet. The name is the label given to
  // allocate, which can differ from the variable: "angle_min_zone_exclue" stands for ALOW.
  message_box("! Problem to allocate memory for \"" + std::string(rt::trim(name)) + "\" array: Program will be stop!",
              "Curvane message: memory allocation: ");
  deallocate_arrays();
  rt::stop_program(1);
}

}  // namespace curvane
