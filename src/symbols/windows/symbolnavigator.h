#pragma once

#include "symbols/infopages.h"

namespace tarvello {

/// What the windows of this folder ask of each other.
class SymbolNavigator
{
public:
    enum class SearchWindow { Reuse, Replace };

    virtual ~SymbolNavigator() = default;

    virtual void showInfoPage(InfoPage page, const QString &symbol) = 0;
    virtual void showComponents(const QString &index, SearchWindow reuse) = 0;

    /// These symbols were written into a list, which the list editor may have open.
    virtual void symbolsAdded(int listId, const QStringList &codes) = 0;
};

} // namespace tarvello
