#include "wizard/securityplacer.h"

#include "core/prompts.h"
#include "core/text.h"

#include <QDir>
#include <QRegularExpression>

namespace tarvello {

using metastock::Periodicity;

SecurityPlacer::SecurityPlacer(metastock::MetaStockLibrary &library, QString folder, int limit, bool spread)
    : m_library(library)
    , m_root(std::move(folder))
    , m_limit(limit)
    , m_spread(spread)
{}

Task<> SecurityPlacer::survey()
{
    static const QRegularExpression letterAndNumber(R"(\A[A-Z0]\d+\z)");
    open(m_root);
    for (const QString &name : QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!letterAndNumber.match(name.toUpper()).hasMatch())
            continue;
        m_spellings.insert(name.toUpper(), name);
        open(m_root + u'/' + name);
        co_await m_slice;
    }
}

SecurityPlacer::Folder &SecurityPlacer::open(const QString &path)
{
    const auto [entry, isNew] = m_folders.try_emplace(path);
    Folder &folder = entry->second;
    if (!isNew)
        return folder;

    tryQuietly([&] {
        m_library.createFolder(path);
        auto writer = m_library.openFolder(path);
        for (const metastock::Security &security : writer->securities()) {
            ++folder.count;
            if (security.periodicity == Periodicity::Daily && !m_holders.contains(security.symbol.toUpper()))
                m_holders.insert(security.symbol.toUpper(), path);
        }
        folder.writer = std::move(writer);
    });
    return folder;
}

QString SecurityPlacer::folderWithRoomFor(const QString &code)
{
    if (!m_spread && open(m_root).count < m_limit)
        return m_root;

    const QChar first = code.front().toUpper();
    const QChar letter = first >= u'A' && first <= u'Z' ? first : u'0';
    for (int &number = m_fullFolders[letter];; ++number) {
        const QString name = letter + QString::number(number);
        if (const QString path = m_root + u'/' + m_spellings.value(name, name); open(path).count < m_limit)
            return path;
    }
}

SecurityPlacer::Placement SecurityPlacer::place(const NamedSymbol &symbol)
{
    const QString code = symbol.code.trimmed();
    if (const auto holder = m_holders.constFind(code.toUpper()); holder != m_holders.cend())
        return {*holder, Outcome::Found};

    const QString path = folderWithRoomFor(code);
    Folder &folder = open(path);
    const QString name = withoutControlCharacters(symbol.name).trimmed();
    if (!folder.writer || !tryQuietly([&] { folder.writer->addSecurity(code, name, Periodicity::Daily); }))
        return {path, Outcome::Failed};

    ++folder.count;
    folder.added += symbol.code;
    m_holders.insert(code.toUpper(), path);
    return {path, Outcome::Added};
}

Task<QStringList> SecurityPlacer::save()
{
    QStringList lost;
    for (auto &[path, folder] : m_folders) {
        co_await m_slice;
        if (folder.writer && !tryQuietly([&folder] { folder.writer->saveFolder(); }))
            lost += folder.added;
    }
    co_return lost;
}

} // namespace tarvello
