/*
 * Each function hands one step to the UI thread and returns when it is done, so the first can
 * collect the reason for a refusal in locals and log it afterwards on the calling thread.
 */
#include "app/write_hold.h"

#include <string>

namespace zeltar {

void HoldOffSleepAndShutdown(UpdaterContext& ctx) {
    std::string why;
    bool refused = false;
    ctx.ui.RunOnUi([&ctx, &why, &refused] {
        ctx.sleepShutdownHold = ctx.system.HoldOffSleepAndShutdown(why);
        refused = !ctx.sleepShutdownHold;
    });
    if (refused) ctx.log.Write("%s", (kNoHoldLogPrefix + why).c_str());
}

void LetSleepAndShutdownGo(UpdaterContext& ctx) {
    ctx.ui.RunOnUi([&ctx] { ctx.sleepShutdownHold.reset(); });
}

}  // namespace zeltar
