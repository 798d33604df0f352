// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace platform::qt {

// How long an action of the user waits for a volume before it goes on without the answer.
inline constexpr std::chrono::milliseconds Patience{100};
// How long a volume may take before it is shown as not answering.
inline constexpr std::chrono::milliseconds UnansweredAfter{1000};

// Asks the file system things on threads of their own, because a volume that stops answering
// (a network share whose server is gone, a stopped FUSE daemon) holds the asking thread until
// it answers, which may be never. Each call gets its own thread, so that such a volume holds up
// only the calls made to it.
//
// A caller waits at most its patience for the answer; one that comes later is handed over on the
// event-loop thread, while the receiver lives.
class BackgroundCalls {
public:
    explicit BackgroundCalls(QObject* receiver) : mailbox_(std::make_shared<Mailbox>(receiver)) {}
    ~BackgroundCalls() {
        std::lock_guard lock(mailbox_->mutex);
        mailbox_->receiver = nullptr;
    }
    BackgroundCalls(const BackgroundCalls&) = delete;
    BackgroundCalls& operator=(const BackgroundCalls&) = delete;

    // Calls made and not yet handed back, in every part of the program.
    static int inFlight() { return inFlight_.load(); }

    // Runs `work` on a thread of its own and hands its result to `answer`: at once when it comes
    // within `patience`, else later on the event-loop thread. Gives whether it came at once.
    template <typename Result>
    bool run(std::function<Result()> work, std::chrono::milliseconds patience, std::function<void(Result)> answer) {
        auto call = std::make_shared<Call<Result>>();
        ++inFlight_;
        std::thread([mailbox = mailbox_, call, work = std::move(work), answer]() mutable {
            Result result = work();
            std::lock_guard lock(call->mutex);
            call->result = std::move(result);
            call->answered.notify_all();
            if (call->abandoned) {
                std::lock_guard post(mailbox->mutex);
                // Posted while the receiver lives: Qt drops the event if the receiver goes first.
                if (mailbox->receiver) {
                    QMetaObject::invokeMethod(
                        mailbox->receiver, [call, answer = std::move(answer)] { answer(std::move(*call->result)); },
                        Qt::QueuedConnection);
                }
            }
            --inFlight_;
        }).detach();
        std::unique_lock lock(call->mutex);
        if (!call->answered.wait_for(lock, patience, [&] { return call->result.has_value(); })) {
            call->abandoned = true;
            return false;
        }
        Result result = std::move(*call->result);
        lock.unlock();
        answer(std::move(result));
        return true;
    }

private:
    struct Mailbox {
        explicit Mailbox(QObject* r) : receiver(r) {}
        std::mutex mutex;
        QObject* receiver;
    };
    template <typename Result>
    struct Call {
        std::mutex mutex;
        std::condition_variable answered;
        std::optional<Result> result;
        bool abandoned = false;
    };

    std::shared_ptr<Mailbox> mailbox_;
    static inline std::atomic<int> inFlight_{0};
};

}  // namespace platform::qt
