#pragma once

#include "metastock/library/interface.h"
#include "metastock/library/values.h"

namespace tarvello::metastock {

/// What a record of an index says of a security.
struct IndexEntry
{
    int number = 0;
    QString symbol;
    QString name;
    char period = 'D';
    int interval = 0;
    quint8 fieldMask = 0; ///< 0 when it is not known
    int fieldCount = 0;
    int firstDate = firstStorableDate; ///< as MASTER or XMASTER list them
    int lastDate = firstStorableDate;

    Periodicity periodicity() const;
};

/// The bytes of one of the three indexes. A change touches only its own fields of a record.
class IndexLayout
{
public:
    static const IndexLayout &master();
    static const IndexLayout &emaster();
    static const IndexLayout &xmaster();

    virtual ~IndexLayout() = default;

    virtual QString fileName() const = 0;

    /// Of the header too.
    virtual qsizetype recordSize() const = 0;

    virtual QByteArray newHeader() const;

    /// Negative when the header is not one of this index.
    virtual qint64 recordCount(QByteArrayView header) const;
    virtual void setCounts(QByteArray &header, int records, int highestNumber) const;

    virtual int numberOf(QByteArrayView record) const = 0;
    virtual IndexEntry read(QByteArrayView record) const = 0;
    QByteArray newRecord(const IndexEntry &entry) const;
    virtual void setSymbol(QByteArray &record, const QString &symbol) const = 0;
    virtual void setName(QByteArray &record, const QString &name) const = 0;
    virtual void setDates(QByteArray &record, const Bar &first, const Bar &last) const = 0;

private:
    /// Writes the fields of a new record that never change.
    virtual void describe(QByteArray &record, const IndexEntry &entry) const = 0;
};

} // namespace tarvello::metastock
