// Recorded painting: a window's or box's list of drawing calls, each the
// operation's number and its input arguments in declaration order (a
// scalar in 4 bytes, 0x80000000 when absent; a text or array as its length
// in 4 bytes and its bytes), replayed on every paint at the current size.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "panelo/paint.h"

namespace panelo {

// The operations that record themselves.
enum class Recorded : std::int32_t {
  new_pen = 1,
  new_brush,
  new_font,
  write_text,
  draw_line,
  move_to,
  polyline,
  polygon,
  poly_bezier,
  set_pixel,
  draw_ellipse,
  draw_circle,
  draw_arc,
  draw_chord,
  draw_rectangle,
};

bool start_autopaint(const DrawOn& on, userpaint& ups, int* stat = nullptr);
bool restart_autopaint(const DrawOn& on, userpaint& ups, int* stat = nullptr);
bool end_autopaint(userpaint& ups, int* stat = nullptr);

// The bytes of a list.
const std::vector<std::uint8_t>& autopaint_bytes(const autopaint_list& list);

// Writes or reads one call's arguments: recording appends them, replay
// reads them back from the list's position.
class ApArgs {
 public:
  ApArgs(autopaint_list& list, bool recording) : list_(list), recording_(recording) {}
  void operator()(std::optional<int>& v);
  void operator()(std::optional<float>& v);
  void operator()(std::optional<std::uint32_t>& v);
  void operator()(std::string& text);
  void operator()(std::optional<std::string>& text);
  void operator()(std::optional<std::vector<float>>& values);
  void operator()(std::optional<std::vector<int>>& values);
  // Output arguments given to a recording call: reported, not stored.
  void output(bool given, int* stat);
  bool recording() const { return recording_; }

 private:
  void word(std::uint32_t& w, bool& present);
  void block(std::vector<std::uint8_t>& bytes, bool& present);
  autopaint_list& list_;
  bool recording_;
};

// The list a recording or replaying context belongs to (its box's, else
// its window's); none, with "Trying to Auto-Paint an invalid Window",
// when the window is gone.
autopaint_list* get_autopaint_struct(userpaint& ups, int* stat);
// Records a call: the operation, then its arguments through fields(args).
// True when the context only records (the caller returns).
template <class Args, class Fields>
bool record_call(userpaint& ups, Recorded op, Args& args, Fields fields, bool outputs_given, int* stat);
void save_call(autopaint_list& list, Recorded op);

// Entries of lists alive (the byte buffers of the windows' and boxes'
// lists; a freed window or box takes its own with it).
int autopaint_entries_live();

// Replays the whole list on the context (state 2).
void replay_autopaint(userpaint& ups, autopaint_list& list);

template <class Args, class Fields>
bool record_call(userpaint& ups, Recorded op, Args& args, Fields fields, bool outputs_given, int* stat) {
  if (ups.autopaint_state != 1) return false;
  if (autopaint_list* list = get_autopaint_struct(ups, stat); list && list->replay_state == 1) {
    save_call(*list, op);
    ApArgs a(*list, true);
    fields(a, args);
    a.output(outputs_given, stat);
  }
  return true;
}

}  // namespace panelo
