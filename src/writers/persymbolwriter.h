#pragma once

#include "platform/files.h"
#include "writers/quotewriter.h"

namespace tarvello {

/// The formats that keep one file for each symbol: how that file is named, found, started and renamed.
class PerSymbolWriter : public QuoteWriter
{
public:
    void renameSymbol(const NamedSymbol &symbol, const QString &newCode) override;

protected:
    /// `byName` names the files after the securities instead of their symbols.
    PerSymbolWriter(WriterContext context, bool byName);

    struct SymbolFile
    {
        QString stem;
        QString name;
        QString path;
        bool exists = false;
        QString nameInFolder; ///< in the spelling of the file that exists
    };

    SymbolFile fileOf(const NamedSymbol &symbol);

    /// As fileOf(), but tells the user when another symbol of the list has written to the same file.
    SymbolFile fileToWrite(const NamedSymbol &symbol);

    /// Makes a missing file from its first day, whole or not at all. With so little at stake it is not
    /// synced. False when another copy of the program has made it since the folder was listed: then it is
    /// written as one that exists.
    bool startFile(const SymbolFile &file, QByteArrayView firstDay)
    {
        return makeFile(file, firstDay, files::Sync::No);
    }

    /// Rewrites or makes a file from what `merge` makes of its content: one read and at most one write.
    void rewrite(const SymbolFile &file, const std::function<QByteArray(const QByteArray &)> &merge);

    /// The folder of the files, opened once for the run.
    const files::Folder &folder() { return listing().opened(); }

    Log &log() const { return m_context.services.log; }
    QDate today() const { return m_today; }

private:
    FolderListing &listing();
    bool makeFile(const SymbolFile &file, QByteArrayView content, files::Sync sync);

    WriterContext m_context;
    bool m_byName;
    QDate m_today;
    FolderListing *m_listing = nullptr;
    QHash<QString, QString> m_lastWriters; ///< the symbols' codes, by the path of their file
};

} // namespace tarvello
