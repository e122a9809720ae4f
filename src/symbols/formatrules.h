#pragma once

#include "core/exportformat.h"

#include <optional>

namespace tarvello {

/// What the list editor lets the user choose for an export format.
struct FormatRules
{
    enum class OpenInterest { Blank, Never, Choice };

    QString defaultExtension; ///< empty when there is no extension to choose
    OpenInterest openInterest = OpenInterest::Blank;
    bool hasFolder = false;
    QString info;
};

/// Nothing can be chosen while there is no format.
FormatRules formatRules(std::optional<ExportFormat> format);

} // namespace tarvello
