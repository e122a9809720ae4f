#include "runs/intradaypoller.h"

#include "core/symbolrules.h"

#include <QSet>

namespace tarvello {

using namespace std::chrono_literals;

IntradayPoller::IntradayPoller(const TickServices &services)
    : m_services(services.services)
    , m_charts(services.charts)
    , m_loader(m_services.http, m_services.settings, m_services.clock, m_services.log)
    , m_export(services, "frmIntraday")
{
    connect(&m_export, &TickExport::tickFailed, this, &IntradayPoller::problemMet);
}

void IntradayPoller::follow(const SymbolList &list)
{
    m_export.setFolder(list.target.folder);
    m_symbols.clear();
    tryQuietly([&] {
        QSet<QString> known;
        for (const ListMember &member : m_services.lists.members(list.id)) {
            const QString code = member.code.trimmed();
            if (known.contains(code.toUpper()))
                continue;
            known += code.toUpper();
            m_symbols += FollowedSymbol({code, member.name});
        }
    });
}

void IntradayPoller::setInterval(std::chrono::seconds interval)
{
    m_interval = m_timeLeft = interval;
    showCountdown();
}

Task<> IntradayPoller::run(std::stop_token stop)
{
    m_timeLeft = 0s;
    showCountdown();
    co_await checkMetastockFolder(stop);
    while (!stop.stop_requested()) {
        co_await poll(stop);
        co_await countDown(stop);
    }
}

Task<> IntradayPoller::checkMetastockFolder(std::stop_token stop)
{
    // Some at a time, since a security is a file and a long list takes a while.
    constexpr qsizetype step = 100;
    for (qsizetype first = 0; first < m_symbols.size() && !stop.stop_requested(); first += step) {
        QList<NamedSymbol> some;
        for (const FollowedSymbol &followed : m_symbols.mid(first, step))
            some += followed.symbol();
        if (!m_export.checkMetastockFolder(some))
            break;
        co_await m_slice;
    }
}

Task<> IntradayPoller::countDown(std::stop_token stop)
{
    for (m_timeLeft = m_interval; m_timeLeft > 0s && !stop.stop_requested(); --m_timeLeft) {
        showCountdown();
        co_await m_services.clock.pause(1s, stop);
    }
}

Task<> IntradayPoller::poll(std::stop_token stop)
{
    emit statusChanged("Downloading...");
    std::vector<Task<>> batches;
    for (const bool ownServer : {true, false}) {
        QList<int> indexes;
        for (int index = 0; index < m_symbols.size(); ++index) {
            if (hasOwnServerSuffix(m_symbols.at(index).symbol().code) == ownServer)
                indexes += index;
        }
        const QuoteSource source = ownServer ? QuoteSource::ownServer() : QuoteSource::intraday(m_serverCode);
        for (qsizetype first = 0; first < indexes.size(); first += QuoteLoader::batchSize)
            batches.push_back(pollBatch(indexes.mid(first, QuoteLoader::batchSize), source, stop));
    }
    for (Task<> &batch : batches)
        co_await std::move(batch);
}

Task<> IntradayPoller::pollBatch(QList<int> indexes, QuoteSource source, std::stop_token stop)
{
    QStringList codes;
    for (const int index : std::as_const(indexes))
        codes += m_symbols.at(index).symbol().code;
    const QuoteAnswer answer = co_await m_loader.load(codes, source, stop);
    const RunGate::Turn turn = co_await m_answerGate.enter(stop);
    if (!turn)
        co_return;
    if (answer.outcome == QuoteAnswer::Outcome::NoHost)
        emit problemMet(Hosts::missingHostMessage(source.host));

    emit statusChanged("Recieving data...");
    for (qsizetype slot = 0; slot < answer.lines.size(); ++slot) {
        if (const QuoteLine &line = answer.lines.at(slot); line.verdict == Verdict::Accepted)
            take(indexes.at(slot), line.quote);
        co_await m_slice;
        if (stop.stop_requested())
            co_return;
    }
    emit statusChanged("Waiting...");
}

void IntradayPoller::take(int index, const Quote &quote)
{
    FollowedSymbol &followed = m_symbols[index];
    const FollowedSymbol::News news = followed.take(quote);
    if (news == FollowedSymbol::News::None)
        return;
    if (news == FollowedSymbol::News::Trade && m_exporting) {
        emit statusChanged("Exporting to Metastock...");
        if (m_export.write(followed.symbol().code, followed.nextTick()))
            m_charts.pressChartToolbarButton(followed.symbol().name);
        else
            followed.noteTickLost();
    }
    emit symbolChanged(index);
}

} // namespace tarvello
