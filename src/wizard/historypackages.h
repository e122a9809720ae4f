#pragma once

#include "platform/childprocess.h"
#include "wizard/marketserver.h"
#include "wizard/wizardstate.h"
#include "writers/writercatalog.h"

#include <QTemporaryDir>

#include <map>

namespace tarvello {

/// Loads the history of each market that was set up. A package is a signed program that unpacks a quote file
/// for each symbol; it does so in a private folder, which goes with this object.
class HistoryPackages : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        Complete,   ///< and the state has the packages' date
        Incomplete, ///< the state says of which markets
        GivenUp,    ///< by the user, when nothing arrived
        Stopped,
    };

    /// Rebuilds the index of the MetaStock folders below a folder. False when the user cancels that.
    using IndexFolders = std::function<bool(const QString &root)>;

    HistoryPackages(Services &services, const WriterCatalog &writers, WizardState &state,
                    std::stop_token stop);

    Task<Outcome> load(IndexFolders indexFolders);

signals:
    void phaseChanged(const QString &text);
    void detailChanged(const QString &text);
    void downloadProgressed(qint64 received, qint64 announced);
    void downloadEnded(bool arrived);
    void extractionStarted();

private:
    /// False when some were tried and none has arrived.
    Task<bool> downloadAll();
    Task<bool> downloadAndStart(const WizardMarket *market);
    bool userRetries();

    Task<> extractPackages(IndexFolders indexFolders);
    Task<bool> exportPackage(const ChosenMarket *chosen);
    Task<> findPackageDate();
    QString folderOf(const WizardMarket &market) const { return m_scratch.filePath(market.code.toString()); }

    Services &m_services;
    const WriterCatalog &m_writers;
    WizardState &m_state;
    std::stop_token m_stop;
    MarketServer m_server;
    QTemporaryDir m_scratch;
    std::map<const WizardMarket *, ChildProcess> m_started; ///< they end before their folder goes
    QDate m_lastDayFound;
};

} // namespace tarvello
