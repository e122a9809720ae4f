#include "symbols/windows/importwindow.h"

#include "symbols/symbolimport.h"
#include "symbols/windows/formparts.h"
#include "ui/controls.h"
#include "ui/help.h"
#include "ui/statuspanels.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>

namespace tarvello {

namespace {

constexpr int helpContext = 30;

} // namespace

ImportWindow::ImportWindow(Services &services, SymbolNavigator &navigator, const QList<SymbolList> &lists)
    : ChildWindow("frmImport", "Import File", Image::Import, {440, 440})
    , m_services(services)
    , m_navigator(navigator)
    , m_list(makeListBox(lists))
    , m_preview(named<QListWidget>("List1"))
    , m_importButton(named<QPushButton>("Command1", "&Import"))
    , m_progress(makeProgressBar("ProgressBar1"))
{
    m_preview->setUniformItemSizes(true);
    auto *browseButton = named<QPushButton>("Command4", "&Browse...");
    auto *finished = named<QPushButton>("Command3", "&Finished");
    auto *status = new StatusPanels("StatusBar1", 1);
    status->setText(0, "Progress:");
    status->addWidget(m_progress, 3);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(makeLabel("Label2", "Only ASCII and TXT files may be imported."));
    layout->addWidget(makeLabel("Label3", "Each Symbol on a new line"));
    layout->addSpacing(8);
    layout->addWidget(makeLabel("Label1", "Choose List to import to:"));
    layout->addWidget(m_list);
    layout->addWidget(makeLabel("Label4", "Preview:"));
    layout->addWidget(m_preview);
    layout->addLayout(buttonRow({browseButton, m_importButton},
                                {new HelpButton(services, helpContext, this, "cmdhelp"), finished}));
    layout->addWidget(status);

    connect(browseButton, &QPushButton::clicked, this, &ImportWindow::browse);
    connect(m_importButton, &QPushButton::clicked, this, &ImportWindow::importCodes);
    connect(finished, &QPushButton::clicked, this, &QWidget::close);
}

void ImportWindow::browse()
{
    const QString path = m_services.prompts.chooseFileToOpen(
        {.filter = "Text Files (*.txt);;ASCII Files (*.asc);;Amibroker Files (*.tls)"});
    if (path.isEmpty())
        return;
    showCodes({});
    if (tryQuietly([&] { readFile(path); }))
        return;
    m_importButton->setEnabled(false);
    m_services.prompts.inform("Opening file failed", Prompts::Icon::Critical);
}

void ImportWindow::readFile(const QString &path)
{
    const WaitCursor waiting;
    const files::File file = files::File::openForReading(path);
    if (file.size() == 0)
        throw Error(Error::BadFileFormat, "The file is empty");
    if (file.size() > largestSymbolFile)
        return m_services.prompts.inform("File to big");
    showCodes(parseSymbolFile(file.readAll()));
    m_importButton->setEnabled(!m_codes.isEmpty());
}

void ImportWindow::showCodes(const QStringList &codes)
{
    m_codes = codes;
    m_preview->clear();
    m_preview->addItems(codes);
}

void ImportWindow::importCodes()
{
    if (m_codes.isEmpty())
        return m_services.prompts.inform("First choose a file", Prompts::Icon::Information);

    const WaitCursor waiting;
    const int listId = m_list->currentData().toInt();
    bool imported = false;
    tryQuietly([&] {
        imported = m_services.database.attemptWhileHeld(m_services.prompts, [&] {
            importSymbols(m_services, m_codes, listId, progressSetter(m_progress));
        }) == StepResult::Done;
    });
    m_progress->reset();
    if (!imported)
        return m_services.prompts.inform("Importing failed", Prompts::Icon::Critical);
    m_navigator.symbolsAdded(listId, m_codes);
    m_services.prompts.inform(QString("%1 Symbols Imported").arg(m_codes.size()), Prompts::Icon::Information);
}

} // namespace tarvello
