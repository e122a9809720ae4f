#include "core/symbolrules.h"

#include <QHash>

namespace tarvello {

bool endsInAny(QStringView symbol, std::initializer_list<QStringView> suffixes)
{
    return std::ranges::any_of(
        suffixes, [symbol](QStringView suffix) { return symbol.endsWith(suffix, Qt::CaseInsensitive); });
}

Region symbolRegion(QStringView symbol)
{
    if (isIndex(symbol))
        return Region::Index;
    if (!symbol.contains(u'.') || endsInAny(symbol, {u"OB", u"PK"}))
        return Region::US;
    if (endsInAny(symbol, {u"AX"}))
        return Region::Australia;
    if (endsInAny(symbol,
                  {u"NZ", u"SG", u"SZ", u"HK", u"BO", u"NS", u"JK", u"KS", u"TW", u"BK", u"SI", u"TWO"}))
        return Region::Asia;
    if (endsInAny(symbol,
                  {u"AS", u"MC", u"CO", u"DE", u"ML", u"DU", u"HA", u"BE", u"PA", u"MI", u"OL", u"ST", u"VI",
                   u"BM", u"BC", u"BI", u"MF", u"MA", u"SW", u"VX", u"IR", u"LS", u"F",  u"D",  u"L",  u"P"}))
        return Region::Europe;
    return Region::Other;
}

bool isIndex(QStringView symbol)
{
    return symbol.startsWith(u'^') || symbol.compare(u"OMXS30.ST", Qt::CaseInsensitive) == 0;
}

bool isFuture(QStringView symbol)
{
    return endsInAny(symbol, {u".NYM", u".CBT", u".CME", u".CMX", u".NYB"});
}

bool isForex(QStringView symbol)
{
    return endsInAny(symbol, {u"=X"});
}

bool tradesWithoutVolume(QStringView symbol)
{
    return isIndex(symbol) || symbol.contains(u"=X", Qt::CaseInsensitive);
}

bool hasOwnServerSuffix(QStringView symbol)
{
    return endsInAny(symbol, {u".AS", u".LS", u".PA", u".BR", u".ST", u".AX"});
}

bool isOwnServerSymbol(QStringView symbol)
{
    return isFuture(symbol) || symbol.endsWith(u'X') || hasOwnServerSuffix(symbol);
}

QString visionDatabaseCode(QStringView symbol)
{
    if (symbol.isEmpty())
        return "TV";
    if (symbol.trimmed().endsWith(u"=X"))
        return "TVX";
    if (isIndex(symbol))
        return "TVIDX";
    const qsizetype dot = symbol.indexOf(u'.');
    if (dot < 0)
        return "TVUS";
    return "TV" + symbol.sliced(dot + 1).toString().toUpper();
}

QString marketOfSuffix(const QString &suffix)
{
    static const QHash<QString, QString> markets = {
        {"TWO", "Taiwan OTC"}, {"I", "Irish"}, {"S", "Swiss"}, {"AS", "Amsterdam"}};
    return markets.value(suffix);
}

} // namespace tarvello
