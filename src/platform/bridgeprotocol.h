#pragma once

#include <string>
#include <string_view>
#include <vector>

/// The lines that the program and tarvello-bridge.exe exchange. Both compile this, so it does without Qt.
/// A line is a word and its arguments, in UTF-8 and separated by tabs. The program sends one request at a
/// time, and each gets one reply.
namespace tarvello::bridge {

using Fields = std::vector<std::string>;

namespace word {

// Requests
inline constexpr char import[] = "import"; ///< file, format definition
inline constexpr char press[] = "press";   ///< chart
inline constexpr char link[] = "link";     ///< server, topic, item

// Replies
inline constexpr char ok[] = "ok";
inline constexpr char refused[] = "refused";
inline constexpr char failed[] = "failed"; ///< description

// What links tell, at any time
inline constexpr char value[] = "value"; ///< topic, item, text
inline constexpr char ended[] = "ended"; ///< description

} // namespace word

/// With its line end. Control characters and "%" are written as "%XX".
std::string formatLine(const Fields &fields);

/// Gives at least one field, whatever the line holds.
Fields parseLine(std::string_view line);

} // namespace tarvello::bridge
