#pragma once

#include "writers/linelayouts.h"

#include <optional>
#include <span>
#include <vector>

/// Merging days into the content of a symbol's file, which stays in order of date.
namespace tarvello {

struct Place
{
    size_t index = 0;
    bool replaces = false;
};

/// Where the day `date` belongs among stored days, searching from the end. An entry of 0 has no date.
Place placeOf(int date, std::span<const int> storedDates);

struct DatedLine
{
    int date = 0;
    QByteArray text;
};

struct TextMerge
{
    TextLayout layout;
    QDate today;

    int dateOf(QByteArrayView line) const { return storedLineDate(layout, line, today); }

    /// The last of the lines that has a date.
    std::optional<DatedLine> lastDatedLine(QByteArrayView content) const;

    /// The content with one day put in or replaced. Every other line is kept, readable or not.
    QByteArray withDay(QByteArrayView content, const DatedLine &day) const;

    /// The content and the days as one sorted line a day, the new ones winning. Blank lines, headers and
    /// lines of the day "0" are dropped. No value when another line has no date, for that would be lost.
    /// Advanced GET files have no header, so there one counts as such a line.
    std::optional<QByteArray> withHistory(QByteArrayView content, std::span<const DatedLine> days) const;
};

} // namespace tarvello
