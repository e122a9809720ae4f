#pragma once

#include "core/services.h"

#include <QObject>

namespace tarvello {

Address installerAddress();

/// Fetches the program's installer into a new folder that only this user can enter, so that the file whose
/// signature verified is the one that gets started. Only the release that was offered is taken: an older
/// installer, signed as genuinely, could otherwise be served in its place.
class InstallerDownload : public QObject
{
    Q_OBJECT

public:
    InstallerDownload(Services &services, double offeredVersion)
        : m_services(services)
        , m_offeredVersion(offeredVersion)
    {}

    /// The installer's path. Empty after a failure or a stop, which leave nothing behind.
    Task<QString> downloadUpdate(std::stop_token stop);

signals:
    void received(qint64 bytes);
    void writing();

private:
    Task<QString> fetchInto(QString folder, std::stop_token stop);

    /// Repeats `step` for as long as it fails for want of access to a file or folder.
    void insistOn(const std::function<void()> &step);

    Services &m_services;
    double m_offeredVersion;
};

} // namespace tarvello
