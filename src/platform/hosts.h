#pragma once

#include <QHash>
#include <QString>
#include <QUrl>

namespace tarvello {

/// What a host is for. Each role has a line under [hosts] in tarvello.ini; no host is built in.
enum class Host {
    CsvMain,
    CsvUk,
    CsvAu,
    CsvSg,
    CsvHk,
    CsvIt,
    FinanceDomain,
    History,
    Lookup,
    PageMain,
    PageSg,
    PageAu,
    NewsAu,
    NewsUk,
    FinanceUk,
    ResearchAsia,
    QuoteServer,
    Update,
    UpdateSecondary,
    Web,
    MakerWeb,
};

/// A resource on whichever host plays a role.
struct Address
{
    Host host;
    QString path;           ///< with its query; outside text in it has gone through percentEncoded()
    QString subdomain = {}; ///< put before the host's name, if not empty

    bool operator==(const Address &) const = default;
};

/// Escapes the characters of a symbol or search text that would change the request it is part of.
QString percentEncoded(QStringView text);

class Hosts
{
public:
    Hosts() = default;

    /// From the lines under [hosts]: "host[:port][/prefix]" by key, "default" standing in for the rest. A
    /// line may begin with "http://"; one with another scheme throws Error, since requests are plain HTTP.
    explicit Hosts(QHash<QString, QString> lines);

    static QStringList keys();
    static QString key(Host host);

    /// Tells the user which line to fill in.
    static QString missingHostMessage(Host host);

    bool isSet(Host host) const { return !line(host).isEmpty(); }

    /// The full address as text, as it is logged; empty when the role has no host.
    QString text(const Address &address) const;

    /// Invalid when the role has no host.
    QUrl url(const Address &address) const { return QUrl(text(address)); }

private:
    QString line(Host host) const;

    QHash<QString, QString> m_lines;
};

} // namespace tarvello
