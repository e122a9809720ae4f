#pragma once

#include "core/database.h"

namespace tarvello {

/// Settings by key, in the one row of table global2, which gains a column for each new key.
/// Nothing here throws: a failed read gives the fallback, and a failed write changes nothing.
class SettingsStore
{
public:
    explicit SettingsStore(Database &database) : m_database(database) {}

    /// Reading a key for the first time stores the fallback. A number or flag that cannot be read gives it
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

    Database &m_database;
};

} // namespace tarvello
