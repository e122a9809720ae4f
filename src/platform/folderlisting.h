#pragma once

#include "platform/pathwalk.h"

#include <QHash>
#include <QString>

namespace tarvello {

/// The names in a folder, read once and matched without regard to case, as the charting programs do. The
/// folder stays open, so that its files are opened in the folder that was listed.
class FolderListing
{
public:
    /// Throws Error unless `folder` is the absolute path of a folder that can be read.
    explicit FolderListing(const QString &folder);

    const QString &folder() const { return m_folder; }
    const files::Folder &opened() const { return m_opened; }

    bool contains(const QString &name) const;

    /// The path of the file that goes by `name`: in its own spelling if it exists, else as given.
    QString pathOf(const QString &name) const { return m_folder + nameOf(name); }
    /// The name alone, spelled as pathOf() spells it.
    QString nameOf(const QString &name) const;

    /// The names, in their own spelling, that begin with `prefix`.
    QStringList namesStartingWith(const QString &prefix) const;

    /// Keep the listing true after creating or removing a file.
    void add(const QString &name);
    void remove(const QString &name);

private:
    QString m_folder;
    files::Folder m_opened;
    QMultiHash<QString, QString> m_spellings; ///< by the case-folded name
};

} // namespace tarvello
