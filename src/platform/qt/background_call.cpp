// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/background_call.h"

#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <condition_variable>
#include <thread>
#include <utility>

namespace platform::qt {

// Runs a question's work on a detached thread while the asker waits a limited time, then delivers
// the answer directly or, if it comes late, through the receiver's event loop. Askers of the same
// non-empty question share one run, but each has a Call of its own with its callback and result.
// Workers share ownership of the Mailbox, so it can outlive its BackgroundCalls, and a late answer
// then finds a null receiver. Where a mailbox's mutex and a call's are held together, the
// mailbox's is taken first.
struct BackgroundCalls::Mailbox {
    explicit Mailbox(QObject* r) : receiver(r) {}
    std::mutex mutex;
    QObject* receiver;
    std::vector<std::weak_ptr<Call>> calls;
};

struct BackgroundCalls::Call : std::enable_shared_from_this<Call> {
    std::mutex mutex;
    std::condition_variable answered;
    SharedResult result;
    std::function<void(const SharedResult&)> answer;
    bool abandoned = false;
    bool answeredOnce = false;  // the result may since have been handed over

    // On the asking thread.
    void give(SharedResult given, Mailbox& mailbox) {
        bool late = false;
        {
            std::lock_guard lock(mutex);
            result = std::move(given);
            answeredOnce = true;
            answered.notify_all();
            // Read under the lock that sets answeredOnce: either the asker wakes to the answer, or
            // this sees that it gave up, so one side delivers and never both.
            late = abandoned;
        }
        if (!late) return;
        // The call's mutex is released by now: the destructor takes the two in the order mailbox,
        // call, and nesting them the other way here could deadlock.
        std::lock_guard post(mailbox.mutex);
        // Posted while the receiver lives: Qt drops the event if the receiver goes first.
        if (mailbox.receiver) {
            QMetaObject::invokeMethod(
                mailbox.receiver, [call = shared_from_this()] { call->handOver(); }, Qt::QueuedConnection);
        }
    }
    void forgetAnswer() {
        std::lock_guard lock(mutex);
        answer = nullptr;
    }
    bool isAnswered() {
        std::lock_guard lock(mutex);
        return answeredOnce;
    }
    // On the event-loop thread.
    void handOver() {
        std::unique_lock lock(mutex);
        // Taking the callback out makes it run at most once, and unlocking before the call lets it
        // run for long without holding up this Call.
        std::function<void(const SharedResult&)> taken = std::move(answer);
        answer = nullptr;
        if (!taken || !result) return;
        const SharedResult given = std::move(result);
        lock.unlock();
        taken(given);
    }
};

// Who waits for a question's answer, with where to hand it over.
struct BackgroundCalls::Askers {
    std::vector<std::pair<std::shared_ptr<Call>, std::shared_ptr<Mailbox>>> waiting;
};

BackgroundCalls::BackgroundCalls(QObject* receiver) : mailbox_(std::make_shared<Mailbox>(receiver)) {}

BackgroundCalls::~BackgroundCalls() {
    std::lock_guard lock(mailbox_->mutex);
    mailbox_->receiver = nullptr;
    for (const std::weak_ptr<Call>& waiting : mailbox_->calls) {
        // An event already queued for a receiver that lives on then finds no callback and does
        // nothing.
        if (const std::shared_ptr<Call> call = waiting.lock()) call->forgetAnswer();
    }
}

bool BackgroundCalls::askShared(std::string question, std::function<SharedResult()> work,
                                std::chrono::milliseconds patience, std::function<void(const SharedResult&)> answer,
                                std::function<void()> unanswered) {
    auto call = std::make_shared<Call>();
    call->answer = std::move(answer);
    QObject* receiver = nullptr;
    {
        std::lock_guard lock(mailbox_->mutex);
        std::erase_if(mailbox_->calls, [](const std::weak_ptr<Call>& waiting) { return waiting.expired(); });
        mailbox_->calls.push_back(call);
        receiver = mailbox_->receiver;
    }
    std::shared_ptr<Askers> askers;
    bool asked = false;
    {
        std::lock_guard lock(questionsMutex_);
        if (!question.empty()) {
            std::shared_ptr<Askers>& open = openQuestions_[question];
            // A joiner's own work is dropped: it waits for the run already under way, with its own
            // patience.
            asked = open != nullptr;
            if (!asked) open = std::make_shared<Askers>();
            askers = open;
        } else {
            askers = std::make_shared<Askers>();
        }
        askers->waiting.emplace_back(call, mailbox_);
    }
    if (!asked) {
        ++inFlight_;
        std::thread([askers, question = std::move(question), work = std::move(work)] {
            SharedResult result = work();
            std::vector<std::pair<std::shared_ptr<Call>, std::shared_ptr<Mailbox>>> waiting;
            {
                std::lock_guard lock(questionsMutex_);
                // Closing the question and taking its askers under one lock leaves no gap: a later
                // asker starts a new run instead of joining a list nobody will read again.
                if (!question.empty()) openQuestions_.erase(question);
                waiting = std::move(askers->waiting);
            }
            // The last asker is given the worker's own hold on the answer.
            for (std::size_t asker = 0; asker < waiting.size(); ++asker) {
                const auto& [waitingCall, mailbox] = waiting[asker];
                waitingCall->give(asker + 1 == waiting.size() ? std::move(result) : result, *mailbox);
            }
            --inFlight_;
        }).detach();
    }
    {
        std::unique_lock lock(call->mutex);
        if (!call->answered.wait_for(lock, patience, [&] { return call->answeredOnce; })) {
            // The lock is still held from the failed wait, so an answer cannot slip in before this
            // is set.
            call->abandoned = true;
            lock.unlock();
            if (unanswered && receiver) {
                // Counts from the question, not from the end of the wait: if UnansweredAfter were
                // 1000 ms, a patience of 200 ms would leave 800 ms. A longer patience gives 0.
                QTimer::singleShot(std::max(UnansweredAfter - patience, std::chrono::milliseconds(0)), receiver,
                                   [weak = std::weak_ptr<Call>(call), unanswered = std::move(unanswered)] {
                                       const std::shared_ptr<Call> waiting = weak.lock();
                                       if (waiting && !waiting->isAnswered()) unanswered();
                                   });
            }
            return false;
        }
    }
    // The answer runs on the asking thread before this returns. A null result also returns true,
    // without calling it.
    call->handOver();
    return true;
}

}  // namespace platform::qt
