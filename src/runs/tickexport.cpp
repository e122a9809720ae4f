#include "runs/tickexport.h"

#include "core/text.h"
#include "platform/codepage.h"

namespace tarvello {

using metastock::MetaStockWriter;
using metastock::Periodicity;

TickExport::TickExport(const TickServices &services, QString form)
    : m_services(services.services)
    , m_vestrum(services.vestrum)
    , m_form(std::move(form))
{}

void TickExport::setFolder(const QString &folder)
{
    m_folder = folder;
    m_writer.reset();
}

bool TickExport::folderExists() const
{
    return !m_folder.trimmed().isEmpty() && files::folderExists(paths::resolve(m_folder));
}

bool TickExport::checkMetastockFolder(std::span<const NamedSymbol> symbols)
{
    using Button = Prompts::Button;
    QString current;
    const auto addMissing = [&](MetaStockWriter &writer) {
        for (const NamedSymbol &symbol : symbols) {
            current = symbol.code;
            if (!writer.symbolExists(symbol.code, Periodicity::Intraday))
                writer.addSecurity(symbol.code, symbol.name, Periodicity::Intraday);
        }
    };
    for (;;) {
        try {
            change(addMissing);
            return true;
        } catch (const Error &error) {
            if (error.number() != metastock::InUse) {
                showProcedureError(m_services.prompts, error, "checkMetastockFolder of Form " + m_form);
                return false;
            }
        }
        const QString question = "Unable to create symbol " + current + crlf + "Please close Metastock";
        if (m_services.prompts.show({.text = question, .buttons = {Button::Retry, Button::Cancel}})
            != Button::Retry)
            return false;
    }
}

bool TickExport::write(const QString &symbol, const metastock::Bar &tick)
{
    bool stored = false;
    try {
        change([&](MetaStockWriter &writer) {
            const auto security = writer.findSecurity(symbol, Periodicity::Intraday);
            if (!security)
                throw Error(metastock::NoSuchSecurity, "The folder holds no intraday security for it");
            writer.appendTick(*security, tick);
            stored = true;
        });
    } catch (const Error &error) {
        // A tick is in its data file before the indexes are saved, and must not be made up for then.
        const QString what =
            stored ? QString("is not in the folder's index yet") : QString("was not written");
        const QString message = QString("A tick of %1 %2: %3").arg(symbol, what, error.description());
        m_services.log.writeLog(message);
        emit tickFailed(message);
    }
    return stored;
}

void TickExport::change(const std::function<void(MetaStockWriter &)> &work)
{
    if (!m_writer)
        m_writer = m_vestrum.library().openFolder(paths::resolve(m_folder));
    try {
        work(*m_writer);
    } catch (const Error &) {
        tryQuietly([this] { m_writer->saveFolder(); });
        throw;
    }
    m_writer->saveFolder();
}

int timeNumber(QTime time)
{
    return time.hour() * 10000 + time.minute() * 100 + time.second();
}

QTime timeFromHoursAndMinutes(QString text)
{
    const int number = leadingInteger(text.remove(u':').remove(u'h'));
    return {number / 100, number % 100};
}

} // namespace tarvello
