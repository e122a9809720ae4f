#pragma once

#include "metastock/vestrum.h"
#include "support/programtest.h"

#include <QColor>

namespace tarvello::test {

/// The whole program, with a folder for ticks.
class LiveTest : public ProgramTest
{
protected:
    /// Stores an intraday list, and chooses it in a new intraday window.
    QWidget &openIntraday(const QStringList &codes);

    /// Waits until the window counts down, and then lets that many seconds pass.
    void pollAgain(const QWidget &window);
    static void waitForCountdown(const QWidget &window);
    static void stopPolling(const QWidget &window);

    /// Stores these pairs and the folder, for the forex window that opens next.
    void setUpForex(const QStringList &pairs);
    static void connectForex(const QWidget &window);

    /// A security's ticks, each as "date time close volume".
    QStringList ticksOf(const QString &symbol);
    QList<metastock::Bar> barsOf(const QString &symbol);

    static QColor colorOf(const QWidget &window, int row, int column);

    /// Those of the window's buttons that are enabled.
    static QStringList enabledButtons(const QWidget &window);

    const Vestrum &vestrum();

    QString folder = installation.makeFolder("ticks");

private:
    std::optional<Vestrum> m_vestrum;
};

} // namespace tarvello::test
