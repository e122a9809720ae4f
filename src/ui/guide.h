#pragma once

namespace tarvello {

/// The two ways to a first download that the start page offers, each with a list to make on the way.
enum class Guide { Intraday, EndOfDay };

} // namespace tarvello
