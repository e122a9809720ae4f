#pragma once

#include "core/settings.h"
#include "platform/files.h"
#include "platform/hosts.h"

#include <QDate>

#include <optional>

namespace tarvello {

/// The download log, which the user switches on in the preferences. It never reports a failure.
class Log
{
public:
    Log(QString path, const Settings &settings, const Hosts &hosts);

    bool isEnabled() const { return m_settings.logEnabled; }

    /// Appends one line made of texts, bytes, numbers and dates. They are joined only when the log is on,
    /// so pass the pieces rather than a finished text.
    template<typename... Pieces>
    void writeLog(const Pieces &...pieces)
    {
        if (isEnabled())
            writeLine((textOf(pieces) + ...));
    }

    /// Deletes the file; every run starts with this.
    void clearLog();

    /// The next line opens the file again.
    void close() { m_file.reset(); }

private:
    static QString textOf(const QString &text) { return text; }
    static QString textOf(const char *text) { return QString::fromUtf8(text); }
    static QString textOf(const QByteArray &bytes) { return textOf(QByteArrayView(bytes)); }
    static QString textOf(QByteArrayView bytes);
    static QString textOf(QDate date);
    static QString textOf(double number);

    void writeLine(const QString &text);

    QString m_path;
    const Settings &m_settings;
    QString m_ownServerPrefix;
    QString m_historyPrefix;
    std::optional<files::File> m_file;
};

} // namespace tarvello
