#include "core/settingsstore.h"

#include "core/prompts.h"
#include "core/text.h"

namespace tarvello {

namespace {

/// Keys such as "DList12" belong to the schedule of early versions, which lives in table Lists.
struct ListSlot
{
    QByteArray column;
    int id;
};

std::optional<ListSlot> listSlotOf(const QString &key)
{
    const QByteArray column = key.left(5).toLower().toLatin1();
    if (!QByteArrayList{"slist", "dlist", "ilist", "tlist", "elist"}.contains(column))
        return std::nullopt;
    return ListSlot{column, leadingInteger(key.right(key.size() == 7 ? 2 : 1))};
}

QByteArray columnOf(const QString &key)
{
    if (!sql::isPlainIdentifier(key))
        throw Error(Error::InvalidArgument, "Not a setting's key: " + key);
    return '[' + key.toLatin1() + ']';
}

/// Every spelling of -1 and 0 is stored in one way, since they double as true and false.
QString encoded(const QString &value)
{
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    return isNumber && (number == -1 || number == 0) ? QString::number(int(number)) : value.trimmed();
}

} // namespace

bool SettingsStore::ensureColumn(const QString &key)
{
    sql::Connection &db = m_database.connection();
    if (db.hasColumn("global2", key))
        return false;
    db.executeScript("ALTER TABLE global2 ADD COLUMN " + columnOf(key) + " TEXT");
    return true;
}

QString SettingsStore::readSetting(const QString &key, const QString &fallback)
{
    const auto slot = listSlotOf(key);
    QString stored;
    guarded([&] {
        sql::Connection &db = m_database.connection();
        if (slot) {
            stored = db.texts("SELECT " + slot->column + " FROM Lists WHERE id = ?", {slot->id}).value(0);
            return;
        }
        const QByteArray column = columnOf(key);
        if (!db.hasColumn("global2", key)) {
            sql::Transaction transaction(db);
            if (ensureColumn(key))
                store(key, fallback);
            transaction.commit();
        }
        stored = db.texts("SELECT " + column + " FROM global2").value(0);
    });
    return stored.isEmpty() && !slot ? encoded(fallback) : stored.trimmed();
}

int SettingsStore::readNumber(const QString &key, int fallback)
{
    const QString text = readSetting(key, QString::number(fallback));
    bool isNumber = false;
    text.toDouble(&isNumber);
    return isNumber ? leadingInteger(text) : fallback;
}

bool SettingsStore::readFlag(const QString &key, bool fallback)
{
    return readNumber(key, fallback ? -1 : 0) != 0;
}

void SettingsStore::writeSetting(const QString &key, const QString &value)
{
    guarded([&] { store(key, value); });
}

void SettingsStore::store(const QString &key, const QString &value)
{
    sql::Connection &db = m_database.connection();
    if (const auto slot = listSlotOf(key)) {
        db.execute("UPDATE Lists SET " + slot->column + " = ? WHERE id = ?", {encoded(value), slot->id});
        return;
    }
    ensureColumn(key);
    // The blank tells a stored empty text from a value that was never written.
    const QString text = encoded(value) + u' ';
    const QByteArray column = columnOf(key);
    // Storing what is stored takes no write lock, which another program may hold.
    if (db.texts("SELECT " + column + " IS ? FROM global2", {text}).value(0) == u"1")
        return;
    db.execute("UPDATE global2 SET " + column + " = ?", {text});
}

void SettingsStore::guarded(const std::function<void()> &step)
{
    if (m_prompts)
        m_database.attempt(*m_prompts, step);
    else
        step();
}

void SettingsStore::writeNumber(const QString &key, int value)
{
    writeSetting(key, QString::number(value));
}

void SettingsStore::writeFlag(const QString &key, bool value)
{
    writeNumber(key, value ? -1 : 0);
}

} // namespace tarvello
