#include "core/log.h"

#include "core/text.h"
#include "platform/codepage.h"

namespace tarvello {

Log::Log(QString path, const Settings &settings, const Hosts &hosts)
    : m_path(std::move(path))
    , m_settings(settings)
    , m_ownServerPrefix(hosts.text({Host::QuoteServer, "/"}).toLower())
    , m_historyPrefix(hosts.text({Host::History, "/"}).toLower())
{}

void Log::clearLog()
{
    close();
    tryQuietly([this] { files::remove(m_path); });
}

QString Log::textOf(QByteArrayView bytes)
{
    return fromWindows1252(bytes);
}

QString Log::textOf(QDate date)
{
    return QString::number(dateNumber(date));
}

QString Log::textOf(double number)
{
    return QString::fromLatin1(numberText(number));
}

void Log::writeLine(const QString &text)
{
    // The log names the public history host wherever the maker's own server was asked.
    QString line = text.toLower();
    if (!m_ownServerPrefix.isEmpty() && !m_historyPrefix.isEmpty())
        line.replace(m_ownServerPrefix, m_historyPrefix);

    tryQuietly([&] {
        if (!m_file)
            m_file = files::File::openOrCreate(m_path);
        m_file->append(toWindows1252(line) + crlf);
    });
}

} // namespace tarvello
