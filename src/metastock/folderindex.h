#pragma once

#include "core/services.h"
#include "metastock/vestrum.h"

#include <QObject>

namespace tarvello {

/// Table metastock, which says in which folders a symbol has a security, as of its last rebuild.
class FolderIndex : public QObject
{
    Q_OBJECT

public:
    FolderIndex(Services &services, const Vestrum &vestrum) : m_services(services), m_vestrum(vestrum) {}

    /// The paths of a symbol's data files, in the order in which they were found.
    QStringList dataFilesOf(const QString &symbol);

    /// Empties tables metastock and mappen.
    void clear();

    /// Lists the securities in `root` and in every folder below it. What cannot be read is logged and
    /// skipped; a stop keeps the rows so far.
    Task<> rebuild(QString root, std::stop_token stop);

signals:
    void folderOpened(const QString &path);
    void folderProgress(int done, int total);
    void securityProgress(int done, int total);

private:
    struct Row
    {
        QString symbol;
        QString dataFile;
    };

    Task<QStringList> listFolders(QString root, std::stop_token stop);
    Task<> indexFolder(QString path, std::stop_token stop);
    QList<Row> readFolder(const QString &path);
    void store(const QList<Row> &rows);
    void logFailureOf(const std::function<void()> &step);

    Services &m_services;
    const Vestrum &m_vestrum;
    TimeSlice m_slice;
};

} // namespace tarvello
