#pragma once

#include "core/settings.h"
#include "platform/httpclient.h"
#include "platform/paths.h"

#include <QDate>
#include <QHash>

namespace tarvello {

/// The lines of a table file that hold two fields, neither of them empty.
QList<std::pair<QString, QString>> symbolTableLines(QByteArrayView content);

/// The version of a table that the maker publishes, if it is newer than the installed one.
std::optional<int> newerTableVersion(QByteArrayView published, int installed);

/// The two tables that the maker publishes: codes under which the quote service knows a symbol, and fixed
/// first dates of histories. Look-ups ignore case.
class SymbolTables
{
public:
    SymbolTables(paths::ProgramFolder folder, HttpClient &http, Database &database, Settings &settings);

    /// Fetches newer tables, if there are any, and loads them: once in the life of the program, and silently.
    Task<> loadConversionTable(std::stop_token stop);

    /// From the first code of a conversion line to the second, and back; `code` itself when it has no line.
    QString convertSymbol(const QString &code) const { return m_forward.value(code.toUpper(), code); }
    QString convertSymbolBack(const QString &code) const { return m_back.value(code.toUpper(), code); }

    /// The symbol's fixed first date; invalid when it has none.
    QDate symbolsLookup(const QString &code) const { return m_firstDates.value(code.toUpper()); }

private:
    struct Source;
    using Lines = decltype(symbolTableLines({}));

    Task<Lines> refreshAndRead(Source source, std::stop_token stop);

    paths::ProgramFolder m_folder;
    HttpClient &m_http;
    Database &m_database;
    Settings &m_settings;
    bool m_loaded = false;
    QHash<QString, QString> m_forward;
    QHash<QString, QString> m_back;
    QHash<QString, QDate> m_firstDates;
};

} // namespace tarvello
