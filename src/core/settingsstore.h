#pragma once

#include "core/database.h"
#include "core/prompts.h"

namespace tarvello {

/// Settings by key, in the one row of table global2, which gains a column for each new key. Reading takes
/// no write lock, which another program may hold for a while.
///
/// A setting that cannot be read or stored is never passed over in silence. With prompts, the failure is
/// shown with Abort, Retry and Ignore, and only then does a read give the fallback or a write change
/// nothing. Without, they throw Error, for a caller that handles a whole load or a transaction at once.
class SettingsStore
{
public:
    explicit SettingsStore(Database &database, Prompts *prompts = nullptr)
        : m_database(database)
        , m_prompts(prompts)
    {}

    /// Reading a key for the first time stores the fallback. A stored number or flag that is not one gives it
    /// too.
    QString readSetting(const QString &key, const QString &fallback);
    int readNumber(const QString &key, int fallback);
    bool readFlag(const QString &key, bool fallback);

    void writeSetting(const QString &key, const QString &value);
    void writeNumber(const QString &key, int value);
    void writeFlag(const QString &key, bool value);

private:
    /// Returns whether the column had to be added.
    bool ensureColumn(const QString &key);
    void store(const QString &key, const QString &value);
    void guarded(const std::function<void()> &step);

    Database &m_database;
    Prompts *m_prompts;
};

} // namespace tarvello
