#include "metastock/vestrum.h"

#include "platform/signature.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>
#include <QTemporaryDir>

namespace tarvello {

namespace {

constexpr char fileName[] = "vestrum.dll";
constexpr int libraryMissing = 429;

} // namespace

QString Vestrum::systemCopy() const
{
    return paths::withSeparator(paths::systemFolder()) + fileName;
}

QString Vestrum::programCopy() const
{
    return m_services.folder.file(fileName);
}

QVersionNumber Vestrum::fileVersion(const QString &path)
{
    if (!files::fileExists(path))
        return {};
    const QJsonObject metaData = QPluginLoader(path).metaData();
    if (metaData[u"IID"].toString() != QLatin1StringView(TARVELLO_METASTOCK_LIBRARY_IID))
        return {};
    return QVersionNumber::fromString(metaData[u"MetaData"][u"version"].toString());
}

bool Vestrum::isRecentEnough(const QVersionNumber &version)
{
    return version >= QVersionNumber(4, 8);
}

bool Vestrum::registerCopy(const QString &path)
{
    if (!isRecentEnough(fileVersion(path)))
        return false;
    // It stays loaded until the program ends.
    auto *library = qobject_cast<metastock::MetaStockLibrary *>(QPluginLoader(path).instance());
    if (library)
        m_library = library;
    return library != nullptr;
}

Task<HttpAnswer> Vestrum::downloadVestrum(std::function<void(qint64)> progress, std::stop_token stop)
{
    const HttpAnswer failure{.outcome = HttpAnswer::Outcome::Failed};
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        co_return failure;

    const QString download = scratch.filePath(fileName);
    const HttpRequest request{.address = {Host::Web, "/updatemeta/vestrum.dll"},
                              .progress = [&progress](qint64 received, qint64) { progress(received); }};
    // The release that the signature names is the one that the library says it is, and one that would be
    // loaded: a genuine older library is not stored.
    const auto release = [](const QString &signedVersion, const QString &path) {
        qsizetype end = 0;
        const QVersionNumber version = QVersionNumber::fromString(signedVersion, &end);
        return end == signedVersion.size() && isRecentEnough(version) && fileVersion(path) == version;
    };
    const HttpAnswer answer = co_await downloadSignedFile(
        m_services.http, request, download, m_services.deployment.updatePublicKey, release, stop);
    if (!answer.ok())
        co_return answer;

    QByteArray content;
    tryQuietly([&] { content = files::read(download); });
    if (content.isEmpty() || content.startsWith('<'))
        co_return failure;

    bool stored = false;
    for (const QString &copy : {systemCopy(), programCopy()}) {
        stored |= tryQuietly([&] {
            files::makeFolder(QFileInfo(copy).path());
            files::replace(copy, content);
        });
    }
    co_return stored ? answer : failure;
}

metastock::MetaStockLibrary &Vestrum::library() const
{
    if (!m_library)
        throw Error(libraryMissing, QString("The MetaStock library %1 is missing").arg(QString(fileName)));
    return *m_library;
}

} // namespace tarvello
