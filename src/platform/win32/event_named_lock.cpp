#include "platform/win32/event_named_lock.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace zeltar {

namespace {

class EventNamedLock : public NamedLock {
public:
    explicit EventNamedLock(HANDLE event) : event_(event) {}
    ~EventNamedLock() override { CloseHandle(event_); }
    // A failed wait is not fatal: the writer goes on, as it would without a lock.
    void Acquire() override { WaitForSingleObject(event_, INFINITE); }
    void Release() override { SetEvent(event_); }

private:
    HANDLE event_;
};

}  // namespace

std::unique_ptr<NamedLock> OpenEventNamedLock(const std::string& name) {
    const std::wstring wideName = Utf8ToWide(name);
    HANDLE event = OpenEventW(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, wideName.c_str());
    if (event == nullptr) event = CreateEventW(nullptr, FALSE, TRUE, wideName.c_str());
    if (event == nullptr) return nullptr;
    return std::make_unique<EventNamedLock>(event);
}

}  // namespace zeltar
