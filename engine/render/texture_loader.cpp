/*
 * Decodes PNG bytes on background threads and delivers the pixels when they are first asked for.
 * decodeLater() queues the bytes and leaves a future in the texture; Texture::pixels() waits on
 * it, copies the result into `rgba` and drops the future, so later calls return at once. A failed
 * decode travels through the same future as an error string.
 */
#include "engine/render/texture_loader.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "engine/render/texture_data.h"
#include "platform/log.h"

namespace eng {

struct PendingPixels {
    std::shared_future<std::pair<render::TextureData, std::string>> result;  // pixels, or the reason they are bad
};

namespace render {

namespace {

using Decoded = std::pair<TextureData, std::string>;

// A failure must carry a non-empty reason, because pixels() reads an empty string as success.
Decoded decode(const std::vector<uint8_t>& bytes) {
    Decoded d;
    if (!decodePng(bytes.data(), bytes.size(), d.first, d.second) && d.second.empty()) d.second = "bad PNG data";
    return d;
}

/// Threads that decode in the order asked; they end with the process.
class Pool {
public:
    // The threads start on first use, which may be a mere loaderThreads() call.
    static Pool& get() {
        static Pool p;
        return p;
    }
    int threads() const { return static_cast<int>(workers_.size()); }

    std::shared_future<Decoded> submit(std::vector<uint8_t> bytes) {
        // std::function needs a copyable callable and packaged_task only moves, hence the
        // shared_ptr. The task owns the bytes.
        auto job = std::make_shared<std::packaged_task<Decoded()>>([b = std::move(bytes)] { return decode(b); });
        std::shared_future<Decoded> f = job->get_future().share();
        // Without workers nobody would empty the queue and the future would never be ready, so
        // decode on the calling thread.
        if (workers_.empty()) {
            (*job)();
            return f;
        }
        {
            std::lock_guard<std::mutex> lock(m_);
            queue_.emplace_back([job] { (*job)(); });
        }
        cv_.notify_one();
        return f;
    }

private:
    Pool() {
        // The cores this process may run on, less the main thread's: none on one core.
        cpu_set_t set;
        int cores = 1;
        if (sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
        // One core gives no workers, two give 1, four or more give 3. If the affinity call fails,
        // `cores` stays 1.
        const int n = std::clamp(cores - 1, 0, 3);
        for (int i = 0; i < n; ++i) workers_.emplace_back([this] { run(); });
    }
    ~Pool() {
        {
            // Set under the lock so that a worker about to sleep cannot miss the change. Workers
            // finish the queued jobs before they exit.
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        for (std::thread& t : workers_) t.join();
    }
    void run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(m_);
                cv_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                if (queue_.empty()) return;  // stopping, nothing left
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            // Runs with the lock released, so other workers can take jobs and submit() can add
            // them meanwhile.
            job();
        }
    }

    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> queue_;
    bool stop_ = false;
    // Filled only by the constructor, so submit() and threads() read it without the lock.
    std::vector<std::thread> workers_;
};

}  // namespace

// The texture's width and height must hold the expected size before pixels() runs, which compares
// them with the decoded image.
void decodeLater(Texture& texture, std::vector<uint8_t> bytes) {
    texture.pending = std::make_shared<PendingPixels>();
    texture.pending->result = Pool::get().submit(std::move(bytes));
}

int loaderThreads() { return Pool::get().threads(); }

}  // namespace render

const std::vector<uint8_t>& Texture::pixels() {
    if (!pending) return rgba;
    // The local pointer keeps the result alive while `image` and `error` refer into it, although
    // `pending` is already cleared.
    const std::shared_ptr<PendingPixels> job = std::move(pending);
    pending.reset();
    const auto& [image, error] = job->result.get();
    auto take = [this](const render::TextureData& d) {
        width = d.width;
        height = d.height;
        rgba.resize(d.pixels.size() * 4);
        std::memcpy(rgba.data(), d.pixels.data(), rgba.size());
    };
    if (error.empty() && image.width == width && image.height == height) {
        take(image);
    } else {
        log::error("Texture '", name, "': ", error.empty() ? "its pixels do not match the size in its header" : error,
                   "; showing the magenta checker in its place");
        // This also changes the texture's size to 64 x 64, so read width and height after calling
        // pixels().
        take(render::TextureData::checker(64, 64, 8, {1, 0, 1, 1}, {0.05f, 0.05f, 0.05f, 1}));
    }
    return rgba;
}

}  // namespace eng
