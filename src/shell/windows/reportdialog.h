#pragma once

#include "core/services.h"
#include "ui/images.h"

#include <QDialog>

class QBoxLayout;
class QLabel;

namespace tarvello {

class Grid;

/// What the download reports share: lists side by side, each under its explanation, with Help and Close.
class ReportDialog : public QDialog
{
    Q_OBJECT

protected:
    struct Section
    {
        QLabel *explanation;
        Grid *grid;
    };

    ReportDialog(const QString &objectName, const QString &title, Image image, QWidget *parent);

    /// `explanationLines` is the room for the longest explanation, so that the lists start level. Returns the
    /// dialog's layout.
    QBoxLayout *layOut(Services &services, const QList<Section> &sections, int explanationLines);
};

} // namespace tarvello
