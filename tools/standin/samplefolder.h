#pragma once

#include "core/services.h"

namespace tarvello::standin {

/// Gives a program folder a tarvello.ini that points at the stand-in service, and a database with a few lists
/// that export inside the folder. Each of the two is left alone if it exists.
void makeSampleFolder(const paths::ProgramFolder &folder);

} // namespace tarvello::standin
