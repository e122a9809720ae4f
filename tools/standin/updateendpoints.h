#pragma once

namespace tarvello::standin {

class StandInService;

/// The maker's version files and tables, which announce nothing new, and the pages of the web sites.
void addUpdateEndpoints(StandInService &service);

} // namespace tarvello::standin
