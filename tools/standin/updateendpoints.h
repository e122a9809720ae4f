#pragma once

#include <QString>

namespace tarvello::standin {

class SigningKey;
class StandInService;

/// The version that the stand-in announces: the program's own, so that nothing new is offered.
inline constexpr char announcedVersion[] = "1.4";

/// The maker's version files and tables, which announce nothing new, and the pages of the web sites.
void addUpdateEndpoints(StandInService &service);

/// Serves an installer of `size` bytes, signed with `key` as the release `version`. All that it does is to
/// leave a file beside itself, with ".started" added to its name.
void addInstallerEndpoints(StandInService &service, const SigningKey &key, const QString &version,
                           qsizetype size = 250'000);

} // namespace tarvello::standin
