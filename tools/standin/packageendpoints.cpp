#include "standin/packageendpoints.h"

#include "core/text.h"
#include "platform/codepage.h"
#include "standin/signingkey.h"
#include "standin/standinservice.h"

#include <map>

namespace tarvello::standin {

namespace {

const std::map<QString, QString> &suffixes()
{
    static const std::map<QString, QString> byMarket = {
        {"udj", ""},    {"gin", ""},    {"usp", ""},    {"ain", ""},    {"aas", ".AX"},
        {"nnz", ".NZ"}, {"sst", ".ST"}, {"dum", ".AS"}, {"nwm", ".OL"}, {"sim", ".SI"},
        {"ft1", ".L"},  {"brm", ".BR"}, {"mim", ".MI"},
    };
    return byMarket;
}

QByteArray marketFile(const QString &market)
{
    QByteArray file;
    for (const QString &code : packageSymbols(market))
        file += toWindows1252(code + u',' + MadeUpMarket::listingOf(code).name) + crlf;
    return file;
}

/// A shell program that writes a quote file for each symbol into the current folder.
QByteArray package(const QString &market, QDate first, QDate last)
{
    QByteArray program = "#!/bin/sh\nset -e\n";
    for (const QString &code : packageSymbols(market)) {
        program += "cat > '" + code.toLower().replace(u'.', u'_').toLatin1() + ".asc' <<'END'\n";
        for (QDate date = std::max(first, MadeUpMarket::firstDayOf(code)); date <= last;
             date = date.addDays(1)) {
            if (date.dayOfWeek() > Qt::Friday)
                continue;
            program += QByteArray::number(dateNumber(date)) + ','
                       + valuesOf(MadeUpMarket::quoteOf(code, date)) + crlf;
        }
        program += "END\n";
    }
    return program;
}

} // namespace

QStringList packageSymbols(const QString &market)
{
    if (market == u"gin")
        return {"^AEX", "^DJI", "^FTSE", "^GSPC", "^IXIC", "^STI"};
    if (market == u"ain")
        return {"^AORD", "^AXJO"};

    QStringList codes = {"ACME", "BOLT", "CRAB", "DUNE"};
    if (market == u"usp")
        codes += QStringList{"FALA", "GEMO", "HANT", "KORA"};
    for (QString &code : codes)
        code += suffixes().at(market);
    return codes;
}

void addPackageEndpoints(StandInService &service, const SigningKey &key, int dayLimit)
{
    const auto lastDay = [&market = service.market()] {
        return market.lastTradingDay().addDays(-packageAge);
    };
    service.serve("/mark/location.txt", "markets");

    // The second is where the program looks when it cannot read the folder file.
    for (const QString &folder : QStringList{"/markets/", "/mark/"}) {
        service.route(folder + "date.txt", [lastDay](const Request &) {
            return Reply{.body = lastDay().toString(u"yyyy/MM/dd").toLatin1()};
        });
        for (const auto &[market, suffix] : suffixes()) {
            const auto program = [=] { return package(market, lastDay().addDays(1 - dayLimit), lastDay()); };
            service.serve(folder + market + ".txt", marketFile(market));
            service.route(folder + market + ".exe", [program](const Request &) {
                return Reply{program(), "application/octet-stream"};
            });
            service.route(folder + market + ".exe.minisig", [program, key, market](const Request &) {
                return Reply{.body = key.sign(program(), market + ".exe")};
            });
        }
    }
}

} // namespace tarvello::standin
