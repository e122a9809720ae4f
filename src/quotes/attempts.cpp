#include "quotes/attempts.h"

namespace tarvello {

Task<HttpAnswer> getWithAttempts(HttpClient &http, HttpRequest request, int attempts, std::stop_token stop)
{
    HttpAnswer answer;
    do
        answer = co_await http.get(request, stop);
    while (answer.transportFailed() && --attempts > 0);
    co_return answer;
}

} // namespace tarvello
