// The tables of Panelo's windows, boxes, message units and graphic objects
// (see records.h).
#include "panelo/records.h"

#include <algorithm>
#include <unordered_set>

#include "panelo/errors.h"
#include "panelo/scroll_file.h"

namespace panelo {

// Lookups scan only the first WindowDataIndex entries, so that index must never pass
// WindowDatas.size(). Entry 0 belongs to the first window registered, which the code below treats
// as the main one.
std::vector<WindowData> WindowDatas;
int WindowDataIndex = 0;
int WindowDataAllocated = 0;
std::array<MessageUnitEntry, 64> MessageUnitData{};
int MessageUnitCount = 0;
std::vector<ObjectEntry> ObjectData;
int ObjectDataEntries = 0;

namespace {

constexpr int window_growth = 16;
constexpr int object_growth = 20;

// The boxes made and not yet freed.
std::unordered_set<const boxdata*>& live_boxes() {
  // Being local to the function, the set is built on first use, so it is ready even for a box made
  // during static initialisation.
  static std::unordered_set<const boxdata*> boxes;
  return boxes;
}

void free_autopaint(autopaint_list& list) {
  // The vector holds raw pointers, so the entries go before the list is overwritten. The fresh
  // list leaves nothing to release a second time.
  release_autopaint_entries(list);
  list = autopaint_list{};
}

}  // namespace

// ---------------------------------------------------------------- windows

WindowData* NewWindowData(int hwnd) {
  WindowData* entry = nullptr;
  // Unused slots come first, then freed ones, then growth. With 16 slots all handed out, the 17th
  // window takes a freed slot among 1 to 15, or the table grows to 32 and it gets slot 16. The
  // very first call grows from 0 and gets slot 0.
  if (WindowDataIndex < WindowDataAllocated) {
    entry = &WindowDatas[static_cast<std::size_t>(WindowDataIndex++)];
  } else {
    // Full: the first freed entry (never the main window's), else grow.
    for (int i = 1; i < WindowDataIndex && !entry; ++i)
      if (WindowDatas[static_cast<std::size_t>(i)].hwnd == 0) entry = &WindowDatas[static_cast<std::size_t>(i)];
    if (!entry) {
      WindowDataAllocated += window_growth;
      WindowDatas.resize(static_cast<std::size_t>(WindowDataAllocated));
      entry = &WindowDatas[static_cast<std::size_t>(WindowDataIndex++)];
    }
  }
  *entry = WindowData{};
  entry->hwnd = hwnd;
  return entry;
}

WindowData* FindWindowData(int hwnd) {
  for (int i = 0; i < WindowDataIndex; ++i)
    if (WindowDatas[static_cast<std::size_t>(i)].hwnd == hwnd) return &WindowDatas[static_cast<std::size_t>(i)];
  return nullptr;
}

void DeleteWindowData(int hwnd) {
  WindowData* w = FindWindowData(hwnd);
  // A handle of 0 would match a freed entry, so it is refused before anything is released.
  if (!w || hwnd == 0) return;
  while (boxdata* b = w->boxes) {
    // Unlinking must precede free_box, since it reads and clears the box's next pointer. The break
    // prevents an endless loop should the head not come off.
    if (!DeleteFromList(w->boxes, b)) break;
    free_box(b);
  }
  free_autopaint(w->autopaint);
  FinishFile(w->scroll);
  w->bitmap = 0;
  w->palette = nullptr;
  w->dialog = nullptr;
  // The main window's entry keeps its handle: get_main_hwnd answers after
  // the window is gone.
  if (w != &WindowDatas.front()) w->hwnd = 0;
}

WindowData& GetMainWindowData() {
  static WindowData empty;
  if (WindowDataIndex == 0) {
    empty = WindowData{};
    return empty;
  }
  return WindowDatas.front();
}

int get_main_hwnd() { return GetMainWindowData().hwnd; }

// ---------------------------------------------------------------- boxes

boxdata* AppendToList(boxdata*& head, boxdata* box) {
  // The box goes to the tail, which keeps creation order. It must not already be in a list,
  // because clearing next would cut off the boxes behind it.
  box->next = nullptr;
  if (!head) {
    head = box;
  } else {
    boxdata* b = head;
    while (b->next) b = b->next;
    b->next = box;
  }
  return box;
}

int DeleteFromList(boxdata*& head, boxdata* box) {
  // link points at the pointer that leads to the current box, so the head needs no special case.
  // In A, B, C, removing B stops at A's next field and stores C there. The box itself is not
  // freed.
  for (boxdata** link = &head; *link; link = &(*link)->next) {
    if (*link == box) {
      *link = box->next;
      box->next = nullptr;
      return 1;
    }
  }
  PaneloStat1(nullptr, "Trying to destroy a box that doesn't exist!", code_no_system_error);
  return 0;
}

boxdata* new_box() {
  auto* b = new boxdata{};
  b->tag = boxdata_tag;
  live_boxes().insert(b);
  return b;
}

void free_box(boxdata* box) {
  // erase looks up the address only, so a null, unknown or already freed box returns before its
  // memory is read. The caller must unlink the box first, as no list is touched here.
  if (!box || !live_boxes().erase(box)) return;
  FinishFile(box->scroll);
  free_autopaint(box->autopaint);
  delete box;
}

// The order matters: the tag is read only once the set has confirmed that the address is a live
// box.
bool box_valid(const boxdata* box) { return box && live_boxes().count(box) && box->tag == boxdata_tag; }

// ---------------------------------------------------------------- message units

MessageUnitEntry* NewMessageUnitData(int unit) {
  // The count never falls when a unit is deleted, so the 65th request since the last reset gets
  // null even if earlier entries were cleared.
  if (MessageUnitCount >= static_cast<int>(MessageUnitData.size())) {
    PaneloStat2(nullptr, "Maximum number of Message Box Units exceeded", code_no_system_error);
    return nullptr;
  }
  MessageUnitEntry& e = MessageUnitData[static_cast<std::size_t>(MessageUnitCount++)];
  e = MessageUnitEntry{};
  e.unit = unit;
  return &e;
}

MessageUnitEntry* FindMessageUnitData(int unit) {
  for (int i = 0; i < MessageUnitCount; ++i)
    if (MessageUnitData[static_cast<std::size_t>(i)].unit == unit) return &MessageUnitData[static_cast<std::size_t>(i)];
  return nullptr;
}

void DeleteMessageUnitData(int unit) {
  if (MessageUnitEntry* e = FindMessageUnitData(unit)) e->unit = 0;
}

namespace {
// The member pointer selects which unit number is compared, so one search serves both directions.
// A window's own scroll area is tried before those of its boxes, and a match in a box also returns
// its owning window. Unbound areas hold 0, which is why unit 0 is refused.
ScrollArea find_scroll_unit(int unit, int scrolldata::*which) {
  if (unit == 0) return {};
  for (int i = 0; i < WindowDataIndex; ++i) {
    WindowData& w = WindowDatas[static_cast<std::size_t>(i)];
    if (w.hwnd == 0) continue;
    if (w.scroll.*which == unit) return {&w.scroll, &w, nullptr};
    for (boxdata* b = w.boxes; b; b = b->next)
      if (b->scroll.*which == unit) return {&b->scroll, &w, b};
  }
  return {};
}
}  // namespace

ScrollArea FindScrollInputUnit(int unit) { return find_scroll_unit(unit, &scrolldata::input_unit); }
ScrollArea FindScrollOutputUnit(int unit) { return find_scroll_unit(unit, &scrolldata::output_unit); }

// ---------------------------------------------------------------- objects

ObjectEntry* NewObjectData(int handle, int kind) {
  auto free_entry = std::find_if(ObjectData.begin(), ObjectData.end(), [](const ObjectEntry& e) { return e.handle == 0; });
  if (free_entry == ObjectData.end()) {
    const std::size_t old = ObjectData.size();
    ObjectData.resize(old + object_growth);
    // resize may move the elements and invalidate iterators, so the position is rebuilt from the
    // old size: growing from 20 to 40 yields index 20, the first new entry.
    free_entry = ObjectData.begin() + static_cast<std::ptrdiff_t>(old);
  }
  *free_entry = ObjectEntry{handle, kind, nullptr};
  // This is the table's full size, free entries included, not the number of objects in use.
  ObjectDataEntries = static_cast<int>(ObjectData.size());
  return &*free_entry;
}

ObjectEntry* FindObjectData(int handle) {
  // Free entries carry handle 0, so without this test a search for 0 would return one of them.
  if (handle == 0) return nullptr;
  for (ObjectEntry& e : ObjectData)
    if (e.handle == handle) return &e;
  return nullptr;
}

void FreeObjectData(ObjectEntry* entry) {
  if (!entry) return;
  // The palette is freed first, because resetting the entry drops its pointer. The slot stays in
  // the vector with handle 0, ready for NewObjectData to reuse.
  free_bitmap_palette(entry->palette);
  *entry = ObjectEntry{};
}

void DeleteObjectData(int handle) { FreeObjectData(FindObjectData(handle)); }

void reset_records() {
  for (int i = 0; i < WindowDataIndex; ++i) {
    WindowData& w = WindowDatas[static_cast<std::size_t>(i)];
    // Boxes are held by raw pointer, so clearing the vector alone would leak them. The head moves
    // to the next box before the current one is deleted.
    while (boxdata* b = w.boxes) {
      w.boxes = b->next;
      free_box(b);
    }
    free_autopaint(w.autopaint);
    FinishFile(w.scroll);
  }
  WindowDatas.clear();
  WindowDataIndex = WindowDataAllocated = 0;
  MessageUnitData.fill(MessageUnitEntry{});
  MessageUnitCount = 0;
  // The palettes must go while the entries still exist, since clear drops the pointers without
  // freeing what they point to.
  for (ObjectEntry& e : ObjectData) free_bitmap_palette(e.palette);
  ObjectData.clear();
  ObjectDataEntries = 0;
}

}  // namespace panelo
