// Panelo's memory blocks: owned, growable buffers holding one
// zero-terminated text, through which the clipboard and device-independent
// bitmaps are exchanged and in which the program builds and reads
// multi-line texts. A block's size is its allocated size, which may exceed
// the text.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace panelo {

struct GlobalBlock {
  std::vector<char> memory;  // the allocated size; the text ends at the first NUL
  int size() const { return static_cast<int>(memory.size()); }
  int text_length() const;
  std::string_view text() const;
};
using GlobalHandle = std::unique_ptr<GlobalBlock>;

// A block of `size` bytes (at least 1) holding the empty text; an
// allocation that fails follows the memory check.
GlobalHandle c_alloc_global(int size, int* stat = nullptr);
// Appends the padded text without its trailing blanks, and "\r\n" when
// line_end is true. When the text length + the new length + 3 exceeds the
// size, the block grows to the larger of size + 1024 and that need. A null
// block does nothing and gives null.
GlobalBlock* c_append_global(GlobalBlock* block, std::string_view text, bool line_end, int* stat = nullptr);
// Appends a text up to its first NUL (at most length characters), no line end.
GlobalBlock* AppendGlobal(GlobalBlock* block, std::string_view text, int length, int* stat = nullptr);
// The block's text into a padded field (cut at the field's length).
void c_global_to_f90(const GlobalBlock* block, std::string& field, int* stat = nullptr);
// Reads the line that starts at position (0-based) into the padded field
// and gives its length; -1 past the text. A line feed, a terminator, or a
// carriage return with the character after it, ends the line and is
// passed over; a full field stops the reading behind the last character.
int c_get_line_from_global(const GlobalBlock* block, std::string& field, int& position, int* stat = nullptr);
void free_global(GlobalHandle& block, int* stat = nullptr);

}  // namespace panelo
