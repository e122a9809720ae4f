#pragma once

namespace tarvello::standin {

class StandInService;

/// Current quotes from the public service and the maker's server, and the quote page with its ticker changes.
void addQuoteEndpoints(StandInService &service);

} // namespace tarvello::standin
