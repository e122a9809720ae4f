#pragma once

#include "platform/async.h"

#include <QString>

namespace tarvello {

/// The running AmiBroker program.
class AmiBroker
{
public:
    /// What a run leaves for the user to read.
    static constexpr char failureMessage[] = "Export to Amibroker failed";

    virtual ~AmiBroker() = default;

    /// Has it import a staging file and refresh its charts. False after any failure.
    virtual Task<bool> import(QString path, std::stop_token stop) = 0;
};

} // namespace tarvello
