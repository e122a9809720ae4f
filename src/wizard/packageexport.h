#pragma once

#include "wizard/wizardstate.h"
#include "writers/exportrun.h"

namespace tarvello {

/// The days in one of a package's quote files. Lines that are short or have no real date are left out.
QList<HistoryDay> parseQuoteFile(QByteArrayView content);

/// Writes the quote files of one unpacked history package to the target of its market's list.
class PackageExport : public QObject
{
    Q_OBJECT

public:
    struct Result
    {
        bool complete = true; ///< all that the package holds was written
        QDate lastDay;
    };

    PackageExport(Services &services, const WriterCatalog &writers, const ChosenMarket &chosen,
                  const std::stop_token &stop);

    /// A stop takes effect between two files. The caller holds the RunGate.
    Task<Result> exportPackageFolder(QString folder);

signals:
    void phaseChanged(const QString &text);
    void detailChanged(const QString &text);

private:
    Task<> exportQuoteFile(QString folder, QString name);
    NamedSymbol symbolOf(const QString &fileName) const;

    Services &m_services;
    const ChosenMarket &m_chosen;
    ExportRun m_export;
    QHash<QString, NamedSymbol> m_symbols; ///< the market's, by the stem of their file
    Result m_result;
    TimeSlice m_slice;
};

} // namespace tarvello
