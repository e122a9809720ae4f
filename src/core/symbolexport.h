#pragma once

#include "core/liststore.h"
#include "platform/async.h"

namespace tarvello {

/// Writes the symbols of a list to a text file, a line each.
class SymbolExport
{
public:
    enum class Column { Market, Symbol, Name };

    struct Order
    {
        QString path;
        int listId = 0;
        QList<Column> columns;
        std::function<void(const QString &)> showStatus;
    };

    SymbolExport(ListStore &lists, Prompts &prompts) : m_lists(lists), m_prompts(prompts) {}

    /// Tells the user of an empty list or a failure; an existing file then stays as it was.
    Task<> run(Order order);

private:
    ListStore &m_lists;
    Prompts &m_prompts;
};

} // namespace tarvello
