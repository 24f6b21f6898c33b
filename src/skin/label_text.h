#pragma once
// Where a label's one line of text goes: at its left edge, centred
// vertically by integer halving, so a text taller than the label starts at
// 0 or slightly above it.
namespace zeltar {

constexpr int kLabelTextLeft = 0;

constexpr int LabelTextTop(int labelHeight, int textHeight) { return (labelHeight - textHeight) / 2; }

// The skin generator paints each version's caption on the baseline of a
// text of the skin's face height centred in the label's box, with nine
// elevenths of the height above the baseline (tools/skingen). A value put
// on this baseline, pixels below the label's top, reads as one line with
// its caption.
constexpr double LabelTextBaseline(int labelHeight, int facePixels) {
    return (labelHeight - facePixels) / 2 + facePixels * 9.0 / 11.0;
}

}  // namespace zeltar
