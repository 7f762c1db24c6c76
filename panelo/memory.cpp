// Panelo's memory blocks (see memory.h).
#include "panelo/memory.h"

#include <algorithm>
#include <new>

#include "panelo/errors.h"

namespace panelo {

namespace {

// Builds and reads a text inside a byte vector whose first NUL marks the end. That end is searched
// for on every call instead of being stored, so code that writes the bytes directly has no length
// to update. Both append functions first cut their input, then call make_room, and only then
// append, which does no bounds check of its own. The readers copy into fields whose size the
// caller has fixed.
constexpr int growth = 1024;
constexpr char access_failed[] = "Unable to access global memory handle";

// Makes room for `extra` more characters and the terminator (and two to
// spare); false when the memory check gave up.
bool make_room(GlobalBlock& b, int extra, int* stat) {
  // The sum is done in 64 bits so that it can't overflow an int. With size 100, a text of 90 and
  // 20 more, the need is 113 and the block grows to 1124.
  const long long need = static_cast<long long>(b.text_length()) + extra + 3;
  if (need <= b.size()) return true;
  const long long grown = std::max<long long>(static_cast<long long>(b.size()) + growth, need);
  try {
    b.memory.resize(static_cast<std::size_t>(grown), '\0');
  } catch (const std::bad_alloc&) {
    return !MemoryStat(false, stat);
  }
  return true;
}

void append(GlobalBlock& b, std::string_view text) {
  const int at = b.text_length();
  // The copy starts on the old terminator, so a new one has to follow the added text.
  std::copy(text.begin(), text.end(), b.memory.begin() + at);
  b.memory[static_cast<std::size_t>(at) + text.size()] = '\0';
}

}  // namespace

int GlobalBlock::text_length() const {
  // A block without any NUL counts as text up to its full size.
  const auto z = std::find(memory.begin(), memory.end(), '\0');
  return static_cast<int>(z - memory.begin());
}

// The view points into the block's own memory, so an append that grows the block leaves it
// dangling.
std::string_view GlobalBlock::text() const { return {memory.data(), static_cast<std::size_t>(text_length())}; }

GlobalHandle c_alloc_global(int size, int* stat) {
  InitStat(stat);
  try {
    auto b = std::make_unique<GlobalBlock>();
    b->memory.assign(static_cast<std::size_t>(std::max(size, 1)), '\0');
    return b;
  } catch (const std::bad_alloc&) {
    MemoryStat(false, stat);
    return nullptr;
  }
}

GlobalBlock* c_append_global(GlobalBlock* block, std::string_view text, bool line_end, int* stat) {
  InitStat(stat);
  if (!block) return nullptr;
  const std::string_view t = text.substr(0, static_cast<std::size_t>(trimmed_length(text)));
  // Room for the text and its line end is asked for in one go, so a refused growth never leaves a
  // line without its end. An all-blank text with line_end adds an empty line.
  const int extra = static_cast<int>(t.size()) + (line_end ? 2 : 0);
  if (!make_room(*block, extra, stat)) return block;
  append(*block, t);
  if (line_end) append(*block, EndOfLine);
  return block;
}

GlobalBlock* AppendGlobal(GlobalBlock* block, std::string_view text, int length, int* stat) {
  InitStat(stat);
  if (!block) return nullptr;
  // A negative length counts as 0. Trailing blanks are kept here, unlike in c_append_global.
  std::string_view t = text.substr(0, std::min(text.size(), static_cast<std::size_t>(std::max(length, 0))));
  t = t.substr(0, std::min(t.size(), t.find('\0')));
  if (!make_room(*block, static_cast<int>(t.size()), stat)) return block;
  append(*block, t);
  return block;
}

void c_global_to_f90(const GlobalBlock* block, std::string& field, int* stat) {
  InitStat(stat);
  if (!block) {
    set_last_error(0);
    PaneloStat(stat, access_failed);
    return;
  }
  const std::string_view t = block->text();
  const std::size_t n = std::min(t.size(), field.size());
  std::copy(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(n), field.begin());
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.end(), ' ');
}

// The caller passes the same position from call to call. For "ab\r\ncd" the calls give 2, 2 and
// -1, with position going from 0 to 4 and then to 7, one past the terminator.
int c_get_line_from_global(const GlobalBlock* block, std::string& field, int& position, int* stat) {
  InitStat(stat);
  std::fill(field.begin(), field.end(), ' ');
  if (!block) {
    set_last_error(0);
    PaneloStat(stat, access_failed);
    return -1;
  }
  const int length = block->text_length();
  if (position < 0 || position >= block->size() || position > length) return -1;
  const std::vector<char>& m = block->memory;
  int copied = 0;
  while (true) {
    // A line that fills the field exactly leaves its line end unread, so the next call returns 0
    // and passes over it.
    if (static_cast<std::size_t>(copied) >= field.size()) break;  // full: stop behind the last character
    const char c = position < block->size() ? m[static_cast<std::size_t>(position)] : '\0';
    if (c == '\0' || c == '\n') {
      ++position;
      break;
    }
    if (c == '\r') {
      position += 2;
      break;
    }
    field[static_cast<std::size_t>(copied++)] = c;
    ++position;
  }
  return copied;
}

void free_global(GlobalHandle& block, int* stat) {
  InitStat(stat);
  if (!block) {
    set_last_error(0);
    PaneloStat(stat, "Unable to free global memory");
    return;
  }
  // The caller's handle is null afterwards, so freeing it a second time is reported.
  block.reset();
}

}  // namespace panelo
