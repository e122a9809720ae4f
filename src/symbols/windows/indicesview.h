#pragma once

#include "core/services.h"
#include "symbols/windows/symbolnavigator.h"
#include "ui/childwindow.h"

namespace tarvello {

/// The indices of the local database, from which the user goes on to their components.
class IndicesView : public ChildWindow
{
    Q_OBJECT

public:
    IndicesView(Services &services, SymbolNavigator &navigator);
};

} // namespace tarvello
