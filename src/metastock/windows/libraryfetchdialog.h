#pragma once

#include "metastock/vestrum.h"
#include "ui/jobdialog.h"

namespace tarvello {

class StatusPanels;

/// Fetches and registers the MetaStock file library, for a start that finds no usable copy.
class LibraryFetchDialog : public JobDialog
{
    Q_OBJECT

public:
    LibraryFetchDialog(Prompts &prompts, Vestrum &vestrum, QWidget *parent = nullptr);

private:
    Task<> work(std::stop_token stop) override;
    void decline();

    Prompts &m_prompts;
    Vestrum &m_vestrum;
    QPushButton *m_yes;
    QPushButton *m_no;
    StatusPanels *m_status;
};

} // namespace tarvello
