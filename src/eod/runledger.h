#pragma once

#include "core/runresults.h"

#include <QSet>

namespace tarvello {

/// Keeps track of what has become of each symbol of a current-quote run, so that the report is true at every
/// moment, also when the run is stopped halfway. What it notes reaches the result tables with store().
class RunLedger
{
public:
    /// Starts the result tables afresh and takes over what stays in them, unless it has noted the symbol
    /// since. Throws Error.
    void begin(RunResults results);

    void noteWritten(const QString &code);

    /// The quote came, but did not reach its files. This stands, whatever else happens to the symbol.
    void noteLost(const QString &code);

    /// The symbol has a new code, under which it is asked for: it is missing no more under the old one.
    void noteRenamed(const QString &oldCode) { noteWritten(oldCode); }

    /// No quote came. This counts only as long as no list of the run gets one.
    void noteMissed(const QString &code, RunResults::Problem problem);

    void noteRetry(const NamedSymbol &symbol, RunResults::Retry retry)
    {
        m_retries.emplace_back(symbol, retry);
    }

    /// Writes what was noted since markStored(), which is for after the commit. Throws Error.
    void store(RunResults results) const;
    void markStored();

    /// The symbols that are without their quote, in order of code.
    QStringList unresolved() const;

    /// Of the symbols whose outcome changes the result tables, those that store() has not written yet.
    qsizetype unstoredCount() const { return m_changed.size(); }
    /// Of every symbol that it knows of.
    qsizetype symbolCount() const { return m_entries.size(); }

private:
    struct Entry
    {
        QString code;
        std::optional<RunResults::Problem> problem;
        bool isFinal = false;
    };

    // All by the code in upper case
    QHash<QString, Entry> m_entries;
    QSet<QString> m_changed;

    QList<std::pair<NamedSymbol, RunResults::Retry>> m_retries;
};

} // namespace tarvello
