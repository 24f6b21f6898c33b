#pragma once
// Where a label's one line of text goes: at its left edge, centred
// vertically by integer halving, so a text taller than the label starts at
// 0 or slightly above it.
namespace zeltar {

constexpr int kLabelTextLeft = 0;

constexpr int LabelTextTop(int labelHeight, int textHeight) { return (labelHeight - textHeight) / 2; }

}  // namespace zeltar
