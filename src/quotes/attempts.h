#pragma once

#include "platform/httpclient.h"

namespace tarvello {

/// Asks again for as long as the transfer fails, up to `attempts` times in all and at least once.
Task<HttpAnswer> getWithAttempts(HttpClient &http, HttpRequest request, int attempts, std::stop_token stop);

} // namespace tarvello
