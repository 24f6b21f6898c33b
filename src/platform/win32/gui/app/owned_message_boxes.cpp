/*
 * Each box's thread reports through two atomics, its id at the start and finished at the end, and
 * never touches the list; ended threads are joined at the next Show or in CloseAll.
 */
#include "platform/win32/gui/app/owned_message_boxes.h"

namespace zeltar::gui {

namespace {

BOOL CALLBACK CloseWindowOfThread(HWND window, LPARAM) {
    // Posted, not sent, so the UI thread does not wait on the box's thread.
    PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

}  // namespace

OwnedMessageBoxes::~OwnedMessageBoxes() { CloseAll(); }

void OwnedMessageBoxes::Show(HWND owner, const std::wstring& caption, const std::wstring& text,
                             std::function<void()> closed) {
    ForgetClosed();
    auto box = std::make_unique<Box>();
    // The Box stays at this address when its unique_ptr moves into the list.
    Box* shown = box.get();
    box->thread = std::thread([shown, ui = &ui_, owner, caption, text, closed = std::move(closed)] {
        shown->threadId = GetCurrentThreadId();
        MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK);
        if (closed) ui->RunOnUi(closed);
        // Set last, so CloseAll cannot stop waiting before closed has been handed over.
        shown->finished = true;
    });
    boxes_.push_back(std::move(box));
}

void OwnedMessageBoxes::CloseAll() {
    // A box may appear after a first request to close it: the request is
    // made again until every thread has ended.
    ui_.WaitOnUi([this] {
        bool allClosed = true;
        for (const std::unique_ptr<Box>& box : boxes_) {
            if (box->finished) continue;
            allClosed = false;
            // An id of 0 means the thread has not started yet; a later round catches it.
            if (box->threadId != 0) EnumThreadWindows(box->threadId, &CloseWindowOfThread, 0);
        }
        return allClosed;
    });
    ForgetClosed();
}

void OwnedMessageBoxes::ForgetClosed() {
    for (auto it = boxes_.begin(); it != boxes_.end();) {
        // Joining only finished threads keeps this short; erasing a Box with an unjoined thread
        // would terminate the program.
        if ((*it)->finished) {
            (*it)->thread.join();
            it = boxes_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace zeltar::gui
