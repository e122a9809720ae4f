#pragma once

#include "core/services.h"
#include "standin/signingkey.h"

namespace tarvello::standin {

/// The port that a sample folder's tarvello.ini names, unless it was given another.
constexpr quint16 samplePort = 28642;

/// Gives a program folder a tarvello.ini that points at the stand-in service on `port`, and a database with a
/// few lists that export inside the folder. Each of the two is left alone if it exists, but for the port of
/// the ini's default host when one is given.
void makeSampleFolder(const paths::ProgramFolder &folder, std::optional<quint16> port = {});

/// The key with which the stand-in signs code for a sample folder. It is made when first asked for.
SigningKey sampleSigningKey(const paths::ProgramFolder &folder);

} // namespace tarvello::standin
