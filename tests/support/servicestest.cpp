#include "support/servicestest.h"

namespace tarvello::test {

DatabaseHolder::DatabaseHolder(const QString &path, const QByteArray &lock, const QString &password)
    : m_connection(path, password)
{
    m_connection.execute("BEGIN " + lock);
    m_connection.execute("INSERT INTO markt (Market) VALUES ('Theirs')");
}

void DatabaseHolder::letGo()
{
    if (std::exchange(m_holding, false))
        m_connection.execute("COMMIT");
}

ServicesTest::ServicesTest()
{
    EXPECT_TRUE(service.start());
    service.recordRequests();
}

Services &ServicesTest::services()
{
    if (!m_services) {
        installation.install(service.port(), moreDeployment);
        m_services.emplace(installation.folder(), clock, prompts);
        initDatabase(m_services->database, prompts, m_services->settings);
    }
    return *m_services;
}

QStringList ServicesTest::column(const QByteArray &statement)
{
    return services().database.connection().texts(statement);
}

HistoryDay ServicesTest::latestDay(const QString &code)
{
    return HistoryDay::of(standin::MadeUpMarket::quoteOf(code, service.market().lastTradingDay()));
}

QByteArray ServicesTest::logText() const
{
    return files::read(installation.folder().file("Tarvello Pro.log"));
}

} // namespace tarvello::test
