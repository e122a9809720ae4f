#include "metastock/library/securityfolder.h"

#include "platform/codepage.h"
#include "platform/processes.h"

#include <QSet>

#include <bit>

namespace tarvello::metastock {

namespace {

constexpr qsizetype longestSymbol = 14;

/// Where the numbers of the securities added since the last save are noted, one a line. Readers of the folder
/// pass over a file of another name. Each user has a note of their own, since in a folder that all share,
/// only its owner may be able to change or delete one.
constexpr QLatin1StringView additionsFile(".tarvello-additions");
constexpr QLatin1StringView
    additionsPurpose("the note of the securities being added until the indexes list them");

QString ownNote()
{
    return additionsFile + u'-' + processes::userId();
}

QString dataFileName(int number)
{
    return u'F' + QString::number(number)
           + QLatin1StringView(number <= Catalog::lastMasterNumber ? ".DAT" : ".MWD");
}

/// The files that a number's last security may have left.
QStringList filesOfNumber(int number)
{
    // Some readers would take the fields from the .DOP file of the number's last owner.
    return {dataFileName(number), QString("F%1.DOP").arg(number)};
}

Security securityOf(const IndexEntry &entry)
{
    return {entry.number, entry.symbol, entry.name, entry.periodicity()};
}

bool isStorableSymbol(const QString &symbol)
{
    return !symbol.isEmpty() && symbol.size() <= longestSymbol && symbol == symbol.trimmed()
           && fromWindows1252(toWindows1252(symbol)) == symbol
           && std::ranges::none_of(symbol, [](QChar c) { return c < u' '; });
}

/// Those of `days` that the file lacks, in order and each once.
QList<Bar> missingDays(QList<Bar> days, const DataFile &data)
{
    for (Bar &day : days)
        day.time = 0;
    if (!std::ranges::is_sorted(days, {}, &Bar::date))
        std::ranges::stable_sort(days, {}, &Bar::date);
    const auto isSameDay = [](const Bar &one, const Bar &other) { return one.date == other.date; };
    days.erase(std::unique(days.begin(), days.end(), isSameDay), days.end());
    if (data.count() == 0)
        return days;

    QSet<int> stored{data.last().date};
    if (!days.isEmpty() && days.first().date < data.last().date) {
        for (const Bar &bar : data.bars())
            stored.insert(bar.date);
    }
    days.removeIf([&stored](const Bar &day) { return stored.contains(day.date); });
    return days;
}

} // namespace

SecurityFolder::~SecurityFolder()
{
    try {
        saveFolder();
    } catch (const Error &) {
        // Who needs to know of it saves before closing.
    }
}

Catalog &SecurityFolder::catalog(Access access)
{
    if (m_lock)
        return *m_catalog;

    std::unique_ptr<FolderLock> lock = FolderLock::tryLock(m_path);
    if (!lock)
        throw inUseError(m_path);
    if (m_stamps.isEmpty() || m_stamps != currentStamps())
        reload();
    if (std::ranges::any_of(Catalog::indexPaths(*m_listing), isFileLocked))
        throw inUseError(m_path);
    if (m_damage)
        throw Error(*m_damage);
    // Only a writer that was killed leaves a note to the next one that holds the lock.
    if (const QStringList notes = m_listing->namesStartingWith(additionsFile); !notes.isEmpty())
        clearUnfinishedAdditions(notes);
    if (access == Access::Change)
        m_lock = std::move(lock);
    return *m_catalog;
}

void SecurityFolder::reload()
{
    m_stamps.clear();
    m_damage.reset();
    m_lowestFreeNumber = 1;
    m_listing.emplace(m_path);
    const QList<FileStamp> stamps = currentStamps();
    try {
        m_catalog.emplace(*m_listing);
    } catch (const Error &error) {
        if (error.number() != DamagedIndex)
            throw;
        m_damage = error;
    }
    m_stamps = stamps;
}

QList<FileStamp> SecurityFolder::currentStamps() const
{
    QList<FileStamp> stamps{FileStamp::of(m_path)};
    for (const QString &index : Catalog::indexPaths(*m_listing))
        stamps += FileStamp::of(index);
    return stamps;
}

void SecurityFolder::saveFolder()
{
    if (!m_lock)
        return;
    m_catalog->save();
    // Anyone may have taken the note's name first in a folder that all may write.
    if (const QString note = ownNote(); m_listing->contains(note) && isOwnFile(note)) {
        try {
            files::remove(m_listing->pathOf(note));
            m_listing->remove(note);
        } catch (const Error &) {
            // It lists only numbers that the indexes list now, which the next look passes over.
        }
    }
    m_stamps = currentStamps();
    m_lock.reset();
}

void SecurityFolder::noteAddition(int number)
{
    const QString note = ownNote();
    const QString notePath = m_listing->pathOf(note);
    // Anyone may take its name first in a folder that all may write. Their file is not written, nor their
    // link followed, and the user hears of the note, since nothing else stands in the way.
    files::refuseAnotherUsers(notePath, additionsPurpose);
    try {
        files::append(notePath, QByteArray::number(number) + '\n');
    } catch (const Error &error) {
        files::refuseAnotherUsers(notePath, additionsPurpose);
        // The note is hidden, and no name that the user knows: the addition's data file is.
        throw error.about(u"create", m_listing->pathOf(dataFileName(number)));
    }
    if (!m_listing->contains(note))
        m_listing->add(note);
}

void SecurityFolder::clearUnfinishedAdditions(const QStringList &notes)
{
    for (const QString &note : notes) {
        const QString notePath = m_listing->pathOf(note);
        // Anyone may leave a note in a folder that all may write, and another user's files are theirs to
        // delete: such a note only completes the indexes, and stays for its user's next look.
        const bool isOwn = isOwnFile(note);
        try {
            QList<int> listed;
            for (const QByteArray &line : files::read(notePath).split('\n')) {
                bool isNumber = false;
                const int number = line.toInt(&isNumber);
                if (!isNumber)
                    continue;
                const QString name = dataFileName(number);
                if (m_catalog->withNumber(number))
                    listed += number;
                else if (isOwn && m_listing->contains(name) && isOwnFile(name))
                    removeLeftovers({name});
            }
            // Its save was cut off between the indexes, and the note goes only once they agree.
            if (m_catalog->completeAdditions(listed))
                m_catalog->save();
            if (isOwn) {
                files::remove(notePath);
                m_listing->remove(note);
            }
        } catch (const Error &) {
            // What stays is what the kill left, in no reader's way, for a later look to try again.
        }
    }
    m_stamps = currentStamps();
}

void SecurityFolder::removeLeftovers(const QStringList &names)
{
    for (const QString &name : names) {
        if (m_listing->contains(name)) {
            files::remove(m_listing->pathOf(name));
            m_listing->remove(name);
        }
    }
}

int SecurityFolder::securityCount()
{
    return catalog(Access::Read).count();
}

QList<Security> SecurityFolder::securities()
{
    QList<Security> all;
    for (const IndexEntry &entry : catalog(Access::Read).entries())
        all += securityOf(entry);
    return all;
}

std::optional<Security> SecurityFolder::findSecurity(const QString &symbol, Periodicity periodicity)
{
    const IndexEntry *entry = catalog(Access::Read).find(symbol, periodicity);
    return entry && !symbol.isEmpty() ? std::optional(securityOf(*entry)) : std::nullopt;
}

const IndexEntry &SecurityFolder::entryOf(const Security &security, Access access)
{
    // Another program may have given the number to another security since it was found.
    const IndexEntry *entry = catalog(access).withNumber(security.number);
    if (!entry || entry->symbol != security.symbol)
        throw Error(NoSuchSecurity, QString("%1 holds no security %2").arg(m_path, security.symbol));
    return *entry;
}

quint8 SecurityFolder::fieldMaskOf(const IndexEntry &entry) const
{
    if (!(entry.fieldMask & fields::date))
        throw Error(DamagedIndex, QString("The fields of %1 in %2 are not known").arg(entry.symbol, m_path));
    return entry.fieldMask;
}

QString SecurityFolder::dataFilePath(const Security &security)
{
    if (!m_listing)
        catalog(Access::Read);
    return m_listing->pathOf(dataFileName(security.number));
}

std::optional<DataFile> SecurityFolder::readData(const Security &security)
{
    const IndexEntry &entry = entryOf(security, Access::Read);
    const QString name = dataFileName(entry.number);
    if (!m_listing->contains(name))
        return std::nullopt;
    return DataFile::openForReading(m_listing->pathOf(name), fieldMaskOf(entry));
}

QList<Bar> SecurityFolder::loadData(const Security &security)
{
    const std::optional<DataFile> data = readData(security);
    return data ? data->bars() : QList<Bar>();
}

std::optional<std::pair<int, int>> SecurityFolder::dateRange(const Security &security)
{
    const std::optional<DataFile> data = readData(security);
    if (!data || data->count() == 0)
        return std::nullopt;
    return std::pair(data->first().date, data->last().date);
}

std::optional<Bar> SecurityFolder::readRecord(const Security &security, int date)
{
    const std::optional<DataFile> data = readData(security);
    const auto found = data ? data->find(date) : std::nullopt;
    return found ? std::optional(found->second) : std::nullopt;
}

bool SecurityFolder::outrunsIndexes(const Security &security)
{
    const IndexEntry &entry = entryOf(security, Access::Read);
    const std::optional<DataFile> data = readData(security);
    // Without listed days, the indexes say nothing of what came before.
    if (!data || data->count() == 0 || entry.lastDate <= firstStorableDate)
        return false;
    return data->first().date < entry.firstDate || data->last().date > entry.lastDate;
}

void SecurityFolder::checkNewSymbol(const QString &symbol, Periodicity periodicity, int ownNumber)
{
    if (!isStorableSymbol(symbol)) {
        throw Error(IllegalSymbol,
                    QString("MetaStock cannot store the symbol \"%1\": it takes 1 to %2 plain characters")
                        .arg(symbol, QString::number(longestSymbol)));
    }
    const IndexEntry *holder = catalog(Access::Change).find(symbol, periodicity);
    if (holder && holder->number != ownNumber)
        throw Error(SymbolTaken, QString("%1 already holds a security %2").arg(m_path, symbol));
}

bool SecurityFolder::isOwnFile(const QString &name) const
{
    return files::ownerOf(m_listing->pathOf(name)) == files::Owner::ThisUser;
}

int SecurityFolder::freeNumber()
{
    const auto isFree = [this](int number) {
        if (m_catalog->withNumber(number))
            return false;
        // Another user's files are never deleted or replaced: their number stays theirs.
        const QStringList leftovers = filesOfNumber(number);
        if (!std::ranges::all_of(leftovers, [this](const QString &name) {
                return !m_listing->contains(name) || isOwnFile(name);
            }))
            return false;
        // A data file that no index lists may be all that is left of somebody's prices.
        const QString &data = leftovers.first();
        return !m_listing->contains(data) || !DataFile::holdsBars(m_listing->pathOf(data));
    };
    for (int &number = m_lowestFreeNumber; number <= Catalog::lastNumber; ++number) {
        if (isFree(number))
            return number;
    }
    throw Error(FolderFull, QString("%1 is full: a MetaStock folder holds at most %2 securities")
                                .arg(m_path, QString::number(Catalog::lastNumber)));
}

Security SecurityFolder::addSecurity(const QString &symbol, const QString &name, Periodicity periodicity)
{
    if (periodicity == Periodicity::Other)
        throw Error(Error::InvalidArgument, "A new security holds days or ticks");
    checkNewSymbol(symbol, periodicity);

    const bool isDaily = periodicity == Periodicity::Daily;
    const quint8 mask = isDaily ? fields::daily : fields::intraday;
    IndexEntry entry{.symbol = symbol,
                     .name = name,
                     .period = isDaily ? 'D' : 'I',
                     .fieldMask = mask,
                     .fieldCount = std::popcount(mask)};
    for (;; ++m_lowestFreeNumber) {
        entry.number = freeNumber();
        try {
            removeLeftovers(filesOfNumber(entry.number));
            break;
        } catch (const Error &) {
            // What this user may not delete stays, and so does its number.
        }
    }

    noteAddition(entry.number);
    openData(entry);
    m_catalog->add(entry);
    return securityOf(*m_catalog->withNumber(entry.number));
}

bool SecurityFolder::renameSecurity(const Security &security, const QString &name, const QString &newSymbol)
{
    const IndexEntry &entry = entryOf(security, Access::Change);
    const bool symbolChanges = newSymbol != entry.symbol;
    if (symbolChanges) {
        checkNewSymbol(newSymbol, entry.periodicity(), entry.number);
        m_catalog->setSymbol(entry.number, newSymbol);
    }
    const bool nameChanges = name != entry.name && m_catalog->setName(entry.number, name);
    return symbolChanges || nameChanges;
}

DataFile SecurityFolder::openData(const IndexEntry &entry)
{
    const QString name = dataFileName(entry.number);
    DataFile data = DataFile::openForUpdate(m_listing->pathOf(name), fieldMaskOf(entry));
    if (!m_listing->contains(name))
        m_listing->add(name);
    return data;
}

void SecurityFolder::changeData(const Security &security, Periodicity periodicity,
                                const std::function<void(DataFile &)> &change)
{
    const IndexEntry &entry = entryOf(security, Access::Change);
    if (entry.periodicity() != periodicity)
        throw Error(Error::InvalidArgument, security.symbol + " holds records of another period");
    DataFile data = openData(entry);
    change(data);
    if (data.count() > 0)
        m_catalog->setDates(entry.number, data.first(), data.last());
}

int SecurityFolder::appendArrays(const Security &security, const QList<Bar> &days)
{
    QList<Bar> missing;
    changeData(security, Periodicity::Daily, [&](DataFile &data) {
        missing = missingDays(days, data);
        data.insert(missing);
    });
    return int(missing.size());
}

void SecurityFolder::changeRecord(const Security &security, const Bar &day)
{
    changeData(security, Periodicity::Daily, [&](DataFile &data) {
        const auto found = data.find(day.date);
        if (!found) {
            throw Error(NoSuchRecord,
                        QString("%1 has no record of %2").arg(security.symbol, QString::number(day.date)));
        }
        data.replace(found->first, day);
    });
}

void SecurityFolder::appendTick(const Security &security, const Bar &tick)
{
    changeData(security, Periodicity::Intraday,
               [&tick](DataFile &data) { data.insert({tick.withoutZeroPrices()}); });
}

} // namespace tarvello::metastock
