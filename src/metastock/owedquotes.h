#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace tarvello {

/// The securities of a MetaStock folder that a history has extended, and that are owed the current quotes
/// which are to follow it. A symbol is noted before its days go in, and leaves the note once a run of current
/// quotes has stored its quote: so a history run that was killed, or whose current quotes never came, leaves
/// it to the next history into the folder to ask for them. Each user has a note of their own, as with the
/// additions of the library.
class OwedQuotes
{
public:
    /// Reads the folder's note. One that cannot be read owes nothing.
    explicit OwedQuotes(const QString &folder);

    bool isOwed(const QString &symbol) const { return m_symbols.contains(symbol); }

    /// Throws Error, which names `dataFile`: the note is hidden, and no name that the user knows.
    void owe(const QString &symbol, const QString &dataFile);

    /// Takes these symbols off the note. Throws Error.
    void settle(const QStringList &symbols);

private:
    QString m_path;
    QSet<QString> m_symbols;
};

} // namespace tarvello
