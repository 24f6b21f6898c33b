// The UI thread's waits of the start-up check: they keep handling the
// window's messages, keep their length, and pass at once once the run has
// ended; other threads' waits are the plain sleeper's.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/win32/gui/app/message_pumping_sleeper.h"
#include "support/recording_sleeper.h"

namespace zeltar::gui {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr uint64_t kWaitUs = 300'000;
constexpr UINT kPoke = WM_APP + 7;

// A window of the test thread that counts the pokes it is sent, and ends the
// run at the poke given.
struct PokedWindow {
    static LRESULT CALLBACK Procedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<PokedWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (id == kPoke && self != nullptr) {
            ++self->pokes;
            if (self->pokes == self->endAtPoke) self->ended = true;
            return 0;
        }
        return DefWindowProcW(window, id, wParam, lParam);
    }

    PokedWindow() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"ZeltarPokedWindow";
        RegisterClassW(&windowClass);
        handle = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~PokedWindow() { DestroyWindow(handle); }

    HWND handle = nullptr;
    int pokes = 0;
    int endAtPoke = 0;
    bool ended = false;
};

// Pokes the window from another thread every 20 ms while the wait runs.
class Poker {
public:
    explicit Poker(HWND window)
        : thread_([this, window] {
              while (!stop_) {
                  PostMessageW(window, kPoke, 0, 0);
                  std::this_thread::sleep_for(milliseconds(20));
              }
          }) {}
    ~Poker() {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(MessagePumpingSleeper, TheUiThreadsWaitHandlesMessagesAndKeepsItsLength) {
    PokedWindow window;
    ASSERT_NE(window.handle, nullptr);
    test::RecordingSleeper plain;
    MessagePumpingSleeper sleeper(plain, [&window] { return window.ended; });
    const auto begun = steady_clock::now();
    {
        Poker poker(window.handle);
        sleeper.SleepMicroseconds(kWaitUs);
    }
    const auto took = steady_clock::now() - begun;
    EXPECT_GE(window.pokes, 3) << "messages waited until the wait had ended";
    EXPECT_GE(took, std::chrono::microseconds(kWaitUs));
    EXPECT_LT(took, std::chrono::microseconds(kWaitUs) + milliseconds(100));
    // Only the last fraction is the plain sleeper's, exact to the end.
    ASSERT_EQ(plain.slept.size(), 1u);
    EXPECT_LE(plain.slept[0], 16'000u);
}

TEST(MessagePumpingSleeper, AnEndDuringTheWaitEndsItAndTheWaitsAfterIt) {
    PokedWindow window;
    ASSERT_NE(window.handle, nullptr);
    window.endAtPoke = 2;
    test::RecordingSleeper plain;
    MessagePumpingSleeper sleeper(plain, [&window] { return window.ended; });
    const auto begun = steady_clock::now();
    {
        Poker poker(window.handle);
        sleeper.SleepMicroseconds(10'000'000);
        sleeper.SleepMicroseconds(10'000'000);
    }
    EXPECT_LT(steady_clock::now() - begun, milliseconds(2000));
    EXPECT_TRUE(plain.slept.empty());
}

TEST(MessagePumpingSleeper, OtherThreadsSleepPlainly) {
    test::RecordingSleeper plain;
    MessagePumpingSleeper sleeper(plain, [] { return false; });
    std::thread([&sleeper] { sleeper.SleepMicroseconds(5'000); }).join();
    EXPECT_EQ(plain.slept, std::vector<uint64_t>{5'000});
}

}  // namespace
}  // namespace zeltar::gui
