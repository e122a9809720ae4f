#pragma once

#include "core/services.h"

namespace tarvello {

/// The folder of market files on the maker's two update hosts. The second is asked when the first fails.
class MarketServer
{
public:
    using Progress = decltype(HttpRequest::progress);

    MarketServer(Services &services, QString folder) : m_services(services), m_folder(std::move(folder)) {}

    /// The name of the folder that holds the files at present.
    static Task<QString> findFolder(HttpClient &http, std::stop_token stop);

    /// The warning for when nothing at all has arrived.
    static bool askToRetry(Prompts &prompts, const QString &text);

    /// Empty when neither host has sent anything.
    Task<QByteArray> fetch(QString name, Progress progress, std::stop_token stop);

    /// Stores a program as `path`, but only a whole one that bears the maker's signature.
    Task<HttpAnswer> downloadProgram(QString name, QString path, Progress progress, std::stop_token stop);

private:
    HttpRequest request(Host host, const QString &name, const Progress &progress) const;

    Services &m_services;
    QString m_folder;
};

} // namespace tarvello
