// One numor into the profile store: expanded when compressed, read by the
// library, made a pattern, checked and admitted into the x space.
#include "curvix/model/files/io_files_numors_read.h"

#include <filesystem>
#include <string>
#include <vector>

#include "curvix/model/state/hooks.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/files/io_files.h"
#include "curvix/model/state/modes.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/model/xspace/xspace.h"
#include "library/math/string_utilities.h"
#include "library/patterns/pattern_files.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"

namespace crv {

namespace nd = klvr_numor_data;
namespace pf = klvr_pattern_files;
namespace fs = std::filesystem;

namespace {

// Loads raw numors one after another into the profile store. For each one, read() has
// Expanded_Numor supply a plain file, lets the numor library fill numor_, takes a slot and
// converts numor_ into that slot's pattern, then leaves the checks to admit_new_profile. Library
// errors come back through the globals of numor_data, so they are tested right after the load.
// finish() belongs after the last read, since it works on whatever profile then stands at
// nperfiles.
std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }
// A record's text without the NULs of an unset field.
std::string text_of(std::string_view s) {
  // The NULs go before the trim, so that blanks standing in front of them become trailing ones and
  // are removed too.
  std::string t(s);
  std::erase(t, '\0');
  return trimmed(t);
}

// Write permission is added first because copy_file carries over the permissions of a read-only
// original, which can block the removal on some platforms. Failures land in ec and are dropped, so
// a missing file is no error.
void remove_quietly(const std::string& path) {
  std::error_code ec;
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
  fs::remove(path, ec);
}

// The uncompress program's words with the file as one more argument; the
// gzip of the settings expands with -d.
void run_uncompress(const std::string& folder, const std::string& file) {
  std::vector<std::string> words = rt::split_command_line(rt::trim(archiverprog));
  if (words.empty()) words = {"gzip"};
  const std::string program = words.front();
  std::vector<std::string> args(words.begin() + 1, words.end());
  if (fs::path(program).filename() == "gzip") {
    bool d = false;
    for (const auto& w : args) d = d || w == "-d" || w == "--decompress";
    if (!d) args.push_back("-d");
  }
  args.push_back(file);
  rt::execute_program(program, args, true, folder);
}

}  // namespace

std::string numor_library_message() {
  std::string text = trimmed(nd::err_numor_data_mess);
  if (text.size() > 150) text = trimmed(text.substr(0, 150));
  const std::string where = trimmed(nd::err_numor_data_where);
  if (!where.empty()) text += "\r" + where;
  return text;
}

std::string numor_reader_key(std::string_view instrument) {
  // Compared in upper case: "sqe" becomes "SQE" and gives "ZP4", while an unlisted "abc" comes
  // back as "ABC".
  static constexpr std::string_view keys[][2] = {{"PXC", "VK3"}, {"PXF", "QM7"}, {"PXA", "TZ5"}, {"PXG", "U7"},
                                                 {"PXB", "RX6"}, {"SQC", "J2"},  {"SQE", "ZP4"}, {"SQA", "YN2"}};
  const std::string k = klvr_string_utilities::u_case(rt::trim(instrument));
  for (const auto& [name, key] : keys)
    if (k == name) return std::string(key);
  return k;
}

Expanded_Numor::Expanded_Numor(const std::string& original) : path(original) {
  const std::size_t z = original.rfind(".Z");
  if (z == std::string::npos) return;
  compressed = true;
  const std::string temp = trimmed(nd::temp_folder);
  if (temp.empty()) {
    ok = false;
    show_info("No temporary directory was found in your system");
    return;
  }
  std::string file = fs::path(original).filename().string();
  std::error_code ec;
  // The program works on a copy because gzip -d replaces its input, so the original stays
  // compressed. Folder and name are joined without a separator: temp_folder must end with its own.
  fs::copy_file(original, temp + file, fs::copy_options::overwrite_existing, ec);
  run_uncompress(temp, file);
  file = file.substr(0, file.rfind(".Z"));
  path = temp + file;
}

Expanded_Numor::~Expanded_Numor() {
  // Both names are tried, since an uncompress program may or may not delete its input.
  if (!compressed || !ok) return;
  remove_quietly(path);
  remove_quietly(path + ".Z");
}

Numor_Import::Outcome Numor_Import::read(const std::string& original, const std::string& instrument,
                                        bool name_by_path) {
  std::string path;
  {
    // The inner scope ends the life of the expanded file as soon as numor_ is loaded. The path is
    // copied out because the messages and the profile name still need it.
    const Expanded_Numor expanded(original);
    if (!expanded.ok) return skipped;
    path = expanded.path;
    nd::load_powder_numor(path, numor_reader_key(instrument), numor_);
  }
  if (nd::err_numor_data) {
    show_error(numor_library_message());
    return stop;
  }
  // Done once per import, and before the slot is taken, so later numors are added behind the
  // first.
  if (!replaced_) {
    reset_profile_store();
    replaced_ = true;
  }
  if (!take_profile_slot()) return stop;
  Diffraction_Pattern& p = profiles(nperfiles);
  const bool active[] = {true};
  nd::numors_to_pattern(rt::View1<const nd::Numor_Powder_Type>(&numor_, 1), 1, rt::View1<const bool>(active, 1), p);
  const std::string name = name_by_path ? path : fs::path(path).filename().string();
  New_Profile np;
  np.shown = path;
  np.filename = name;
  np.format_word = text_of(numor_.instrument.view());
  np.recent = name;
  np.in_file = true;
  if (!admit_new_profile(np)) return skipped;
  return taken;
}

void Numor_Import::finish() {
  // nperfiles can be 0 here, when the store was cleared but no numor was admitted.
  if (replaced_ && nperfiles > 0) release_unused_arrays(profiles(nperfiles));
  if (replaced_) uniformprofiles = true;
  numor_ = nd::Numor_Powder_Type{};
}

}  // namespace crv
