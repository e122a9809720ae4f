#pragma once

namespace tarvello::processes {

bool isSuperuser();

} // namespace tarvello::processes
