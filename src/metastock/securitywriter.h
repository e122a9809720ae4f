#pragma once

#include "metastock/owedquotes.h"
#include "metastock/securitylookup.h"
#include "writers/writercatalog.h"

#include <map>

namespace tarvello {

/// Writes daily quotes and histories into MetaStock securities.
class SecurityWriter : public QuoteWriter
{
public:
    /// Where a history goes.
    enum class Reach {
        ListFolder,     ///< which gets the security if it lacks it
        IndexedFolders, ///< every folder that the FolderIndex lists for the symbol; nothing is created
    };

    SecurityWriter(WriterContext context, const MetaStockServices &metaStock, Reach reach);

    /// Makes it the catalog's writer of "Metastock End of Day".
    static void addTo(WriterCatalog &catalog, const MetaStockServices &metaStock,
                      Reach reach = Reach::ListFolder);

    Task<> open() override;
    void write(const Quote &quote) override;
    Task<> writeHistory(History history) override;
    void commit() override;
    Task<> finish(ListEnd end) override;
    void renameSymbol(const NamedSymbol &symbol, const QString &newCode) override;
    QDate lastStoredDate(const NamedSymbol &symbol) override;

private:
    void writeDay(const Quote &quote);
    void writeToIndexedFolders(const History &history, const QList<metastock::Bar> &days);

    void mergeHistory(const QString &path, const metastock::Security &security,
                      const QList<metastock::Bar> &days, bool fillsGaps);
    void logDecoded(const History &history, const QList<metastock::Bar> &days);

    /// The note of a folder, read once.
    OwedQuotes &owedIn(const QString &path);

    /// Repeats a step for as long as the folder is in use and the user answers that with OK.
    void whenNotInUse(const std::function<void()> &step);

    Log &log() const { return m_context.services.log; }

    WriterContext m_context;
    const MetaStockServices &m_metaStock;
    Reach m_reach;
    QString m_folder;
    SecurityLookup m_lookup;
    bool m_mayAsk;
    std::map<QString, OwedQuotes> m_owed;
    QStringList m_quoted;   ///< the securities whose current quotes this batch gave a day
    QStringList m_settling; ///< those of earlier batches, which leave the note when the list is over
};

} // namespace tarvello
