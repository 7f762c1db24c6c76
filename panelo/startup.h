// Panelo's start-up: the error-display option, the platform flags, the
// measures of the screen, the test for a second running instance of the
// program file, the module's accelerator table with its one built-in key,
// and the bookkeeping of window classes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "panelo/records.h"

namespace panelo {

// Platform flags of the interface module. This platform is none of the
// families they name: all false.
extern bool win32s, win95, win98, win_nt, win_nt4, win_nt3;
// Another process of the same program file was running at start-up.
extern bool second_instance;

// The module's accelerator table, shared by every menu: room for 10
// entries at first, growing by 10 (its size is its room); start-up stores
// Ctrl+Shift+R for the developer-tool command 0x4003.
inline constexpr int accelerator_room = 10;
inline constexpr Accel developer_tool_key{0x0D, 'R', 0x4003};
extern std::vector<Accel> accelerator_table;
extern int accelerator_count;

// The operating-system version (the kernel's release numbers); major 0
// until start-up.
struct OSVersionInfo {
  int major = 0, minor = 0, build = 0, platform = 0;
};
extern OSVersionInfo OSVersion;

// Measures taken at start-up.
extern int LogPixelSX, LogPixelSY;
extern float MMPixelSX, MMPixelSY;
extern int baseunitX, baseunitY;
extern int SystemFontHeight;
extern Rect rcScreen;
extern bool NeedPalette;

// The module's error-display option: boxes on, self-diagnosis file off.
inline constexpr int module_self_diagnose = 1;

// Once per process (later calls only make sure of the accelerator table).
void initialize_panelo();
// Stores the option in SelfDiagnose; the first time also takes the
// version, the measures and the instance test and sets the flags.
void set_self_diagnose(int option, bool& win32s, bool& win95, bool& win98, bool& win_nt, bool& win_nt4,
                       bool& win_nt3, bool& second_instance);
void InitPNSystem();

// The instance lock of a program file: a file named after its full path
// (every "/" a "#") in $XDG_RUNTIME_DIR, else /tmp. Taking it tells
// whether another live process holds it; it stays held for the life of
// the process (the system lets it go when the process ends, however it
// ends, so a killed process leaves none behind).
std::string instance_lock_name(std::string_view program_path);
bool take_instance_lock(std::string_view program_path);

// Window classes: bookkeeping of the names in use and what each gives its
// windows.
struct ClassOptions {
  std::optional<int> icon{};        // 0: the application icon
  std::optional<int> cursor{};      // the arrow when absent
  std::optional<std::string_view> menu_name{};
  std::optional<int> background{};  // brush
};
struct WindowClass {
  std::string name;
  int icon = 0, cursor = 0, background = 0;
  std::string menu_name;
};
inline constexpr char main_class_name[] = "panelo_MAIN_CLASS";
bool register_main_class(std::string_view class_name, const ClassOptions& options = {}, int* stat = nullptr);
// A blank name (the field, padded) asks for a generated one,
// "PANELO_CLASS%i", written back into the field; a name already in use is
// accepted as it is.
bool register_class(std::string& class_name, const ClassOptions& options = {}, int* stat = nullptr);
const WindowClass* find_class(std::string_view name);
bool first_window();

// Forgets the start-up and the classes (tests; the instance lock stays).
void reset_startup();

}  // namespace panelo
