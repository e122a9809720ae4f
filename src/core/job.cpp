#include "core/job.h"

namespace tarvello {

Job::Job(Prompts &prompts, QString procedure) : m_prompts(prompts), m_procedure(std::move(procedure)) {}

void Job::start(Work work)
{
    if (!m_running)
        run(std::move(work));
}

Task<> Job::run(Work work)
{
    m_running = true;
    m_stop = {};
    emit started();
    try {
        co_await work(m_stop.get_token());
    } catch (...) {
        showProcedureError(m_prompts, Error::current(), m_procedure);
    }
    m_running = false;
    emit finished();
}

} // namespace tarvello
