#include "core/symboltables.h"
#include "core/text.h"
#include "fuzz/targets.h"
#include "platform/bridgeprotocol.h"
#include "platform/codepage.h"
#include "quotes/historydecoder.h"
#include "quotes/quoteparser.h"
#include "quotes/searchparser.h"
#include "quotes/tickerinspector.h"
#include "runs/forextick.h"
#include "wizard/listbuilder.h"
#include "writers/filenames.h"
#include "writers/kbfwriter.h"
#include "writers/linelayouts.h"

namespace tarvello::fuzz {

namespace {

const QDate today(currentYear, 6, 15);

/// Takes a day that a parser has accepted through every layout.
void checkWritable(const LineLabels &labels, const HistoryDay &day)
{
    require(day.date.isValid(), "a day has a date");
    for (const QByteArrayView number : {day.open, day.high, day.low, day.close, day.volume}) {
        const auto isNumeric = [](char c) { return QByteArrayView("-.0123456789").contains(c); };
        require(std::ranges::all_of(number, isNumeric) && isPlausibleValue(leadingNumber(number)),
                "a value is a plain, finite number");
    }

    const QByteArray ascii = textLine(TextLayout::Ascii, "A", day);
    require(storedLineDate(TextLayout::Ascii, ascii, today) == dateNumber(day.date), "a date reads back");
    // Two digits for the year hold the last hundred years; the writers leave out what is older.
    const QByteArray prn = textLine(TextLayout::StockguruPrn, "A", day);
    require((storedLineDate(TextLayout::StockguruPrn, prn, today) == dateNumber(day.date))
                == (day.date > today.addDays(1).addYears(-100)),
            "a date of the last hundred years reads back from two digits");
    const QByteArray lines = ascii + textLine(TextLayout::StockguruPrn, "A", day)
                             + textLine(TextLayout::AdvancedGet, "A", day) + ami1Line(labels, day, true)
                             + ami2Line(labels, withFourDecimals(day), true)
                             + advLine(labels, day, Century::Written) + visionRecord(labels, day);
    require(!lines.contains('\r') && !lines.contains('\n'), "a day stays on its line");
    require(vikingenRecord(labels, day).count('\n') == 2, "a record keeps to its three lines");
    kbfRecord(day.date, leadingNumber(day.high), leadingNumber(day.low), leadingNumber(day.close),
              leadingNumber(day.volume));
}

} // namespace

void quoteAnswer(const QByteArray &input)
{
    const QuoteRules ownServer{.today = today, .ownServer = true};
    const QuoteRules publicService{.today = today,
                                   .rejectZeroVolume = true,
                                   .firstSymbol = "FIRST",
                                   .australianDate = today.addDays(1),
                                   .quoteRegion = "US"};
    for (const auto &[quote, verdict] : parseQuotes(input, ownServer) + parseQuotes(input, publicService)) {
        if (verdict != Verdict::Accepted)
            continue;
        require(quote.date <= today.addDays(1), "a quote is not from the future");
        checkWritable({quote.symbol, quote.name, quote.time}, HistoryDay::of(quote));
        for (const bool byName : {false, true}) {
            const QString stem = fileStem({quote.symbol, quote.name}, byName);
            require(!stem.contains(u'/') && !stem.contains(u'\\') && stem != u"..",
                    "a file stays in its folder");
        }
    }
}

void historyAnswer(const QByteArray &input)
{
    const DateRange period{{1000, 1, 1}, today.addDays(7)};
    for (const bool strict : {false, true}) {
        const DecodedHistory history = decodeHistory(input, {"A", today, period, strict, strict});
        QDate previous;
        for (const HistoryDay &day : history.days) {
            checkWritable({"A", "Name"}, day);
            require(history.first <= day.date && day.date <= history.last, "the range holds every day");
            require(period.first <= day.date && day.date <= today.addDays(1),
                    "a day lies in the period asked for, and not in the future");
            require(day.date.year() >= 1000, "a day has eight digits");
            require(previous < day.date, "each day comes once, in order");
            previous = day.date;
        }
    }
}

void webPage(const QByteArray &input)
{
    parseResultPage(input, ResultPage::Lookup, "Stock");
    parseResultPage(input, ResultPage::Lookup, "Other");
    parseResultPage(input, ResultPage::FuturesChain, "Future");
    parseSymbolLines(input, IndexLines::Keep, "ASKED");
    parseSymbolLines(input, IndexLines::Drop);
    parseStartDate(input);
    require(!parseChangedTicker(input, "OLD").contains(u'/'), "a new ticker is no path");
}

/// The last fields of the lines serve as the texts of a forex pair, topic by topic.
void bridgeLines(const QByteArray &input)
{
    ReceivedPair received;
    size_t topic = 0;
    for (const QByteArrayView line : splitFields(input, '\n')) {
        const bridge::Fields fields = bridge::parseLine({line.begin(), line.end()});
        require(bridge::parseLine(bridge::formatLine(fields)) == fields, "a line reads back");
        received.texts[topic++ % received.texts.size()] = QString::fromStdString(fields.back());
    }
    for (const PriceRule rule : {PriceRule::Bid, PriceRule::Ask, PriceRule::Mean}) {
        if (const auto tick = forexTick(received, rule))
            require(dateFromNumber(tick->date).isValid() && isPlausibleValue(tick->close), "a tick is sound");
    }
}

/// What a market file yields is what the same symbols yield when written out again.
void marketFile(const QByteArray &input)
{
    const QList<NamedSymbol> symbols = marketSymbols(input);
    QByteArray written;
    for (const NamedSymbol &symbol : symbols) {
        require(!symbol.code.trimmed().isEmpty(), "a code is not blank");
        require(!(symbol.code + symbol.name).contains(u'\n'), "a line holds one symbol");
        written += toWindows1252(symbol.code + u',' + symbol.name) + "\r\n";
    }
    require(marketSymbols(written) == symbols, "the symbols read back");
}

/// The first line is the published version, the rest the table.
void symbolTable(const QByteArray &input)
{
    const qsizetype end = input.indexOf('\n');
    const QByteArrayView published = QByteArrayView(input).first(end < 0 ? input.size() : end);
    for (const int installed : {0, 7, std::numeric_limits<int>::max()}) {
        if (const std::optional<int> version = newerTableVersion(published, installed)) {
            require(*version > installed, "a newer version is newer");
            require(!newerTableVersion(published, *version), "a table is fetched once");
        }
    }
    for (const auto &[code, value] : symbolTableLines(QByteArrayView(input).sliced(published.size()))) {
        for (const QString &field : {code, value})
            require(!field.isEmpty() && !field.contains(u',') && !field.contains(u'\n'), "a field is whole");
        dateFromNumber(leadingInteger(value));
    }
}

} // namespace tarvello::fuzz
