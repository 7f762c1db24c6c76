// Text routines of gofar on blank-padded texts: squeezing and stripping
// blanks, splitting at delimiter characters (a backslash protects the next
// character), case conversion outside quotes. Results are returned with
// their trailing blanks removed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gofar {

// Tabs become blanks, runs of blanks one blank, control characters are
// dropped; the text is left-justified.
void squeeze_blanks(std::string& text);
// Every blank, tab and control character removed.
void strip_blanks(std::string& text);
// before = the text up to the first unprotected delimiter; text keeps what
// follows it (blank when none). found, when given, receives the delimiter.
void split_before_delimiter(std::string& text, std::string_view delimiters, std::string& before, char* found = nullptr);
// Backslashes removed, each keeping the character after it.
void remove_backslashes(std::string& text);
// The fields of text between the delimiter characters; at most max_fields
// are stored (count still counts every field).
void split_fields(std::string_view text, std::string_view delimiters, std::vector<std::string>& fields, int& count,
                  std::size_t max_fields = 1000);
// Letters changed outside single or double quotes.
std::string lowercase(std::string_view text);
std::string uppercase(std::string_view text);

}  // namespace gofar
