#include "platform/hosts.h"

#include "platform/paths.h"

namespace tarvello {

QString percentEncoded(QStringView text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text.toString(), "^=,:@!$'()*"));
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
