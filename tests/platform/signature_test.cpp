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

    for (const QStringList &form : {QStringList(), QStringList{"-l"}}) {
        files::replace(file, "genuine");
        minisign(QStringList{"-S", "-s", "secret", "-m", "code"} + form);
        const QByteArray signature = files::read(file + ".minisig");

        EXPECT_TRUE(verifySignature(file, signature, key, "code"));
        EXPECT_FALSE(verifySignature(file, signature, key, "setuppro.exe"));
        EXPECT_FALSE(verifySignature(file, signature, {}, "code"));
        EXPECT_FALSE(verifySignature(file, signature, standin::SigningKey::generate().publicKey(), "code"));
        const QByteArray renamed = QByteArray(signature).replace("file:code", "file:else");
        EXPECT_FALSE(verifySignature(file, renamed, key, "else"));
        EXPECT_FALSE(verifySignature(file, signature.left(signature.size() / 2), key, "code"));

        // A trusted comment of the signer's own names no file.
        minisign(QStringList{"-S", "-s", "secret", "-m", "code", "-t", "release"} + form);
        EXPECT_FALSE(verifySignature(file, files::read(file + ".minisig"), key, "code"));

        files::replace(file, "altered");
        EXPECT_FALSE(verifySignature(file, signature, key, "code"));
    }
}

using SignedDownloadTest = ServicesTest;

TEST_F(SignedDownloadTest, OnlyVerifiedCodeIsKept)
{
    const auto key = standin::SigningKey::generate();
    const QString folder = installation.makeFolder("code");
    const auto download = [&] {
        return await(downloadSignedFile(services().http, {.address = {Host::Web, "/new/a.exe"}}, folder + "a",
                                        key.publicKey()));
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

    service.serve("/new/a.exe.minisig", key.sign("genuine", "a.exe"));
    EXPECT_TRUE(download().ok());
    EXPECT_THAT(filesIn(folder), testing::ElementsAre("a"));
}

} // namespace tarvello::test
