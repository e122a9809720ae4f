#pragma once

#include <QList>
#include <QString>
#include <QtPlugin>

#include <memory>
#include <optional>

/// All that the program knows of the MetaStock file library, vestrum.dll. A failure throws Error.
namespace tarvello::metastock {

/// The library's own numbers for Error.
enum Failure {
    FolderFull = 1601,
    SecurityFull = 1602,
    NoSuchSecurity = 1603,
    IllegalSymbol = 1604,
    SymbolTaken = 1605,
    IllegalValue = 1606,
    NoSuchRecord = 1607,
    DamagedIndex = 1650,
    DamagedData = 1651,
    InUse = 1652, ///< by another program
};

inline constexpr int firstStorableDate = 1900'01'01;

enum class Periodicity {
    Intraday = 0, ///< ticks
    Daily = 1,
    Other, ///< bars of minutes, weeks or months, which other programs made
};

struct Bar
{
    int date = 0; ///< YYYYMMDD
    int time = 0; ///< HHMMSS; 0 for a day
    float open = 0;
    float high = 0;
    float low = 0;
    float close = 0;
    float volume = 0;
    float openInterest = 0;

    /// With the close for an open, high or low of 0.
    Bar withoutZeroPrices() const
    {
        Bar filled = *this;
        for (float *price : {&filled.open, &filled.high, &filled.low}) {
            if (*price == 0)
                *price = close;
        }
        return filled;
    }

    bool operator==(const Bar &) const = default;
};

struct Security
{
    int number = 0; ///< of its data file
    QString symbol;
    QString name;
    Periodicity periodicity = Periodicity::Daily;
};

/// Reads a folder as it is at each call. Keep it while there is work: it reads the indexes again only when
/// another program has changed them.
class MetaStockReader
{
public:
    virtual ~MetaStockReader() = default;

    virtual int securityCount() = 0;
    virtual QList<Security> securities() = 0;

    /// Without regard to case, an exact match first.
    virtual std::optional<Security> findSecurity(const QString &symbol, Periodicity periodicity) = 0;
    bool symbolExists(const QString &symbol, Periodicity periodicity)
    {
        return findSecurity(symbol, periodicity).has_value();
    }

    virtual QString dataFilePath(const Security &security) = 0;

    /// All records, oldest first.
    virtual QList<Bar> loadData(const Security &security) = 0;

    /// Of the first and the last record; no value when there is none. It reads only those two.
    virtual std::optional<std::pair<int, int>> dateRange(const Security &security) = 0;

    virtual std::optional<Bar> readRecord(const Security &security, int date) = 0;

    /// True when its bars reach beyond the days that the indexes list for it: what a write leaves that was
    /// cut off before its save.
    virtual bool outrunsIndexes(const Security &security) = 0;
};

/// Changes a folder, which need not hold MetaStock files yet. The first change locks other programs out,
/// until saveFolder(). A change that fails changes nothing.
class MetaStockWriter : public MetaStockReader
{
public:
    /// The name is cut to what the indexes hold.
    virtual Security addSecurity(const QString &symbol, const QString &name, Periodicity periodicity) = 0;

    /// False when that changes nothing.
    virtual bool renameSecurity(const Security &security, const QString &name, const QString &newSymbol) = 0;

    /// Adds the days that a daily security lacks, each in its place, and returns how many those were.
    /// Days after the last cost the same however long the security is.
    virtual int appendArrays(const Security &security, const QList<Bar> &days) = 0;
    bool appendRecord(const Security &security, const Bar &day) { return appendArrays(security, {day}) > 0; }

    /// Replaces the record of the bar's date.
    virtual void changeRecord(const Security &security, const Bar &day) = 0;

    /// Adds a record to an intraday security, after those of the same or an earlier moment.
    virtual void appendTick(const Security &security, const Bar &tick) = 0;

    /// Writes the indexes and lets other programs in. Closing the folder does so too, but tells of no
    /// failure.
    virtual void saveFolder() = 0;
};

class MetaStockLibrary
{
public:
    virtual ~MetaStockLibrary() = default;

    virtual bool isMetaStockFolder(const QString &path) = 0;

    /// Makes an empty folder; its indexes come with its first security.
    virtual void createFolder(const QString &path) = 0;

    /// All who have a folder open share one writer, so the program never locks itself out. The folder is
    /// closed when the last of them lets go.
    virtual std::shared_ptr<MetaStockWriter> openFolder(const QString &path) = 0;
};

} // namespace tarvello::metastock

#define TARVELLO_METASTOCK_LIBRARY_IID "Tarvello.MetaStockLibrary/1"
Q_DECLARE_INTERFACE(tarvello::metastock::MetaStockLibrary, TARVELLO_METASTOCK_LIBRARY_IID)
