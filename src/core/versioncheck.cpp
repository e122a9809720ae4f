#include "core/versioncheck.h"

#include "core/product.h"
#include "core/text.h"

namespace tarvello {

bool isNewerThanProgram(double version)
{
    return version > leadingNumber(programVersion().toString());
}

VersionCheck::VersionCheck(HttpClient &http, Prompts &prompts, const Settings &settings)
    : m_http(http)
    , m_prompts(prompts)
    , m_settings(settings)
{}

Task<bool> VersionCheck::checkNewVersion(std::stop_token stop)
{
    co_return offerNewer(co_await publishedVersion(stop));
}

Task<> VersionCheck::checkVersionOnce(std::stop_token stop)
{
    if (std::exchange(m_checked, true))
        co_return;
    const HttpAnswer published = co_await publishedVersion(stop);
    // A run that was stopped before the answer came has not made the check.
    if (published.outcome == HttpAnswer::Outcome::Stopped)
        m_checked = false;
    else
        offerNewer(published);
}

Task<HttpAnswer> VersionCheck::publishedVersion(std::stop_token stop)
{
    return m_http.get({.address = {Host::Update, "/update/proversion.txt"}}, std::move(stop));
}

bool VersionCheck::offerNewer(const HttpAnswer &published)
{
    const double version = leadingNumber(published.body);
    if (!isNewerThanProgram(version)
        || !m_prompts.confirm(QString("There is a new version of %1\nDownload now?").arg(programName)))
        return false;
    emit updateAccepted(version);
    return true;
}

Task<int> VersionCheck::checkHelpVersion(std::stop_token stop)
{
    const HttpAnswer answer = co_await m_http.get({.address = {Host::Web, "/onlinehelp/khelp.txt"}}, stop);
    co_return leadingNumber(answer.body) > m_settings.installedHelpVersion ? leadingInteger(answer.body) : 0;
}

} // namespace tarvello
