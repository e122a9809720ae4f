#pragma once

#include "core/database.h"

#include <QApplication>

namespace tarvello {

/// The application, which makes each input of the user's in the windows (a click, a key, a window closed) one
/// action on the database, as a menu command is: it waits once for another program that holds the database,
/// whatever an earlier action met, and asks once, however many of its steps meet the hold. A box or a dialog
/// that the input opens is part of its action.
class Application : public QApplication
{
public:
    Application(int &argumentCount, char **arguments);

    bool notify(QObject *receiver, QEvent *event) override;

    /// While one lives, the inputs are actions on its database; where the application is no Application,
    /// as in a test of no window, there is nothing to do.
    class UserActions
    {
    public:
        explicit UserActions(Database &database);
        ~UserActions();
        Q_DISABLE_COPY_MOVE(UserActions)

    private:
        Application *m_application;
    };

private:
    Database *m_database = nullptr;
};

} // namespace tarvello
