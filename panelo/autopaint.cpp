// Recording and replay of drawing calls.
#include "panelo/autopaint.h"

#include <cstring>

#include "panelo/boxes.h"
#include "panelo/errors.h"
#include "panelo/paint_draw.h"
#include "panelo/paint_objects.h"
#include "panelo/scroll_text.h"
#include "panelo/windows.h"

namespace panelo {

// The bytes of a list live in its one entry.
struct autopaint_entry {
  std::vector<std::uint8_t> bytes;
};

namespace {
// Counts entries between their allocation in bytes_of and their deletion in
// release_autopaint_entries; a new place that allocates or frees entries must keep it in step.
int live_entries = 0;
}  // namespace

// The list owns its entries through raw pointers, so they are deleted here by hand. Clearing the
// pointers afterwards makes a second call do nothing.
void release_autopaint_entries(autopaint_list& list) {
  for (autopaint_entry* e : list.entries) {
    delete e;
    --live_entries;
  }
  list.entries.clear();
}
int autopaint_entries_live() { return live_entries; }

namespace {

// Makes the entry on first use, so the helpers below can read or write without testing for an
// empty list.
std::vector<std::uint8_t>& bytes_of(autopaint_list& list) {
  if (list.entries.empty()) {
    list.entries.push_back(new autopaint_entry);
    ++live_entries;
  }
  return list.entries.front()->bytes;
}

// Appends at list.count, which is the write position; the replay position is left alone.
void put_autopaint(autopaint_list& list, const void* data, int n) {
  std::vector<std::uint8_t>& b = bytes_of(list);
  // The room grows by 1024 bytes at a time.
  while (list.capacity - list.count < n) list.capacity += 1024;
  // Brings the vector to exactly count bytes first, so that the insert lands at the write position
  // and size and count agree afterwards.
  b.resize(static_cast<std::size_t>(list.count));
  const auto* p = static_cast<const std::uint8_t*>(data);
  b.insert(b.end(), p, p + n);
  list.count += n;
}

// Reads n bytes or none. With count 10, position 8 and n 4, the end would be 12, so data stays
// untouched, the position jumps to 10 and the replay loop stops.
bool get_autopaint(autopaint_list& list, void* data, int n) {
  std::vector<std::uint8_t>& b = bytes_of(list);
  if (list.replay_position + n > list.count) {
    list.replay_position = list.count;
    return false;
  }
  std::memcpy(data, b.data() + list.replay_position, static_cast<std::size_t>(n));
  list.replay_position += n;
  return true;
}

// Fills a fresh Args from the list, then draws with it. The fields call must visit the members in
// the order used for recording, because the bytes carry no names or types; afterwards the position
// stands at the next call's number.
template <class Args, class Op>
void replay(userpaint& ups, autopaint_list& list, Op op) {
  Args a{};
  ApArgs r(list, false);
  fields(r, a);
  op(ups, a);
}

// One recorded call; false at the end of the list or on a call it does
// not know.
bool call_autopaint(userpaint& ups, autopaint_list& list) {
  std::int32_t id = 0;
  if (!get_autopaint(list, &id, 4)) return false;
  switch (static_cast<Recorded>(id)) {
    case Recorded::new_pen: replay<NewPenArgs>(ups, list, [](userpaint& u, NewPenArgs& a) { new_pen(u, a); }); break;
    case Recorded::new_brush:
      replay<NewBrushArgs>(ups, list, [](userpaint& u, NewBrushArgs& a) { new_brush(u, a); });
      break;
    case Recorded::new_font: replay<NewFontArgs>(ups, list, [](userpaint& u, NewFontArgs& a) { new_font(u, a); }); break;
    case Recorded::write_text:
      replay<WriteTextArgs>(ups, list, [](userpaint& u, WriteTextArgs& a) { write_text(u, a); });
      break;
    case Recorded::draw_line: replay<LineArgs>(ups, list, [](userpaint& u, LineArgs& a) { draw_line(u, a); }); break;
    case Recorded::move_to: replay<MoveArgs>(ups, list, [](userpaint& u, MoveArgs& a) { c_move_to(u, a); }); break;
    // Polyline, polygon and Bezier calls store the same argument layout; the operation number
    // alone tells them apart.
    case Recorded::polyline: replay<PolyArgs>(ups, list, [](userpaint& u, PolyArgs& a) { draw_polyline(u, a); }); break;
    case Recorded::polygon: replay<PolyArgs>(ups, list, [](userpaint& u, PolyArgs& a) { draw_polygon(u, a); }); break;
    case Recorded::poly_bezier:
      replay<PolyArgs>(ups, list, [](userpaint& u, PolyArgs& a) { draw_poly_bezier(u, a); });
      break;
    case Recorded::set_pixel: replay<PixelArgs>(ups, list, [](userpaint& u, PixelArgs& a) { set_pixel(u, a); }); break;
    case Recorded::draw_ellipse:
      replay<BoxArgs>(ups, list, [](userpaint& u, BoxArgs& a) { draw_ellipse(u, a); });
      break;
    case Recorded::draw_circle:
      replay<CircleArgs>(ups, list, [](userpaint& u, CircleArgs& a) { draw_circle(u, a); });
      break;
    case Recorded::draw_arc: replay<ArcArgs>(ups, list, [](userpaint& u, ArcArgs& a) { draw_arc(u, a); }); break;
    case Recorded::draw_chord: replay<ArcArgs>(ups, list, [](userpaint& u, ArcArgs& a) { draw_chord(u, a); }); break;
    case Recorded::draw_rectangle:
      replay<RectArgs>(ups, list, [](userpaint& u, RectArgs& a) { draw_rectangle(u, a); });
      break;
    // The length of an unknown call cannot be worked out, so the start of the next one is lost
    // too. Moving to the end gives up the rest of the list.
    default: list.replay_position = list.count; return false;
  }
  return true;
}

}  // namespace

// Unlike bytes_of, this creates no entry. A list without one yields a shared empty vector, so the
// returned reference is valid in both cases.
const std::vector<std::uint8_t>& autopaint_bytes(const autopaint_list& list) {
  static const std::vector<std::uint8_t> none;
  return list.entries.empty() ? none : list.entries.front()->bytes;
}

// Carries one scalar either way; present is input when recording and output on replay.
void ApArgs::word(std::uint32_t& w, bool& present) {
  if (recording_) {
    const std::uint32_t v = present ? w : 0x80000000u;
    put_autopaint(list_, &v, 4);
  } else {
    // Preset to the absent mark, because a failed read leaves v untouched and the argument must
    // then count as absent.
    std::uint32_t v = 0x80000000u;
    get_autopaint(list_, &v, 4);
    present = v != 0x80000000u;
    w = v;
  }
}

// Stores a length and then the bytes: "abc" takes 4 + 3 = 7 bytes. An absent block and an empty
// one both store length 0, and both read back with present false.
void ApArgs::block(std::vector<std::uint8_t>& bytes, bool& present) {
  if (recording_) {
    const std::int32_t n = present ? static_cast<std::int32_t>(bytes.size()) : 0;
    put_autopaint(list_, &n, 4);
    if (n > 0) put_autopaint(list_, bytes.data(), n);
  } else {
    std::int32_t n = 0;
    get_autopaint(list_, &n, 4);
    present = n > 0;
    // The buffer must have its full size before the read copies into it; a negative length gives
    // an empty buffer.
    bytes.assign(static_cast<std::size_t>(std::max(n, 0)), 0);
    if (n > 0 && !get_autopaint(list_, bytes.data(), n)) present = false;
  }
}

void ApArgs::operator()(std::optional<int>& v) {
  // The cast keeps the bit pattern, so -1 travels as 0xFFFFFFFF and is cast back to -1 on replay.
  std::uint32_t w = v ? static_cast<std::uint32_t>(*v) : 0;
  bool p = v.has_value();
  word(w, p);
  if (!recording_) v = p ? std::optional<int>(static_cast<int>(w)) : std::nullopt;
}
void ApArgs::operator()(std::optional<float>& v) {
  std::uint32_t w = 0;
  // Copies the float's bits instead of converting its value: 1.0f travels as 0x3F800000.
  if (v) std::memcpy(&w, &*v, 4);
  bool p = v.has_value();
  word(w, p);
  if (!recording_) {
    float f;
    std::memcpy(&f, &w, 4);
    v = p ? std::optional<float>(f) : std::nullopt;
  }
}
void ApArgs::operator()(std::optional<std::uint32_t>& v) {
  std::uint32_t w = v.value_or(0);
  bool p = v.has_value();
  word(w, p);
  if (!recording_) v = p ? std::optional<std::uint32_t>(w) : std::nullopt;
}
void ApArgs::operator()(std::string& text) {
  std::vector<std::uint8_t> b(text.begin(), text.end());
  // A plain string has no absent state, so it is recorded as present, and a length of 0 simply
  // gives an empty text on replay.
  bool p = true;
  block(b, p);
  if (!recording_) text.assign(b.begin(), b.end());
}
void ApArgs::operator()(std::optional<std::string>& text) {
  std::vector<std::uint8_t> b;
  if (text) b.assign(text->begin(), text->end());
  bool p = text.has_value();
  block(b, p);
  if (!recording_) text = p ? std::optional<std::string>(std::string(b.begin(), b.end())) : std::nullopt;
}
namespace {

// An array as its bytes: 4 per element.
template <class T>
void array_arg(ApArgs& a, std::optional<std::vector<T>>& values, std::vector<std::uint8_t>& b, bool& present) {
  static_assert(sizeof(T) == 4);
  if (a.recording()) {
    if (values) b.resize(values->size() * 4), std::memcpy(b.data(), values->data(), b.size());
    present = values.has_value();
  } else if (!present) {
    values.reset();
  } else {
    // The element count comes from the byte length, so 12 bytes make 3 elements.
    values.emplace(b.size() / 4);
    std::memcpy(values->data(), b.data(), values->size() * 4);
  }
}

}  // namespace

void ApArgs::operator()(std::optional<std::vector<float>>& values) {
  std::vector<std::uint8_t> b;
  bool p = false;
  // When recording, this call prepares b and p for block. On replay p is still false, so it just
  // resets values; block then reads b and p, and the second call rebuilds the array from them.
  array_arg(*this, values, b, p);
  block(b, p);
  if (!recording_) array_arg(*this, values, b, p);
}
void ApArgs::operator()(std::optional<std::vector<int>>& values) {
  std::vector<std::uint8_t> b;
  bool p = false;
  array_arg(*this, values, b, p);
  block(b, p);
  if (!recording_) array_arg(*this, values, b, p);
}

// In record_call this runs after the arguments are stored, so the call stays in the list despite
// the error.
void ApArgs::output(bool given, int* stat) {
  if (recording_ && given)
    panelo_error1(stat, "Output arguments to auto-paint draw functions are not supported", code_no_system_error);
}

autopaint_list* get_autopaint_struct(userpaint& ups, int* stat) {
  // A context on a box also carries the box's window, so the box has to be tested first.
  if (ups.box) return &ups.box->autopaint;
  WindowData* w = FindWindowData(ups.window);
  if (!w) {
    panelo_error(stat, "Trying to Auto-Paint an invalid Window");
    return nullptr;
  }
  return &w->autopaint;
}

// The arguments must follow directly, since call_autopaint reads this number and then the matching
// fields.
void save_call(autopaint_list& list, Recorded op) {
  const std::int32_t id = static_cast<std::int32_t>(op);
  put_autopaint(list, &id, 4);
}

void replay_autopaint(userpaint& ups, autopaint_list& list) {
  // record_call appends only while the list's state is 1, so drawing done during replay cannot
  // lengthen the list being read.
  list.replay_state = 2;
  list.replay_position = 0;
  while (list.replay_position < list.count && call_autopaint(ups, list)) {
  }
  list.replay_state = 0;
}

namespace {

// Points the context at a window's or box's list and sets both to recording. If both targets are
// given, the window wins. On failure the context is reset, which undoes the tag its caller has
// just set.
bool open_recording(const DrawOn& on, userpaint& ups, int* stat, bool restart) {
  const char* name = restart ? "RESTART_AUTOPAINT" : "START_AUTOPAINT";
  autopaint_list* list = nullptr;
  if (on.window) {
    WindowData* w = FindWindowData(on.window);
    if (!w) {
      ups = userpaint{};
      panelo_error(stat, "Trying to Auto-Paint an invalid Window");
      return false;
    }
    if (!restart) w->paint_mode = paint_auto;
    ups.window = on.window;
    list = &w->autopaint;
  } else if (on.box) {
    if (CheckBoxdata(stat, on.box, name)) {
      ups = userpaint{};
      return false;
    }
    on.box->paint_mode = paint_auto;
    ups.window = on.box->hwnd;
    ups.box = on.box;
    list = &on.box->autopaint;
  } else {
    ups = userpaint{};
    panelo_error(stat, restart ? "Restart Auto-Paint must be passed a window or a box"
                               : "Start Auto-Paint must be passed a window or a box");
    return false;
  }
  // Both states matter to record_call: the context's makes the drawing call return early, the
  // list's lets it be stored.
  ups.autopaint_state = 1;
  list->replay_state = 1;
  // A restart keeps the recorded bytes, and new calls follow them because appending starts at
  // count. A start empties the list instead.
  if (restart) {
    list->replay_position = list->count;
  } else {
    list->count = 0;
    list->replay_position = 0;
    if (list->capacity == 0) list->capacity = 1024;
    bytes_of(*list).clear();
  }
  return true;
}

}  // namespace

bool start_autopaint(const DrawOn& on, userpaint& ups, int* stat) {
  init_stat(stat);
  install_painting();
  // The tag marks a context that was opened before. Its objects are deleted first, because the
  // reset below forgets their numbers.
  if (ups.tag == userpaint_tag)
    for (int* o : {&ups.pen, &ups.brush, &ups.font})
      if (*o) delete_object(*o);
  ups = userpaint{};
  ups.tag = userpaint_tag;
  return open_recording(on, ups, stat, false);
}

bool restart_autopaint(const DrawOn& on, userpaint& ups, int* stat) {
  init_stat(stat);
  install_painting();
  ups = userpaint{};
  ups.tag = userpaint_tag;
  return open_recording(on, ups, stat, true);
}

bool end_autopaint(userpaint& ups, int* stat) {
  init_stat(stat);
  if (CheckPaint(stat, ups, "END_AUTOPAINT")) return false;
  ups.tag = 0;
  if (ups.box) {
    // Recording ends and the list is rewound before the repaint is asked for.
    ups.box->autopaint.replay_state = 0;
    ups.box->autopaint.replay_position = 0;
    if (box_exists(ups.box)) PaintBox(*ups.box, Rect{0, 0, 1 << 30, 1 << 30});
  } else {
    WindowData* w = FindWindowData(ups.window);
    if (!w) {
      panelo_error(stat, "Trying to Auto-Paint an invalid Window");
      // The context stops recording even though its window is gone.
      ups.autopaint_state = 0;
      return false;
    }
    w->autopaint.replay_state = 0;
    w->autopaint.replay_position = 0;
    update_window(ups.window);
  }
  ups.autopaint_state = 0;
  return true;
}

}  // namespace panelo
