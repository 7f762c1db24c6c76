// Panelo's process, registry, help, volume and sound services (see
// services.h).
#include <sys/statfs.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>

#include "panelo/errors.h"
#include "panelo/records.h"
#include "panelo/services.h"
#include "panelo/startup.h"
#include "platform/gui/documents.h"
#include "platform/gui/gui.h"
#include "platform/gui/keys.h"
#include "platform/gui/settings.h"
#include "platform/runtime/files.h"
#include "platform/runtime/system.h"

namespace panelo {

namespace {

// ---------------------------------------------------------------- registry

const char* root_name(int root) {
  // A null result is how key_group tells an opened handle from a root, so a further root needs its
  // own case here.
  switch (root) {
    case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS: return "HKEY_USERS";
    default: return nullptr;
  }
}

// Keys opened by open_registry_key: their groups by handle.
struct OpenKeys {
  // Each group is the full path from the root's name down, such as "HKEY_USERS/a/b", so a key
  // opened below another one stays usable after its parent is closed.
  std::map<int, std::string> groups;
  // Numbers only go up and a closed one is not handed out again, so a stale handle finds nothing
  // instead of reaching some other key.
  int next = 1;
};
OpenKeys& open_keys() {
  static OpenKeys k;
  return k;
}

// The group of a root or opened key; absent for an unknown one.
std::optional<std::string> key_group(int key) {
  // Roots are tried before the opened handles, so a root's value always means the root.
  if (const char* r = root_name(key)) return std::string(r);
  const auto it = open_keys().groups.find(key);
  if (it == open_keys().groups.end()) return std::nullopt;
  return it->second;
}

// Turns a padded subkey into the form used in group names: "\Tools\View\" becomes "Tools/View".
// Only the outer slashes are dropped. A subkey that is blank or all slashes gives an empty path,
// which the callers take as the key itself.
std::string subkey_path(std::string_view subkey) {
  std::string s = unpadded_text(subkey);
  for (char& c : s)
    if (c == '\\') c = '/';
  while (!s.empty() && s.front() == '/') s.erase(s.begin());
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}

// A stored value: its type and the text after the type's prefix.
struct Stored {
  int type = REG_SZ;
  std::string data;
};

// Splits the settings text into type and data: "dword:1f" gives REG_DWORD with "1f", "type11:ab"
// gives type 11 with "ab", and "hello" has no prefix and stays whole as REG_SZ.
Stored decode(const std::string& text) {
  static const std::pair<const char*, int> prefixes[] = {
      {"sz:", REG_SZ},           {"expand_sz:", REG_EXPAND_SZ}, {"multi_sz:", REG_MULTI_SZ},
      {"binary:", REG_BINARY},   {"dword:", REG_DWORD},         {"dword_be:", REG_DWORD_BIG_ENDIAN},
      {"none:", REG_NONE},       {"link:", REG_LINK},           {"resource_list:", REG_RESOURCE_LIST},
  };
  for (const auto& [prefix, type] : prefixes) {
    const std::string p = prefix;
    // The colon is part of the prefix, so "dword:" does not match a text that begins with
    // "dword_be:". The order of the table therefore does not matter.
    if (text.compare(0, p.size(), p) == 0) return {type, text.substr(p.size())};
  }
  int n = 0, used = 0;
  // sscanf returns 1 as soon as the number is read, even if no colon follows. Only a matched colon
  // lets %n set used, so "type7" alone falls through and stays plain text.
  if (std::sscanf(text.c_str(), "type%d:%n", &n, &used) == 1 && used > 0) return {n, text.substr(static_cast<std::size_t>(used))};
  return {REG_SZ, text};
}

// The four bytes of a number value, as the value's type gives them.
std::optional<std::int32_t> number_of(const Stored& v) {
  // Binary data is read as pairs of hex digits, lowest byte first: "01020000" gives 0x0201, which
  // is 513. Missing bytes count as zero, so "ff" gives 255 and empty data gives 0; bytes after the
  // fourth are ignored.
  if (v.type == REG_BINARY) {
    std::uint32_t n = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      unsigned byte = 0;
      // The length is tested before sscanf runs, so the pointer never goes past the end of the
      // text. A lone last digit is not read: "abc" gives 0xab.
      if (2 * i + 2 > v.data.size() || std::sscanf(v.data.c_str() + 2 * i, "%2x", &byte) != 1) break;
      n |= static_cast<std::uint32_t>(byte) << (8 * i);
    }
    return static_cast<std::int32_t>(n);
  }
  unsigned long n = 0;
  char end = 0;
  // The %c is there to catch leftovers: "1f" converts one item and passes, while "1fz" converts
  // two and is refused. Empty data converts nothing and is refused as well.
  if (std::sscanf(v.data.c_str(), "%lx%c", &n, &end) != 1 || n > 0xFFFFFFFFul) return std::nullopt;
  // Going through the unsigned type keeps the bits: "ffffffff" comes out as -1.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
}

// Always returns false, so that a caller can report the failure and leave in one statement.
bool registry_failure(int* stat, int code) {
  PaneloStat1(stat, "Failed to get registry value", code);
  return false;
}

}  // namespace

// ---------------------------------------------------------------- programs

int spawn(std::string_view command_line, const SpawnOptions& options, int* stat) {
  InitStat(stat);
  const std::string line = unpadded_text(command_line);
  const std::vector<std::string> words = rt::split_command_line(line);
  int result = -1;
  // A blank command line has no first word to run. It skips the start and keeps -1, and so is
  // reported like a program that could not be started.
  if (!words.empty()) {
    const std::vector<std::string> args(words.begin() + 1, words.end());
    // The first word is the program and the rest are its arguments. Without options the call does
    // not wait, and an empty directory text stands for none given.
    result = rt::execute_program(words.front(), args, options.wait.value_or(false),
                                 options.directory ? unpadded_text(*options.directory) : std::string());
  }
  if (result == -1) {
    set_last_error(ENOENT);
    PaneloStat(stat, "Unable to spawn process: " + line);
  }
  return result;
}

// ---------------------------------------------------------------- registry

std::string registry_file() {
  // A variable that is set but empty counts as not set, and the path under HOME is used.
  if (const auto f = rt::get_environment_variable("KLVR_SETTINGS_FILE"); f && !f->empty()) return *f;
  const auto home = rt::get_environment_variable("HOME");
  return (home ? *home : std::string()) + "/.config/tessaro/registry.ini";
}

// Opens only what exists already; no group is created. root_key may itself be an opened handle.
// Opening the same key twice gives two handles, and each has to be closed.
bool open_registry_key(int root_key, std::string_view subkey, int& key, int* stat) {
  InitStat(stat);
  const auto root = key_group(root_key);
  const std::string path = subkey_path(subkey);
  // An empty path names the root's own group, without a trailing slash; "HKEY_USERS" with "a\b"
  // gives "HKEY_USERS/a/b".
  const std::string group = root ? (path.empty() ? *root : *root + "/" + path) : std::string();
  if (!root || !gui::settings_group_exists(registry_file(), group)) {
    PaneloStat1(stat, "Unable to open registry key", root ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_HANDLE);
    return false;
  }
  // The caller's key is written only here, after the checks, so a failed open leaves it as it was.
  key = open_keys().next++;
  open_keys().groups[key] = group;
  return true;
}

bool close_registry_key(int key, int* stat) {
  InitStat(stat);
  // Nothing is erased for an unknown number, so closing a handle twice fails the second time.
  if (open_keys().groups.erase(key) == 0) {
    PaneloStat1(stat, "Unable to close registry key", ERROR_INVALID_HANDLE);
    return false;
  }
  return true;
}

// The caller picks the receiver, text or number, and it has to suit the stored type, since no
// conversion is made between the two.
bool get_registry_value(int root_key, std::string_view value_name, const RegistryValueOptions& options, int* stat) {
  InitStat(stat);
  const auto root = key_group(root_key);
  if (!root) return registry_failure(stat, ERROR_INVALID_HANDLE);
  std::string group = *root;
  if (options.subkey) {
    const std::string path = subkey_path(*options.subkey);
    if (!path.empty()) group += "/" + path;
    if (!gui::settings_group_exists(registry_file(), group)) {
      PaneloStat2(stat, "Unable to open registry key: " + unpadded_text(*options.subkey), code_no_system_error);
      return false;
    }
  }
  const auto text = gui::settings_get(registry_file(), group, unpadded_text(value_name));
  if (!text) return registry_failure(stat, ERROR_FILE_NOT_FOUND);
  const Stored v = decode(*text);
  // The type is handed out before the value is read, so a caller whose field is missing or too
  // small still learns what is stored.
  if (options.type) *options.type = v.type;
  switch (v.type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
    case REG_MULTI_SZ:
      if (!options.text) return registry_failure(stat, ERROR_CANTREAD);
      // The field is the buffer: a text and its terminator must fit.
      if (v.data.size() + 1 > options.text->size()) return registry_failure(stat, ERROR_MORE_DATA);
      copy_to_padded_text(v.data.c_str(), *options.text);
      return true;
    case REG_BINARY:
    case REG_DWORD:
    case REG_DWORD_BIG_ENDIAN: {
      if (!options.number) return registry_failure(stat, ERROR_CANTREAD);
      const auto n = number_of(v);
      if (!n) return registry_failure(stat, ERROR_CANTREAD);
      *options.number = *n;
      return true;
    }
    case REG_NONE:
    case REG_LINK:
    case REG_RESOURCE_LIST: return registry_failure(stat, ERROR_CANTREAD);
    default: return true;  // types above 8: accepted, nothing read
  }
}

// ---------------------------------------------------------------- help

std::string help_document(std::string_view help_file) {
  const std::string f = unpadded_text(help_file);
  if (f.empty()) return {};
  const std::size_t dot = f.rfind('.');
  const std::string ext = dot == std::string::npos ? std::string() : f.substr(dot);
  // Only this copy is lowered, for the comparison. The stem is cut from the name as given, because
  // file names here differ by case.
  std::string lower = ext;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // Anything but a .hlp file is used under its own name if it exists; a size of 0 or more serves
  // as the test for that.
  if (lower != ".hlp") return rt::file_size(f) >= 0 ? f : std::string();
  const std::string stem = f.substr(0, dot);
  // The order decides: for "guide.HLP" with both "guide.html" and "guide.pdf" present, the .html
  // file is chosen.
  for (const char* e : {".html", ".pdf"})
    if (rt::file_size(stem + e) >= 0) return stem + e;
  return {};
}

// The result tells whether a document was opened. A missing document is explained through
// options.reason and not through stat, which reports misused commands.
bool start_win_help(const WinHelpOptions& options, int* stat) {
  InitStat(stat);
  const int window = options.window.value_or(get_main_hwnd());
  bool shown = false;
  const auto show = [&] {
    const std::string file(options.help_file.value_or(""));
    const std::string doc = help_document(file);
    if (doc.empty()) {
      if (options.reason) *options.reason = "No help document to show for " + unpadded_text(file);
      return false;
    }
    return gui::open_document(doc, options.reason);
  };
  if (!options.command) {
    // Help on help: this platform's viewers have none of their own.
    shown = false;
  } else {
    switch (*options.command) {
      // These commands all open the document as a whole; neither the command nor its key is passed
      // on to the viewer.
      case 1: case 2: case 3: case 4: case 5: case 8: case 9: case 11:
      case 0x101: case 0x102: case 0x105: shown = show(); break;
      case HELP_MULTIKEY:
        if (!options.key_text || !options.key_char) {
          PaneloStat1(stat, "Both text and key_char must be specified for HELP_MULITKEY in START_WIN_HELP",
                      code_no_system_error);
          break;
        }
        shown = show();
        break;
      case HELP_SETWINPOS:
        PaneloStat1(stat, "Call SET_WIN_HELP instead of passing HELP_SETWINPOS", code_no_system_error);
        break;
      default: break;
    }
  }
  if (WindowData* w = FindWindowData(window)) w->flags |= window_help_opened;
  return shown;
}

bool stop_win_help(std::optional<int> window, int* stat) {
  InitStat(stat);
  // Only the window's mark is cleared. The viewer that start_win_help opened is not closed, and an
  // unknown window still gives true.
  if (WindowData* w = FindWindowData(window.value_or(get_main_hwnd()))) w->flags &= ~window_help_opened;
  return true;
}

// ---------------------------------------------------------------- volumes, sound

bool get_volume_info(const VolumeInfoOptions& options, int* stat) {
  InitStat(stat);
  // Without a root, the volume of the current directory is asked.
  const std::string root = options.root ? unpadded_text(*options.root) : std::string(".");
  struct statvfs v{};
  struct statfs f{};
  // Both calls are needed: statvfs gives the name length and the id, statfs the number of the file
  // system's type. If either fails, no output field has been written yet.
  if (::statvfs(root.c_str(), &v) != 0 || ::statfs(root.c_str(), &f) != 0) {
    set_last_error(errno);
    if (stat) *stat = last_error();
    return false;
  }
  if (options.volume_name) copy_to_padded_text("", *options.volume_name);
  // Only the low 32 bits of the id are kept: 0x1122334455667788 gives 0x55667788.
  if (options.serial) *options.serial = static_cast<std::uint32_t>(v.f_fsid & 0xFFFFFFFFu);
  if (options.maximum_component_length) *options.maximum_component_length = static_cast<int>(v.f_namemax);
  if (options.file_system_name) {
    static const std::pair<long, const char*> names[] = {
        {0xEF53, "ext4"}, {0x01021994, "tmpfs"}, {0x58465342, "xfs"}, {0x9123683E, "btrfs"},
        {0x794C7630, "overlay"}, {0x6969, "nfs"}, {0x4D44, "vfat"}, {0x65735546, "fuse"},
    };
    std::string name;
    for (const auto& [magic, n] : names)
      if (static_cast<long>(f.f_type) == magic) name = n;
    if (name.empty()) {
      char buf[24];
      // A type that is not in the table is given as its number in hex. "0x", up to 16 digits and
      // the terminator take 19 of the 24 bytes.
      std::snprintf(buf, sizeof buf, "0x%lX", static_cast<unsigned long>(f.f_type));
      name = buf;
    }
    copy_to_padded_text(name.c_str(), *options.file_system_name);
  }
  // Names keep their case and differ by it; they are bytes (UTF-8 by
  // convention); permissions persist; nothing is compressed.
  if (options.case_preserved) *options.case_preserved = true;
  if (options.case_sensitive) *options.case_sensitive = true;
  if (options.unicode_on_disk) *options.unicode_on_disk = true;
  if (options.persistent_acls) *options.persistent_acls = true;
  if (options.file_compression) *options.file_compression = false;
  if (options.volume_compressed) *options.volume_compressed = false;
  if (stat) *stat = 0;
  return true;
}

bool beep(std::optional<int> /*type*/, int* stat) {
  InitStat(stat);
  gui::beep();
  return true;
}

namespace {
int screen_capability(int index) {
  // This must come first, as it fills rcScreen and the LogPixel values used as divisors below.
  // After the first time it returns at once.
  InitPNSystem();
  const int width = rcScreen.right - rcScreen.left, height = rcScreen.bottom - rcScreen.top;
  switch (index) {
    case 2: return 1;  // a raster display
    // Pixels to millimetres: 1920 pixels at 96 per inch give 1920 * 25.4 / 96 = 508.
    case 4: return static_cast<int>(std::lround(width * 25.4 / LogPixelSX));
    case 6: return static_cast<int>(std::lround(height * 25.4 / LogPixelSY));
    case 8: return width;
    case 10: return height;
    case 12: return 24;
    case 14: return 1;
    case 24: return -1;  // more colours than a palette holds
    case 40:
    case 42: return 36;
    case 44: return 51;
    case 88: return LogPixelSX;
    case 90: return LogPixelSY;
    case 104: return 0;
    case 106: return 20;
    case 108: return 24;
    default: return 0;
  }
}
}  // namespace

void get_device_capabilities(const DeviceCapabilitiesOptions& options) {
  // Each cap is both question and answer: it goes in as an index and comes out as the value, so 8
  // may come back as 1920. It has to be set again before another call; null ones are passed over.
  for (int* cap : {options.cap1, options.cap2, options.cap3, options.cap4})
    if (cap) *cap = screen_capability(*cap);
}

// A held key gives -32768, the top bit of a 16-bit value extended to int, so callers can test for
// a negative result.
int get_key_state(int key) { return gui::key_held(key) ? static_cast<std::int16_t>(0x8000) : 0; }

}  // namespace panelo
