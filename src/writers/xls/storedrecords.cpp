#include "writers/xls/storedrecords.h"

#include <algorithm>

namespace tarvello::xls {

bool isCell(quint16 type)
{
    switch (type) {
    case Formula:
    case BlankCell:
    case BlankCells:
    case NumberCell:
    case NumberCells:
    case CompactNumberCell:
    case OwnTextCell:
    case RichTextCell:
    case TextCell:
    case TruthCell:
        return true;
    default:
        return false;
    }
}

bool isPartOfCells(quint16 type)
{
    return type == FormulaText || type == ArrayFormula || type == SharedFormula || type == DataTable
           || type == RowBlockEnd || type == Continuation;
}

QString recordName(quint16 type, qsizetype offset)
{
    return QStringLiteral("the record 0x%1 at byte %2 of the workbook's stream")
        .arg(QString::number(type, 16).rightJustified(4, u'0'), QString::number(offset));
}

QList<StoredRecord> partAt(QByteArrayView stream, qsizetype offset)
{
    const QString part = "the part at byte " + QString::number(offset) + " of the workbook's stream";
    QList<StoredRecord> records;
    int level = 0;
    do {
        if (offset > stream.size() - recordHeadSize)
            throwDamaged(records.isEmpty()
                             ? part + ", of " + QString::number(stream.size()) + " bytes, lies past its end"
                             : part + " runs to the end of the stream without an end of its own");
        const quint16 type = u16At(stream, offset);
        const quint16 size = u16At(stream, offset + 2);
        if (records.isEmpty() && type != BeginOfPart)
            throwDamaged(part + " does not begin as a part, with " + recordName(type, offset));
        if (size > longestRecord)
            throwDamaged(recordName(type, offset) + " gives itself " + QString::number(size)
                         + " bytes, more than a record holds");
        if (offset + recordHeadSize + size > stream.size())
            throwDamaged(recordName(type, offset) + " runs past the end of the stream");
        if (type == BeginOfPart && size < 4)
            throwDamaged(recordName(type, offset) + ", the beginning of a part, is cut short");
        if (type == BeginOfPart)
            ++level;
        records += {type, offset, stream.sliced(offset + recordHeadSize, size), level};
        if (type == EndOfPart)
            --level;
        offset = records.last().end();
    } while (level > 0);
    return records;
}

bool isBiff8Part(const StoredRecord &begin, Part part)
{
    return u16At(begin.content, 0) == biff8 && u16At(begin.content, 2) == part;
}

QString sheetNameIn(QByteArrayView entry)
{
    const quint8 length = u8At(entry, 6);
    const bool isWide = u8At(entry, 7) & 1;
    QString name;
    for (qsizetype index = 0; index < length; ++index)
        name += QChar(isWide ? u16At(entry, 8 + 2 * index) : u8At(entry, 8 + index));
    return name;
}

bool hasItsSize(quint16 type, QByteArrayView content)
{
    const qsizetype size = content.size();
    switch (type) {
    case BlankCell:
        return size >= 6;
    case TruthCell:
        return size >= 8;
    case CompactNumberCell:
    case TextCell:
        return size >= 10;
    case NumberCell:
        return size >= 14;
    case RowInfo:
        return size == 16;
    case Formula: {
        constexpr qsizetype formulaAt = 20;
        return size >= formulaAt + 2 && formulaAt + 2 + u16At(content, formulaAt) <= size;
    }
    case BlankCells:
    case NumberCells: {
        // The columns from the first to the last, each with a format or a number and its format
        const qsizetype each = type == BlankCells ? 2 : 6;
        const qsizetype count = (size - 6) / each;
        return size >= 6 + each && (size - 6) % each == 0
               && u16At(content, size - 2) == u16At(content, 2) + count - 1;
    }
    case OwnTextCell: {
        // An empty text may leave out its options. Readers take the counts of runs and phonetics that the
        // options announce, and skip those, wherever that takes them.
        if (size < 9)
            return size == 8 && u16At(content, 6) == 0;
        const quint8 options = u8At(content, 8);
        const qsizetype phoneticsAt = options & textWithRuns ? 11 : 9;
        const qsizetype textAt = phoneticsAt + (options & textWithPhonetics ? 4 : 0);
        if (size < textAt)
            return false;
        const qint64 runs = options & textWithRuns ? u16At(content, 9) : 0;
        const qint64 phonetics = options & textWithPhonetics ? u32At(content, phoneticsAt) : 0;
        return size >= textAt + u16At(content, 6) * (options & wideText ? 2 : 1) + 4 * runs + phonetics;
    }
    case RichTextCell:
        return size >= 9;
    default:
        return true;
    }
}

QList<quint16> formatsOf(quint16 type, QByteArrayView content)
{
    constexpr int formattedRow = 0x80;
    switch (type) {
    case RowInfo:
        // A row's format counts only where its options say that it has one.
        if (!(u16At(content, 12) & formattedRow))
            return {};
        return {quint16(u16At(content, 14) & 0x0fff)};
    case BlankCells:
    case NumberCells: {
        const qsizetype each = type == BlankCells ? 2 : 6;
        QList<quint16> formats;
        for (qsizetype at = 4; at + 2 + 2 <= content.size(); at += each)
            formats += u16At(content, at);
        return formats;
    }
    default:
        return isCell(type) ? QList<quint16>{u16At(content, 4)} : QList<quint16>();
    }
}

bool TextReader::startText()
{
    ++m_textNumber;
    if (!atRecordEnd())
        return true;
    const auto next = std::find_if(m_records.cbegin() + m_record + 1, m_records.cend(),
                                   [](const StoredRecord &record) { return !record.content.isEmpty(); });
    if (next == m_records.cend())
        return false;
    m_record = next - m_records.cbegin();
    m_offset = 0;
    return true;
}

void TextReader::skip(qint64 count)
{
    while (count > 0) {
        while (atRecordEnd())
            nextRecord();
        const qsizetype step = std::min<qint64>(count, content().size() - m_offset);
        m_offset += step;
        count -= step;
    }
}

QString TextReader::characters(qsizetype count, bool isWide)
{
    QString text;
    while (count > 0) {
        // A character of two bytes does not go on from one record into the next: readers pass over a byte
        // left at the end of a record.
        if (isWide && content().size() - m_offset == 1)
            ++m_offset;
        // Some writers leave a record with only the width, and go on in the next, which gives it again.
        while (atRecordEnd()) {
            do
                nextRecord();
            while (atRecordEnd());
            isWide = u8At(content(), m_offset++) & 1;
        }
        const qsizetype taken = std::min<qsizetype>(count, (content().size() - m_offset) / (isWide ? 2 : 1));
        for (qsizetype index = 0; index < taken; ++index)
            text +=
                QChar(isWide ? u16At(content(), m_offset + 2 * index) : u8At(content(), m_offset + index));
        m_offset += taken * (isWide ? 2 : 1);
        count -= taken;
    }
    return text;
}

void TextReader::nextRecord()
{
    if (++m_record == m_records.size())
        throwDamaged("the table of texts ends within the text numbered " + QString::number(m_textNumber)
                     + ", in " + recordName(m_records.last().type, m_records.last().offset));
    m_offset = 0;
}

} // namespace tarvello::xls
