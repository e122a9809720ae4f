#pragma once

#include <string>

namespace tarvello::bridge {

/// Has AmiBroker import a text file and refresh its charts. Throws std::runtime_error when that fails.
void importIntoAmiBroker(const std::string &path, const std::string &formatDefinition);

} // namespace tarvello::bridge
