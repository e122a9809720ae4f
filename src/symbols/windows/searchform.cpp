#include "symbols/windows/searchform.h"

#include "symbols/windows/formparts.h"
#include "ui/controls.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace tarvello {

namespace {

/// Entries, each with a text as its data. The first is chosen.
QComboBox *makeChoice(const QString &objectName, const QList<std::pair<QString, QString>> &entries)
{
    auto *box = named<QComboBox>(objectName);
    for (const auto &[caption, value] : entries)
        box->addItem(caption, value);
    return box;
}

} // namespace

SearchForm::SearchForm()
    : m_internet(named<QRadioButton>("Option3", "Search the internet"))
    , m_local(named<QRadioButton>("Option4", "Search local Database"))
    , m_type(makeChoice("Combo1", {{"Stocks", "Stock"},
                                   {"Mutual funds", "Mutual fund"},
                                   {"Indices", "Index"},
                                   {"ETFs", "ETF"},
                                   {"Futures", "Fut"},
                                   {"Currencies", "Currency"}}))
    , m_label(makeLabel("Label1", "Name or Symbol:"))
    , m_text(named<QLineEdit>("Text1"))
    , m_market(makeChoice("Combo4", {{"USA/Canada", {}},
                                     {"Amsterdam", ".AS"},
                                     {"Brussels", ".BR"},
                                     {"Lisbon", ".LS"},
                                     {"Paris", ".PA"},
                                     {"Stockholm", ".ST"},
                                     {"ASX Australia", ".AX"},
                                     {"Other World Markets", {}}}))
    , m_exact(named<QCheckBox>("Check1", "Exact symbol"))
    , m_searchButton(named<QPushButton>("command1", "&Search"))
{
    layOut();
    m_internet->setChecked(true);

    onChoice(m_type, [this] {
        setSearchLayout();
        m_market->setCurrentIndex(0);
    });
    onChoice(m_market, [this] { onMarketChosen(); });
    connect(m_local, &QRadioButton::toggled, this, [this] {
        setSearchLayout();
        emit placeChanged();
    });
    connect(m_text, &QLineEdit::returnPressed, m_searchButton, &QPushButton::click);
    connect(m_searchButton, &QPushButton::clicked, this, &SearchForm::searchRequested);
}

void SearchForm::layOut()
{
    auto *place = named<QGroupBox>("Frame3");
    place->setLayout(buttonRow({m_internet, m_local, m_type}, {}));
    auto *input = named<QGroupBox>("Frame1");
    auto *row = new QHBoxLayout(input);
    for (QWidget *control : QList<QWidget *>{m_label, m_text, m_market, m_exact, m_searchButton})
        row->addWidget(control);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(place);
    layout->addWidget(input);

    keepRoomWhenHidden(m_type);
}

void SearchForm::focusText()
{
    m_text->setFocus();
}

SearchTerms SearchForm::terms() const
{
    using Where = SearchTerms::Market;
    const QString suffix = m_market->currentData().toString();
    const Where elsewhere = suffix.isEmpty() ? Where::OtherWorld : Where::OwnServer;
    return {.text = m_text->text().remove(u'\r').remove(u'\n'),
            .category = m_type->currentData().toString(),
            .market = m_market->currentIndex() == 0 ? Where::UsaCanada : elsewhere,
            .suffix = suffix,
            .exact = m_exact->isChecked()};
}

bool SearchForm::isLocal() const
{
    return m_local->isChecked();
}

void SearchForm::setBusy(bool busy)
{
    if (m_searchButton->hasFocus())
        m_text->setFocus();
    m_searchButton->setEnabled(!busy);
}

void SearchForm::setSearchLayout()
{
    const bool currencies = terms().category == u"Currency";
    m_label->setText(currencies ? QString("Symbol (only US symbols):") : QString("Name or Symbol:"));
    m_local->setEnabled(!currencies);
    if (currencies) {
        m_internet->setChecked(true);
    } else {
        m_market->setVisible(!isLocal());
        m_type->setVisible(!isLocal() && !m_exact->isChecked());
        if (isLocal() && m_exact->isChecked())
            m_market->setCurrentIndex(0);
    }
    emit layoutChanged();
}

/// Outside the USA and Canada only stocks can be searched for.
void SearchForm::onMarketChosen()
{
    if (m_market->currentIndex() == 0 || m_type->currentIndex() == 0)
        return;
    const QSignalBlocker keepsTheMarket(m_type);
    m_type->setCurrentIndex(0);
    setSearchLayout();
}

} // namespace tarvello
