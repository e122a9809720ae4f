#include "eod/scheduler.h"

#include "core/unattendedprompts.h"
#include "eod/currentquotesrun.h"

namespace tarvello {

using namespace std::chrono_literals;

namespace {

constexpr auto tickInterval = 10s;
constexpr auto checkPause = 2500ms;

} // namespace

Scheduler::Scheduler(Services &services, const WriterCatalog &writers, std::stop_token stop)
    : m_services(services)
    , m_writers(writers)
    , m_stop(std::move(stop))
{}

Task<> Scheduler::run(QList<SymbolList> lists, FirstDay firstDay, Order order)
{
    for (const SymbolList &list : std::as_const(lists)) {
        Entry &entry = m_entries[list.id] = {.list = list};
        setDue(entry, firstDownload(list.schedule, firstDay, m_services.clock.now()));
    }
    if (firstDay == FirstDay::Today)
        co_await checkSchedule(order());
    while (!isStopped()) {
        co_await m_services.clock.pause(tickInterval, m_stop);
        co_await checkSchedule(order());
    }
    if (m_versionCheck)
        co_await *m_versionCheck;
}

Task<> Scheduler::checkSchedule(QList<int> listIds)
{
    for (const int id : std::as_const(listIds)) {
        if (const auto found = m_entries.find(id); found != m_entries.end() && !isStopped())
            co_await checkList(&found->second);
    }
}

Task<> Scheduler::checkList(Entry *entry)
{
    const SymbolList &list = entry->list;
    Clock &clock = m_services.clock;
    emit statusChanged(list.id, "Checking....");
    co_await clock.pause(checkPause, m_stop);
    if (isStopped())
        co_return;

    setDue(*entry, postponedDownload(list.schedule, entry->due, clock.now()));
    if (clock.now() > entry->due) {
        emit statusChanged(list.id, "Downloading....");
        entry->messages = co_await download(list.id);
        if (isStopped())
            co_return;
        emit phaseChanged({});
        emit detailChanged({});
        emit progressChanged(0, 1);
        emit messagesChanged(messages());
        setDue(*entry, nextDownload(list.schedule, entry->due, clock.now()));
    }
    emit statusChanged(list.id, "Waiting....");
}

Task<QStringList> Scheduler::download(int listId)
{
    emit runStarted();
    if (!m_versionCheck)
        m_versionCheck = m_services.versionCheck.checkVersionOnce(m_stop);
    QStringList messages;
    UnattendedPrompts nobody(nullptr, {});
    if (loadBeforeRun(m_services.database, nobody, m_services.settings) != StepResult::Done)
        messages += defaultSettingsInUse;
    try {
        // The list may have been edited or deleted since the scheduler was started.
        const std::optional<SymbolList> list = m_services.lists.findList(listId);
        if (!list || list->target.format == ExportFormat::MetastockIntraday)
            co_return messages << "No longer an end of day list";

        CurrentQuotesRun run(m_services, m_writers, RunKind::Scheduled, m_stop);
        connect(&run, &CurrentQuotesRun::phaseChanged, this, &Scheduler::phaseChanged);
        connect(&run, &CurrentQuotesRun::detailChanged, this, &Scheduler::detailChanged);
        connect(&run, &CurrentQuotesRun::progressChanged, this, &Scheduler::progressChanged);
        co_return messages + co_await run.download({*list});
    } catch (...) {
        const Error error = Error::current();
        m_services.log.writeLog("Error: ", error.description());
        showError(error);
        co_return messages << error.description();
    }
}

void Scheduler::setDue(Entry &entry, const QDateTime &due)
{
    if (std::exchange(entry.due, due) != due)
        emit nextDownloadChanged(entry.list.id, due);
}

void Scheduler::showError(const Error &error)
{
    // Only the first gets a box, or a night of failures would leave a pile of them.
    if (std::exchange(m_errorShown, true))
        return;
    const auto show = [&prompts = m_services.prompts, error] {
        showProcedureError(prompts, error, "startIt of Form Autodownload2");
    };
    QMetaObject::invokeMethod(this, show, Qt::QueuedConnection);
}

QString Scheduler::messages() const
{
    QStringList lines;
    for (const auto &[id, entry] : m_entries) {
        for (const QString &message : entry.messages)
            lines += entry.list.name + ": " + message;
    }
    return lines.join(u'\n');
}

} // namespace tarvello
