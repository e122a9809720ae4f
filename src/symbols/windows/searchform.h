#pragma once

#include "symbols/internetsearch.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tarvello {

/// Where the user says what to search for, and where.
class SearchForm : public QWidget
{
    Q_OBJECT

public:
    SearchForm();

    SearchTerms terms() const;
    bool isLocal() const;

    /// The text box is where a search starts. It is not the form's focus proxy, for then Tab would pass over
    /// the controls before it.
    void focusText();

    /// No search can be asked for meanwhile.
    void setBusy(bool busy);

signals:
    void searchRequested();

    /// Another type or place was chosen, to which the results that are shown do not belong.
    void layoutChanged();
    void placeChanged();

private:
    void layOut();
    void setSearchLayout();
    void onMarketChosen();

    QRadioButton *m_internet;
    QRadioButton *m_local;
    QComboBox *m_type;
    QLabel *m_label;
    QLineEdit *m_text;
    QComboBox *m_market;
    QCheckBox *m_exact;
    QPushButton *m_searchButton;
};

} // namespace tarvello
