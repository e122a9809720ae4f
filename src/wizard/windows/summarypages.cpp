#include "wizard/windows/summarypages.h"

#include "core/product.h"
#include "ui/controls.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>

namespace tarvello {

namespace {

QListWidget *makeList(const QString &objectName, const QStringList &lines, int rowsShown)
{
    auto *list = named<QListWidget>(objectName);
    list->addItems(lines);
    list->setFixedHeight(rowsShown * list->fontMetrics().height() + 10);
    return list;
}

QLineEdit *makeField(const QString &objectName, const QString &text)
{
    auto *field = named<QLineEdit>(objectName, text);
    field->setReadOnly(true);
    return field;
}

} // namespace

SummaryPage::SummaryPage(Prompts &prompts, const WizardState &state, QWidget *parent)
    : WizardPage({.objectName = "Form7",
                  .title = QString(programName) + " has successfully configured your settings as follows:",
                  .buttons = {Next},
                  .width = 653},
                 prompts, parent)
{
    QStringList markets;
    for (const ChosenMarket &chosen : state.markets)
        markets += chosen.market->name.toString();
    const bool hasVersion = state.isMetastockChosen() && state.metastockVersion;

    auto *form = new QFormLayout;
    body()->addLayout(form);
    form->addRow("Market(s):", makeList("List1", markets, 4));
    form->addRow("Main Data Folder:", makeField("Text1", state.baseFolder));
    form->addRow("Subfolders created:", makeList("List2", state.foldersMade, 4));
    form->addRow("Export formats:", makeList("List3", {state.format->name.toString()}, 1));
    form->addRow("Metastock Type:",
                 makeField("Text2", hasVersion ? state.metastockVersion->name.toString() : QString()));
}

DownloadNoticePage::DownloadNoticePage(Prompts &prompts, QWidget *parent)
    : WizardPage({"Form8",
                  QString(programName) + " will download all the historical data of the chosen markets.",
                  {Next, Cancel}},
                 prompts, parent)
    , m_skip(named<QCheckBox>("Check1", "Skip downloading the data"))
{
    addText("During this operation, Easy Configuration will download and export the data. This process can "
            "take a "
            "while depending on Internet Connection speed, number of markets to download, etc.");
    body()->addSpacing(12);
    body()->addWidget(m_skip);
}

void DownloadNoticePage::press(Exit button)
{
    done(m_skip->isChecked() ? Cancel : button);
}

} // namespace tarvello
