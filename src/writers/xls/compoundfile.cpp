#include "writers/xls/compoundfile.h"

#include "writers/xls/compoundfileformat.h"

#include <QSet>

namespace tarvello::xls {

CompoundFile CompoundFile::withStream(QStringView name)
{
    CompoundFile file;
    file.m_entries += {entryFields(u"Root Entry", EntryType::Root, 1).bytes(), {}};
    file.m_entries += {entryFields(name, EntryType::Stream, nothing).bytes(), {}};
    return file;
}

qsizetype CompoundFile::topEntry(QStringView name) const
{
    // The root's children are a binary tree, by their siblings.
    QList<quint32> unseen{u32At(m_entries.first().fields, childField)};
    QSet<quint32> seen;
    while (!unseen.isEmpty()) {
        const quint32 index = unseen.takeLast();
        if (index >= quint32(m_entries.size()) || seen.contains(index))
            continue;
        seen += index;
        const QByteArray &fields = m_entries.at(index).fields;
        if (typeOf(fields) == EntryType::Stream && nameOf(fields).compare(name, Qt::CaseInsensitive) == 0)
            return index;
        unseen += {u32At(fields, leftField), u32At(fields, rightField)};
    }
    return -1;
}

std::optional<QByteArray> CompoundFile::stream(QStringView name) const
{
    const qsizetype index = topEntry(name);
    if (index < 0)
        return std::nullopt;
    return m_entries.at(index).content;
}

} // namespace tarvello::xls
