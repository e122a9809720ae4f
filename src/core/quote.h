#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <string>

namespace tarvello {

/// The most of a name that is stored, in the database and in files. The service sets no bound.
inline constexpr qsizetype longestStoredName = 255;

/// A symbol as a download needs it.
struct NamedSymbol
{
    QString code;
    QString name;

    bool operator==(const NamedSymbol &) const = default;
};

/// The latest trading day of one symbol.
struct Quote
{
    QString symbol;
    QString name;
    QDate date;
    QString time; ///< of the last trade, as the service wrote it
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    double volume = 0;
};

/// A number as it is spelled. Unlike a QByteArray it allocates nothing for a short text, and a historical
/// run handles millions of them.
class NumberText
{
public:
    NumberText() = default;
    NumberText(QByteArrayView text) : m_text(text.begin(), text.end()) {}
    NumberText(const QByteArray &text) : NumberText(QByteArrayView(text)) {}
    NumberText(const char *text) : m_text(text) {}

    operator QByteArrayView() const { return m_text; }
    QByteArray toByteArray() const { return QByteArray::fromStdString(m_text); }

    bool operator==(const NumberText &) const = default;

private:
    std::string m_text;
};

/// One day of a history. The numbers stay texts, because the files get them as the service spelled them.
struct HistoryDay
{
    QDate date;
    NumberText open;
    NumberText high;
    NumberText low;
    NumberText close;
    NumberText volume;

    static HistoryDay of(const Quote &quote);
};

/// Days of one symbol. Every date is valid.
struct History
{
    QString symbol;
    QString name;
    QList<HistoryDay> days;
    /// The wizard's packages go only into empty securities, unless this is set. Every other history fills
    /// the gaps of the securities that it goes into.
    bool fillsGaps = false;
};

} // namespace tarvello
