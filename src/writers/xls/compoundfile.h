#pragma once

#include <QByteArrayList>
#include <QList>
#include <QString>

#include <optional>

namespace tarvello::xls {

/// A compound file: a tree of storages and streams in one file. It is read whole, and written anew (version
/// 3) with the content of one stream replaced; every other entry of the tree keeps its name, place, class,
/// times and content.
class CompoundFile
{
public:
    /// A file that holds only an empty stream of that name.
    static CompoundFile withStream(QStringView name);

    /// Throws Error when the bytes are no compound file, or one that contradicts itself.
    explicit CompoundFile(QByteArrayView file);

    /// The content of the stream of that name at the top of the tree, if it has one.
    std::optional<QByteArray> stream(QStringView name) const;

    /// The file with the named stream at the top of the tree given in pieces. A stream that would be shorter
    /// than 4096 bytes is filled up with zeros to that size, which keeps it out of the short sectors.
    QByteArray bytesWith(QStringView name, const QByteArrayList &pieces) const;

private:
    CompoundFile() = default;

    struct Entry
    {
        QByteArray fields; ///< as stored, 128 bytes
        QByteArray content;
    };

    qsizetype topEntry(QStringView name) const;

    QList<Entry> m_entries; ///< in the order of the directory, the root first
};

} // namespace tarvello::xls
