#pragma once

#include "metastock/folderindex.h"
#include "ui/jobdialog.h"

namespace tarvello {

/// Rebuilds the FolderIndex from the folders under `root`, and closes. Rejected when the user cancelled.
class FolderIndexDialog : public JobDialog
{
    Q_OBJECT

public:
    FolderIndexDialog(Services &services, const Vestrum &vestrum, QString root, QWidget *parent = nullptr);

private:
    Task<> work(std::stop_token stop) override;

    FolderIndex m_index;
    QString m_root;
};

} // namespace tarvello
