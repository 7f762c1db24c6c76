// Panelo's directory, name, environment and file services over the
// run time's file services (see services.h).
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "panelo/errors.h"
#include "panelo/services.h"
#include "platform/runtime/files.h"
#include "platform/runtime/system.h"

namespace panelo {

namespace {

// A failure of the system with its errno; reported by the status rules.
bool fail(int* stat, int error, std::string_view text) {
  set_last_error(error);
  PaneloStat(stat, text);
  return false;
}

// File operations only store their code.
bool quiet(int* stat, int error) {
  set_last_error(error);
  if (stat) *stat = error != 0 ? error : code_no_system_error;
  return false;
}

date_time_values values_of(const rt::DateTime& t) {
  return {t.year, t.month, t.day, t.utc_offset_minutes, t.hour, t.minute, t.second, t.millisecond};
}

rt::DateTime date_time_of(const date_time_values& v) {
  rt::DateTime t{};
  t.year = v[0];
  t.month = v[1];
  t.day = v[2];
  t.utc_offset_minutes = v[3];
  t.hour = v[4];
  t.minute = v[5];
  t.second = v[6];
  t.millisecond = v[7];
  return t;
}

const std::vector<StringResource>& resources(std::span<const StringResource>* set = nullptr) {
  static std::vector<StringResource> table;
  if (set) table.assign(set->begin(), set->end());
  return table;
}

}  // namespace

// ---------------------------------------------------------------- directories, names, environment

bool get_current_directory(std::string& text, int* stat) {
  InitStat(stat);
  int error = 0;
  const std::string d = rt::current_directory(&error);
  if (error) return fail(stat, error, "Error in: GET_CURRENT_DIRECTORY");
  copy_to_padded_text(d.c_str(), text);
  return true;
}

bool set_current_directory(std::string_view directory, int* stat) {
  InitStat(stat);
  const std::string d = unpadded_text(directory);
  if (const int e = rt::set_current_directory(d)) return fail(stat, e, "Unable to set current directory " + d);
  return true;
}

bool get_windows_directory(std::string& text, int* stat) {
  InitStat(stat);
  const auto home = rt::get_environment_variable("HOME");
  if (!home || home->empty()) return fail(stat, 0, "Error in: GET_WINDOWS_DIRECTORY");
  copy_to_padded_text(home->c_str(), text);
  return true;
}

bool get_exe_name(std::string& text, int* stat) {
  InitStat(stat);
  const std::string exe = rt::executable_path();
  if (exe.empty()) return fail(stat, 0, "Error in: GET_EXE_NAME");
  copy_to_padded_text(exe.c_str(), text);
  return true;
}

bool get_temp_file_name(std::string& text, const TempFileOptions& options, int* stat) {
  InitStat(stat);
  int error = 0;
  const std::string name = rt::make_temporary_file(options.prefix ? unpadded_text(*options.prefix) : "tmp", &error);
  if (name.empty() || name.size() > file_name_length) {
    if (!name.empty()) rt::delete_file(name);
    return fail(stat, error, "Unable to create a temporary filename");
  }
  copy_to_padded_text(name.c_str(), text);
  return true;
}

bool GET_ENVIRONMENT_VARIABLE(std::string_view name, std::string& value, int* stat) {
  InitStat(stat);
  std::fill(value.begin(), value.end(), ' ');
  const auto v = rt::get_environment_variable(unpadded_text(name));
  if (!v) {
    PaneloStat2(stat, "Environment variable doesn't exist", code_no_system_error);
    return false;
  }
  if (v->size() <= value.size()) copy_to_padded_text(v->c_str(), value);
  return true;
}

bool set_environment_variable(std::string_view name, const SetEnvironmentOptions& options, int* stat) {
  InitStat(stat);
  const std::optional<std::string> v = options.value ? std::optional<std::string>(unpadded_text(*options.value)) : std::nullopt;
  if (const int e = rt::set_environment_variable(unpadded_text(name), v)) return fail(stat, e, "Unable to SET_ENVIRONMENT_VARIABLE");
  return true;
}

void set_string_resources(std::span<const StringResource> table) { resources(&table); }

bool load_string(int id, std::string& text, int* stat) {
  InitStat(stat);
  for (const StringResource& r : resources()) {
    if (r.id != id) continue;
    const std::string t(r.text.substr(0, std::min<std::size_t>(r.text.size(), 255)));
    copy_to_padded_text(t.c_str(), text);
    return true;
  }
  return fail(stat, 0, "String resource not found");
}

// ---------------------------------------------------------------- files

bool copy_file(std::string_view source, std::string_view target, const CopyOptions& options, int* stat) {
  InitStat(stat);
  const int e = rt::copy_file(unpadded_text(source), unpadded_text(target), options.overwrite.value_or(true));
  return e == 0 ? true : quiet(stat, e);
}

bool RENAME_FILE(std::string_view source, std::string_view target, const RenameOptions& options, int* stat) {
  InitStat(stat);
  const int e = rt::rename_file(unpadded_text(source), unpadded_text(target), options.replace.value_or(false));
  return e == 0 ? true : quiet(stat, e);
}

bool delete_file(std::string_view name, int* stat) {
  InitStat(stat);
  const int e = rt::delete_file(unpadded_text(name));
  return e == 0 ? true : quiet(stat, e);
}

bool set_file_time(std::string_view name, const SetFileTimeOptions& options, int* stat) {
  InitStat(stat);
  const std::string file = unpadded_text(name);
  struct Given {
    const std::optional<date_time_values>& value;
    const char* what;
  };
  std::optional<rt::DateTime> times[3];
  const Given given[3] = {{options.creation, "Creation"}, {options.access, "Access"}, {options.write, "Write"}};
  bool ok = true;
  for (int i = 0; i < 3; ++i) {
    if (!given[i].value) continue;
    const rt::DateTime t = date_time_of(*given[i].value);
    if (!rt::local_seconds(t)) {
      ok = fail(stat, EINVAL, std::string("Unable to convert time parameter for ") + given[i].what + " Time");
      continue;
    }
    times[i] = t;
  }
  // A file that cannot be opened for writing keeps its times.
  if (const int e = rt::set_file_times(file, times[0], times[1], times[2])) return quiet(stat, e);
  return ok;
}

bool get_file_time(std::string_view name, const GetFileTimeOptions& options, int* stat) {
  InitStat(stat);
  rt::FileTimes t;
  if (const int e = rt::get_file_times(unpadded_text(name), t)) return fail(stat, e, "Can't open file in: GET_FILE_TIME");
  if (options.creation) *options.creation = values_of(t.creation);
  if (options.access) *options.access = values_of(t.access);
  if (options.write) *options.write = values_of(t.write);
  return true;
}

namespace {
// The program's patterns follow the old convention that "*.*" names every
// file, with or without an extension.
std::string listing_pattern(std::string_view pattern) {
  std::string p = unpadded_text(pattern);
  const std::size_t slash = p.rfind('/');
  const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  if (p.compare(name, std::string::npos, "*.*") == 0) p.erase(name + 1);
  return p;
}
}  // namespace

bool get_directory_list(std::string_view pattern, const DirectoryListOptions& options, int* stat) {
  InitStat(stat);
  int error = 0;
  const std::vector<rt::ListedFile> list = rt::list_files(listing_pattern(pattern), &error);
  if (options.names) options.names->clear();
  if (options.files) options.files->clear();
  if (error) {
    set_last_error(error);
    PaneloStat1(stat, "Error in getting directory listing", error);
    return false;
  }
  const std::string pattern_text = unpadded_text(pattern);
  const std::size_t slash = pattern_text.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : pattern_text.substr(0, slash + 1);
  for (const rt::ListedFile& f : list) {
    if (options.names) {
      std::string n(static_cast<std::size_t>(std::max(options.name_length, 0)), ' ');
      copy_to_padded_text(f.name.c_str(), n);
      options.names->push_back(std::move(n));
    }
    if (options.files) {
      file_record r;
      r.attributes = f.directory ? 0x10 : 0x80;
      if (::access((dir + f.name).c_str(), W_OK) != 0) r.attributes |= 0x1;
      if (!f.name.empty() && f.name[0] == '.') r.attributes |= 0x2;
      r.creation = values_of(f.times.creation);
      r.access = values_of(f.times.access);
      r.write = values_of(f.times.write);
      r.size_low = static_cast<std::uint32_t>(static_cast<std::uint64_t>(f.size) & 0xFFFFFFFFu);
      r.size_high = static_cast<std::uint32_t>(static_cast<std::uint64_t>(f.size) >> 32);
      r.name.assign(file_name_length, ' ');
      copy_to_padded_text(f.name.c_str(), r.name);
      r.short_name.assign(12, ' ');
      options.files->push_back(std::move(r));
    }
  }
  return true;
}

bool delete_files(std::string_view pattern, int* stat) {
  InitStat(stat);
  std::vector<file_record> files;
  DirectoryListOptions o;
  o.files = &files;
  if (!get_directory_list(pattern, o, stat)) return false;
  const std::string pattern_text = unpadded_text(pattern);
  const std::size_t slash = pattern_text.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : pattern_text.substr(0, slash + 1);
  bool all = true;
  for (const file_record& f : files) {
    if (f.attributes & 0x10) continue;  // folders are not files to delete
    const int e = rt::delete_file(dir + unpadded_text(f.name));
    if (e == 0) continue;
    all = false;
    set_last_error(e);
    if (stat) {
      *stat = e;
      break;
    }
  }
  return all;
}

}  // namespace panelo
