#pragma once

#include "core/settings.h"
#include "platform/httpclient.h"

#include <QDate>

namespace tarvello {

/// The code that a quote page names as the successor of `symbol`; empty when it names no plausible one.
QString parseChangedTicker(QByteArrayView page, const QString &symbol);

/// The start date that a history page's form shows; invalid when it shows none.
QDate parseStartDate(QByteArrayView page);

/// Reads from the services' web pages what the quotes themselves do not tell about a symbol.
class TickerInspector
{
public:
    TickerInspector(HttpClient &http, const Settings &settings) : m_http(http), m_settings(settings) {}

    /// The code that has replaced `symbol`; empty when there is none.
    Task<QString> findNewTicker(QString symbol, std::stop_token stop);

    /// The first day of the symbol's history; invalid when it cannot be found.
    Task<QDate> findFirstDate(QString symbol, std::stop_token stop);

private:
    Task<QDate> askOwnServer(QString symbol, std::stop_token stop);

    /// No value when the host does not know the symbol.
    Task<std::optional<QDate>> readHistoryPage(Host host, QString symbol, std::stop_token stop);
    Task<QByteArray> fetchUrl(Address address, std::stop_token stop);

    HttpClient &m_http;
    const Settings &m_settings;
};

} // namespace tarvello
