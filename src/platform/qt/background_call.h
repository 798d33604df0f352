// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <QObject>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/asker.h"

namespace platform::qt {

using platform::Patience;
using platform::UnansweredAfter;

// Asks on threads of its own, each question on its own thread, so that a volume that does not
// answer holds up only the questions asked of it. Answers that come after the asker's patience
// are handed over on the event-loop thread, while the receiver lives.
class BackgroundCalls final : public Asker {
public:
    explicit BackgroundCalls(QObject* receiver);
    // Answers not yet handed over are dropped, on the event-loop thread: what they hold (indexes
    // into the receiver's models) must never be let go of on another thread.
    ~BackgroundCalls() override;
    BackgroundCalls(const BackgroundCalls&) = delete;
    BackgroundCalls& operator=(const BackgroundCalls&) = delete;

    // Calls made and not yet handed back, in every part of the program.
    static int inFlight() { return inFlight_.load(); }

protected:
    bool askShared(std::string question, std::function<SharedResult()> work, std::chrono::milliseconds patience,
                   std::function<void(const SharedResult&)> answer, std::function<void()> unanswered) override;

private:
    struct Call;
    struct Mailbox;
    struct Askers;

    std::shared_ptr<Mailbox> mailbox_;
    static inline std::atomic<int> inFlight_{0};
    static inline std::mutex questionsMutex_;
    static inline std::unordered_map<std::string, std::shared_ptr<Askers>> openQuestions_;
};

}  // namespace platform::qt
