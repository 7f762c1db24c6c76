// The clipboard (see clipboard.h).
#include "panelo/clipboard.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>

#include "panelo/errors.h"
#include "panelo/marking.h"
#include "panelo/scroll_file.h"
#include "panelo/scroll_text.h"
#include "platform/gui/clipboard.h"
#include "platform/runtime/units.h"

namespace panelo {

namespace {

// Blocks of formats the system clipboard is not asked to hold.
std::map<int, std::string>& other_formats() {
  // Built on the first call and shared by put_data and get_data; every copy_to_clipboard empties
  // it before storing anything.
  static std::map<int, std::string> m;
  return m;
}

void put_le(std::string& b, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
std::uint32_t get_le(std::string_view b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  // The cast to unsigned char keeps a byte such as 0xFF from being sign-extended over the higher
  // bytes. Nothing here checks the length, so the caller must know that at + bytes lies within b.
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
  return v;
}

// False only for a CF_DIB block that dib_to_image refuses.
bool put_data(int format, std::string_view bytes, int* stat) {
  if (format == CF_TEXT) {
    // find gives npos when there is no zero byte, and min then picks the whole size.
    gui::clipboard_put_text(bytes.substr(0, std::min(bytes.size(), bytes.find('\0'))));
    return true;
  }
  if (format == CF_DIB) {
    const std::optional<gui::Image> img = dib_to_image(bytes);
    if (!img) {
      PaneloStat1(stat, "Unable to set the clipboard", code_no_system_error);
      return false;
    }
    gui::clipboard_put_image(*img);
    return true;
  }
  // Kept byte for byte, zero bytes included; a second block of the same format replaces the first.
  other_formats()[format] = std::string(bytes);
  return true;
}

// None means the format is absent, which differs from an empty text. An image is encoded anew, so
// a 24-bit bitmap that was put comes back with 32 bits a pixel.
std::optional<std::string> get_data(int format) {
  if (format == CF_TEXT) return gui::clipboard_text();
  if (format == CF_DIB) {
    const std::optional<gui::Image> img = gui::clipboard_image();
    if (!img) return std::nullopt;
    return image_to_dib(*img);
  }
  auto it = other_formats().find(format);
  if (it == other_formats().end()) return std::nullopt;
  return it->second;
}

// Lines and columns count from 1. The defaults take everything: INT_MAX is no last line, and 1024
// as last column means the whole line to c_file_to_clipboard.
struct Section {
  int first_line = 1, first_column = 1, last_line = INT_MAX, last_column = 1024;
};

// A section of a scroll file.
void c_file_to_clipboard(const ClipboardCopy& o, int format, Section sec, int* stat) {
  ResolvedArea a;
  const ScrollTarget t = o.box ? ScrollTarget{.box = o.box} : ScrollTarget{.window = o.window};
  if (!resolve_scroll_area(t, "COPY_TO_CLIPBOARD", a, stat)) return;
  scrolldata& s = *a.scroll;
  int st = 0;
  // Remembered so that a file opened just for this copy is closed again, while one already open
  // stays open.
  const bool was_open = s.file >= 0;
  if (!EnsureFile(&st, s)) return;
  UpdateFileStats(&st, s);
  SetFileLine(&st, s, sec.first_line - 1);
  std::string out, line;
  int column = sec.first_column;
  // n is a long long because last_line may be INT_MAX, which an int could not step past. The test
  // of current_line ends the loop when the file is not positioned just before line n.
  for (long long n = sec.first_line; n <= sec.last_line && s.current_line == n - 1 && ReadALine(&st, s, line); ++n) {
    // The last column is exclusive here: 5 keeps columns 1 to 4 and adds no line end. From 1024
    // on, the line is taken whole with its line end.
    if (n == sec.last_line && sec.last_column < 1024) {
      line.resize(std::min(line.size(), static_cast<std::size_t>(std::max(0, sec.last_column - 1))));
    } else {
      line += EndOfLine;
    }
    // The first column counts for the first line only. The test is needed because append throws
    // when the start lies beyond the string's end.
    if (static_cast<std::size_t>(column - 1) < line.size()) out.append(line, static_cast<std::size_t>(column - 1));
    column = 1;
  }
  if (!was_open) CloseAFile(s);
  put_data(format, out, stat);
}

// The lines of a unit (rewound) or of a file opened on the clipboard unit.
void unit_to_clipboard(int unit, bool opened, int format, Section sec, int* stat) {
  std::string out, record;
  long long n = 1;
  // Reads past the lines before the section; a unit with fewer lines leaves the loop early, and
  // the next read then ends the copy with an empty text.
  for (; n < sec.first_line && rt::read_record(unit, record) == 0; ++n) {
  }
  int column = sec.first_column;
  auto trimmed = [](std::string t) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  };
  for (; n == sec.first_line || n <= sec.last_line; ++n) {
    if (n > sec.last_line || rt::read_record(unit, record) != 0) break;
    record.resize(std::min<std::size_t>(record.size(), 1024));
    const std::size_t from = static_cast<std::size_t>(column - 1);
    // The last column is inclusive here: from column 3 to 5 takes three characters. The last line
    // gets no line end, all earlier ones do, after their trailing blanks are dropped.
    if (n == sec.last_line) {
      if (sec.last_column >= column && from < record.size())
        out += trimmed(record.substr(from, static_cast<std::size_t>(sec.last_column - column + 1)));
    } else {
      if (from < record.size()) out += trimmed(record.substr(from));
      out += EndOfLine;
    }
    column = 1;
  }
  // A unit of the program's own stays open; only the file that copy_to_clipboard opened is closed.
  if (opened) rt::close_unit(unit);
  put_data(format, out, stat);
}

}  // namespace

std::vector<std::string> pasted_lines(std::string_view text, std::size_t room) {
  text = text.substr(0, std::min(text.size(), text.find('\0')));
  std::vector<std::string> lines;
  std::string line;
  bool open = false;  // a line has begun and not ended
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.push_back(std::move(line));
      // A moved-from string has no specified content, so it must be cleared before it is used
      // again.
      line.clear();
      open = false;
      continue;
    }
    // The split waits for the next character, so a line that just fits makes no empty line after
    // it: with room 4, "abcd" and a line end give one line, "abcde" gives "abcd" and "e".
    if (line.size() == room) {
      lines.push_back(std::move(line));
      line.clear();
    }
    line.push_back(c);
    open = true;
  }
  if (open) lines.push_back(std::move(line));
  return lines;
}

std::string image_to_dib(const gui::Image& img) {
  std::string b;
  put_le(b, 40, 4);
  put_le(b, static_cast<std::uint32_t>(img.width), 4);
  put_le(b, static_cast<std::uint32_t>(img.height), 4);
  put_le(b, 1, 2);
  // With 32 bits a pixel each row is already a multiple of 4 bytes, so the rows need no padding.
  put_le(b, 32, 2);
  put_le(b, 0, 4);  // BI_RGB
  put_le(b, static_cast<std::uint32_t>(img.width * img.height * 4), 4);
  put_le(b, 2835, 4);
  put_le(b, 2835, 4);
  put_le(b, 0, 4);
  put_le(b, 0, 4);
  // A positive height in the header means the bottom row comes first.
  for (int y = img.height - 1; y >= 0; --y)
    for (int x = 0; x < img.width; ++x) {
      const std::uint32_t p = img.at(x, y);
      // Blue, green, red and an unused byte; the image's pixels hold red in the high byte.
      b.push_back(static_cast<char>(p & 0xFF));
      b.push_back(static_cast<char>((p >> 8) & 0xFF));
      b.push_back(static_cast<char>((p >> 16) & 0xFF));
      b.push_back(0);
    }
  return b;
}

std::optional<gui::Image> dib_to_image(std::string_view d) {
  if (d.size() < 40) return std::nullopt;
  const std::uint32_t header = get_le(d, 0, 4);
  const int width = static_cast<std::int32_t>(get_le(d, 4, 4));
  // Read as signed, since a negative height marks rows stored from the top.
  const int raw_height = static_cast<std::int32_t>(get_le(d, 8, 4));
  const int bits = static_cast<int>(get_le(d, 14, 2));
  const std::uint32_t compression = get_le(d, 16, 4);
  if (header < 40 || width <= 0 || raw_height == 0 || (bits != 24 && bits != 32) || compression != 0)
    return std::nullopt;
  const int height = raw_height < 0 ? -raw_height : raw_height;
  // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits are 9 bytes and take 12.
  const std::size_t stride = (static_cast<std::size_t>(width) * (bits / 8) + 3) / 4 * 4;
  if (d.size() < header + stride * height) return std::nullopt;
  gui::Image img;
  img.width = width;
  img.height = height;
  img.pixels.resize(static_cast<std::size_t>(width) * height);
  for (int row = 0; row < height; ++row) {
    // For a height of 3 stored from the bottom, row 0 goes to y 2 and row 2 to y 0.
    const int y = raw_height > 0 ? height - 1 - row : row;
    const std::size_t at = header + stride * row;
    for (int x = 0; x < width; ++x) {
      const std::size_t p = at + static_cast<std::size_t>(x) * (bits / 8);
      // Three bytes are read for both depths, so the fourth byte of a 32-bit pixel is ignored.
      img.pixels[static_cast<std::size_t>(y) * width + x] = get_le(d, p, 3) & 0xFFFFFFu;
    }
  }
  return img;
}

// Clears first, so nothing of an earlier copy remains even when this one fails. A unit takes
// precedence over a file when both are given.
bool copy_to_clipboard(const ClipboardCopy& o, int* stat) {
  InitStat(stat);
  gui::clipboard_clear();
  other_formats().clear();
  Section sec;
  if (o.window || o.box) {
    FileSection mark;
    // A status of its own, so that a missing mark does not show in the caller's stat; the section
    // then keeps its defaults.
    int st = 0;
    const ScrollTarget t = o.box ? ScrollTarget{.box = o.box} : ScrollTarget{.window = o.window};
    if (get_file_section(t, mark, &st))
      sec = Section{mark.start_line, mark.start_column, mark.end_line, mark.end_column};
  }
  // Given limits replace those of the mark one by one. They are raised to at least 1 because
  // column - 1 becomes an unsigned index, where 0 would wrap to a huge value.
  if (o.first_line) sec.first_line = std::max(1, *o.first_line);
  if (o.first_column) sec.first_column = std::max(1, *o.first_column);
  if (o.last_line) sec.last_line = std::max(1, *o.last_line);
  if (o.last_column) sec.last_column = std::max(1, *o.last_column);
  const int format = o.format.value_or(CF_TEXT);
  bool ok = true;
  if (o.text) ok = put_data(format, unpadded_text(*o.text), stat) && ok;
  if (o.window || o.box) c_file_to_clipboard(o, format, sec, stat);
  if (o.unit) {
    rt::rewind_unit(*o.unit);
    unit_to_clipboard(*o.unit, false, format, sec, stat);
  } else if (o.file) {
    const int io = rt::open_unit(clipboard_unit, unpadded_text(*o.file),
                                 rt::OpenOptions{.status = rt::OpenStatus::old_, .action = rt::OpenAction::read});
    if (io != 0) PaneloStat1(stat, rt::iostat_message(io).substr(0, 128), io);
    else unit_to_clipboard(clipboard_unit, true, format, sec, stat);
  }
  if (o.block) {
    const std::string_view bytes(o.block->memory.data(), o.block->memory.size());
    // put_data stands before && so that it runs even when an earlier part failed. Without a format
    // a block is a bitmap, while the other sources are text.
    ok = put_data(o.format.value_or(CF_DIB), bytes, stat) && ok;
  }
  return ok;
}

bool paste_from_clipboard(const ClipboardPaste& o, int* stat) {
  InitStat(stat);
  const int format = o.format.value_or(CF_TEXT);
  bool ok = true;
  if (o.text) {
    const std::optional<std::string> d = get_data(format);
    if (!d) {
      PaneloStat1(stat, "Unable to paste from the clipboard", code_no_system_error);
      ok = false;
    } else {
      // The caller's length is kept: a text of 5 characters receiving "ab" becomes "ab" and three
      // blanks. When the clipboard has no such format the text stays unchanged.
      const std::size_t n = o.text->size();
      *o.text = d->substr(0, std::min(d->find('\0'), n));
      o.text->resize(n, ' ');
    }
  }
  if (o.unit || o.file) {
    const std::optional<std::string> d = get_data(format);
    const int unit = o.unit.value_or(clipboard_unit);
    int io = 0;
    if (!d) {
      PaneloStat1(stat, "Unable to paste from the clipboard", code_no_system_error);
      ok = false;
    } else {
      if (o.unit) rt::rewind_unit(unit);
      else
        io = rt::open_unit(unit, unpadded_text(*o.file),
                           rt::OpenOptions{.status = rt::OpenStatus::replace, .action = rt::OpenAction::write});
      if (io != 0) {
        PaneloStat1(stat, rt::iostat_message(io).substr(0, 128), io);
        ok = false;
      } else {
        for (const std::string& line : pasted_lines(*d)) {
          // Stops at the first record that fails; the records before it stay written.
          if ((io = rt::write_record(unit, line)) != 0) {
            PaneloStat1(stat, rt::iostat_message(io).substr(0, 128), io);
            ok = false;
            break;
          }
        }
        // Also reached after a failed write, so the file opened here does not stay open.
        if (!o.unit) rt::close_unit(unit);
      }
    }
  }
  if (o.block) {
    o.block->reset();
    // A missing block leaves the handle empty without making the result false. One byte more than
    // the data is requested, so even empty data asks for a block of at least one byte.
    if (const std::optional<std::string> d = get_data(o.format.value_or(CF_DIB))) {
      *o.block = c_alloc_global(static_cast<int>(d->size()) + 1, stat);
      if (*o.block) std::memcpy((*o.block)->memory.data(), d->data(), d->size());
    }
  }
  return ok;
}

// Empties the program's own formats only; the system clipboard keeps its text and image.
void reset_clipboard() { other_formats().clear(); }

}  // namespace panelo
