/*
 * Keeps one ImgThreadState per thread behind a pthread key, creating it lazily on the thread's
 * first access. It also serves the calling thread's last error, screen gamma and PNG background. A
 * single static registry creates the key; each new record is stored in the key and linked into a
 * mutex-guarded list, and only that list deletes the records, when the registry is destroyed. The
 * key has no destructor, so a record outlives its thread.
 */
#include "imglib/thread_state.h"

#include <pthread.h>

#include <mutex>

#include "imglib/imglib.h"

namespace {

// Owns every thread's record from its creation to process exit. The thread-local slot only
// points at records; the list is what frees them.
class ImgThreadStateRegistry {
public:
    ImgThreadStateRegistry() {
        int status = pthread_key_create(&slot_, nullptr);
        if (status != 0) throw TlsException{static_cast<std::uint32_t>(status)};
        haveSlot_ = true;
    }

    ~ImgThreadStateRegistry() {
        if (haveSlot_) pthread_key_delete(slot_);
        std::lock_guard<std::mutex> guard(lock_);
        while (records_) {
            RecordNode* next = records_->next;
            delete records_->record;
            delete records_;
            records_ = next;
        }
    }

    ImgThreadStateRegistry(const ImgThreadStateRegistry&) = delete;
    ImgThreadStateRegistry& operator=(const ImgThreadStateRegistry&) = delete;

    ImgThreadState& Current() {
        // The fast path takes no lock, because the key's value belongs to the thread; only the
        // shared list needs the mutex.
        if (auto* record = static_cast<ImgThreadState*>(pthread_getspecific(slot_))) return *record;
        auto* record = new ImgThreadState;
        int status = pthread_setspecific(slot_, record);
        if (status != 0) {
            delete record;
            throw TlsException{static_cast<std::uint32_t>(status)};
        }
        std::lock_guard<std::mutex> guard(lock_);
        // A record is listed only after pthread_setspecific succeeded. Later calls from the same
        // thread take the fast path, so each record is listed once.
        records_ = new RecordNode{record, records_};
        return *record;
    }

private:
    struct RecordNode {
        ImgThreadState* record;
        RecordNode* next;
    };

    pthread_key_t slot_{};
    bool haveSlot_ = false;
    std::mutex lock_;
    RecordNode* records_ = nullptr;  // newest first
};

// Constructed during static initialisation, before any interface call can happen.
ImgThreadStateRegistry registry;

}  // namespace

ImgThreadState& CurrentThreadState() { return registry.Current(); }

std::int32_t ImgGetLastError() { return CurrentThreadState().lastError; }

double ImgSetPngGamma(double screenGamma) {
    ImgThreadState& state = CurrentThreadState();
    double previous = state.screenGamma;
    // Hands back the old value so a caller can restore it; the new gamma is stored without any
    // range check.
    state.screenGamma = screenGamma;
    return previous;
}

void ImgSetPngBackground(std::uint8_t index, std::uint16_t red, std::uint16_t green, std::uint16_t blue,
                         std::uint16_t gray) {
    CurrentThreadState().background = PngBackground{index, red, green, blue, gray};
}
