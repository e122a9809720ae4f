#pragma once

#include <QtGlobal>

namespace tarvello::standin {

class SigningKey;
class StandInService;

/// The maker's version files and tables, which announce nothing new, and the pages of the web sites.
void addUpdateEndpoints(StandInService &service);

/// Serves an installer of `size` bytes, signed with `key`. All that it does is to leave a file beside itself,
/// with ".started" added to its name.
void addInstallerEndpoints(StandInService &service, const SigningKey &key, qsizetype size = 250'000);

} // namespace tarvello::standin
