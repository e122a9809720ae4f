#pragma once

#include "standin/standinservice.h"
#include "support/environment.h"
#include "support/installation.h"
#include "support/scriptedprompts.h"
#include "support/testclock.h"

namespace tarvello::test {

/// Another program's hold on the database, through a connection of its own, until it lets go. IMMEDIATE keeps
/// out other writers; EXCLUSIVE keeps out readers too.
class DatabaseHolder
{
public:
    DatabaseHolder(const QString &path, const QByteArray &lock, const QString &password = {});
    ~DatabaseHolder() { letGo(); }
    Q_DISABLE_COPY_MOVE(DatabaseHolder)

    void letGo();

private:
    sql::Connection m_connection;
    bool m_holding = true;
};

/// Real services in a temporary program folder, with the stand-in service on loopback.
/// Only the clock and the user are faked.
class ServicesTest : public testing::Test
{
protected:
    ServicesTest();

    /// They start when they are first asked for.
    virtual Services &services();

    /// The first column of a query's rows.
    QStringList column(const QByteArray &statement);

    /// The day of the stand-in's latest quote for a symbol, as the files spell it.
    HistoryDay latestDay(const QString &code);

    /// Switches the log on; logText() is what it holds.
    void enableLog() { services().settings.logEnabled = true; }
    QByteArray logText() const;

    TestClock clock;
    ScriptedPrompts prompts;
    standin::StandInService service{clock};
    Installation installation;
    QByteArray moreDeployment; ///< lines for tarvello.ini; set them before services() is first called

private:
    std::optional<Services> m_services;
};

} // namespace tarvello::test
