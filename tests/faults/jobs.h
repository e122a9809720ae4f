#pragma once

#include "metastock/vestrum.h"
#include "support/testclock.h"
#include "writers/writercatalog.h"

namespace tarvello::test {

/// The program without its windows, from start-up to exit.
struct Session
{
    Session(const paths::ProgramFolder &folder, Prompts &prompts);

    /// A folder beside the program's, made if it is missing.
    QString folder(const QString &name) const;

    TestClock clock;
    Services services;
    MetaStockServices metaStock{services};
    WriterCatalog writers;
};

/// Work that changes files which the user would hate to lose.
struct FileJob
{
    QString name;
    void (*prepare)(Session &);

    /// Returns the messages that its window would show, or throws the Error that it would.
    QStringList (*run)(Session &);
};

QList<FileJob> fileJobs();

/// A history into MetaStock whose new days call for current quotes, which it then downloads, as its window
/// does. In between, the files are neither as before nor as after, which the tests of fileJobs() expect of a
/// kill.
FileJob historyWithCurrentQuotes();

} // namespace tarvello::test
