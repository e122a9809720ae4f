#include "eod/runledger.h"

namespace tarvello {

using Problem = RunResults::Problem;

void RunLedger::begin(RunResults results)
{
    results.clearForNewRun();
    for (const Problem problem : {Problem::NotFound, Problem::Rejected}) {
        for (const QString &code : results.symbolsWith(problem)) {
            const QString key = code.toUpper();
            // A run that could begin only later has noted newer outcomes.
            if (m_entries.contains(key))
                m_changed += key;
            else
                m_entries.insert(key, {code, problem});
        }
    }
}

void RunLedger::noteWritten(const QString &code)
{
    const QString key = code.toUpper();
    Entry &entry = m_entries[key];
    if (entry.isFinal)
        return;
    if (entry.problem)
        m_changed += key;
    entry = {.code = code, .isFinal = true};
}

void RunLedger::noteLost(const QString &code)
{
    const QString key = code.toUpper();
    m_entries[key] = {code, Problem::NotDownloaded, true};
    m_changed += key;
}

void RunLedger::noteMissed(const QString &code, Problem problem)
{
    const QString key = code.toUpper();
    Entry &entry = m_entries[key];
    if (entry.isFinal || entry.problem == problem)
        return;
    entry = {.code = code, .problem = problem};
    m_changed += key;
}

void RunLedger::store(RunResults results) const
{
    for (const QString &key : m_changed) {
        const Entry entry = m_entries.value(key);
        if (entry.problem)
            results.record(entry.code, *entry.problem);
        else
            results.forget(entry.code);
    }
    for (const auto &[symbol, retry] : m_retries)
        results.queueForRetry(symbol, retry);
}

void RunLedger::markStored()
{
    m_changed.clear();
    m_retries.clear();
}

QStringList RunLedger::unresolved() const
{
    QStringList codes;
    for (const Entry &entry : m_entries) {
        if (entry.problem)
            codes += entry.code;
    }
    codes.sort(Qt::CaseInsensitive);
    return codes;
}

} // namespace tarvello
