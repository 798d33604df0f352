// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <functional>
#include <utility>

#include "platform/models.h"

namespace job {

using platform::Text;

class StatusLine final : public platform::TextSource {
public:
    const Text& text() const override { return text_; }
    bool changeIsNews() const override { return news_; }
    void setObserver(std::function<void()> observer) override { observer_ = std::move(observer); }

    // A new status: shown, and said by screen readers.
    void set(Text text) { change(std::move(text), true); }
    // The status shown moves on (a walk's progress): shown, not said again, so that a screen
    // reader's user hears the start and the end of a walk rather than every step.
    void update(Text text) { change(std::move(text), false); }

private:
    void change(Text text, bool news) {
        text_ = std::move(text);
        news_ = news;
        if (observer_) observer_();
    }

    Text text_;
    bool news_ = true;
    std::function<void()> observer_;
};

}  // namespace job
