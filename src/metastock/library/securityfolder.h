#pragma once

#include "metastock/library/catalog.h"
#include "metastock/library/datafile.h"
#include "platform/folderlock.h"

namespace tarvello::metastock {

/// An open folder. Bars go to their files at once, and the indexes follow at saveFolder(): so whenever the
/// program is killed, the indexes list only securities that are whole. The numbers of new securities are
/// noted beside them until then, so that the files of an addition that was cut off are known to be the
/// program's own and go at the next look into the folder.
class SecurityFolder final : public MetaStockWriter
{
public:
    explicit SecurityFolder(QString path) : m_path(std::move(path)) {}
    ~SecurityFolder() override;

    int securityCount() override;
    QList<Security> securities() override;
    std::optional<Security> findSecurity(const QString &symbol, Periodicity periodicity) override;
    QString dataFilePath(const Security &security) override;
    QList<Bar> loadData(const Security &security) override;
    std::optional<std::pair<int, int>> dateRange(const Security &security) override;
    std::optional<Bar> readRecord(const Security &security, int date) override;
    bool outrunsIndexes(const Security &security) override;

    Security addSecurity(const QString &symbol, const QString &name, Periodicity periodicity) override;
    bool renameSecurity(const Security &security, const QString &name, const QString &newSymbol) override;
    int appendArrays(const Security &security, const QList<Bar> &days) override;
    void changeRecord(const Security &security, const Bar &day) override;
    void appendTick(const Security &security, const Bar &tick) override;
    void saveFolder() override;

private:
    enum class Access { Read, Change };

    /// The indexes as they are now. A change keeps the folder locked.
    Catalog &catalog(Access access);
    void reload();
    QList<FileStamp> currentStamps() const;

    const IndexEntry &entryOf(const Security &security, Access access);
    quint8 fieldMaskOf(const IndexEntry &entry) const;

    /// No value when the data file is missing, which is a security without bars.
    std::optional<DataFile> readData(const Security &security);
    DataFile openData(const IndexEntry &entry);
    void changeData(const Security &security, Periodicity periodicity,
                    const std::function<void(DataFile &)> &change);

    void checkNewSymbol(const QString &symbol, Periodicity periodicity, int ownNumber = 0);
    int freeNumber();
    /// Whether a file of the listing is this user's.
    bool isOwnFile(const QString &name) const;

    void noteAddition(int number);
    /// Deletes this user's data files of additions that no index came to list, and their notes, where it may.
    void clearUnfinishedAdditions(const QStringList &notes);
    void removeLeftovers(const QStringList &names);

    QString m_path;
    std::unique_ptr<FolderLock> m_lock;
    std::optional<FolderListing> m_listing;
    std::optional<Catalog> m_catalog;
    std::optional<Error> m_damage; ///< in place of the catalog
    QList<FileStamp> m_stamps;     ///< of the folder and its indexes, when they were last read or written
    int m_lowestFreeNumber = 1;    ///< none below it is free
};

} // namespace tarvello::metastock
