// The scroll file of a scroll-text area: the only store of its text. The
// area keeps one read buffer and a few counters (scrolldata); every
// operation opens the file, works and closes it again, so that another
// program may change a named file in between and the next paint counts
// its lines again (its last-write stamp differs).
//
// Lines: LF, CR LF and a lone CR each end a line; a last line without a
// line end is a line like the others. The layer writes CR LF. Plain file
// work, no window system.
#pragma once

#include <string>

#include "panelo/records.h"

namespace panelo {

// Makes the file ready at the area's creation: a new temporary file
// "tmp..." in the temporary folder (deleted by FinishFile, or as the
// program exits when the area was never finished) when the area
// has no file name, else the named file, created when missing. Counts its
// lines. False with "Can't create a scratch name" / "Unable to open scroll
// file".
bool CreateScrollFile(int* stat, scrolldata& s);
// Opens the file for reading ("Can't open file to scroll") / for reading
// and writing ("Can't open scroll file for writing") when it is closed.
bool EnsureFile(int* stat, scrolldata& s);
bool EnsureWriteFile(int* stat, scrolldata& s);
void CloseAFile(scrolldata& s);
// Closes the file, unbinds the units, deletes a temporary file, frees the
// name and the buffer.
void FinishFile(scrolldata& s);
// Read position and buffer to the start, current_line 0.
void RewindFile(scrolldata& s);
// Counts the lines and the widest line again when the file's stamp
// changed (columns only grows); 0 when unchanged. Rewinds.
int UpdateFileStats(int* stat, scrolldata& s);
// Moves the read position to the start of the 0-based line (or the end).
void SetFileLine(int* stat, scrolldata& s, int line);
// The next line whole (without its line end); false at the end.
bool ReadALine(int* stat, scrolldata& s, std::string& line);
// One line forward: its length, -1 at the end. One line back: 0, -1 at
// the start.
int AdvanceALine(int* stat, scrolldata& s);
int RetreatALine(int* stat, scrolldata& s);
// The next byte through the buffer, -1 at the end.
int GetAByte(int* stat, scrolldata& s);
// Cuts the file at the read position.
bool TruncateFile(scrolldata& s);
// Appends bytes at the end of the file; false with "Can't Write to the
// scroll file" (status the system's error code).
bool AppendToFile(int* stat, scrolldata& s, std::string_view bytes);
// The read position as a file offset.
long long FilePosition(const scrolldata& s);

// The stamp that tells a changed file: its last-write time and size.
long long file_stamp(int fd);

}  // namespace panelo
