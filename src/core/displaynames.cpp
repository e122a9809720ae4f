#include "core/displaynames.h"

#include <span>

namespace tarvello {

namespace {

struct Entry
{
    QStringView code;
    QStringView name;
};

constexpr Entry indices[] = {
    {u"^NYI", u"NYSE International 100"},
    {u"^NYL", u"NYSE World Leaders"},
    {u"^DJI", u"Dow 30 Industrial"},
    {u"^DJA", u"Dow 65 Composite"},
    {u"^DJT", u"Dow 20 Transportation"},
    {u"^DJU", u"Dow 15 Utilities"},
    {u"^DJC", u"Dow AIG Commodity Index C"},
    {u"^IXBK", u"Nasdaq Banks"},
    {u"^NBI", u"Nasdaq Biotech"},
    {u"^IXIC", u"Nasdaq Composite"},
    {u"^IXK", u"Nasdaq Computers"},
    {u"^IXF", u"Nasdaq Financials 100"},
    {u"^IXID", u"Nasdaq Industrials"},
    {u"^IXIS", u"Nasdaq Insurance"},
    {u"^IXQ", u"Nasdaq National Market Composite"},
    {u"^IXFN", u"Nasdaq Financials"},
    {u"^IXUT", u"Nasdaq Telecommunications"},
    {u"^IXTR", u"Nasdaq Transportation"},
    {u"^NDX", u"Nasdaq 100"},
    {u"^OEX", u"S&P 100"},
    {u"^MID", u"S&P 400 MidGap"},
    {u"^GSPC", u"S&P 500"},
    {u"^SPSUPX", u"S&P 1500"},
    {u"^SML", u"S&P 600 SmallCap"},
    {u"^DJUSEN", u"Dow U.S. Oil & Gas Index"},
    {u"^CTIUS", u"AMEX CTIUS"},
    {u"^DOT", u"AMEX DOT"},
    {u"^DWC", u"Dow DWC"},
    {u"^NEX", u"AMEX NEX"},
    {u"^SETI", u"Thailand SETI"},
    {u"^XAU", u"AMEX XAU"},
    {u"^ZHI", u"AMEX ZHI"},
    {u"^ATX", u"Vienna ATX"},
    {u"^JKSE", u"Jakarta JKSE"},
    {u"^SMSI", u"Madrid SMSI"},
    {u"^MXX", u"Mexico MXX"},
    {u"^MDAXI", u"DAX MIDCAP"},
    {u"^SDAXI", u"DAX PERF IND"},
    {u"^MCAPM", u"DAX MIDCAP MARKET PERF"},
    {u"^MIDEX", u"MIDEX MILAN"},
    {u"^OMXC20C", u"COPENHAGEN OMX20"},
    {u"^OMXSPI", u"COPENHAGEN OMX ALL SHARE"},
    {u"^FCHI", u"PARIS CAC 40"},
    {u"^GEXI", u"DAX TOTAL RETURN"},
    {u"^AORD", u"ASX All Ordinaries"},
    {u"^GDAXI", u"DAX INDEX"},
    {u"^DYI", u"AMEX DYNAMIC MARKET INTELLIDEX INDEX"},
    {u"^DYO", u"AMEX Dynamic OTC Intellidex Index"},
    {u"^AEX", u"Amsterdam AEX"},
    {u"^AMX", u"Amsterdam AMX"},
    {u"^SPMIB", u"MILAN S&P / MIB INDX"},
    {u"^SSMI", u"VTX SSMI"},
    {u"^SSEC", u"Shanghai SSE Composite Index"},
    {u"^STI", u"Singapore Straits Times Index"},
    {u"^TECDAX", u"DAX TECDAX INDEX"},
    {u"^DXS", u"AMEX THE SPADE DEFENSE INDEX"},
    {u"^TWII", u"TAIWAN TSEC weighted index"},
    {u"^SESD", u"SINGAPORE SESDAQ"},
    {u"^VIDX", u"VIEANNA VIDX"},
    {u"^PSE", u"Pacific Exchange Technology"},
    {u"^XMI", u"Major market"},
    {u"^BSESN", u"Bombay BSE 30"},
    {u"^BSRI", u"Singapore BT-SRI"},
    {u"^XU100", u"Turkey ISE National-100"},
    {u"^GSPTSE", u"Canada S&P/TSX Composite Index"},
    {u"^SPCDNX", u"Canada S&P/TSX Venture Composite Index"},
    {u"^SPTSECP", u"Canada S&P TSX 60 Capped"},
    {u"^SPTSECP3", u"Canada S&P TSX 300 Capped"},
    {u"^SPTSEM", u"Canada Midcap"},
    {u"^SPTSES", u"Canada Smallcap"},
    {u"^SPTTEN", u"Canada Energy"},
    {u"^SPTTFS", u"Canada Financials"},
    {u"^SPTTGD", u"Canada Gold"},
    {u"^SPTTTK", u"Canada Information Technology"},
    {u"^GSPTTCD", u"Consumer Discretionary"},
    {u"^GSPTTCS", u"Canada Consumer Staples"},
    {u"^GSPTTHC", u"Canada Health Care"},
    {u"^GSPTTMN", u"Canada Diversified Metals & Mining"},
    {u"^GSPTTMT", u"Canada Materials"},
    {u"^GSPTTRE", u"Canada Real Estate"},
    {u"^GSPTTTS", u"Canada Telecommunications Services"},
    {u"^GSPTTUT", u"Canada Utilities"},
    {u"^GSPTTIN", u"Canada Industrials"},
};

constexpr Entry exchanges[] = {
    {u"AMEX", u"American Stock Exchange"},
    {u"CDNX", u"TSX Canada"},
    {u"ASX", u"Australia"},
    {u"HKSE", u"Hong Kong"},
    {u"KOSDAQ", u"South Korea"},
    {u"KSE", u"South Korea"},
    {u"MCE", u"Madrid"},
    {u"NSE", u"India"},
    {u"NYSE", u"New York"},
    {u"NZSE", u"New Zealand"},
    {u"OTHER OTC", u"Pink Sheet"},
    {u"SES", u"Singapore"},
    {u"SET", u"Thailand"},
    {u"CBT", u"Chicago Board of Trade"},
    {u"CME", u"Chicago Mercantile Exchange"},
    {u"CMX", u"New York Commodities Exchange"},
    {u"NYB", u"New York Board of Trade"},
    {u"NYM", u"New York Mercantile Exchange"},
    {u"OPR", u"US Options"},
};

QString lookUp(std::span<const Entry> table, QStringView code)
{
    const auto entry = std::ranges::find(table, code, &Entry::code);
    return entry == table.end() ? QString() : entry->name.toString();
}

} // namespace

QString indexName(QStringView code)
{
    return lookUp(indices, code);
}

QString exchangeName(const QString &code)
{
    const QString name = lookUp(exchanges, code.trimmed().toUpper());
    return name.isEmpty() ? code : code + u' ' + name;
}

} // namespace tarvello
