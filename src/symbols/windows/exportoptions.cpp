#include "symbols/windows/exportoptions.h"

#include "platform/paths.h"
#include "symbols/foldertest.h"
#include "symbols/formatrules.h"
#include "symbols/windows/formparts.h"
#include "ui/controls.h"
#include "ui/images.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tarvello {

namespace {

enum OpenInterestEntry { NoEntry = -1, No, Yes };

/// An entry's place is its format's number.
QStringList offeredFormats()
{
    QStringList names;
    for (int number = 0; number <= qToUnderlying(ExportFormat::EasyCharts); ++number)
        names += exportFormatName(ExportFormat(number));
    return names;
}

} // namespace

ExportOptions::ExportOptions(Prompts &prompts, QString proposedFolder)
    : QGroupBox("Export options")
    , m_prompts(prompts)
    , m_proposedFolder(std::move(proposedFolder))
    , m_format(makeDropDown("cboExport", offeredFormats()))
    , m_extension(makeDropDown("cboExtension", {".PRN", ".TXT", ".ASC", ".CSV"}))
    , m_openInterest(makeDropDown("cboOI", {"No", "Yes"}))
    , m_folder(named<QLineEdit>("txtFolder"))
    , m_browseButton(named<QPushButton>("isButton1", "&Browse..."))
    , m_info(makeLabel("Label8"))
{
    m_format->setMaxVisibleItems(m_format->count());
    // It is not for typing, but it must be readable.
    QPalette readable = m_folder->palette();
    readable.setColor(QPalette::Text, readable.color(QPalette::Active, QPalette::Text));
    m_folder->setPalette(readable);
    m_folder->setEnabled(false);
    m_info->setStyleSheet("color: #c00000");
    m_info->setAlignment(Qt::AlignTop);
    m_info->setFixedHeight(m_info->fontMetrics().lineSpacing() * 4 + 2);
    auto *icon = new QLabel;
    icon->setPixmap(iconOf(Image::About).pixmap(16));

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Export format:"), 0, 0);
    layout->addLayout(buttonRow({m_format, new QLabel("File extension:"), m_extension},
                                {new QLabel("Write Open Intrest to last column: "), m_openInterest}),
                      0, 1, 1, 2);
    layout->addWidget(new QLabel("Export folder:"), 1, 0);
    layout->addWidget(m_folder, 1, 1);
    layout->addWidget(m_browseButton, 1, 2);
    layout->addLayout(buttonRow({new QLabel("Info:")}, {icon}), 2, 0, Qt::AlignTop);
    layout->addWidget(m_info, 2, 1, 1, 2);
    layout->setColumnStretch(1, 1);

    applyFormatRules();
    connect(m_browseButton, &QPushButton::clicked, this, &ExportOptions::browse);
    onChoice(m_format, [this] {
        applyFormatRules();
        if (!format())
            return;
        m_browseButton->setText("Browse...");
        m_folder->setText(m_proposedFolder);
    });
}

void ExportOptions::showTarget(const ExportTarget &target)
{
    m_folder->setText(target.folder);
    chooseFormat(target.format);
    m_openInterest->setCurrentIndex(target.openInterest ? Yes : No);
    if (const int entry = m_extension->findText(target.extension, Qt::MatchFixedString); entry >= 0)
        m_extension->setCurrentIndex(entry);
    applyFormatRules();
}

void ExportOptions::chooseFormat(ExportFormat format)
{
    m_format->setCurrentIndex(qToUnderlying(format));
}

std::optional<ExportFormat> ExportOptions::format() const
{
    return m_format->currentIndex() < 0 ? std::nullopt
                                        : std::optional(ExportFormat(m_format->currentIndex()));
}

void ExportOptions::applyFormatRules()
{
    using OpenInterest = FormatRules::OpenInterest;
    const FormatRules rules = formatRules(format());
    const bool changed = std::exchange(m_lastFormat, format()) != format();

    const bool hasExtension = !rules.defaultExtension.isEmpty();
    m_extension->setEnabled(hasExtension);
    if (changed || !hasExtension)
        m_extension->setCurrentIndex(m_extension->findText(rules.defaultExtension));

    m_openInterest->setEnabled(rules.openInterest == OpenInterest::Choice);
    if (changed || rules.openInterest != OpenInterest::Choice)
        m_openInterest->setCurrentIndex(rules.openInterest == OpenInterest::Blank ? NoEntry : No);

    if (format() == ExportFormat::Amibroker)
        m_folder->clear();
    m_browseButton->setEnabled(rules.hasFolder);
    m_info->setText(rules.info);
}

void ExportOptions::browse()
{
    const QString folder =
        m_prompts.chooseFolder("Select folder", paths::normalizePath(paths::resolve(m_folder->text())));
    if (!folder.isEmpty())
        m_folder->setText(folder);
}

std::optional<ExportTarget> ExportOptions::checkedTarget()
{
    if (!format()) {
        m_prompts.inform("Choose an export format", Prompts::Icon::Information);
        m_format->setFocus();
        return std::nullopt;
    }
    if (formatRules(format()).hasFolder && !checkFolder())
        return std::nullopt;
    return ExportTarget{*format(), m_folder->text(), m_extension->currentText(),
                        m_openInterest->currentIndex() == Yes};
}

bool ExportOptions::checkFolder()
{
    if (m_folder->text().isEmpty()) {
        m_prompts.inform("Choose a folder", Prompts::Icon::Information);
        m_browseButton->setFocus();
        return false;
    }
    const FolderState state = testFolder(m_folder->text());
    if (state == FolderState::Missing)
        m_prompts.inform("The export folder does not exist", Prompts::Icon::Critical);
    else if (state == FolderState::NotWritable)
        m_prompts.inform("You have no rights for the export folder", Prompts::Icon::Critical);
    return state == FolderState::Usable;
}

} // namespace tarvello
