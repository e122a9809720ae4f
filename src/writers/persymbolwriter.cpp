#include "writers/persymbolwriter.h"

#include "writers/filenames.h"

namespace tarvello {

PerSymbolWriter::PerSymbolWriter(WriterContext context, bool byName)
    : m_context(std::move(context))
    , m_byName(byName)
    , m_today(m_context.services.clock.today())
{}

FolderListing &PerSymbolWriter::listing()
{
    if (!m_listing)
        m_listing = &m_context.files.listing(m_context.folder());
    return *m_listing;
}

PerSymbolWriter::SymbolFile PerSymbolWriter::fileOf(const NamedSymbol &symbol)
{
    const QString stem = fileStem(symbol, m_byName);
    const QString name = stem + safeFileName(m_context.target.extension);
    return {stem, name, listing().pathOf(name), listing().contains(name), listing().nameOf(name)};
}

PerSymbolWriter::SymbolFile PerSymbolWriter::fileToWrite(const NamedSymbol &symbol)
{
    const SymbolFile file = fileOf(symbol);
    const QString other = std::exchange(m_lastWriters[file.path], symbol.code);
    if (!other.isEmpty() && other.compare(symbol.code, Qt::CaseInsensitive) != 0) {
        const QString message =
            QString("%1 and %2 share the file %3, where the days of %2 replace those of %1")
                .arg(other, symbol.code, file.path);
        log().writeLog(message);
        m_context.addMessage(message);
    }
    return file;
}

bool PerSymbolWriter::makeFile(const SymbolFile &file, QByteArrayView content, files::Sync sync)
{
    bool isMade = true;
    try {
        files::create(folder(), file.nameInFolder, content, sync);
    } catch (const Error &error) {
        if (error.number() != Error::FileExists)
            throw;
        isMade = false;
    }
    listing().add(file.name);
    return isMade;
}

void PerSymbolWriter::rewrite(const SymbolFile &file,
                              const std::function<QByteArray(const QByteArray &)> &merge)
{
    if (!file.exists && makeFile(file, merge({}), files::Sync::Yes))
        return;
    const auto stored = files::File::openForUpdate(folder(), file.nameInFolder);
    const QByteArray content = stored.readAll();
    if (const QByteArray merged = merge(content); merged != content)
        files::replace(folder(), file.nameInFolder, merged);
}

void PerSymbolWriter::renameSymbol(const NamedSymbol &symbol, const QString &newCode)
{
    // When both codes have a file, both stay: either may hold days that the other lacks.
    const SymbolFile from = fileOf(symbol);
    const SymbolFile to = fileOf({newCode, symbol.name});
    if (!from.exists || to.exists)
        return;
    files::rename(from.path, to.path);
    listing().remove(from.name);
    listing().add(to.name);
}

} // namespace tarvello
