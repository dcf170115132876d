// Marker, margin and indicator numbers shared by the parts of the source editor.
#pragma once

namespace editor_ids {

// Bookmark n (0..9) is marker n, drawn as its digit in the bookmark margin.
inline constexpr int kFirstBookmarkMarker = 0;
inline constexpr int kBookmarkCount = 10;
// Change marks: a line changed since the last save, and a line changed and saved.
inline constexpr int kModifiedMarker = 10;
inline constexpr int kSavedMarker = 11;
// Invisible: the line the user typed on last, whose trailing spaces go once the caret leaves it.
inline constexpr int kTrimMarker = 12;

// The left gutter, in order.
inline constexpr int kBookmarkMargin = 0;
inline constexpr int kLineNumberMargin = 1;
inline constexpr int kChangeMargin = 2;
inline constexpr int kSeparatorWhiteMargin = 3;
inline constexpr int kSeparatorGrayMargin = 4;
inline constexpr int kFoldMargin = 5;
inline constexpr int kMarginCount = 6;

// The marking of all occurrences of a word (Alt+M).
inline constexpr int kWordMarkIndicator = 8;
// The matches of the find bar's search.
inline constexpr int kFindMatchIndicator = 9;
// Compiler messages: a mark in the bookmark margin (an error's drawn over a warning's on the same
// line) and a wavy underline at the message's place.
inline constexpr int kWarningMarker = 13;
inline constexpr int kErrorMarker = 14;
inline constexpr int kWarningIndicator = 10;
inline constexpr int kErrorIndicator = 11;
// Invisible: a closing bracket or quote inserted with its opener, which typing steps over.
inline constexpr int kAutoCloseIndicator = 14;

}  // namespace editor_ids
