#include "core/versioncheck.h"

#include "core/product.h"
#include "core/text.h"

namespace tarvello {

VersionCheck::VersionCheck(HttpClient &http, Prompts &prompts, const Settings &settings)
    : m_http(http)
    , m_prompts(prompts)
    , m_settings(settings)
{}

Task<bool> VersionCheck::checkNewVersion(std::stop_token stop)
{
    const HttpAnswer answer =
        co_await m_http.get({.address = {Host::Update, "/update/proversion.txt"}}, stop);
    // Versions are published as decimal numbers: 1.41 is newer than 1.4, and 1.40 is not.
    if (leadingNumber(answer.body) <= leadingNumber(programVersion().toString())
        || !m_prompts.confirm(QString("There is a new version of %1\nDownload now?").arg(programName)))
        co_return false;
    emit updateAccepted();
    co_return true;
}

Task<> VersionCheck::checkVersionOnce(std::stop_token stop)
{
    if (!std::exchange(m_checked, true))
        co_await checkNewVersion(stop);
}

Task<int> VersionCheck::checkHelpVersion(std::stop_token stop)
{
    const HttpAnswer answer = co_await m_http.get({.address = {Host::Web, "/onlinehelp/khelp.txt"}}, stop);
    co_return leadingNumber(answer.body) > m_settings.installedHelpVersion ? leadingInteger(answer.body) : 0;
}

} // namespace tarvello
