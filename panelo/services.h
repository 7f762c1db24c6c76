// Panelo's system services in the program's conventions (padded texts out,
// optional arguments in an options struct, the status argument last):
// directories, names and the environment, files and their times, listings,
// starting programs, the registry (a settings file), help documents,
// string resources, volume data and the alert sound.
//
// The registry is the settings file $KLVR_SETTINGS_FILE, else
// ~/.config/tessaro/registry.ini, in the toolkit's ini format: a key is a
// group (its path under the root key's name, "\" becoming "/"), a value a
// key of that group whose text carries its type: "sz:", "expand_sz:",
// "multi_sz:", "binary:" (hexadecimal bytes), "dword:" and "dword_be:"
// (hexadecimal numbers), "none:", "link:", "resource_list:" or "type<n>:";
// a text without one of these is plain text (REG_SZ).
//
// A help file "name.hlp" is shown as "name.html" beside it, else
// "name.pdf", by the desktop's viewer.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace panelo {

// Date-time values: year, month, day, difference of local time from UTC in
// minutes, hour, minute, second, millisecond. Local time.
using date_time_values = std::array<int, 8>;

// ---------------------------------------------------------------- directories, names, environment

bool get_current_directory(std::string& text, int* stat = nullptr);
bool set_current_directory(std::string_view directory, int* stat = nullptr);
// The user's home folder (where the program's own settings belong).
bool get_windows_directory(std::string& text, int* stat = nullptr);
bool get_exe_name(std::string& text, int* stat = nullptr);
struct TempFileOptions {
  std::optional<std::string_view> prefix{};  // default "tmp"
};
// A new empty file in the temporary folder; its full name into text.
bool get_temp_file_name(std::string& text, const TempFileOptions& options = {}, int* stat = nullptr);
// The value, padded; a value longer than the field leaves it blank.
bool GET_ENVIRONMENT_VARIABLE(std::string_view name, std::string& value, int* stat = nullptr);
struct SetEnvironmentOptions {
  std::optional<std::string_view> value{};  // absent: the variable is removed
};
bool set_environment_variable(std::string_view name, const SetEnvironmentOptions& options = {}, int* stat = nullptr);
inline int get_windows_instance() { return 0; }

// String resources: the program's constexpr table, handed over once.
struct StringResource {
  int id;
  std::string_view text;
};
void set_string_resources(std::span<const StringResource> table);
// The text (at most 255 characters) into the padded field.
bool load_string(int id, std::string& text, int* stat = nullptr);

// ---------------------------------------------------------------- files

// File copies, renames and deletions never show a box: a failure stores
// the system error in stat.
struct CopyOptions {
  std::optional<bool> overwrite{};  // false keeps an existing target
};
bool copy_file(std::string_view source, std::string_view target, const CopyOptions& options = {}, int* stat = nullptr);
struct RenameOptions {
  std::optional<bool> replace{};  // true replaces an existing target
};
bool RENAME_FILE(std::string_view source, std::string_view target, const RenameOptions& options = {},
                 int* stat = nullptr);
bool delete_file(std::string_view name, int* stat = nullptr);

struct SetFileTimeOptions {
  std::optional<date_time_values> creation{}, access{}, write{};
};
// Sets the given times (their UTC difference is not used); one that cannot
// be converted is reported and left, the others are set.
bool set_file_time(std::string_view name, const SetFileTimeOptions& options, int* stat = nullptr);
struct GetFileTimeOptions {
  date_time_values* creation = nullptr;
  date_time_values* access = nullptr;
  date_time_values* write = nullptr;
};
// The requested times in local time, each with the UTC difference of its
// own instant.
bool get_file_time(std::string_view name, const GetFileTimeOptions& options, int* stat = nullptr);

// One listed file.
struct file_record {
  std::int32_t attributes = 0;  // 0x10 folder, 0x80 plain file, + 0x1 read-only, + 0x2 hidden (".name")
  date_time_values creation{}, access{}, write{};
  std::uint32_t size_low = 0, size_high = 0;
  std::string name;        // 260 characters, padded
  std::string short_name;  // 12 characters, blank (this platform keeps no short names)
};
inline constexpr int file_name_length = 260;
struct DirectoryListOptions {
  std::vector<std::string>* names = nullptr;  // padded to name_length
  std::vector<file_record>* files = nullptr;
  int name_length = file_name_length;
};
// The files matching a pattern with wildcards, sorted by name; the arrays
// are given back sized to their number (empty when none match, which is
// success).
bool get_directory_list(std::string_view pattern, const DirectoryListOptions& options, int* stat = nullptr);
// Deletes every file matching the pattern; true when all were deleted.
// With stat the deleting stops at the first failure.
bool delete_files(std::string_view pattern, int* stat = nullptr);

// ---------------------------------------------------------------- programs

struct SpawnOptions {
  std::optional<bool> wait{};                   // true: wait without limit for the end
  std::optional<std::string_view> directory{};  // the child's current directory
};
// Starts the command line (trailing blanks removed; words split at blanks
// outside double quotes, no shell). Waiting: the exit status; else 0.
// -1 with "Unable to spawn process: " and the command line when it cannot
// start.
int spawn(std::string_view command_line, const SpawnOptions& options = {}, int* stat = nullptr);

// ---------------------------------------------------------------- registry

inline constexpr int HKEY_CLASSES_ROOT = static_cast<int>(0x80000000u);
inline constexpr int HKEY_CURRENT_USER = static_cast<int>(0x80000001u);
inline constexpr int HKEY_LOCAL_MACHINE = static_cast<int>(0x80000002u);
inline constexpr int HKEY_USERS = static_cast<int>(0x80000003u);
inline constexpr int REG_NONE = 0, REG_SZ = 1, REG_EXPAND_SZ = 2, REG_BINARY = 3, REG_DWORD = 4,
                     REG_DWORD_BIG_ENDIAN = 5, REG_LINK = 6, REG_MULTI_SZ = 7, REG_RESOURCE_LIST = 8;
inline constexpr int ERROR_FILE_NOT_FOUND = 2;
inline constexpr int ERROR_INVALID_HANDLE = 6;
inline constexpr int ERROR_MORE_DATA = 234;
inline constexpr int ERROR_CANTREAD = 1012;

// The settings file that stands for the registry.
std::string registry_file();

struct RegistryValueOptions {
  std::optional<std::string_view> subkey{};
  int* type = nullptr;
  std::string* text = nullptr;  // padded; its length is the buffer's size
  std::int32_t* number = nullptr;
};
// root_key: a root key or a key opened by open_registry_key.
bool get_registry_value(int root_key, std::string_view value_name, const RegistryValueOptions& options = {},
                        int* stat = nullptr);
bool open_registry_key(int root_key, std::string_view subkey, int& key, int* stat = nullptr);
bool close_registry_key(int key, int* stat = nullptr);

// ---------------------------------------------------------------- help

inline constexpr int HELP_MULTIKEY = 0x201;
inline constexpr int HELP_SETWINPOS = 0x203;
struct WinHelpOptions {
  std::optional<int> window{};  // default the main window
  std::optional<std::string_view> help_file{};
  std::optional<int> command{};  // absent: help on help
  std::optional<int> data{};
  std::optional<std::string_view> key_text{};
  std::optional<char> key_char{};
  // When given and the document was not shown: why, naming the document
  // (or the help file that has none) and the opener that failed.
  std::string* reason = nullptr;
};
// Shows the help document of the help file for the commands that show
// help; true when it was shown. The window is marked as having opened help.
bool start_win_help(const WinHelpOptions& options, int* stat = nullptr);
bool stop_win_help(std::optional<int> window = std::nullopt, int* stat = nullptr);
// The document that stands for a help file ("" when there is none).
std::string help_document(std::string_view help_file);

// ---------------------------------------------------------------- volumes, sound

struct VolumeInfoOptions {
  std::optional<std::string_view> root{};  // default the current folder
  std::string* volume_name = nullptr;
  std::uint32_t* serial = nullptr;
  int* maximum_component_length = nullptr;
  std::string* file_system_name = nullptr;
  bool* case_preserved = nullptr;
  bool* case_sensitive = nullptr;
  bool* unicode_on_disk = nullptr;
  bool* persistent_acls = nullptr;
  bool* file_compression = nullptr;
  bool* volume_compressed = nullptr;
};
bool get_volume_info(const VolumeInfoOptions& options, int* stat = nullptr);
bool beep(std::optional<int> type = std::nullopt, int* stat = nullptr);
// The key's state word: the high bit (the word negative) while the key or
// mouse button is held; codes as the key messages' (1 left, 2 right and
// 4 middle button, 0x10-0x12 Shift, Ctrl, Alt).
int get_key_state(int key);

struct userpaint;
struct DeviceCapabilitiesOptions {
  const userpaint* context = nullptr;  // answered for the screen either way
  // Each names a capability index on entry and holds its value on return.
  int* cap1 = nullptr;
  int* cap2 = nullptr;
  int* cap3 = nullptr;
  int* cap4 = nullptr;
};
// The screen's capabilities (a true-colour raster display; unknown indices
// give 0): technology 2, sizes in millimetres 4 and 6, resolutions 8 and
// 10, bits per pixel 12, planes 14, colours 24, aspects 40 to 44, pixels
// per inch 88 and 90, palette size 104, reserved entries 106, colour
// resolution 108.
void get_device_capabilities(const DeviceCapabilitiesOptions& options);

}  // namespace panelo
