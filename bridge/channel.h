#pragma once

#include "platform/bridgeprotocol.h"

#include <windows.h>

#include <functional>

/// Lines over standard input and output, in a program that lives by window messages.
namespace tarvello::bridge {

void writeLine(const Fields &fields);

/// Dispatches messages, and hands each line of standard input to `handle`, until the input ends.
void serveLines(const std::function<void(const Fields &)> &handle);

} // namespace tarvello::bridge
