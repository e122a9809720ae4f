#pragma once

#include "ui/jobdialog.h"
#include "ui/modaldialog.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tarvello {

/// The frame of every page of Easy Configuration, the synchroniser and the guides: a white modal window with
/// a blue band, which only its buttons can close.
class WizardPage : public JobDialog
{
    Q_OBJECT

public:
    /// The buttons, which are also the ways to leave.
    enum Exit { Cancel = QDialog::Rejected, Next = QDialog::Accepted, Back };

    void reject() override {}

    /// As Cancel, without a question: the page's work stops, as the program's end stops a run.
    void leave() override { done(Cancel); }

protected:
    struct Frame
    {
        QString objectName;
        QString title; ///< in bold, at the top
        QList<Exit> buttons;
        QString caption = "Easy Configuration";
        QString bandNote = {}; ///< instead of the picture
        QString procedure = "Form_Activate";
        int width = 480;
    };

    WizardPage(const Frame &frame, Prompts &prompts, QWidget *parent);

    /// Most pages have none.
    Task<> work(std::stop_token stop) override;

    /// What a button does: close the page, if mayLeave() agrees.
    virtual void press(Exit button);

    /// Checks and stores what the user has entered.
    virtual bool mayLeave(Exit) { return true; }

    QPushButton *button(Exit exit) const { return m_buttons.at(exit); }
    QLabel *title() const { return m_title; }
    QVBoxLayout *body() const { return m_body; }

    /// Adds a paragraph below what is there.
    QLabel *addText(const QString &text, const QString &objectName = {});

    /// Adds a picture with paragraphs beside it.
    QWidget *addNotice(const QString &objectName, const QIcon &picture, const QList<QLabel *> &paragraphs);
    static QLabel *makeParagraph(const QString &text, const QString &objectName = {});

    void setFooter(const QString &text);
    bool event(QEvent *event) override;

private:
    QWidget *makeBand(const QString &note);
    QLayout *makeButtons(const QList<Exit> &offered);

    QLabel *m_title;
    QVBoxLayout *m_body;
    QLabel *m_footer;
    std::array<QPushButton *, 3> m_buttons;
};

/// Shows a page until it is left.
template<std::derived_from<WizardPage> Page, typename... Arguments>
WizardPage::Exit runPage(Arguments &&...arguments)
{
    const std::optional<int> exit = ModalDialog<Page>(std::forward<Arguments>(arguments)...).exec();
    return WizardPage::Exit(exit.value_or(WizardPage::Cancel));
}

} // namespace tarvello
