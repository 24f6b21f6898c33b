#include "app/update_run.h"

#include "app/flash_sequence.h"
#include "app/screens.h"
#include "app/startup_check.h"

namespace zeltar {

bool StartRun(UpdaterContext& ctx) {
    return ctx.StartWorker([](UpdaterContext& run) {
        RunStartupCheck(run);
        // An offer waits for OK (the write, begun by it, follows here) or for the end.
        if (!OffersFlash(run.updateMode) || run.settings.checkOnly || !run.AwaitDecision()) return;
        ShowScreen10(run);
        EnterBootloaderAndFlash(run);
    });
}

}  // namespace zeltar
