#include "platform/bridgeprotocol.h"

#include <charconv>

namespace tarvello::bridge {

std::string formatLine(const Fields &fields)
{
    constexpr char digits[] = "0123456789ABCDEF";
    std::string line;
    for (const std::string &field : fields) {
        if (&field != &fields.front())
            line += '\t';
        for (const unsigned char c : field) {
            if (c < ' ' || c == '%')
                line += {'%', digits[c / 16], digits[c % 16]};
            else
                line += char(c);
        }
    }
    return line + '\n';
}

Fields parseLine(std::string_view line)
{
    while (line.ends_with('\n') || line.ends_with('\r'))
        line.remove_suffix(1);

    Fields fields(1);
    const char *const end = line.data() + line.size();
    for (const char *c = line.data(); c != end; ++c) {
        unsigned char escaped = 0;
        if (*c == '\t') {
            fields.emplace_back();
        } else if (*c == '%' && end - c > 2 && std::from_chars(c + 1, c + 3, escaped, 16).ptr == c + 3) {
            fields.back() += char(escaped);
            c += 2;
        } else {
            fields.back() += *c;
        }
    }
    return fields;
}

} // namespace tarvello::bridge
