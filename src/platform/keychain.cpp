#include "platform/keychain.h"

#include <qt6keychain/keychain.h>

namespace tarvello {

Keychain::Keychain(QString service, Clock &clock, Clock::Duration patience, std::stop_token stop)
    : m_service(std::move(service))
    , m_clock(clock)
    , m_patience(patience)
    , m_stop(std::move(stop))
{}

Task<std::optional<QString>> Keychain::read(QString key)
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    std::optional<QString> password;
    co_await run(job, [&] { password = job->textData(); });
    co_return password;
}

Task<bool> Keychain::write(QString key, QString password)
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(password);
    bool stored = false;
    co_await run(job, [&] { stored = true; });
    co_return stored;
}

Task<> Keychain::run(QKeychain::Job *job, std::function<void()> onSuccess)
{
    Wakeup over(m_stop);
    m_clock.callAfter(m_patience, &over, [&over] { over.wake(); });
    QObject::connect(job, &QKeychain::Job::finished, &over, [&] {
        if (job->error() == QKeychain::NoError)
            onSuccess();
        over.wake();
    });
    job->setInsecureFallback(false);
    job->start();
    co_await over;
}

} // namespace tarvello
