#include "metastock/library/indexfile.h"

#include "platform/files.h"

namespace tarvello::metastock {

IndexFile::IndexFile(const IndexLayout &layout, const FolderListing &folder)
    : m_layout(layout)
    , m_path(folder.pathOf(layout.fileName()))
    , m_exists(folder.contains(layout.fileName()))
    , m_header(layout.newHeader())
{
    if (!m_exists)
        return;
    const QByteArray bytes = files::read(m_path);
    const qsizetype size = layout.recordSize();
    const qint64 count = bytes.size() < size ? -1 : layout.recordCount(bytes);
    if (count < 0 || bytes.size() < (count + 1) * size)
        throw damage();

    m_header = bytes.first(size);
    for (qint64 slot = 0; slot < count; ++slot)
        m_records += bytes.sliced((slot + 1) * size, size);
    m_spareBytes = bytes.sliced((count + 1) * size);
}

Error IndexFile::damage() const
{
    if (!m_exists)
        return {DamagedIndex, "The MetaStock index " + m_path + " is missing"};
    // In a folder that all may write, anyone may have taken the index's name first.
    const bool isTheirs = files::ownerOf(m_path) == files::Owner::AnotherUser;
    return {DamagedIndex,
            "The MetaStock index " + m_path
                + (isTheirs ? QString(" is another user's file, and damaged") : QString(" is damaged"))};
}

int IndexFile::add(const IndexEntry &entry)
{
    m_records += m_layout.newRecord(entry);
    m_exists = m_needsReplacing = m_needsCounting = true;
    return count() - 1;
}

void IndexFile::setRecords(QByteArrayList records)
{
    if (records == m_records)
        return;
    m_records = std::move(records);
    m_exists = m_needsReplacing = m_needsCounting = true;
}

void IndexFile::setSymbol(int slot, const QString &symbol)
{
    m_layout.setSymbol(m_records[slot], symbol);
    m_needsReplacing = true;
}

void IndexFile::setName(int slot, const QString &name)
{
    m_layout.setName(m_records[slot], name);
    m_needsReplacing = true;
}

void IndexFile::setDates(int slot, const Bar &first, const Bar &last)
{
    const QByteArray before = record(slot);
    m_layout.setDates(m_records[slot], first, last);
    if (record(slot) != before)
        m_slotsWithNewDates.insert(slot);
}

void IndexFile::save()
{
    if (m_needsReplacing) {
        replaceFile();
    } else if (!m_slotsWithNewDates.empty()) {
        auto file = files::File::openForUpdate(m_path);
        for (const int slot : m_slotsWithNewDates)
            file.writeAt((slot + 1) * m_layout.recordSize(), record(slot));
    }
    m_slotsWithNewDates.clear();
    m_needsReplacing = m_needsCounting = false;
}

void IndexFile::replaceFile()
{
    if (m_needsCounting) {
        int highestNumber = 0;
        for (const QByteArray &each : std::as_const(m_records))
            highestNumber = std::max(highestNumber, m_layout.numberOf(each));
        m_layout.setCounts(m_header, count(), highestNumber);
    }
    files::replace(m_path, m_header + m_records.join() + m_spareBytes);
}

} // namespace tarvello::metastock
