// The program's entry: the one application object, constructed statically,
// does the whole run.
#include <windows.h>

#include "platform/win32/gui/app/varnel_updater_app.h"

namespace {
zeltar::gui::CVarnelUpdaterApp theApp;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return zeltar::gui::Application::Instance()->Run(); }
