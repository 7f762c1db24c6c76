// The status bar of the main window (or of the window set_status_bar
// names): up to ten parts laid out by width
// shares of the free width and each style's own width (in character
// widths of the bar's font), showing the program's texts, the menu help
// text, the time and date kept current by the clocks (timers 1-4), and
// the line and column of a scroll-text area, or a secondary window moved
// into a part (style 20). The layout and the texts are
// plain; the parts are shown through platform/gui's placed status parts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "panelo/records.h"
#include "platform/runtime/system.h"

namespace panelo {

inline constexpr std::uint32_t status_item_t_tag = 0x53544154;

struct status_item_t {
  float width = 0.0f;
  int style = 0;
  std::uint32_t tag = 0;
  std::string text = std::string(128, ' ');
  int window = 0;  // style 20: the secondary window the part holds
};

struct StatusPart {
  float share = 0.0f;
  int x = 0, width = 0, style = 0;
  int child = 0;
  std::string text;  // at most 255 characters
};

struct status_bar_data {
  int window = 0;
  int border = 1;
  int height = 0;
  int char_width = 0;
  int width = 0;
  int gap = 10;
  int help_part = 0, seconds_part = 0, num_part = 0, caps_part = 0, scroll_part = 0, line_part = 0,
      column_part = 0;
  int part_count = 0;
  std::array<StatusPart, 10> parts{};
  int font = 0;
};

// The program's one bar (the main window's status_bar refers to it).
status_bar_data& StatusBarPntData();
extern bool MinuteTimerRunning, SecondTimerRunning;

// window: for style 20, the secondary window moved into the part.
int set_status_item(status_item_t& item, std::optional<int> style = {}, std::optional<float> width = {},
                    std::optional<std::string_view> text = {}, std::optional<int> window = {});
struct StatusBarOptions {
  std::optional<bool> update{};
  std::optional<int> font{};
  std::optional<int> window{};
};
bool set_status_bar(std::vector<status_item_t>& items, const StatusBarOptions& options = {}, int* stat = nullptr);
bool update_status_bar(std::optional<int> window = {}, int* stat = nullptr);
void c_set_status_bar(float width, int style, std::string_view text, int index, std::optional<int> font = {},
                      int* stat = nullptr);

// The layout for a client width (starts the clocks its parts need).
void SetStatusBarSize(status_bar_data& bar, int client_width);
// The text a part shows now.
std::string part_text(const status_bar_data& bar, int index);
// Shows the bar: the parts at their places with their texts.
void PaintStatusBarOnly(int window);
// The time or date text of a style at the given moment.
std::string date_time_text(int style, const rt::DateTime& now);
const char* MonthText(int month);  // 1-12
const char* DayText(int weekday);  // 0 Sunday
void StartMinuteTimer(int window);
void KillMinuteTimer(int window);
void StartSecondTimer(int window);
void KillSecondTimer(int window);
// The line or column part of the bar, from set_scroll_position.
void set_status_position(std::optional<int> line, std::optional<int> column);
// The menu help changed (a hover message of the window procedure).
void menu_help_changed(int id, bool closed);

void reset_status_bar();

}  // namespace panelo
