#pragma once

#include "platform/clock.h"

#include <optional>

namespace QKeychain {
class Job;
}

namespace tarvello {

/// The system's protected store for the user's passwords. There may be none, and it may ask the user to
/// unlock it: so nothing here throws, and every wait ends at a stop or when the patience has run out.
class Keychain
{
public:
    Keychain(QString service, Clock &clock, Clock::Duration patience, std::stop_token stop);

    Task<std::optional<QString>> read(QString key);

    /// True when the password is stored.
    Task<bool> write(QString key, QString password);

private:
    /// Runs a job, which deletes itself. `onSuccess` is called while it still exists.
    Task<> run(QKeychain::Job *job, std::function<void()> onSuccess);

    QString m_service;
    Clock &m_clock;
    Clock::Duration m_patience;
    std::stop_token m_stop;
};

} // namespace tarvello
