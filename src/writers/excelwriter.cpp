#include "writers/excelwriter.h"

#include "core/text.h"
#include "platform/files.h"
#include "writers/filenames.h"
#include "writers/xls/blankworkbook.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace tarvello {

namespace {

/// The sheet that takes the rows
const QString sheetName = QStringLiteral("Blad1");

/// Rounded as on paper, halves away from zero, although no double is exactly 1.005.
QString regionalNumber(const QLocale &locale, QByteArrayView text, int decimals)
{
    const double scale = std::pow(10, decimals);
    const double units = std::round(leadingNumber(numberText(leadingNumber(commaToPoint(text)) * scale)));
    return locale.toString(units == 0 ? 0 : units / scale, 'f', decimals);
}

} // namespace

QByteArray blankQuoteWorkbook()
{
    const xls::Column price{.width = 12, .alignsRight = true};
    return xls::blankWorkbook(sheetName, {{.width = 14},
                                          {.width = 32},
                                          {.width = 11},
                                          price,
                                          price,
                                          price,
                                          price,
                                          {.width = 16, .alignsRight = true}});
}

Task<> ExcelWriter::open()
{
    m_folder.emplace(m_context.folder());
    readTemplate();
    if (m_context.kind != RunKind::Historical)
        startFromTemplate();
    co_return;
}

void ExcelWriter::write(const Quote &quote)
{
    if (m_workbook->isFull()) {
        save();
        startFromTemplate();
    }
    m_workbook->addRow(rowOf(quote.symbol, quote.name, HistoryDay::of(quote)));
}

Task<> ExcelWriter::writeHistory(History history)
{
    // Each workbook appears with its rows in it, so that no failure leaves an empty one behind.
    for (qsizetype next = 0; next < history.days.size();) {
        xls::Workbook workbook(m_template);
        while (next < history.days.size() && !workbook.isFull()) {
            co_await m_slice;
            workbook.addRow(rowOf(history.symbol, history.name, history.days.at(next++)));
        }
        createNumbered("history", workbook.bytes());
    }
}

void ExcelWriter::commit()
{
    // A workbook can only be written whole. Saving it each time it has doubled keeps the cost in step with
    // the rows. A failure loses nothing yet: they stay here, and finish() has the last word.
    if (m_workbook && m_workbook->rowCount() >= 2 * m_savedRows)
        tryQuietly([this] { save(false); });
}

Task<> ExcelWriter::finish(ListEnd)
{
    save();
    co_return;
}

QStringList ExcelWriter::rowOf(const QString &symbol, const QString &name, const HistoryDay &day) const
{
    const auto price = [this](QByteArrayView text) { return regionalNumber(m_locale, text, 2); };
    return {withoutControlCharacters(symbol),
            withoutControlCharacters(name),
            QString::number(dateNumber(day.date)),
            price(day.open),
            price(day.high),
            price(day.low),
            price(day.close),
            regionalNumber(m_locale, day.volume, 0)};
}

void ExcelWriter::readTemplate()
{
    const QString path = m_context.services.folder.file("excel.tvl");
    m_templateFile = files::read(path);
    try {
        m_template = xls::readTemplate(m_templateFile, sheetName);
    } catch (const Error &error) {
        throw Error(error.number(), "Cannot read " + path + ": " + error.description());
    }
}

void ExcelWriter::startFromTemplate()
{
    m_path =
        createNumbered("quotes" + m_context.services.clock.today().toString(u"yyyyMMdd"), m_templateFile);
    m_workbook.emplace(m_template);
    m_savedRows = 0;
}

void ExcelWriter::save(bool mayAsk)
{
    if (!m_workbook || m_workbook->rowCount() == m_savedRows)
        return;
    // Whoever has the workbook open would go on to save its old rows over the new ones. No copy of the
    // program writes another's workbook, so there is no writer to wait for: the user is asked at once.
    std::optional<files::File> lock;
    const auto takeLock = [&] {
        lock = files::File::openForUpdate(m_path, std::chrono::milliseconds::zero());
    };
    if (QFileInfo::exists(m_path)) {
        if (mayAsk)
            askingToClose(m_path, takeLock);
        else
            takeLock();
    }
    inFolder([&] { files::replace(m_path, m_workbook->bytes()); });
    m_savedRows = m_workbook->rowCount();
}

QString ExcelWriter::createNumbered(const QString &prefix, const QByteArray &content)
{
    return tarvello::createNumbered(*m_folder, prefix, ".xls", [&](const QString &path) {
        inFolder([&] { files::create(path, content); });
    });
}

void ExcelWriter::inFolder(const std::function<void()> &step) const
{
    try {
        step();
    } catch (const Error &error) {
        // A new file, or one whose lock is held, is no one else's: the folder is not to be written.
        if (error.number() != Error::PermissionDenied)
            throw;
        throw Error(Error::FileAccess, "Cannot write in the folder " + QDir::cleanPath(m_folder->folder())
                                           + ": " + error.description().section(": ", -1));
    }
}

void ExcelWriter::askingToClose(const QString &path, const std::function<void()> &step)
{
    using Button = Prompts::Button;
    for (;;) {
        try {
            return step();
        } catch (const Error &error) {
            if (error.number() != Error::PermissionDenied || !m_context.mayAsk())
                throw;
            if (m_context.services.prompts.show({.text = "Please close file " + path + " in Excel",
                                                 .buttons = {Button::Retry, Button::Cancel}})
                == Button::Cancel) {
                m_context.stop.request_stop();
                throw;
            }
        }
    }
}

} // namespace tarvello
