#include "metastock/windows/libraryfetchdialog.h"

#include "core/product.h"
#include "ui/controls.h"
#include "ui/statuspanels.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tarvello {

using Button = Prompts::Button;

LibraryFetchDialog::LibraryFetchDialog(Prompts &prompts, Vestrum &vestrum, QWidget *parent)
    : JobDialog("vestrum", "System message", prompts, "Command1_Click of Form vestrum", parent)
    , m_prompts(prompts)
    , m_vestrum(vestrum)
    , m_yes(named<QPushButton>("command1", "&Yes"))
    , m_no(named<QPushButton>("command2", "&No"))
    , m_status(new StatusPanels("StatusBar1", 1))
{
    const QString advice = "Please contact Tarvello if this message keeps appearing";
    m_status->setText(0, advice);
    m_status->setMinimumWidth(fontMetrics().horizontalAdvance(advice + "MMM"));

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    for (QLabel *label : {makeLabel("Label1", "There are newer sytemfiles needed"),
                          makeLabel("Label2", "Download and register the new version?")}) {
        emphasize(label);
        layout->addWidget(label, 0, Qt::AlignHCenter);
    }
    layout->addLayout(buttonRow({m_yes}, {m_no}));
    layout->addWidget(m_status);

    connect(m_yes, &QPushButton::clicked, this, &LibraryFetchDialog::startWork);
    connect(m_no, &QPushButton::clicked, this, &LibraryFetchDialog::decline);
}

Task<> LibraryFetchDialog::work(std::stop_token stop)
{
    m_yes->setEnabled(false);
    m_no->setEnabled(false);
    const auto showCount = [this](qint64 received) { m_status->setText(0, QString::number(received)); };
    const HttpAnswer answer = co_await m_vestrum.downloadVestrum(showCount, stop);

    if (answer.outcome == HttpAnswer::Outcome::NoHost || answer.outcome == HttpAnswer::Outcome::NoKey)
        m_prompts.inform(answer.description, Prompts::Icon::Warning);
    if (answer.outcome != HttpAnswer::Outcome::Stopped)
        m_prompts.inform(answer.ok() ? QString("Download succeeded") : QString("Download failed"));

    // With only the program folder's copy in order, the window stays until the user closes it.
    if (m_vestrum.registerCopy(m_vestrum.systemCopy()))
        accept();
    else if (!m_vestrum.registerCopy(m_vestrum.programCopy()))
        reject();
}

void LibraryFetchDialog::decline()
{
    const Button answer = m_prompts.show({
        .text = QString(programName) + " can malfunction without these files, are you sure?",
        .buttons = {Button::Yes, Button::No},
        .title = "Systemmessage",
    });
    if (answer == Button::Yes)
        reject();
}

} // namespace tarvello
