#pragma once

#include "core/services.h"
#include "symbols/windows/symbolnavigator.h"
#include "ui/childwindow.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace tarvello {

class SidePanel;
class SymbolGrid;

/// The symbols of the local database, market by market.
class DatabaseView : public ChildWindow
{
    Q_OBJECT

public:
    enum class Purpose {
        Browse,
        Pick, ///< only to select symbols, which picked() hands over
    };

    DatabaseView(Services &services, SymbolNavigator &navigator, Purpose purpose);

signals:
    void picked(const QList<ListMember> &symbols);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void layOut(Purpose purpose, QPushButton *cancel, QPushButton *finish);
    void loadMarkets();
    void showChosenMarket();
    void updateButtons();
    void addRowsToList(const QList<int> &rows);
    void removeSelected();
    void pickSelected();

    Services &m_services;
    SymbolNavigator &m_navigator;
    Purpose m_purpose;
    QString m_marketName;

    QComboBox *m_markets;
    QLabel *m_count;
    SymbolGrid *m_grid;
    SidePanel *m_sidePanel;
    QPushButton *m_addSelectedButton;
    QPushButton *m_addAllButton;
    QPushButton *m_removeButton;
};

} // namespace tarvello
