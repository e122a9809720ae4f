#include "wizard/marketserver.h"

#include "platform/codepage.h"
#include "platform/signature.h"

#include <QRegularExpression>

namespace tarvello {

namespace {

constexpr Host hosts[] = {Host::Update, Host::UpdateSecondary};

/// One segment of a path, and not only dots and blanks.
bool isUsableFolderName(const QString &name)
{
    static const QRegularExpression plain(R"(\A(?=.*[^ .])[\w .~-]{1,25}\z)");
    return plain.match(name).hasMatch();
}

} // namespace

Task<QString> MarketServer::findFolder(HttpClient &http, std::stop_token stop)
{
    for (const Host host : hosts) {
        const HttpAnswer answer = co_await http.get({.address = {host, "/mark/location.txt"}}, stop);
        if (const QString name = fromWindows1252(answer.body); isUsableFolderName(name))
            co_return name;
    }
    co_return QString("mark");
}

bool MarketServer::askToRetry(Prompts &prompts, const QString &text)
{
    using Button = Prompts::Button;
    return prompts.show({text, Prompts::Icon::Critical, {Button::Retry, Button::Cancel}, "Warning"})
           == Button::Retry;
}

Task<QByteArray> MarketServer::fetch(QString name, Progress progress, std::stop_token stop)
{
    for (const Host host : hosts) {
        const HttpAnswer answer = co_await m_services.http.get(request(host, name, progress), stop);
        if (!answer.body.isEmpty() || stop.stop_requested())
            co_return answer.body;
    }
    co_return QByteArray();
}

Task<HttpAnswer> MarketServer::downloadProgram(QString name, QString path, Progress progress,
                                               std::stop_token stop)
{
    HttpAnswer answer;
    for (const Host host : hosts) {
        // A package holds the quotes of its day, and has no release of its own.
        answer = co_await downloadSignedFile(m_services.http, request(host, name, progress), path,
                                             m_services.deployment.updatePublicKey, {}, stop);
        if (answer.ok() || stop.stop_requested())
            break;
        m_services.log.writeLog("Not downloaded: ", name, ": ", answer.description);
    }
    co_return answer;
}

HttpRequest MarketServer::request(Host host, const QString &name, const Progress &progress) const
{
    return {.address = {host, u'/' + percentEncoded(m_folder) + u'/' + name}, .progress = progress};
}

} // namespace tarvello
