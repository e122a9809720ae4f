#pragma once

namespace tarvello::standin {

class SigningKey;
class StandInService;

/// Serves the MetaStock library that was built beside this program, signed with `key` as the version that
/// the library says it is.
void addLibraryEndpoints(StandInService &service, const SigningKey &key);

} // namespace tarvello::standin
