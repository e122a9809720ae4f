#include "symbols/symbolimport.h"

#include "core/text.h"
#include "platform/codepage.h"

namespace tarvello {

QStringList parseSymbolFile(QByteArray content)
{
    constexpr qsizetype longestCode = 20;
    constexpr QByteArrayView byteOrderMark = "\xEF\xBB\xBF";
    if (content.startsWith(byteOrderMark))
        content.remove(0, byteOrderMark.size());

    QStringList codes;
    for (const QByteArrayView line : splitFields(content.replace('\r', '\n'), '\n')) {
        QString code = fromWindows1252(line).left(longestCode);
        if (const qsizetype comma = code.indexOf(u','); comma > 0)
            code.truncate(comma);
        while (code.startsWith(u' '))
            code.remove(0, 1);
        while (code.endsWith(u' '))
            code.chop(1);
        if (!code.trimmed().isEmpty())
            codes += code.toUpper();
    }
    return codes;
}

void importSymbols(Services &services, const QStringList &codes, int listId,
                   const std::function<void(int, int)> &progress)
{
    // The list may have been deleted since the user was offered it.
    sql::Connection &db = services.database.connection();
    if (db.texts("SELECT ListID FROM Lists WHERE ListID = ?", {listId}).isEmpty())
        throw Error(Error::InvalidArgument, "The list no longer exists");

    sql::Transaction transaction(db);
    const int marketId = services.symbols.unknownMarketId();
    int done = 0;
    for (const QString &code : codes) {
        services.symbols.addToList({.code = code, .name = code, .marketId = marketId}, listId);
        progress(++done, int(codes.size()));
    }
    transaction.commit();
}

} // namespace tarvello
