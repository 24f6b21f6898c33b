#pragma once
// The ASCII rules of names and values in the INI files: names are compared
// without regard to the case of A to Z, and blanks (space, tab, CR, VT, FF)
// around a value do not count.
#include <string>

namespace zeltar {

// a and b are the same name when only the case of their ASCII letters differs.
bool SameName(const std::string& a, const std::string& b);

// The name with A to Z as a to z: equal for names that SameName matches.
std::string FoldedName(std::string name);

// The text without the blanks at its two ends.
std::string Trim(const std::string& text);

}  // namespace zeltar
