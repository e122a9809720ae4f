#include "platform/signature.h"
#include "standin/signingkey.h"
#include "support/servicestest.h"

#include <QProcess>

namespace tarvello::test {

TEST(Signature, AgreesWithMinisign)
{
    const QTemporaryDir folder;
    const QString file = folder.filePath("code");
    const auto minisign = [&](const QStringList &arguments) {
        QProcess process;
        process.setWorkingDirectory(folder.path());
        process.start("minisign", arguments);
        ASSERT_TRUE(process.waitForFinished() && process.exitCode() == 0)
            << process.readAllStandardError().toStdString();
    };
    minisign({"-G", "-W", "-p", "public", "-s", "secret"});
    const QString key = QString::fromLatin1(files::read(folder.filePath("public")).split('\n').value(1));

    // What the test of a release is handed, or "refused" when the signature did not verify.
    const auto versionIn = [&file, &key](const QByteArray &signature) {
        QString seen = "refused";
        verifySignature(file, signature, key, {"code", [&seen](const QString &version, const QString &) {
                                                   seen = version;
                                                   return true;
                                               }});
        return seen;
    };

    for (const QStringList &form : {QStringList(), QStringList{"-l"}}) {
        files::replace(file, "genuine");
        minisign(QStringList{"-S", "-s", "secret", "-m", "code"} + form);
        const QByteArray signature = files::read(file + ".minisig");

        EXPECT_TRUE(verifySignature(file, signature, key, {"code"}));
        EXPECT_FALSE(verifySignature(file, signature, key, {"setuppro.exe"}));
        EXPECT_FALSE(verifySignature(file, signature, {}, {"code"}));
        EXPECT_FALSE(verifySignature(file, signature, standin::SigningKey::generate().publicKey(), {"code"}));
        const QByteArray renamed = QByteArray(signature).replace("file:code", "file:else");
        EXPECT_FALSE(verifySignature(file, renamed, key, {"else"}));
        EXPECT_FALSE(verifySignature(file, signature.left(signature.size() / 2), key, {"code"}));
        EXPECT_EQ(versionIn(signature), "");

        // A release signs its version beside the name, and a test that refuses it refuses the file.
        for (const auto &[comment, version] : {std::pair{"timestamp:1\tfile:code\tversion:1.5", "1.5"},
                                               {"version:2\tfile:code", "2"},
                                               {"file:code\tversion:1.5\tversion:99", ""},
                                               {"file:code\tversions:1.5", ""}}) {
            minisign(QStringList{"-S", "-s", "secret", "-m", "code", "-t", QString::fromLatin1(comment)}
                     + form);
            EXPECT_EQ(versionIn(files::read(file + ".minisig")), version) << comment;
        }
        EXPECT_FALSE(verifySignature(file, files::read(file + ".minisig"), key,
                                     {"code", [](const QString &, const QString &) { return false; }}));

        // A trusted comment of the signer's own names no file.
        minisign(QStringList{"-S", "-s", "secret", "-m", "code", "-t", "release"} + form);
        EXPECT_FALSE(verifySignature(file, files::read(file + ".minisig"), key, {"code"}));

        files::replace(file, "altered");
        EXPECT_FALSE(verifySignature(file, signature, key, {"code"}));
        EXPECT_EQ(versionIn(signature), "refused");
    }
}

using SignedDownloadTest = ServicesTest;

TEST_F(SignedDownloadTest, OnlyVerifiedCodeIsKept)
{
    const auto key = standin::SigningKey::generate();
    const QString folder = installation.makeFolder("code");
    const auto download = [&](const VersionTest &acceptsVersion = {}) {
        return await(downloadSignedFile(services().http, {.address = {Host::Web, "/new/a.exe"}}, folder + "a",
                                        key.publicKey(), acceptsVersion));
    };

    service.serve("/new/a.exe", "altered");
    service.serve("/new/a.exe.minisig", key.sign("genuine", "a.exe"));
    EXPECT_FALSE(download().ok());
    EXPECT_THAT(filesIn(folder), testing::IsEmpty());

    // Another file that the same key signed, served under this name.
    service.serve("/new/a.exe", "genuine");
    service.serve("/new/a.exe.minisig", key.sign("genuine", "b.exe"));
    EXPECT_FALSE(download().ok());
    EXPECT_THAT(filesIn(folder), testing::IsEmpty());

    // An older release, signed as the file it was.
    const auto release2 = [](const QString &version, const QString &path) {
        return version == "2" && files::read(path) == "genuine";
    };
    service.serve("/new/a.exe.minisig", key.sign("genuine", "a.exe", "1"));
    EXPECT_FALSE(download(release2).ok());
    EXPECT_THAT(filesIn(folder), testing::IsEmpty());

    service.serve("/new/a.exe.minisig", key.sign("genuine", "a.exe", "2"));
    EXPECT_TRUE(download(release2).ok());
    EXPECT_THAT(filesIn(folder), testing::ElementsAre("a"));
}

} // namespace tarvello::test
