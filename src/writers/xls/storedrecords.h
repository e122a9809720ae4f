#pragma once

#include "writers/xls/records.h"

#include <QList>
#include <QString>

/// Reading the records of a workbook's stream, each as it is stored.
namespace tarvello::xls {

/// A record of the stream that was read
struct StoredRecord
{
    quint16 type;
    qsizetype offset;
    QByteArrayView content;
    int level; ///< 1 for the part's own records, more for those of a part within it

    qsizetype end() const { return offset + recordHeadSize + content.size(); }
};

// What a text's options say follows them
constexpr int wideText = 0x01, textWithPhonetics = 0x04, textWithRuns = 0x08;

/// How a finding names a record of the stream
QString recordName(quint16 type, qsizetype offset);

/// The records of the part that begins at `offset`, to its end.
QList<StoredRecord> partAt(QByteArrayView stream, qsizetype offset);

bool isBiff8Part(const StoredRecord &begin, Part part);

bool isCell(quint16 type);

/// Records that belong to the cells without being one
bool isPartOfCells(quint16 type);

/// A sheet's name in its entry
QString sheetNameIn(QByteArrayView entry);

/// Whether a cell's record holds the fields that its kind and its own fields give it. Readers take what
/// follows them as unused, but a row's size places the cells of its block.
bool hasItsSize(quint16 type, QByteArrayView content);

/// The formats that a cell's record, or a row's, gives its cells, by their numbers in the table of formats
QList<quint16> formatsOf(quint16 type, QByteArrayView content);

/// Reads a table of texts over the records that hold it, where a text may go on from one record to the next.
class TextReader
{
public:
    explicit TextReader(const QList<StoredRecord> &records) : m_records(records) {}

    qsizetype recordIndex() const { return m_record; }
    qsizetype recordStart() const { return m_records.at(m_record).offset; }
    qsizetype inRecord() const { return recordHeadSize + m_offset; }

    /// A text begins in the next record that holds any bytes, if this one has come to its end. False when
    /// none does: the table ends there, whatever its count says.
    bool startText();

    template<typename Number>
    Number take()
    {
        Number value = 0;
        for (qsizetype byte = 0; byte < qsizetype(sizeof(Number)); ++byte) {
            while (atRecordEnd())
                nextRecord();
            value |= Number(u8At(content(), m_offset++)) << (8 * byte);
        }
        return value;
    }

    void skip(qint64 count);

    /// The characters of a text; where they go on in another record, that begins with their width again.
    QString characters(qsizetype count, bool isWide);

private:
    QByteArrayView content() const { return m_records.at(m_record).content; }
    bool atRecordEnd() const { return m_offset == content().size(); }
    void nextRecord();

    const QList<StoredRecord> &m_records;
    qsizetype m_record = 0;
    qsizetype m_offset = 8;      // after the counts
    qsizetype m_textNumber = -1; ///< of the text begun last, from 0 as cells number them
};

} // namespace tarvello::xls
