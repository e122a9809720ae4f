#include "platform/hosts.h"

#include "platform/error.h"
#include "platform/paths.h"

#include <QRegularExpression>

namespace tarvello {

QString percentEncoded(QStringView text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text.toString(), "^=,:@!$'()*"));
}

Hosts::Hosts(QHash<QString, QString> lines) : m_lines(std::move(lines))
{
    static const QRegularExpression scheme("^([a-z][a-z0-9+.-]*)://",
                                           QRegularExpression::CaseInsensitiveOption);
    for (auto line = m_lines.begin(); line != m_lines.end(); ++line) {
        const QRegularExpressionMatch match = scheme.match(*line);
        if (!match.hasMatch())
            continue;
        if (match.captured(1).compare(u"http", Qt::CaseInsensitive) != 0) {
            throw Error(Error::InvalidArgument,
                        QString("The line \"%1=%2\" under [hosts] in tarvello.ini names %3, but the program "
                                "speaks plain HTTP only. Write the host as host[:port][/prefix].")
                            .arg(line.key(), *line, match.captured(1)));
        }
        *line = line->sliced(match.capturedLength());
    }
}

QStringList Hosts::keys()
{
    // In the order of Host.
    return {"csv_main",         "csv_uk",  "csv_au",     "csv_sg",        "csv_hk",       "csv_it",
            "finance_domain",   "history", "lookup",     "page_main",     "page_sg",      "page_au",
            "news_au",          "news_uk", "finance_uk", "research_asia", "quote_server", "update",
            "update_secondary", "web",     "maker_web"};
}

QString Hosts::key(Host host)
{
    return keys().at(qToUnderlying(host));
}

QString Hosts::missingHostMessage(Host host)
{
    return QString("No server is set for this request.\n"
                   "Fill in the line \"%1\" or \"default\" under [hosts] in tarvello.ini.")
        .arg(key(host));
}

QString Hosts::line(Host host) const
{
    const QString own = m_lines.value(key(host));
    return own.isEmpty() ? m_lines.value("default") : own;
}

QString Hosts::text(const Address &address) const
{
    const QString host = paths::withoutSeparator(line(address.host));
    if (host.isEmpty())
        return {};
    return "http://" + (address.subdomain.isEmpty() ? host : address.subdomain + u'.' + host) + address.path;
}

} // namespace tarvello
