#pragma once
// The labels' faces. The skin folder may bring its own font file: it is
// made known to this process only, and its family named first.
#include <string>

#include "platform/linux/gui/cairo_skin.h"

namespace zeltar::gui {

struct LabelFaces {
    // The skin's face for the version labels and the close notice.
    TextFace skin;
    // The labels' face before a screen gives them the skin's.
    TextFace initial;
};

// Registers fontFile (when it is a font) for this process and returns the
// faces, the file's family first, else installed open fonts.
LabelFaces PrepareLabelFaces(const std::string& fontFile);

}  // namespace zeltar::gui
