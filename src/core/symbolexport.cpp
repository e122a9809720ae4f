#include "core/symbolexport.h"

#include "core/displaynames.h"
#include "core/text.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace tarvello {

namespace {

QString valueOf(const ListMember &member, SymbolExport::Column column)
{
    if (column == SymbolExport::Column::Market)
        return member.market;
    if (column == SymbolExport::Column::Symbol)
        return member.code;
    const QString name = indexName(member.code);
    return name.isEmpty() ? member.name : name;
}

QByteArray lineOf(const ListMember &member, const QList<SymbolExport::Column> &columns)
{
    QStringList values;
    for (const SymbolExport::Column column : columns)
        values += valueOf(member, column);
    return toWindows1252(withoutControlCharacters(values.join(u','))) + crlf;
}

} // namespace

Task<> SymbolExport::run(Order order)
{
    try {
        const std::optional<QList<ListMember>> read = m_lists.readMembers(order.listId);
        if (!read) {
            order.showStatus("The list could not be read, so it was not exported");
            co_return;
        }
        const QList<ListMember> &members = *read;
        if (members.isEmpty()) {
            m_prompts.inform("List is empty");
            co_return;
        }

        QByteArray content;
        TimeSlice slice;
        for (qsizetype row = 0; row < members.size(); ++row) {
            co_await slice;
            order.showStatus(QString("Exporting %1 of %2").arg(row + 1).arg(members.size()));
            content += lineOf(members[row], order.columns);
        }
        files::replace(order.path, content);
        order.showStatus(QString("%1 Exported").arg(members.size()));
    } catch (const Error &error) {
        showProcedureError(m_prompts, error, "Export of Class Module clsData");
    }
}

} // namespace tarvello
