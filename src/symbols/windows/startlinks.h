#pragma once

#include "core/services.h"

#include <QWidget>

class QLabel;

namespace tarvello {

enum class Wizard { IntradayGuide, EndOfDayGuide, EasyConfiguration };

/// The start page's two frames of links.
class StartLinks : public QWidget
{
    Q_OBJECT

public:
    explicit StartLinks(Services &services);

    /// Two of the links have their caption and their target in the settings.
    void readSettings();

signals:
    void wizardRequested(Wizard wizard);
    void updateCheckRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *link(const QString &objectName, const QString &text, std::function<void()> activate);
    void followSecondLink();
    void openTarget(const QString &key);

    Services &m_services;
    QLabel *m_firstLink;
    QLabel *m_secondLink;
};

} // namespace tarvello
