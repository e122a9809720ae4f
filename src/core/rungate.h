#pragma once

#include "platform/async.h"

#include <QObject>

#include <memory>

namespace tarvello {

/// Lets one exporting run work at a time: they share the staging files, the log and the result tables.
class RunGate : public QObject
{
    Q_OBJECT

    struct Leave
    {
        void operator()(RunGate *gate) const;
    };

public:
    /// Keeps the other runs out for as long as it lives.
    using Turn = std::unique_ptr<RunGate, Leave>;

    /// Waits until no other run is working. The turn is null when a stop came first.
    Task<Turn> enter(std::stop_token stop);

    bool isTaken() const { return m_taken; }

signals:
    void released();

private:
    bool m_taken = false;
};

} // namespace tarvello
