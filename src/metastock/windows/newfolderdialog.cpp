#include "metastock/windows/newfolderdialog.h"

#include "metastock/newfolder.h"
#include "ui/controls.h"
#include "ui/images.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tarvello {

NewFolderDialog::NewFolderDialog(Prompts &prompts, const Vestrum &vestrum, const QString &parentFolder,
                                 QWidget *parent)
    : QDialog(parent)
    , m_prompts(prompts)
    , m_vestrum(vestrum)
    , m_parentFolder(paths::resolve(parentFolder))
    , m_name(named<QLineEdit>("Text1"))
{
    setObjectName("maakfolder");
    setWindowTitle(parentFolder);
    setWindowIcon(iconOf(Image::Product));

    auto *ok = named<QPushButton>("OKButton", "&OK");
    auto *cancel = named<QPushButton>("CancelButton", "&Cancel");
    m_name->setMinimumWidth(300);

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(makeLabel("Label1", "Enter Foldername to create:"), 0, Qt::AlignHCenter);
    layout->addWidget(m_name);
    layout->addLayout(buttonRow({}, {ok, cancel}));
    ok->setDefault(true);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void NewFolderDialog::accept()
{
    const auto refuse = [this](const QString &text) { m_prompts.inform(text, Prompts::Icon::Critical); };
    const QString name = m_name->text().trimmed();
    if (name.isEmpty())
        return refuse("Please enter a foldername");
    switch (testFolder(m_parentFolder, name)) {
    case FolderTest::Exists:
        return refuse("This folder allready exists");
    case FolderTest::Illegal:
        return refuse("Illegal characters in name, please change it");
    case FolderTest::NotFound:
        break;
    }

    const QString path = paths::withSeparator(m_parentFolder) + name;
    if (attempt(m_prompts, [&] { m_vestrum.library().createFolder(path); }) != StepResult::Done)
        return;
    emit folderCreated(path);
    QDialog::accept();
}

} // namespace tarvello
