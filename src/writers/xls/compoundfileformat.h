#pragma once

#include "writers/xls/fields.h"

#include <QString>

/// The layout of a compound file, which its reading and its writing share.
namespace tarvello::xls {

constexpr qsizetype sectorSize = 512;
constexpr qsizetype shortSectorSize = 64;
constexpr qsizetype shortestStream = 4096; // a shorter one lies in the short sectors
constexpr qsizetype linksPerSector = sectorSize / 4;
constexpr qsizetype tableSectorsInHeader = 109;
constexpr qsizetype headerSize = 512;
constexpr qsizetype entrySize = 128;
constexpr qsizetype entriesPerSector = sectorSize / entrySize;

// What a link holds in place of a sector's number
constexpr qint64 indexMark = -4;
constexpr qint64 tableMark = -3;
constexpr qint64 endOfChain = -2;
constexpr qint64 nothing = -1;
constexpr quint32 lastSectorNumber = 0xfffffffa;

enum class EntryType { Unused = 0, Storage = 1, Stream = 2, Root = 5 };

// Where an entry holds what
constexpr qsizetype nameLengthField = 64;
constexpr qsizetype typeField = 66;
constexpr qsizetype leftField = 68;
constexpr qsizetype rightField = 72;
constexpr qsizetype childField = 76;
constexpr qsizetype firstSectorField = 116;
constexpr qsizetype sizeField = 120;

inline qsizetype divideUp(qsizetype count, qsizetype unit)
{
    return (count + unit - 1) / unit;
}

inline EntryType typeOf(const QByteArray &fields)
{
    return EntryType(u8At(fields, typeField));
}

inline QString nameOf(const QByteArray &fields)
{
    const qsizetype length = std::clamp<qsizetype>(u16At(fields, nameLengthField) / 2 - 1, 0, 31);
    QString name;
    for (qsizetype index = 0; index < length; ++index)
        name += QChar(u16At(fields, 2 * index));
    return name;
}

inline Fields entryFields(QStringView name, EntryType type, qint64 child)
{
    constexpr qsizetype nameRoom = 64;
    const bool used = type != EntryType::Unused;
    const qsizetype nameSize = 2 * name.size();
    Fields fields;
    fields.utf16(name).zeros(nameRoom - nameSize).u16(used ? nameSize + 2 : 0);
    fields.u8(qToUnderlying(type)).u8(used);     // a black node of the directory's tree
    fields.u32(nothing).u32(nothing).u32(child); // no siblings
    fields.zeros(36).u32(0).u32(0).u32(0);
    return fields;
}

} // namespace tarvello::xls
