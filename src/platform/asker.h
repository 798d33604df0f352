// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

namespace platform {

// How long an action of the user waits for a volume before it goes on without the answer.
inline constexpr std::chrono::milliseconds Patience{100};
// How long a volume may take before it is shown as not answering.
inline constexpr std::chrono::milliseconds UnansweredAfter{1000};

// Asks volumes for one part of a window, away from the event loop: a volume that stops
// answering (a share whose server is gone, a stopped FUSE daemon) holds the question until it
// answers, which may be never, and must never hold the window. Answers are handed over on the
// event loop, for as long as the asker lives.
class Asker {
public:
    virtual ~Asker() = default;

    // Runs `work` away from the event loop and hands its result to `answer`: at once, before ask
    // returns, where it comes within `patience`; else later. Where no answer has come after
    // UnansweredAfter, `unanswered` is told first. A question (its kind and what it asks about,
    // such as "folders in:/media/usb") asked and not yet answered anywhere in the program is not
    // asked again: the asker waits for that answer, so that a hung volume holds one question
    // however often it is asked. An empty question is always asked. Gives whether the answer
    // came at once.
    template <typename Result>
    bool ask(std::string question, std::function<Result()> work, std::chrono::milliseconds patience,
             std::function<void(Result)> answer, std::function<void()> unanswered = {}) {
        if (!question.empty()) {
            // Two kinds of answer to one question would not share their work.
            question += '\0';
            question += typeid(Result).name();
        }
        return askShared(
            std::move(question),
            [work = std::move(work)]() -> SharedResult { return std::make_shared<Result>(work()); }, patience,
            [answer = std::move(answer)](const SharedResult& result) {
                // The one asker of a question takes its answer whole: a listing of a million names
                // is not copied on its way.
                const bool alone = result.use_count() == 1;
                Result& given = *std::static_pointer_cast<Result>(result);
                alone ? answer(std::move(given)) : answer(given);
            },
            std::move(unanswered));
    }

protected:
    using SharedResult = std::shared_ptr<void>;
    virtual bool askShared(std::string question, std::function<SharedResult()> work, std::chrono::milliseconds patience,
                           std::function<void(const SharedResult&)> answer, std::function<void()> unanswered) = 0;
};

}  // namespace platform
