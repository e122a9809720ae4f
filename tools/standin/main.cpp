// tarvello-standin: a quote service with made-up prices, on loopback only.

#include "platform/termination.h"
#include "standin/libraryendpoints.h"
#include "standin/packageendpoints.h"
#include "standin/samplefolder.h"
#include "standin/standinservice.h"
#include "standin/updateendpoints.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

using namespace tarvello;

namespace {

/// A word that a shell takes as it stands.
QString shellWord(const QString &text)
{
    static const QRegularExpression plain(R"(^[A-Za-z0-9_./:=@%+,-]+$)");
    return plain.match(text).hasMatch() ? text : '\'' + QString(text).replace('\'', R"('\'')") + '\'';
}

/// Serves the sample folder for as long as its program runs, and ends as that does. The program ends with
/// the service, as on File > Exit: SIGTERM, SIGINT and SIGHUP are passed on as SIGTERM, and however else the
/// service ends, the system sends the program SIGTERM. `script` is the one that started the service, as the
/// user called it, or empty.
int runSample(const paths::ProgramFolder &folder, const QString &script, standin::StandInService &service)
{
    const QString folderWord = shellWord(QDir::cleanPath(folder.path()));
    // The program would fetch its prices from whoever holds the port.
    const int port = Deployment::load(folder.deploymentFile()).hosts.url({Host::CsvMain, "/"}).port(0);
    if (!service.start(quint16(port))) {
        const QString self = shellWord(QCoreApplication::applicationFilePath());
        const QString wayOut =
            script.isEmpty()
                ? QString("%1 --make-sample %2 --port NUMBER\n    %1 --run-sample %2").arg(self, folderWord)
                : shellWord(script) + " --port NUMBER";
        throw Error(
            Error::PermissionDenied,
            QString("The stand-in service cannot listen on port %1, which another program (or another "
                    "copy of the sample) may hold, so the sample program is not started. Choose another "
                    "port, which the sample folder keeps from then on:\n    %2")
                .arg(port)
                .arg(wayOut));
    }

    const QString realUse =
        script.isEmpty()
            ? QString()
            : QString("For real use, run %1 DIR and fill in DIR/tarvello.ini.\n").arg(shellWord(script));
    std::fputs(
        qPrintable(QString("\nThis is the sample program folder, %1.\nALL ITS PRICES ARE MADE UP: they "
                           "come from a stand-in service on this computer.\n%2\n")
                       .arg(QDir::toNativeSeparators(QDir::cleanPath(folder.path())), realUse)),
        stdout);
    std::fflush(stdout);

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.setChildProcessModifier([parent = ::getpid()] {
        // Ctrl+C in the terminal then reaches the service alone, which passes it on.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(EXIT_FAILURE);
    });
    const TerminationSignal termination;
    QObject::connect(&termination, &TerminationSignal::received, &program, &QProcess::terminate);
    QObject::connect(&program, &QProcess::finished, qApp, [](int code, QProcess::ExitStatus status) {
        QCoreApplication::exit(status == QProcess::NormalExit ? code : EXIT_FAILURE);
    });
    program.start(folder.file("tarvello"), {});
    if (!program.waitForStarted())
        throw Error(Error::FileNotFound, program.errorString());
    return QCoreApplication::exec();
}

int serve(quint16 port, standin::StandInService &service)
{
    if (!service.start(port))
        throw Error(Error::PermissionDenied, QString("Cannot listen on port %1").arg(port));
    qInfo("Serving made-up prices on localhost:%d", service.port());
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    const QCoreApplication application(argc, argv);
    const QCommandLineOption port(
        "port",
        "Serve on this port; 0 takes a free one. With --make-sample: the port that the folder's "
        "tarvello.ini names.",
        "number", "0");
    const QCommandLineOption makeSample("make-sample", "Give a new program folder sample lists, and end.",
                                        "folder");
    const QCommandLineOption sample("run-sample", "Start a sample folder's program and serve it.", "folder");
    const QCommandLineOption script(
        "script",
        "With --run-sample: the script that started it, as it was called, which the "
        "messages name.",
        "path");
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "A quote service with made-up prices, for trying and testing Tarvello Pro.");
    parser.addHelpOption();
    parser.addOptions({port, makeSample, sample, script});
    parser.process(application);
    const auto folderOf = [&parser](const QCommandLineOption &option) {
        return paths::ProgramFolder(QDir(parser.value(option)).absolutePath());
    };

    try {
        if (parser.isSet(makeSample)) {
            std::optional<quint16> samplePort;
            if (parser.isSet(port)) {
                samplePort = parser.value(port).toUShort();
                if (*samplePort == 0)
                    throw Error(Error::InvalidArgument,
                                "A sample folder's --port is a number from 1 to 65535.");
            }
            standin::makeSampleFolder(folderOf(makeSample), samplePort);
            return EXIT_SUCCESS;
        }
        const SystemClock clock;
        standin::StandInService service(clock);
        const standin::SigningKey key = parser.isSet(sample) ? standin::sampleSigningKey(folderOf(sample))
                                                             : standin::SigningKey::generate();
        if (!parser.isSet(sample))
            qInfo("public_key=\"%s\"", qPrintable(key.publicKey()));
        standin::addLibraryEndpoints(service, key);
        standin::addInstallerEndpoints(service, key, standin::announcedVersion);
        standin::addPackageEndpoints(service, key);
        return parser.isSet(sample) ? runSample(folderOf(sample), parser.value(script), service)
                                    : serve(parser.value(port).toUShort(), service);
    } catch (const std::exception &error) {
        qCritical("%s", error.what());
        return EXIT_FAILURE;
    }
}
