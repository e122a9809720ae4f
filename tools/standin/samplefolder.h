#pragma once

#include "core/services.h"
#include "standin/signingkey.h"

namespace tarvello::standin {

/// Gives a program folder a tarvello.ini that points at the stand-in service, and a database with a few lists
/// that export inside the folder. Each of the two is left alone if it exists.
void makeSampleFolder(const paths::ProgramFolder &folder);

/// The key with which the stand-in signs code for a sample folder. It is made when first asked for.
SigningKey sampleSigningKey(const paths::ProgramFolder &folder);

} // namespace tarvello::standin
