#pragma once
// Message boxes that leave the UI thread's loop the only one: each box runs
// on a short-lived thread of its own, owned by the dialog (which the box
// disables meanwhile, as a modal box does), and what follows its closing
// is handed back to the UI thread. The UI thread keeps drawing and
// answering all the while.
#include <windows.h>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <thread>

#include "app/ui_dispatcher.h"

namespace zeltar::gui {

class OwnedMessageBoxes {
public:
    // Made and used on the UI thread, which ui serves; ui must outlive this.
    explicit OwnedMessageBoxes(UiDispatcher& ui) : ui_(ui) {}
    // Closes the boxes still open (CloseAll).
    ~OwnedMessageBoxes();
    OwnedMessageBoxes(const OwnedMessageBoxes&) = delete;
    OwnedMessageBoxes& operator=(const OwnedMessageBoxes&) = delete;

    // Shows a box with one OK button, owned by owner (which may be hidden);
    // returns at once. closed (may be empty) runs on the UI thread once the
    // user has closed the box.
    void Show(HWND owner, const std::wstring& caption, const std::wstring& text, std::function<void()> closed);
    // Closes every box still open, as if its OK had been pressed, and waits
    // for their threads, carrying out the UI thread's work meanwhile.
    void CloseAll();

private:
    struct Box {
        std::thread thread;
        std::atomic<DWORD> threadId{0};
        std::atomic<bool> finished{false};
    };
    // Joins the threads of the boxes that have been closed.
    void ForgetClosed();

    UiDispatcher& ui_;
    std::list<std::unique_ptr<Box>> boxes_;
};

}  // namespace zeltar::gui
