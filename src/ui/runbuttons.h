#pragma once

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace tarvello {

/// The foot of a download window: Start, Stop and View report at the left, help and Finished at the right.
/// Finished closes the window; the window connects the others.
struct RunButtons
{
    /// The buttons belong to the row, and the row to the layout that it is added to.
    explicit RunButtons(QWidget *window, QPushButton *help);

    QPushButton *const start;
    QPushButton *const stop;
    QPushButton *const report;
    QPushButton *const finished;
    QHBoxLayout *const row;
};

} // namespace tarvello
