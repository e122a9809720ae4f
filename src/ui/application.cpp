#include "ui/application.h"

namespace tarvello {

namespace {

bool isInput(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
        return true;
    case QEvent::Close:
        return event.spontaneous(); // the window system's, as the user closed a window
    default:
        return false;
    }
}

} // namespace

Application::Application(int &argumentCount, char **arguments) : QApplication(argumentCount, arguments) {}

bool Application::notify(QObject *receiver, QEvent *event)
{
    // An input within an action, as an answer to its box, is part of it.
    if (!m_database || !isInput(*event) || m_database->isActing())
        return QApplication::notify(receiver, event);
    const Database::AskingOnce action(*m_database);
    return QApplication::notify(receiver, event);
}

Application::UserActions::UserActions(Database &database)
    : m_application(dynamic_cast<Application *>(QCoreApplication::instance()))
{
    if (m_application)
        m_application->m_database = &database;
}

Application::UserActions::~UserActions()
{
    if (m_application)
        m_application->m_database = nullptr;
}

} // namespace tarvello
