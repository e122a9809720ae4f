#include "metastock/library/indexrecords.h"

#include "metastock/library/datafile.h"

#include <bit>

namespace tarvello::metastock {

namespace {

constexpr qsizetype longestName = 45; // fits under any number

/// MASTER has only the count of the fields.
quint8 usualMask(int fieldCount, char period)
{
    constexpr quint8 optional[] = {fields::open | fields::openInterest, fields::openInterest, 0};
    const bool hasTime = period == 'I' || fieldCount == 8;
    const int index = fieldCount - (hasTime ? 6 : 5);
    if (index < 0 || index >= std::ssize(optional))
        return 0;
    return (hasTime ? fields::intraday : fields::daily) & ~optional[index];
}

class Master : public IndexLayout
{
public:
    QString fileName() const override { return "MASTER"; }
    qsizetype recordSize() const override { return 53; }
    int numberOf(QByteArrayView record) const override { return valueAt<quint8>(record, Number); }

    IndexEntry read(QByteArrayView record) const override
    {
        const int fieldCount = valueAt<quint8>(record, FieldCount);
        return {numberOf(record),
                symbolField.read(record),
                nameField.read(record),
                record[Period],
                valueAt<quint16>(record, Interval),
                usualMask(fieldCount, record[Period]),
                fieldCount,
                longDate(fromMbf(valueAt<quint32>(record, FirstDate))),
                longDate(fromMbf(valueAt<quint32>(record, LastDate)))};
    }

    void setSymbol(QByteArray &record, const QString &symbol) const override
    {
        symbolField.write(record, symbol);
    }

    void setName(QByteArray &record, const QString &name) const override { nameField.write(record, name); }

    void setDates(QByteArray &record, const Bar &first, const Bar &last) const override
    {
        putValue<quint32>(record, FirstDate, toMbf(shortDate(first.date)));
        putValue<quint32>(record, LastDate, toMbf(shortDate(last.date)));
    }

private:
    enum Offset {
        Number = 0,
        Mark = 1,
        BarSize = 3,
        FieldCount = 4,
        FirstDate = 25,
        LastDate = 29,
        Period = 33,
        Interval = 34,
        Flags = 50,
    };
    static constexpr TextField nameField{7, 16, ' '};
    static constexpr TextField symbolField{36, 14, ' '};

    void describe(QByteArray &record, const IndexEntry &entry) const override
    {
        putValue<quint8>(record, Number, entry.number);
        putValue<quint16>(record, Mark, 0x65);
        putValue<quint8>(record, BarSize, 4 * entry.fieldCount);
        putValue<quint8>(record, FieldCount, entry.fieldCount);
        record[Period] = entry.period;
        putValue<quint16>(record, Interval, entry.interval);
        putValue<quint16>(record, Flags, 0x2020);
    }
};

class Emaster : public IndexLayout
{
public:
    QString fileName() const override { return "EMASTER"; }
    qsizetype recordSize() const override { return 192; }
    int numberOf(QByteArrayView record) const override { return valueAt<quint8>(record, Number); }

    IndexEntry read(QByteArrayView record) const override
    {
        const QString shortName = shortNameField.read(record);
        const QString wholeName = wholeNameField.read(record);
        return {numberOf(record),
                symbolField.read(record),
                !wholeName.isEmpty() && wholeName.startsWith(shortName) ? wholeName : shortName,
                record[Period],
                valueAt<quint16>(record, Interval),
                valueAt<quint8>(record, FieldMask),
                valueAt<quint8>(record, FieldCount)};
    }

    void setSymbol(QByteArray &record, const QString &symbol) const override
    {
        symbolField.write(record, symbol);
    }

    void setName(QByteArray &record, const QString &name) const override
    {
        shortNameField.write(record, name);
        wholeNameField.write(record, name.size() > shortNameField.size ? name.left(longestName) : QString());
    }

    void setDates(QByteArray &record, const Bar &first, const Bar &last) const override
    {
        if (valueAt<float>(record, FirstDate) != shortDate(first.date))
            putValue<quint32>(record, FirstLongDate, first.date);
        putValue<float>(record, FirstDate, shortDate(first.date));
        putValue<float>(record, LastDate, shortDate(last.date));
        if (record.at(Period) == 'I') {
            putValue<float>(record, FirstTime, float(first.time));
            putValue<float>(record, LastTime, float(last.time));
        }
    }

private:
    enum Offset {
        Mark = 0,
        Number = 2,
        FieldCount = 6,
        FieldMask = 7,
        Flag = 9,
        Period = 60,
        Interval = 62,
        FirstDate = 64,
        FirstTime = 68,
        LastDate = 72,
        LastTime = 76,
        FirstLongDate = 126,
    };
    static constexpr TextField symbolField{11, 14};
    static constexpr TextField shortNameField{32, 16};
    static constexpr TextField wholeNameField{139, 53};

    void describe(QByteArray &record, const IndexEntry &entry) const override
    {
        putValue<quint16>(record, Mark, 0x3636);
        putValue<quint8>(record, Number, entry.number);
        putValue<quint8>(record, FieldCount, entry.fieldCount);
        putValue<quint8>(record, FieldMask, entry.fieldMask);
        record[Flag] = ' ';
        record[Period] = entry.period;
        putValue<quint16>(record, Interval, entry.interval);
    }
};

class Xmaster : public IndexLayout
{
public:
    QString fileName() const override { return "XMASTER"; }
    qsizetype recordSize() const override { return 150; }

    QByteArray newHeader() const override
    {
        QByteArray header = IndexLayout::newHeader();
        putValue<quint32>(header, Signature, signature);
        putValue<quint16>(header, Version, 800);
        return header;
    }

    qint64 recordCount(QByteArrayView header) const override
    {
        return valueAt<quint32>(header, Signature) == signature ? qint64(valueAt<quint32>(header, Count))
                                                                : -1;
    }

    void setCounts(QByteArray &header, int records, int highestNumber) const override
    {
        putValue<quint32>(header, Count, records);
        putValue<quint32>(header, CountAgain, records);
        putValue<quint32>(header, NextNumber, highestNumber + 1);
    }

    int numberOf(QByteArrayView record) const override { return valueAt<quint16>(record, Number); }

    IndexEntry read(QByteArrayView record) const override
    {
        const auto mask = valueAt<quint8>(record, FieldMask);
        return {numberOf(record),    symbolField.read(record),           nameField.read(record),
                record[Period],      valueAt<quint16>(record, Interval), mask,
                std::popcount(mask), valueAt<qint32>(record, FirstDate), valueAt<qint32>(record, LastDate)};
    }

    void setSymbol(QByteArray &record, const QString &symbol) const override
    {
        symbolField.write(record, symbol);
    }

    void setName(QByteArray &record, const QString &name) const override
    {
        nameField.write(record, name.left(longestName));
    }

    void setDates(QByteArray &record, const Bar &first, const Bar &last) const override
    {
        if (valueAt<qint32>(record, FirstDate) != first.date)
            putValue<qint32>(record, FirstDateAgain, first.date);
        putValue<qint32>(record, FirstDate, first.date);
        putValue<qint32>(record, LastDate, last.date);
    }

private:
    enum HeaderOffset { Signature = 0, Version = 4, Count = 10, CountAgain = 14, NextNumber = 18 };
    enum Offset {
        Mark = 0,
        Period = 62,
        Interval = 63,
        Number = 65,
        FieldMask = 70,
        FirstDateAgain = 104,
        FirstDate = 108,
        LastDate = 116,
    };
    static constexpr quint32 signature = 0x4d58'fe5d;
    static constexpr TextField symbolField{1, 15};
    static constexpr TextField nameField{16, 46};

    void describe(QByteArray &record, const IndexEntry &entry) const override
    {
        record[Mark] = 1;
        record[Period] = entry.period;
        putValue<quint16>(record, Interval, entry.interval);
        putValue<quint16>(record, Number, entry.number);
        putValue<quint8>(record, FieldMask, entry.fieldMask);
    }
};

} // namespace

Periodicity IndexEntry::periodicity() const
{
    if (period == 'I' && interval == 0)
        return Periodicity::Intraday;
    return period == 'D' ? Periodicity::Daily : Periodicity::Other;
}

const IndexLayout &IndexLayout::master()
{
    static const Master layout;
    return layout;
}

const IndexLayout &IndexLayout::emaster()
{
    static const Emaster layout;
    return layout;
}

const IndexLayout &IndexLayout::xmaster()
{
    static const Xmaster layout;
    return layout;
}

QByteArray IndexLayout::newHeader() const
{
    return {recordSize(), '\0'};
}

qint64 IndexLayout::recordCount(QByteArrayView header) const
{
    return valueAt<quint16>(header, 0);
}

void IndexLayout::setCounts(QByteArray &header, int records, int highestNumber) const
{
    putValue<quint16>(header, 0, records);
    putValue<quint16>(header, 2, highestNumber);
}

QByteArray IndexLayout::newRecord(const IndexEntry &entry) const
{
    QByteArray record(recordSize(), '\0');
    describe(record, entry);
    setSymbol(record, entry.symbol);
    setName(record, entry.name);
    setDates(record, {.date = entry.firstDate}, {.date = entry.lastDate});
    return record;
}

} // namespace tarvello::metastock
