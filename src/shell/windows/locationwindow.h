#pragma once

#include "core/services.h"
#include "ui/childwindow.h"

class QLabel;

namespace tarvello {

class Maintenance;

/// The form of the backup and the restore window: a location, a button that chooses it, and one that does
/// the work.
class LocationWindow : public ChildWindow
{
    Q_OBJECT

protected:
    struct Form
    {
        QString objectName;
        QString title;
        Image image;
        QString frameTitle;
        QString chooseCaption;
        QString startCaption;
    };

    LocationWindow(Services &services, Maintenance &maintenance, const Form &form);

    Services &services() const { return m_services; }
    const QString &location() const { return m_location; }
    void setLocation(const QString &location, const QString &label = "Location: ");

    /// The empty text when the user cancels.
    virtual QString chooseLocation() = 0;

    /// Why the work cannot start with this location; empty when it can.
    virtual QString complaint() const = 0;

    /// Called once the other windows have closed. Throws Error; false when it was not done.
    virtual bool work() = 0;

private:
    void choose();
    Task<> run(std::stop_token stop);

    Services &m_services;
    Maintenance &m_maintenance;
    QString m_procedure;
    Job m_job;
    QString m_location;
    QLabel *m_label;
};

} // namespace tarvello
