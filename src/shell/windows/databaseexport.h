#pragma once

#include "writers/writercatalog.h"

namespace tarvello {

/// Adds the MySQL writer, with the account that it keeps from run to run and the dialog that asks for it.
void addDatabaseExport(WriterCatalog &writers, Services &services);

} // namespace tarvello
