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
    void setObserver(std::function<void()> observer) override { observer_ = std::move(observer); }

    void set(Text text) {
        text_ = std::move(text);
        if (observer_) observer_();
    }

private:
    Text text_;
    std::function<void()> observer_;
};

}  // namespace job
