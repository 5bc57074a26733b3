#include "config_tool/json.h"

#include <cstdio>

std::string JsonString(std::string_view utf8)
{
    std::string out = "\"";
    for (const char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string JsonStringList(const std::vector<std::string>& utf8Items)
{
    std::string out = "[";
    for (std::size_t i = 0; i < utf8Items.size(); ++i) {
        if (i > 0) out += ", ";
        out += JsonString(utf8Items[i]);
    }
    return out + "]";
}
