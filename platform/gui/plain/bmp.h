// BMP files of images: the writer of 24-bit files (a 14-byte file header,
// the 40-byte information header, rows bottom-up padded to 4 bytes) and
// the reader of uncompressed files of 1, 4, 8, 24 and 32 bits per pixel
// with the 40-byte or the 12-byte core header. Also the sizes of the
// device-independent bitmaps the window layer hands around.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/graphics.h"

namespace gui {

// Bytes of one padded row and of the colour table of a header.
int bmp_row_bytes(int bits, int width);
// Entries of the colour table: colours_used when non-zero, else 2, 16 or
// 256 for 1, 4 and 8 bits, 0 for more.
int bmp_colour_count(int bits, int colours_used);

// The whole file of an image as 24-bit rows.
std::vector<std::uint8_t> bmp_encode(const Image& img);
// Writes it under a temporary name, then renames it over path.
bool write_bmp(const Image& img, const std::string& path);

// Reads a BMP file into an image; on failure false with a message in
// error: "Can't open bitmap file: " + path, "Unable to read a bitmap header
// for file: " + path (short file or no "BM"), "Unable to create bitmap
// from bitmap file: " + path (a header or rows it cannot take).
bool read_bmp(const std::string& path, Image& img, std::string& error);
// The same from bytes in memory (file name for the messages).
bool bmp_decode(const std::vector<std::uint8_t>& bytes, const std::string& name, Image& img, std::string& error);

}  // namespace gui
