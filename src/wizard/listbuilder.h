#pragma once

#include "core/services.h"
#include "metastock/vestrum.h"
#include "wizard/securityplacer.h"
#include "wizard/wizardstate.h"

namespace tarvello {

/// The symbols of a market file: a code and a name on each line, split by a comma. Other lines are skipped.
QList<NamedSymbol> marketSymbols(const QByteArray &marketFile);

/// Turns the symbol file of one market into stored symbols, lists, folders and MetaStock securities.
/// A step that fails is skipped. Nothing that exists is deleted.
class ListBuilder : public QObject
{
    Q_OBJECT

public:
    ListBuilder(Services &services, const Vestrum &vestrum, WizardState &state, ChosenMarket &chosen);

    Task<> createMarketLists(QByteArray marketFile);

signals:
    void detailChanged(const QString &text);

private:
    void makeTarget();
    void preparePlacer(qsizetype symbolCount);
    void addSymbol(const NamedSymbol &symbol, qsizetype number);
    QString placeSecurity(const NamedSymbol &symbol);

    /// The list that exports to a folder, which is made when it is first asked for. 0 when that failed.
    int listOf(const QString &folder);

    Services &m_services;
    const Vestrum &m_vestrum;
    WizardState &m_state;
    ChosenMarket &m_chosen;
    QHash<QString, int> m_lists;
    std::optional<SecurityPlacer> m_placer;
};

} // namespace tarvello
