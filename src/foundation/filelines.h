#pragma once
// The line form of the list files: one text a line, each ended by a line feed.

#include <string>
#include <string_view>
#include <vector>

// The file's lines in order, blank lines included. A last line without its line feed still
// counts. A carriage return right before a line feed (or at the very end) belongs to the
// line end: a file edited on a system that ends lines with both reads like one of ours.
std::vector<std::string> SplitFileLines(std::string_view bytes);
// The same lines as views into `bytes`, for a file of many lines.
std::vector<std::string_view> FileLineViews(std::string_view bytes);

// The text as one line: every carriage return and line feed in it becomes a blank, so a
// title such as "a&#10;b" cannot split its group of lines and shift every later entry.
std::string OneLine(std::string_view text);

// `text` made one line, then a line feed.
void AppendLine(std::string& out, std::string_view text);
