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
#include <string>
#include <thread>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::qt {

// How long an action of the user waits for a volume before it goes on without the answer.
inline constexpr std::chrono::milliseconds Patience{100};
// How long a volume may take before it is shown as not answering.
inline constexpr std::chrono::milliseconds UnansweredAfter{1000};

// Asks the file system things on threads of their own, because a volume that stops answering
// (a network share whose server is gone, a stopped FUSE daemon) holds the asking thread until
// it answers, which may be never. Each question gets its own thread, so that such a volume holds
// up only the questions asked of it.
//
// A caller waits at most its patience for the answer; one that comes later is handed over on the
// event-loop thread, while the receiver lives.
class BackgroundCalls {
public:
    explicit BackgroundCalls(QObject* receiver) : mailbox_(std::make_shared<Mailbox>(receiver)) {}
    // Answers not yet handed over go here, on the event-loop thread: what they hold (indexes into
    // the receiver's models) must never be let go of on another thread.
    ~BackgroundCalls() {
        std::lock_guard lock(mailbox_->mutex);
        mailbox_->receiver = nullptr;
        for (const std::weak_ptr<CallBase>& waiting : mailbox_->calls) {
            if (const std::shared_ptr<CallBase> call = waiting.lock()) call->forgetAnswer();
        }
    }
    BackgroundCalls(const BackgroundCalls&) = delete;
    BackgroundCalls& operator=(const BackgroundCalls&) = delete;

    // Calls made and not yet handed back, in every part of the program.
    static int inFlight() { return inFlight_.load(); }

    // Runs `work` on a thread of its own and hands its result to `answer`: at once when it comes
    // within `patience`, else later on the event-loop thread. Gives whether it came at once.
    template <typename Result>
    bool run(std::function<Result()> work, std::chrono::milliseconds patience, std::function<void(Result)> answer) {
        return ask<Result>({}, std::move(work), patience, std::move(answer));
    }

    // As run, but a question already asked and not yet answered, here or in any other part of the
    // program, is not asked again: this caller waits for that answer. Clicking again and again on
    // a folder whose volume hangs would otherwise leave a thread behind for each click.
    // `question` names the kind of question and what it asks about, such as "list:/media/usb".
    template <typename Result>
    bool ask(std::string question, std::function<Result()> work, std::chrono::milliseconds patience,
             std::function<void(Result)> answer) {
        auto call = std::make_shared<Call<Result>>();
        call->answer = std::move(answer);
        {
            std::lock_guard lock(mailbox_->mutex);
            std::erase_if(mailbox_->calls, [](const std::weak_ptr<CallBase>& waiting) { return waiting.expired(); });
            mailbox_->calls.push_back(call);
        }
        std::shared_ptr<Askers<Result>> askers;
        bool asked = false;
        {
            std::lock_guard lock(questionsMutex_);
            if (!question.empty()) {
                // Two kinds of answer to one question would not share a thread.
                question += '\0';
                question += typeid(Result).name();
                std::shared_ptr<void>& open = openQuestions_[question];
                asked = open != nullptr;
                if (!asked) open = std::make_shared<Askers<Result>>();
                askers = std::static_pointer_cast<Askers<Result>>(open);
            } else {
                askers = std::make_shared<Askers<Result>>();
            }
            askers->waiting.emplace_back(call, mailbox_);
        }
        if (!asked) {
            ++inFlight_;
            std::thread([askers, question = std::move(question), work = std::move(work)] {
                const Result result = work();
                std::vector<std::pair<std::shared_ptr<Call<Result>>, std::shared_ptr<Mailbox>>> waiting;
                {
                    std::lock_guard lock(questionsMutex_);
                    if (!question.empty()) openQuestions_.erase(question);
                    waiting = std::move(askers->waiting);
                }
                for (auto& [waitingCall, mailbox] : waiting) waitingCall->give(result, *mailbox);
                --inFlight_;
            }).detach();
        }
        {
            std::unique_lock lock(call->mutex);
            if (!call->answered.wait_for(lock, patience, [&] { return call->result.has_value(); })) {
                call->abandoned = true;
                return false;
            }
        }
        call->handOver();
        return true;
    }

private:
    struct CallBase;
    struct Mailbox {
        explicit Mailbox(QObject* r) : receiver(r) {}
        std::mutex mutex;
        QObject* receiver;
        std::vector<std::weak_ptr<CallBase>> calls;
    };
    struct CallBase {
        virtual ~CallBase() = default;
        virtual void forgetAnswer() = 0;
        std::mutex mutex;
    };
    template <typename Result>
    struct Call final : CallBase, std::enable_shared_from_this<Call<Result>> {
        std::condition_variable answered;
        std::optional<Result> result;
        std::function<void(Result)> answer;
        bool abandoned = false;

        // On the asking thread.
        void give(const Result& given, Mailbox& mailbox) {
            bool late = false;
            {
                std::lock_guard lock(mutex);
                result = given;
                answered.notify_all();
                late = abandoned;
            }
            if (!late) return;
            std::lock_guard post(mailbox.mutex);
            // Posted while the receiver lives: Qt drops the event if the receiver goes first.
            if (mailbox.receiver) {
                QMetaObject::invokeMethod(
                    mailbox.receiver, [call = this->shared_from_this()] { call->handOver(); }, Qt::QueuedConnection);
            }
        }
        void forgetAnswer() override {
            std::lock_guard lock(mutex);
            answer = nullptr;
        }
        // On the event-loop thread.
        void handOver() {
            std::unique_lock lock(mutex);
            std::function<void(Result)> taken = std::move(answer);
            answer = nullptr;
            if (!taken || !result) return;
            Result given = std::move(*result);
            lock.unlock();
            taken(std::move(given));
        }
    };

    // Who waits for a question's answer, with where to hand it over.
    template <typename Result>
    struct Askers {
        std::vector<std::pair<std::shared_ptr<Call<Result>>, std::shared_ptr<Mailbox>>> waiting;
    };

    std::shared_ptr<Mailbox> mailbox_;
    static inline std::atomic<int> inFlight_{0};
    static inline std::mutex questionsMutex_;
    static inline std::unordered_map<std::string, std::shared_ptr<void>> openQuestions_;
};

}  // namespace platform::qt
