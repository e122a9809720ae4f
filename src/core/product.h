#pragma once

#include <QVersionNumber>

namespace tarvello {

inline constexpr char programName[] = "Tarvello Pro";

inline QVersionNumber programVersion()
{
    return QVersionNumber(1, 4, 0);
}

} // namespace tarvello
