#pragma once

#include "metastock/vestrum.h"

#include <QDialog>

class QLineEdit;

namespace tarvello {

/// Asks for a name, and makes a MetaStock folder of that name in `parentFolder`.
class NewFolderDialog : public QDialog
{
    Q_OBJECT

public:
    NewFolderDialog(Prompts &prompts, const Vestrum &vestrum, const QString &parentFolder,
                    QWidget *parent = nullptr);

    void accept() override;

signals:
    void folderCreated(const QString &path);

private:
    Prompts &m_prompts;
    const Vestrum &m_vestrum;
    QString m_parentFolder;
    QLineEdit *m_name;
};

} // namespace tarvello
