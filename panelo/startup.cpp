// Panelo's start-up and window classes (see startup.h).
#include "panelo/startup.h"

#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>

#include "panelo/errors.h"
#include "platform/gui/gui.h"
#include "platform/runtime/files.h"
#include "platform/runtime/system.h"

namespace panelo {

bool win32s = false, win95 = false, win98 = false, win_nt = false, win_nt4 = false, win_nt3 = false;
bool second_instance = false;
std::vector<Accel> accelerator_table(accelerator_room);
int accelerator_count = 0;
OSVersionInfo OSVersion;
int LogPixelSX = 0, LogPixelSY = 0;
float MMPixelSX = 0.0f, MMPixelSY = 0.0f;
int baseunitX = 0, baseunitY = 0;
int SystemFontHeight = 0;
Rect rcScreen;
bool NeedPalette = false;

namespace {

bool first_call = true;
bool measured = false;
std::map<std::string, WindowClass, std::less<>> classes;
int highest_generated = -1;
int instance_lock_fd = -1;

// The kernel's release "major.minor.build..." as the version record.
void fetch_version() {
  utsname u{};
  OSVersion = OSVersionInfo{};
  if (::uname(&u) == 0) std::sscanf(u.release, "%d.%d.%d", &OSVersion.major, &OSVersion.minor, &OSVersion.build);
  if (OSVersion.major == 0) OSVersion.major = 1;
}

WindowClass make_class(const std::string& name, const ClassOptions& o) {
  WindowClass c;
  c.name = name;
  c.icon = o.icon.value_or(0);
  c.cursor = o.cursor.value_or(0);
  c.background = o.background.value_or(0);
  if (o.menu_name) c.menu_name = unpadded_text(*o.menu_name);
  return c;
}

}  // namespace

void initialize_panelo() {
  if (first_call) {
    first_call = false;
    set_self_diagnose(module_self_diagnose, win32s, win95, win98, win_nt, win_nt4, win_nt3, second_instance);
  }
  if (accelerator_count == 0) {
    accelerator_table.assign(accelerator_room, Accel{});
    accelerator_table[0] = developer_tool_key;
    accelerator_count = 1;
  }
}

void set_self_diagnose(int option, bool& w32s, bool& w95, bool& w98, bool& wnt, bool& wnt4, bool& wnt3,
                       bool& second) {
  SelfDiagnose = static_cast<std::uint32_t>(option);
  if (OSVersion.major != 0) return;
  fetch_version();
  InitPNSystem();
  w32s = w95 = w98 = wnt = wnt4 = wnt3 = false;
  second = take_instance_lock(rt::executable_path());
}

void InitPNSystem() {
  if (measured) return;
  measured = true;
  if (OSVersion.major == 0) fetch_version();
  // No palette display here; the screen as the toolkit measures it, at
  // the common 96 pixels per inch.
  NeedPalette = false;
  gui::init();
  rcScreen = Rect{0, 0, gui::started() ? gui::screen_width() : 0, gui::started() ? gui::screen_height() : 0};
  LogPixelSX = LogPixelSY = 96;
  MMPixelSX = static_cast<float>(LogPixelSX) * 0.0393700787f;
  MMPixelSY = static_cast<float>(LogPixelSY) * 0.0393700787f;
  SystemFontHeight = 16;
  baseunitX = 8;
  baseunitY = 16;
}

std::string instance_lock_name(std::string_view program_path) {
  std::string name(program_path);
  for (char& c : name)
    if (c == '/') c = '#';
  std::string dir = "/tmp";
  if (const auto x = rt::get_environment_variable("XDG_RUNTIME_DIR"); x && !x->empty() && rt::directory_exists(*x))
    dir = *x;
  return dir + "/" + name;
}

bool take_instance_lock(std::string_view program_path) {
  if (instance_lock_fd >= 0 || program_path.empty()) return false;
  const std::string name = instance_lock_name(program_path);
  // Never through a link someone else planted in a shared folder.
  const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;  // no lock to be had: as if alone
  instance_lock_fd = fd;
  // Every live instance holds a shared lock on byte 0. Whoever can take it
  // exclusively is alone; the exclusive lock then becomes shared in one
  // step, so two instances started together never both see themselves
  // alone.
  struct flock fl{};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  const bool alone = ::fcntl(fd, F_SETLK, &fl) == 0;
  fl.l_type = F_RDLCK;
  while (::fcntl(fd, F_SETLKW, &fl) != 0 && errno == EINTR) {
  }
  return !alone;
}

bool register_main_class(std::string_view class_name, const ClassOptions& options, int* stat) {
  InitStat(stat);
  if (OSVersion.major == 0) fetch_version();
  std::string name = unpadded_text(class_name);
  if (name.empty()) name = main_class_name;
  classes[name] = make_class(name, options);
  InitPNSystem();
  return true;
}

bool register_class(std::string& class_name, const ClassOptions& options, int* stat) {
  InitStat(stat);
  std::string name = unpadded_text(class_name);
  if (name.empty()) {
    // From 0 up: the first name not in use (past the highest handed out
    // when the program took the names in between).
    for (int i = 0;; ++i) {
      const std::string candidate = "PANELO_CLASS" + std::to_string(i);
      if (!classes.count(candidate)) {
        name = candidate;
        if (i > highest_generated) highest_generated = i;
        break;
      }
    }
    copy_to_padded_text(name.c_str(), class_name);
  } else if (classes.count(name)) {
    return true;
  }
  classes[name] = make_class(name, options);
  return true;
}

const WindowClass* find_class(std::string_view name) {
  const auto it = classes.find(unpadded_text(name));
  return it == classes.end() ? nullptr : &it->second;
}

bool first_window() { return false; }

void reset_startup() {
  first_call = true;
  measured = false;
  OSVersion = OSVersionInfo{};
  accelerator_table.assign(accelerator_room, Accel{});
  accelerator_count = 0;
  classes.clear();
  highest_generated = -1;
  SelfDiagnose = 0x4001;
}

}  // namespace panelo
