/*
 * Builds the refusal message by adding one indented line per node to the lead, then the help if
 * there is any.
 */
#include "app/not_permitted.h"

#include <cstdio>

namespace zeltar {

std::string NotPermittedText(const std::vector<DeniedInterface>& nodes, const std::string& help) {
    std::string text = kNotPermittedLead;
    for (const DeniedInterface& node : nodes) {
        char details[64];
        std::snprintf(details, sizeof details, " (product id %04x): owner ", node.productId);
        char mode[16];
        // Octal, as permissions are usually written: the value 384 comes out as 0600.
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(node.mode));
        text += "\n  " + node.path + details + node.owner + ", group " + node.group + ", mode " + mode;
    }
    if (!help.empty()) text += "\n" + help;
    return text;
}

}  // namespace zeltar
