#pragma once

#include "core/services.h"
#include "ui/childwindow.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace tarvello {

/// The request and quote settings. A change holds at once, and is stored however the window is closed.
class PreferencesWindow : public ChildWindow
{
    Q_OBJECT

public:
    explicit PreferencesWindow(Services &services);

    void store() override;

private:
    QWidget *makeGeneralFrame();
    QWidget *makeDelayFrame();
    QWidget *makeServerFrame();

    void switchDelay(bool on);
    void showDelay();
    void setDefaults();

    Services &m_services;
    Settings &m_settings;
    Settings m_shown; ///< as the window opened
    QComboBox *m_timeout = nullptr;
    QComboBox *m_attempts = nullptr;
    QList<std::pair<QCheckBox *, bool>> m_switches; ///< with their defaults
    QCheckBox *m_useDelay = nullptr;
    QLabel *m_delayLabel = nullptr;
    QComboBox *m_delay = nullptr;
    QComboBox *m_region = nullptr;
};

} // namespace tarvello
