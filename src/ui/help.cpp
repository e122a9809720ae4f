#include "ui/help.h"

#include "core/product.h"
#include "ui/controls.h"
#include "ui/images.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDir>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextTable>

namespace tarvello {

namespace {

constexpr char helpWindowName[] = "HelpWindow";

QUrl pageOf(const QDir &folder, int context)
{
    const QStringList pages = folder.entryList({QString("%1-*.md").arg(context)}, QDir::Files);
    if (pages.isEmpty())
        throw Error(Error::FileNotFound, QString("No help page %1 in %2").arg(context).arg(folder.path()));
    return QUrl::fromLocalFile(folder.filePath(pages.first()));
}

/// Qt sets Markdown without any room around headings or inside tables, and takes no style sheet for it.
void loosenLayout(QTextDocument &page)
{
    for (QTextBlock block = page.begin().next(); block.isValid(); block = block.next()) {
        if (QTextBlockFormat format = block.blockFormat(); format.headingLevel() > 0) {
            format.setTopMargin(18);
            format.setBottomMargin(6);
            QTextCursor(block).setBlockFormat(format);
        }
    }
    for (QTextFrame *frame : page.rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table)
            continue;
        QTextTableFormat format = table->format();
        format.setBorder(0.5);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderBrush(QPalette().mid());
        format.setCellSpacing(0);
        format.setCellPadding(4);
        format.setTopMargin(8);
        format.setBottomMargin(8);
        table->setFormat(format);
    }
}

QDialog *makeHelpWindow(const QDir &folder, QWidget *owner)
{
    auto *window = new QDialog(owner);
    window->setObjectName(helpWindowName);
    window->setWindowTitle(QString(programName) + " Help");
    window->setWindowIcon(iconOf(Image::Help));
    window->resize(760, 620);

    auto *browser = named<QTextBrowser>("HelpText");
    browser->document()->setDocumentMargin(16);
    auto *back = named<QPushButton>("HelpBack", "&Back");
    auto *contents = named<QPushButton>("HelpContents", "C&ontents");
    auto *close = named<QPushButton>("HelpClose", "&Close");
    back->setEnabled(false);
    close->setDefault(true);
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(browser);
    layout->addLayout(buttonRow({back, contents}, {close}));

    QObject::connect(browser, &QTextBrowser::sourceChanged, browser,
                     [browser] { loosenLayout(*browser->document()); });
    QObject::connect(browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    QObject::connect(back, &QPushButton::clicked, browser, &QTextBrowser::backward);
    QObject::connect(contents, &QPushButton::clicked, browser, [browser, folder] {
        tryQuietly([&] { browser->setSource(pageOf(folder, helpContents)); });
    });
    QObject::connect(close, &QPushButton::clicked, window, &QDialog::close);
    return window;
}

} // namespace

void showHelp(Services &services, int context, QWidget *owner)
{
    runProcedure(services.prompts, "Showhelp of Module diverseroutines", [&] {
        const QDir folder(services.folder.file("help"));
        const QUrl page = pageOf(folder, context);

        // Each top-level window has a help window of its own, since a modal one blocks all others'.
        QWidget *topLevel = owner->window();
        auto *window = topLevel->findChild<QDialog *>(helpWindowName, Qt::FindDirectChildrenOnly);
        if (!window)
            window = makeHelpWindow(folder, topLevel);
        window->findChild<QTextBrowser *>()->setSource(page);
        window->show();
        window->raise();
        window->activateWindow();
    });
}

void addHelpKey(Services &services, int context, QWidget *window)
{
    new QShortcut(
        Qt::Key_F1, window, window, [&services, context, window] { showHelp(services, context, window); },
        Qt::WidgetWithChildrenShortcut);
}

HelpButton::HelpButton(Services &services, int context, QWidget *window, const QString &objectName)
{
    setObjectName(objectName);
    setIcon(iconOf(Image::Help));
    setToolTip("Help (F1)");
    setAccessibleName("Help");
    setAutoDefault(false);

    connect(this, &QPushButton::clicked, window,
            [&services, context, window] { showHelp(services, context, window); });
    addHelpKey(services, context, window);
}

} // namespace tarvello
