#pragma once

#include "core/settings.h"
#include "platform/httpclient.h"

#include <QObject>

namespace tarvello {

/// The maker publishes versions as decimal numbers: 1.41 is newer than 1.4, and 1.40 is 1.4.
bool isNewerThanProgram(double version);

/// Compares what is installed with what the maker publishes. No answer counts as nothing newer.
class VersionCheck : public QObject
{
    Q_OBJECT

public:
    VersionCheck(HttpClient &http, Prompts &prompts, const Settings &settings);

    /// Offers a newer version of the program. True when there is one and the user wants it.
    Task<bool> checkNewVersion(std::stop_token stop);

    /// checkNewVersion(), the first time that a run asks.
    Task<> checkVersionOnce(std::stop_token stop);

    /// The published version of the help when it is newer than the installed one, else 0.
    Task<int> checkHelpVersion(std::stop_token stop);

signals:
    /// The user wants the release `version` that the maker offered.
    void updateAccepted(double version);

private:
    Task<HttpAnswer> publishedVersion(std::stop_token stop);
    bool offerNewer(const HttpAnswer &published);

    HttpClient &m_http;
    Prompts &m_prompts;
    const Settings &m_settings;
    bool m_checked = false;
};

} // namespace tarvello
