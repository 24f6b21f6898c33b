#pragma once
// Text from files and from the command line as a message on a terminal
// shows it.
#include <cstddef>
#include <string>

namespace zeltar {

// Valid UTF-8 that prints stays as it is (a backslash too: Windows paths
// read as they are); control characters (C0, DEL, C1) and bytes that are
// no UTF-8 become \xNN for each of their bytes, so that no escape sequence
// from a file reaches the terminal.
// With maxBytes, text after its first maxBytes bytes is left out for "...".
std::string PrintableText(const std::string& text, size_t maxBytes = std::string::npos);

}  // namespace zeltar
