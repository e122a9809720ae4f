#include "writers/textmerge.h"

#include "core/text.h"
#include "platform/codepage.h"

namespace tarvello {

namespace {

bool isDisposable(QByteArrayView line, TextLayout layout)
{
    const bool blank = std::ranges::all_of(line, [](char c) { return uchar(c) <= ' '; });
    const bool isHeader = line.startsWith('<') && layout != TextLayout::AdvancedGet;
    return blank || isHeader || line.startsWith("0,");
}

} // namespace

Place placeOf(int date, std::span<const int> storedDates)
{
    Place place{.index = storedDates.size()};
    for (size_t index = storedDates.size(); index-- > 0;) {
        const int stored = storedDates[index];
        if (stored == date)
            return {index, true};
        if (stored > date)
            place.index = index;
        else if (stored != 0)
            break;
    }
    return place;
}

std::optional<DatedLine> TextMerge::lastDatedLine(QByteArrayView content) const
{
    const auto lines = splitLines(content);
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (const int date = dateOf(*line))
            return DatedLine{date, line->toByteArray()};
    }
    return std::nullopt;
}

QByteArray TextMerge::withDay(QByteArrayView content, const DatedLine &day) const
{
    std::vector<QByteArrayView> lines = splitLines(content);
    std::vector<int> dates(lines.size());
    std::ranges::transform(lines, dates.begin(), [this](QByteArrayView line) { return dateOf(line); });

    const Place place = placeOf(day.date, dates);
    if (place.replaces)
        lines[place.index] = day.text;
    else
        lines.insert(lines.begin() + qsizetype(place.index), day.text);

    QByteArray merged;
    merged.reserve(content.size() + day.text.size() + 4);
    for (const QByteArrayView line : lines)
        merged.append(line).append(crlf);
    return merged;
}

std::optional<QByteArray> TextMerge::withHistory(QByteArrayView content,
                                                 std::span<const DatedLine> days) const
{
    using Entry = std::pair<int, QByteArrayView>;
    const std::vector<QByteArrayView> lines = splitLines(content);
    std::vector<Entry> entries;
    entries.reserve(lines.size() + days.size());
    for (const QByteArrayView line : lines) {
        if (const int date = dateOf(line))
            entries.emplace_back(date, line);
        else if (!isDisposable(line, layout))
            return std::nullopt;
    }
    for (const DatedLine &day : days)
        entries.emplace_back(day.date, day.text);

    // Stable, so that the last line of each date is the one that came last.
    if (!std::ranges::is_sorted(entries, {}, &Entry::first))
        std::ranges::stable_sort(entries, {}, &Entry::first);
    qsizetype size = 0;
    for (const auto &[date, line] : entries)
        size += line.size() + 2;
    QByteArray merged;
    merged.reserve(size);
    for (size_t index = 0; index < entries.size(); ++index) {
        if (index + 1 == entries.size() || entries[index + 1].first != entries[index].first)
            merged.append(entries[index].second).append(crlf);
    }
    return merged;
}

} // namespace tarvello
