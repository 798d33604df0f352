// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/asker.h"

namespace test_support {

// Asks on command: at once, or once the test says the volumes answer or that the wait for them
// is over, so that what a window shows while a volume answers late, or never, is checked
// without threads, timers or a display.
class ManualAsker final : public platform::Asker {
public:
    // Answers every question before ask returns, as a volume that answers at once.
    void answerAtOnce(bool atOnce) { atOnce_ = atOnce; }
    std::size_t waiting() const { return waiting_.size(); }
    // The waiting questions are answered now, oldest first.
    void answerWaiting() {
        std::deque<Question> answering;
        answering.swap(waiting_);
        for (Question& question : answering) question.answer(question.work());
    }
    // The first waiting question that begins so ("folders in:") is answered now.
    void answerFirst(std::string_view beginning) {
        const auto question = std::find_if(waiting_.begin(), waiting_.end(),
                                           [&](const Question& q) { return q.text.starts_with(beginning); });
        if (question == waiting_.end()) return;
        Question answering = std::move(*question);
        waiting_.erase(question);
        answering.answer(answering.work());
    }
    // The waiting questions have kept the window waiting past UnansweredAfter.
    void waitPastPatience() {
        for (Question& question : waiting_) {
            if (question.unanswered) std::exchange(question.unanswered, nullptr)();
        }
    }

protected:
    bool askShared(std::string text, std::function<SharedResult()> work, std::chrono::milliseconds,
                   std::function<void(const SharedResult&)> answer, std::function<void()> unanswered) override {
        if (atOnce_) {
            answer(work());
            return true;
        }
        waiting_.push_back({std::move(text), std::move(work), std::move(answer), std::move(unanswered)});
        return false;
    }

private:
    struct Question {
        std::string text;
        std::function<SharedResult()> work;
        std::function<void(const SharedResult&)> answer;
        std::function<void()> unanswered;
    };
    bool atOnce_ = false;
    std::deque<Question> waiting_;
};

}  // namespace test_support
