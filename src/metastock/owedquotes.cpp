#include "metastock/owedquotes.h"

#include "core/prompts.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/processes.h"

namespace tarvello {

namespace {

constexpr QLatin1StringView purpose("the note of the securities whose history awaits the current quotes");

} // namespace

OwedQuotes::OwedQuotes(const QString &folder)
    : m_path(paths::withSeparator(folder) + ".tarvello-current-quotes-" + processes::userId())
{
    // Anyone may have taken its name first in a folder that all may write: that file speaks for nobody here.
    if (files::ownerOf(m_path) != files::Owner::ThisUser)
        return;
    tryQuietly([this] {
        for (const QByteArray &line : files::read(m_path).split('\n')) {
            if (const QString symbol = QString::fromUtf8(line).trimmed(); !symbol.isEmpty())
                m_symbols.insert(symbol);
        }
    });
}

void OwedQuotes::owe(const QString &symbol, const QString &dataFile)
{
    if (isOwed(symbol))
        return;
    // Another user's file or link in its place is neither written nor followed, and the user hears of the
    // note.
    files::refuseAnotherUsers(m_path, purpose);
    try {
        files::append(m_path, symbol.toUtf8() + '\n');
    } catch (const Error &error) {
        files::refuseAnotherUsers(m_path, purpose);
        throw error.about(u"write", dataFile);
    }
    m_symbols.insert(symbol);
}

void OwedQuotes::settle(const QStringList &symbols)
{
    const QSet<QString> left = m_symbols - QSet<QString>(symbols.begin(), symbols.end());
    if (left.size() == m_symbols.size())
        return;
    if (left.isEmpty())
        files::remove(m_path);
    else
        files::replace(m_path, (QStringList(left.begin(), left.end()).join(u'\n') + u'\n').toUtf8());
    m_symbols = left;
}

} // namespace tarvello
