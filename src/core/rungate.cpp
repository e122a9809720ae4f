#include "core/rungate.h"

namespace tarvello {

void RunGate::Leave::operator()(RunGate *gate) const
{
    gate->m_taken = false;
    emit gate->released();
}

Task<RunGate::Turn> RunGate::enter(std::stop_token stop)
{
    while (m_taken && !stop.stop_requested()) {
        Wakeup free(stop);
        connect(this, &RunGate::released, &free, &Wakeup::wake);
        co_await free;
    }
    if (stop.stop_requested())
        co_return Turn();
    m_taken = true;
    co_return Turn(this);
}

} // namespace tarvello
