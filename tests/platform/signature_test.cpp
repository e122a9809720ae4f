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
        minisign(QStringList{"-S", "-s", "secret", "-m", "code", "-t", "release"} + form);
        const QByteArray signature = files::read(file + ".minisig");

        EXPECT_TRUE(verifySignature(file, signature, key));
        EXPECT_FALSE(verifySignature(file, signature, {}));
        EXPECT_FALSE(verifySignature(file, signature, standin::SigningKey::generate().publicKey()));
        EXPECT_FALSE(verifySignature(file, QByteArray(signature).replace("release", "forged!"), key));
        EXPECT_FALSE(verifySignature(file, signature.left(signature.size() / 2), key));
        files::replace(file, "altered");
        EXPECT_FALSE(verifySignature(file, signature, key));
    }
}

using SignedDownloadTest = ServicesTest;

TEST_F(SignedDownloadTest, OnlyVerifiedCodeIsKept)
{
    const auto key = standin::SigningKey::generate();
    const QString folder = installation.makeFolder("code");
    const auto download = [&] {
        return await(downloadSignedFile(services().http, {.address = {Host::Web, "/a"}}, folder + "a",
                                        key.publicKey()));
    };
    service.serve("/a.minisig", key.sign("genuine"));

    service.serve("/a", "altered");
    EXPECT_FALSE(download().ok());
    EXPECT_THAT(filesIn(folder), testing::IsEmpty());

    service.serve("/a", "genuine");
    EXPECT_TRUE(download().ok());
    EXPECT_THAT(filesIn(folder), testing::ElementsAre("a"));
}

} // namespace tarvello::test
