#include "shell/installer.h"

#include "core/product.h"
#include "core/versioncheck.h"
#include "platform/signature.h"

#include <QRegularExpression>

namespace tarvello {

namespace {

constexpr qint64 smallestInstaller = 100'000;

/// The installer's signature names its release as the maker publishes it, "version:1.5".
bool isRelease(const QString &signedVersion, double offered)
{
    static const QRegularExpression number(R"(\A\d{1,9}(\.\d{1,9})?\z)");
    return number.match(signedVersion).hasMatch() && signedVersion.toDouble() == offered
           && isNewerThanProgram(offered);
}

bool isAccessError(const Error &error)
{
    return QList<int>{Error::PermissionDenied, Error::FileAccess, Error::PathNotFound, Error::FileNotFound}
        .contains(error.number());
}

} // namespace

Address installerAddress()
{
    return {.host = Host::Update, .path = "/update/tvpro/setuppro.exe"};
}

Task<QString> InstallerDownload::downloadUpdate(std::stop_token stop)
{
    QString folder;
    try {
        insistOn([&folder] { folder = files::makePrivateFolder(); });
        co_return co_await fetchInto(folder, stop);
    } catch (const Error &error) {
        m_services.log.writeLog("Update failed: ", error.description());
        files::deleteFolderTree(folder);
        co_return QString();
    }
}

Task<QString> InstallerDownload::fetchInto(QString folder, std::stop_token stop)
{
    const QString path = folder + "/setup1.exe";
    const auto report = [this](qint64 bytes, qint64 announced) {
        emit received(bytes);
        if (bytes == announced)
            emit writing();
    };
    const auto offered = [version = m_offeredVersion](const QString &signedVersion, const QString &) {
        return isRelease(signedVersion, version);
    };
    const HttpAnswer answer =
        co_await downloadSignedFile(m_services.http, {.address = installerAddress(), .progress = report},
                                    path, m_services.deployment.updatePublicKey, offered, stop);
    if (!answer.ok())
        throw Error(Error::DeviceFailure, answer.description);
    if (files::File::openForReading(path).size() < smallestInstaller)
        throw Error(Error::BadFileFormat, "The download is too small for an installer");
    emit writing();
    co_return path;
}

void InstallerDownload::insistOn(const std::function<void()> &step)
{
    for (;;) {
        try {
            return step();
        } catch (const Error &error) {
            if (!isAccessError(error))
                throw;
            m_services.prompts.inform(QString("Please close %1").arg(programName), Prompts::Icon::Critical);
        }
    }
}

} // namespace tarvello
