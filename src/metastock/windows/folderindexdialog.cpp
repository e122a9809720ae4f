#include "metastock/windows/folderindexdialog.h"

#include "ui/controls.h"
#include "ui/statuspanels.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace tarvello {

FolderIndexDialog::FolderIndexDialog(Services &services, const Vestrum &vestrum, QString root,
                                     QWidget *parent)
    : JobDialog("MSDatabaseload", "Please Wait", services.prompts, "Form_Activate of Form MSDatabaseload",
                parent)
    , m_index(services, vestrum)
    , m_root(std::move(root))
{
    QProgressBar *securities = makeProgressBar("ProgressBar2");
    QProgressBar *folders = makeProgressBar("ProgressBar1");
    auto *cancel = named<QPushButton>("command1", "&Cancel");
    auto *status = new StatusPanels("StatusBar1", 1);
    securities->setMinimumWidth(312);

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(makeLabel("Label1", "Reading Metastock-Database....."));
    layout->addWidget(securities);
    layout->addWidget(folders);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    layout->addWidget(status);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(&m_index, &FolderIndex::securityProgress, this, progressSetter(securities));
    connect(&m_index, &FolderIndex::folderProgress, this, progressSetter(folders));
    connect(&m_index, &FolderIndex::folderOpened, this, status->setter(0));
}

Task<> FolderIndexDialog::work(std::stop_token stop)
{
    co_await m_index.rebuild(m_root, stop);
    accept();
}

} // namespace tarvello
