// The layer's one message box: the main window (or the current window) as
// owner, a blank caption when none is given (cut to 128 characters), the
// system's style bits turned into platform/gui's button sets and icons,
// and the answer as the system's button code (1 OK ... 7 No).
#pragma once

#include <optional>
#include <string_view>

namespace panelo {

inline constexpr int MB_OK = 0, MB_OKCANCEL = 1, MB_ABORTRETRYIGNORE = 2, MB_YESNOCANCEL = 3, MB_YESNO = 4,
                     MB_RETRYCANCEL = 5, MB_ICONHAND = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30,
                     MB_ICONASTERISK = 0x40, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200,
                     MB_SETFOREGROUND = 0x10000;
inline constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;

struct MessageBoxOptions {
  std::optional<std::string_view> caption{};
  std::optional<int> style{};
  std::optional<int> owner{};
};
// The button pressed (IDOK ... IDNO); 0 when the box could not be shown
// (stat then 0x10000).
int message_box(std::string_view text, const MessageBoxOptions& options = {}, int* stat = nullptr);
int c_message_box(int owner, std::string_view text, std::string_view caption, int style);

}  // namespace panelo
