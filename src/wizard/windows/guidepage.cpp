#include "wizard/windows/guidepage.h"

#include "ui/controls.h"

#include <QLabel>

namespace tarvello {

struct GuidePage::Texts
{
    QString objectName;
    QString caption;
    QString title;
    QStringList paragraphs;
    QString footer;
};

GuidePage::GuidePage(Guide guide, Step step, Prompts &prompts, QWidget *parent)
    : GuidePage(textsOf(guide, step), prompts, parent)
{}

GuidePage::GuidePage(const Texts &texts, Prompts &prompts, QWidget *parent)
    : WizardPage({texts.objectName, texts.title, {Next, Cancel}, texts.caption}, prompts, parent)
{
    for (const QString &paragraph : texts.paragraphs) {
        QLabel *label = addText(paragraph);
        if (paragraph.startsWith(u"Important:"))
            emphasize(label);
    }
    setFooter(texts.footer);
}

GuidePage::Texts GuidePage::textsOf(Guide guide, Step step)
{
    const QString intraday = "Downloading Intraday data";
    const QString endOfDay = "Downloading End Of Day data";
    const QString firstStep = "The first step is defining a list with symbols to download";

    if (guide == Guide::Intraday && step == Step::MakeList) {
        return {"FormW1",
                intraday,
                intraday,
                {firstStep, "Add symbols to the list and later this intraday list will be downloaded.",
                 "The export format is Metastock intraday, this can be read by almost all TA programs.",
                 "Please note that if you use Metastock, you need Metastock Professional to read this "
                 "format. The EOD version of Metastock can't read this format."},
                "Click Next to define the intraday list"};
    }
    if (guide == Guide::Intraday) {
        return {"FormW2",
                "Downloading intraday data",
                intraday,
                {"In the Intraday Download window follow the next steps:",
                 "1) Choose the list you created\n"
                 "2) Choose the server to download from\n"
                 "3) Choose the interval.\n"
                 "4) Start Downloading.\n"
                 "5) Start exporting to Metastock",
                 // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one paragraph, too long for a line
                 "If the market is open you will see the quotes change in the list, real-time for currencies "
                 "and indices, 10/20 minutes delayed for the rest of the symbols.",
                 "Important: If you use Metastock Professional, start Metastock in off-line mode!",
                 "Now open the symbol with Metastock Professional or another TA program."},
                "Click Next to start downloading Intraday data."};
    }
    if (step == Step::MakeList) {
        return {"FormW3",
                endOfDay,
                endOfDay,
                {firstStep, "Add symbols to the list and later this EOD list will be downloaded.",
                 "Choose also your desired export format and the folder where the data will be written. The "
                 "export format depends on the format which your TA program can read. "},
                "Click Next to define the EOD list"};
    }
    return {
        "FormW4",
        endOfDay,
        endOfDay,
        {"Now the EOD data will be downloaded for the list you created.",
         "In the historical downloader window choose one or more lists to download and start downloading.",
         "When you are ready downloading historical data, you can use the current downloader to download the "
         "data each day, 20 minutes after markets are closed."},
        "Click Next to start downloading"};
}

} // namespace tarvello
