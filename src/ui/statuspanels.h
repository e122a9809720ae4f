#pragma once

#include <QStatusBar>

#include <functional>

class QLabel;

namespace tarvello {

/// A status bar of text panels, which count from 0. Their object names count from 1: "StatusBar1_1".
class StatusPanels : public QStatusBar
{
    Q_OBJECT

public:
    StatusPanels(const QString &objectName, int count);

    /// Cheap enough to call for every quote. A text that does not fit ends in dots, and is whole in the
    /// tooltip.
    void setText(int panel, const QString &text);
    QString text(int panel) const;

    /// A slot for a signal (text).
    std::function<void(const QString &)> setter(int panel);

    /// The panel's share of the width; all start at 1.
    void setStretch(int panel, int stretch);

protected:
    bool event(QEvent *event) override;

private:
    QList<QLabel *> m_panels;
};

} // namespace tarvello
