#pragma once

#include "core/exportformat.h"
#include "core/prompts.h"

#include <QGroupBox>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvello {

/// The list editor's choice of format, extension, open interest and folder, which follow the format's rules.
class ExportOptions : public QGroupBox
{
    Q_OBJECT

public:
    /// Choosing a format puts `proposedFolder` into the folder box.
    ExportOptions(Prompts &prompts, QString proposedFolder);

    void showTarget(const ExportTarget &target);
    void chooseFormat(ExportFormat format);

    /// No value, after telling the user why, when something is missing or the folder cannot be used.
    std::optional<ExportTarget> checkedTarget();

private:
    std::optional<ExportFormat> format() const;
    void applyFormatRules();
    void browse();
    bool checkFolder();

    Prompts &m_prompts;
    QString m_proposedFolder;
    std::optional<ExportFormat> m_lastFormat;

    QComboBox *m_format;
    QComboBox *m_extension;
    QComboBox *m_openInterest;
    QLineEdit *m_folder;
    QPushButton *m_browseButton;
    QLabel *m_info;
};

} // namespace tarvello
