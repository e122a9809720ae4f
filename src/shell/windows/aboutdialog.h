#pragma once

#include "core/services.h"

#include <QDialog>

namespace tarvello {

/// The splash at start-up, and the About box.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    AboutDialog(Services &services, QWidget *parent);

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace tarvello
