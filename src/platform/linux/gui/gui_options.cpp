/*
 * Builds the window front end's option table once, on the first call, and hands every caller a
 * reference to that same constant object, which lives until exit.
 */
#include "platform/linux/gui/gui_options.h"

namespace zeltar::gui {

const ProgramSyntax& GuiSyntax() {
    static const ProgramSyntax kSyntax{
        kGuiProgramName,
        {kProgramFolderRow, kSimulateRow, kTimeScaleRow, kTraceRow, kHelpRow, kVersionRow},
        {kTimeScaleNeedsSimulation},
        "Updates the firmware of the ZELTAR mouse in a window.",
        "Exit status: 0 when the run ends with the mouse up to date or updated,\n"
        "1 otherwise, 64 for a usage error."};
    return kSyntax;
}

}  // namespace zeltar::gui
