#include "writers/mysqlrows.h"

#include "core/text.h"
#include "platform/codepage.h"
#include "platform/error.h"

namespace tarvello {

namespace {

/// The suffixes whose table is their own letters and a "q".
constexpr QByteArrayView exchanges[] = {
    "two", "nyb", "cme", "cbt", "cmx", "nym", "ax", "st", "nz", "as", "br", "si", "co", "ol", "de",
    "ls",  "pa",  "mi",  "sw",  "vx",  "vi",  "tw", "sz", "ss", "bk", "sa", "ns", "ks", "kq", "jk",
    "hk",  "ba",  "bo",  "mc",  "ma",  "mx",  "ta", "ir", "ex", "nx", "l",  "i",  "v",
};

QByteArray tenThousandths(QByteArrayView price)
{
    bool isNumber = false;
    const double value = price.toDouble(&isNumber);
    if (!isNumber || !isPlausibleValue(value))
        throw Error(Error::InvalidArgument,
                    QString("The price \"%1\" is not a number").arg(fromWindows1252(price)));
    // The product is off only in its 17th digit, and the text has 15.
    return numberText(value * 10000);
}

} // namespace

QByteArray quoteTableOf(QStringView code)
{
    if (code.endsWith(u"=X", Qt::CaseInsensitive))
        return "cuq";
    if (code.endsWith(u".MCE", Qt::CaseInsensitive))
        return "mcq";
    const qsizetype dot = code.lastIndexOf(u'.');
    const QByteArray suffix = code.sliced(dot + 1).toUtf8().toLower();
    if (dot < 0 || std::ranges::find(exchanges, QByteArrayView(suffix)) == std::end(exchanges))
        return {};
    return suffix + 'q';
}

QByteArrayList quoteRow(const QString &code, const HistoryDay &day)
{
    return {tenThousandths(day.open),
            tenThousandths(day.high),
            tenThousandths(day.low),
            tenThousandths(day.close),
            day.volume.toByteArray(),
            QByteArray::number(dateNumber(day.date)),
            code.toUtf8()};
}

} // namespace tarvello
